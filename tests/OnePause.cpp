// One pause in every game: the pause button brings up the same panel (its title, continue big in
// the middle, start over apart), and the clock stands still under it and under the settings
// opened from it; continue runs it again, start over begins a new game.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scenes.h"
#include "common/Feedback.h"
#include "common/GameRecord.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {


// The box of the pause panel that is up: the parent of its title.
GameObject* PauseBox(GameObject* g = SceneManager::SceneRoot()) {
  if (!g || !g->activeInHierarchy()) return nullptr;
  if (Text* t = g->GetComponent<Text>())
    if (t->text == "暂停  Paused") return g->parent();
  for (auto& k : g->children())
    if (GameObject* f = PauseBox(k.get())) return f;
  return nullptr;
}

std::string ClockText() {
  GameObject* t = FindActive("Time");
  Text* text = t ? t->GetComponent<Text>() : nullptr;
  return text ? text->text : "";
}

}  // namespace

TEST(OnePause, EveryGamePausesWithTheOnePanelAndNoClockRunsUnderIt) {
  RegisterAllScenes();
  for (const GameRecord* g : RegisteredGames()) {
    SCOPED_TRACE(g->scene);
    Harness h;
    RegisterAllScenes();
    h.Load(g->scene);
    h.Run(0.5f);
    ASSERT_NE(FindActive("StartButton"), nullptr);
    h.Tap(h.ScreenOf(FindActive("StartButton")));
    // Past any count-down, covers or demonstration: until the clock runs.
    for (int i = 0; i < 40 && (ClockText().empty() || ClockText() == "00 : 00 : 00"); ++i) h.Run(0.5f);
    h.Run(1);
    GameObject* pause = FindActive("PauseButton");
    if (!pause) {
      ADD_FAILURE() << "no pause button";
      continue;
    }
    std::string running = ClockText();
    ASSERT_FALSE(running.empty()) << "the bar's clock shows";
    h.Tap(h.ScreenOf(pause));
    GameObject* box = PauseBox();
    ASSERT_NE(box, nullptr) << "the one pause panel is up";
    GameObject* cont = FindActive(box, "ContinueButton");
    GameObject* restart = FindActive(box, "RestartButton");
    ASSERT_NE(cont, nullptr);
    ASSERT_NE(restart, nullptr);
    // Continue is the big one in the middle; start over is apart from it.
    Rect c = cont->ScreenRect(), r = restart->ScreenRect(), b = box->ScreenRect();
    EXPECT_NEAR(c.center().x, b.center().x, 1);
    EXPECT_GT(c.width, r.width * 1.4f);
    EXPECT_GT(c.xMin() - r.xMax(), 100);

    std::string paused = ClockText();
    h.Run(2);
    EXPECT_EQ(ClockText(), paused) << "the clock stands under the pause panel";
    if (GameObject* settings = FindActive(box, "SettingsButton") ? FindActive(box, "SettingsButton")
                                                                  : FindActive(box, "MenuButton")) {
      h.Tap(h.ScreenOf(settings));
      EXPECT_FALSE(box->activeInHierarchy()) << "the settings come instead of the pause panel";
      h.Run(2);
      std::string under = ClockText();
      EXPECT_TRUE(under.empty() || under == paused) << "the clock stands under the settings panel: " << under;
      // Back to the game through the settings panel's own continue.
      if (GameObject* back = TopActive(SceneManager::SceneRoot(), "ContinueButton")) {
        h.Tap(h.ScreenOf(back));
      } else {
        continue;  // a settings panel without continue: the next start begins a new game
      }
    } else {
      h.Tap(h.ScreenOf(cont));
    }
    h.Run(2);
    EXPECT_NE(ClockText(), paused) << "the clock runs again after continue";
    EXPECT_EQ(Time::timeScale(), 1);

    // Start over: the panel goes and a new game runs.
    pause = FindActive("PauseButton");
    ASSERT_NE(pause, nullptr);
    h.Tap(h.ScreenOf(pause));
    box = PauseBox();
    ASSERT_NE(box, nullptr);
    restart = FindActive(box, "RestartButton");
    ASSERT_NE(restart, nullptr);
    size_t from = h.backend.played.size();
    h.Tap(h.ScreenOf(restart));
    EXPECT_EQ(PauseBox(), nullptr) << "the pause panel is gone";
    EXPECT_EQ(Time::timeScale(), 1);
    auto clips = h.Clips(from);
    EXPECT_NE(std::find(clips.begin(), clips.end(), ButtonWordClip("restart").path), clips.end())
        << "start over says what it does";
  }
}
