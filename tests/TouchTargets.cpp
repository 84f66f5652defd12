// Every screen a child or a parent sees, with each of its panels open: the scripts the
// screenshots come from (tools/screens/*.txt), run headless. At each of their screenshots every
// object that takes a press is large enough and apart from the next, and every text can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include "Scenes.h"
#include "common/GameRecord.h"
#include "common/Results.h"
#include "common/TouchAudit.h"
#include "TestGames.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// A script cut at its screenshots: the lines before each, and the picture's name.
struct Shot {
  std::string lines, name;
};

std::vector<Shot> Shots(const std::filesystem::path& script) {
  std::vector<Shot> out;
  std::ifstream in(script);
  std::string line, lines;
  while (std::getline(in, line)) {
    if (line.rfind("screenshot ", 0) == 0) {
      out.push_back({lines, std::filesystem::path(line.substr(11)).stem().string()});
      lines.clear();
    } else {
      lines += line + "\n";
    }
  }
  return out;
}

// "# roster N" on a script's first line: the tablet's file gets a class of N more children, as
// tools/screens.sh seeds them.
int RosterOf(const std::filesystem::path& script) {
  std::ifstream in(script);
  std::string hash, word;
  int n = 0;
  return in >> hash >> word >> n && hash == "#" && word == "roster" ? n : 0;
}

void SeedRoster(int n) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(ResultStore::Get().path().c_str(), &db), SQLITE_OK);
  std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
                    ") INSERT INTO children(name, picture, created, uid, updated_at, deleted)"
                    " SELECT '孩子' || i, 'cards/Animal/1/' || (i % 4), 1798000000, lower(hex(randomblob(16))), 1798000000, 0 FROM n";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

constexpr float kPanelHeight = 200;

// A hide overlay is laid over the cells on purpose (it hides them); its own buttons are held to
// the size, not to a gap from the cells under it.
bool OverlayOnTheBoard(const std::string& finding) {
  return finding.find("Hide(Clone)/") != std::string::npos && finding.find("Cell(Clone)") != std::string::npos;
}

TEST(TouchTargets, EveryScreenHasBigTargetsApartAndReadableText) {
  // The shell's screens, and each game's own script in its folder.
  std::vector<std::filesystem::path> scripts;
  for (const auto& e : std::filesystem::directory_iterator(SPROUT_SCREENS_DIR))
    if (e.path().extension() == ".txt") scripts.push_back(e.path());
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty()) << SPROUT_SCREENS_DIR;
  std::vector<TestGame> games = TestGames();
  ASSERT_FALSE(games.empty()) << SPROUT_TEST_GAME_LIST;
  for (const TestGame& g : games) {
    std::filesystem::path script = g.folder + "/screen.txt";
    if (std::filesystem::is_regular_file(script)) scripts.push_back(script);
    else ADD_FAILURE() << g.name << " has no screen script " << script;
  }
  for (const auto& script : scripts) {
    Harness h(1);
    RegisterAllScenes();
    if (int n = RosterOf(script)) SeedRoster(n);
    for (const Shot& shot : Shots(script)) {
      SCOPED_TRACE(script.filename().string() + ": " + shot.name);
      std::string out;
      ASSERT_EQ(h.Script(shot.lines, &out), 0) << out;
      for (const std::string& f : AuditTouchTargets())
        if (!OverlayOnTheBoard(f)) ADD_FAILURE() << f;
      for (const std::string& f : AuditTextContrast()) ADD_FAILURE() << f;
    }
  }
}

// Every panel and overlay a child can reach, opened one at a time over the game as it runs:
// each hidden panel of the canvas (settings, pause, completion, alerts, the eye panel, the name
// dialog), shown on top as its game would show it.
TEST(TouchTargets, EveryPanelOfEveryScreenHasBigTargetsApart) {
  RegisterAllScenes();
  std::vector<std::string> scenes{"HomePage", "ParentsCorner"};
  for (const GameRecord* g : RegisteredGames()) scenes.push_back(g->scene);
  for (const std::string& scene : scenes) {
    Harness h(1);
    RegisterAllScenes();
    h.Load(scene);
    h.Run(1);
    // Once on its first screen and once with the game under way (its start pressed).
    for (int phase = 0; phase < 2; ++phase) {
      if (phase == 1) {
        GameObject* start = FindActive(SceneManager::SceneRoot(), "StartButton");
        if (!start) break;
        h.Tap(h.ScreenOf(start));
        h.Run(12);  // past the count-down and the covers
        // What a child opens on the board itself: an overlay, the eye panel.
        for (const char* opener : {"AddHide", "OperateButton"})
          if (GameObject* b = FindActive(SceneManager::SceneRoot(), opener)) {
            h.Tap(h.ScreenOf(b));
            h.Run(0.5f);
          }
      }
      GameObject* canvas = GameObject::FindPath("Canvas");
      ASSERT_NE(canvas, nullptr) << scene;
      std::vector<GameObject*> hidden;
      // Panels, not the bars a game shows with its board (the message bar, the curtain's tab).
      for (auto& k : canvas->children())
        if (!k->activeSelf() && k->isRect() && k->childCount() > 0 && k->rect().height >= kPanelHeight)
          hidden.push_back(k.get());
      {
        SCOPED_TRACE(scene + (phase ? " playing" : ""));
        for (const std::string& f : AuditTouchTargets())
          if (!OverlayOnTheBoard(f)) ADD_FAILURE() << f;
      }
      for (GameObject* panel : hidden) {
        SCOPED_TRACE(scene + (phase ? " playing" : "") + ", panel " + panel->name);
        int index = panel->GetSiblingIndex();
        panel->SetActive(true);
        panel->SetAsLastSibling();
        h.Frame();
        for (const std::string& f : AuditTouchTargets()) ADD_FAILURE() << f;
        panel->SetActive(false);
        panel->SetSiblingIndex(index);
        h.Frame();
      }
    }
  }
}

}  // namespace
