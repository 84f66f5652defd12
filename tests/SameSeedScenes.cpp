// Every game scene is a pure function of its seed and its input: the same script under the same
// seed gives the same scene tree, frame for frame.
#include <gtest/gtest.h>

#include <functional>

#include "Scenes.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

struct SceneCase {
  const char* scene;
  const char* play;    // after the scene is up: start a game and play a little
  bool seedMatters;    // the game draws its cards or its layout at random
  const char* started; // in the dump only once the game is under way
};

// The dump after the script, hashed; the dump text itself for the messages.
std::pair<size_t, std::string> Play(const SceneCase& c, uint64_t seed) {
  Harness h(seed);
  RegisterAllScenes();
  std::string out;
  std::string script = std::string("scene ") + c.scene + "\nwait 1\n" + c.play + "wait 1\ndump\n";
  EXPECT_EQ(h.Script(script, &out), 0) << c.scene << ": " << out;
  return {std::hash<std::string>{}(out), out};
}

TEST(SameSeed, EveryGameSceneGivesTheSameTree) {
  const SceneCase cases[] = {
      {"PairGame", "click Canvas/Menu/Panel/StartButton\nwait 2\npress 960 200\nmove 960 500\nrelease 700 500\nwait 2\n",
       true, "\"TopLeft\""},
      {"MazeGame", "click Canvas/Panel/StartButton\nwait 1\npress 300 500\nmove 500 500\nmove 700 520\nrelease 700 520\nwait 1\n",
       true, "(Clone)"},
      {"FindGame", "click Canvas/SetPanel/Panel/StartButton\nwait 2\ntap 960 540\ntap 500 300\nwait 2\n", true, "(Clone)"},
      {"LinkGame", "click Canvas/Panel/StartButton\nwait 2\npress 400 600\nmove 900 600\nrelease 1400 600\nwait 1\n", true, "(Clone)"},
      {"ColorGame", "click Canvas/SetUpPanel/StartButton\nwait 2\npress 960 700\nmove 900 400\nrelease 900 200\nwait 1\n",
       true, "(Clone)"},
      {"ReadGame", "click Canvas/SetUpPanel/StartButton\nwait 2\ntap 1500 540\nwait 1\ntap 400 540\nwait 1\n", true, "(Clone)"},
      {"TurnGame", "click Canvas/Panel/Content/StartButton\nwait 8\ntap 960 540\ntap 700 400\nwait 2\n", true, "Cell(Clone)"},
      {"WriteGame", "click Canvas/Panel/Content/StartButton\nwait 2\npress 800 500\nmove 900 560\nmove 1000 520\nrelease 1000 520\nwait 1\n",
       true, "Stroke_1"},
      {"PuzzleGame", "toggle Canvas/Panel/Content/LevelGroup/Level_3 on\nclick Canvas/Panel/Content/StartButton\nwait 1\n"
       "touch-drag Canvas/Pieces/Piece_5 960 500\ntouch-drag Canvas/Pieces/Piece_1 700 300\nwait 1\n", true, "Piece_9"},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.scene);
    auto [first, dump] = Play(c, 11);
    ASSERT_NE(dump.find(c.started), std::string::npos) << dump.substr(0, 300);
    EXPECT_EQ(Play(c, 11).first, first);
    if (c.seedMatters) EXPECT_NE(Play(c, 12).first, first);
  }
}

}  // namespace
