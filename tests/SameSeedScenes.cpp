// Every game scene is a pure function of its seed and its input: the same script under the same
// seed gives the same scene tree, frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "Scenes.h"
#include "TestGames.h"
#include "common/GameRecord.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

struct SceneCase {
  std::string scene;
  std::string play;         // after the scene is up: start a game and play a little
  bool seedMatters = true;  // the game draws its cards or its layout at random
  std::string started;      // in the dump only once the game is under way
};

// A game's case from its folder's tests/same_seed.txt: "# started TEXT", "# the seed does not
// matter" where it draws nothing at random, and the lines to play.
SceneCase ReadCase(const GameRecord& g, const std::string& folder) {
  SceneCase c;
  c.scene = g.scene;
  std::ifstream in(folder + "/tests/same_seed.txt");
  EXPECT_TRUE(in) << folder << " has no tests/same_seed.txt";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# started ", 0) == 0) c.started = line.substr(10);
    else if (line.rfind("# the seed does not matter", 0) == 0) c.seedMatters = false;
    else if (!line.empty() && line[0] != '#') c.play += line + "\n";
  }
  return c;
}

// The dump after the script, hashed; the dump text itself for the messages.
std::pair<size_t, std::string> Play(const SceneCase& c, uint64_t seed) {
  Harness h(seed);
  RegisterAllScenes();
  std::string out;
  std::string script = "scene " + c.scene + "\nwait 1\n" + c.play + "wait 1\ndump\n";
  EXPECT_EQ(h.Script(script, &out), 0) << c.scene << ": " << out;
  return {std::hash<std::string>{}(out), out};
}

TEST(SameSeed, EveryGameSceneGivesTheSameTree) {
  RegisterAllScenes();
  std::vector<TestGame> folders = TestGames();
  ASSERT_FALSE(RegisteredGames().empty());
  for (const GameRecord* g : RegisteredGames()) {
    SCOPED_TRACE(g->scene);
    auto at = std::find_if(folders.begin(), folders.end(), [&](const TestGame& t) { return t.name == g->tile; });
    ASSERT_NE(at, folders.end()) << "the game list has no folder for " << g->tile;
    const SceneCase c = ReadCase(*g, at->folder);
    ASSERT_FALSE(c.started.empty()) << "its case names what the dump shows once the game is under way";
    auto [first, dump] = Play(c, 11);
    ASSERT_NE(dump.find(c.started), std::string::npos) << dump.substr(0, 300);
    EXPECT_EQ(Play(c, 11).first, first);
    if (c.seedMatters) EXPECT_NE(Play(c, 12).first, first);
  }
}

}  // namespace
