// The today button: it starts the day's next game with its settings, and rewards a finished day.
#include <gtest/gtest.h>

#include "Scenes.h"
#include "Today.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

class TodayTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    ResultStore::Reset();
    ForgetLearner();
    ForgetToday();
    RegisterAllScenes();
    h.Load("HomePage");
    h.Frame(2);
  }
  void TearDown() override {
    ForgetToday();
    ForgetLearner();
    ResultStore::Reset();
  }
  void TapToday() {
    h.Press(Harness::ScreenOf(GameObject::FindPath("Canvas/TodayButton")));
    h.Release(Harness::ScreenOf(GameObject::FindPath("Canvas/TodayButton")));
  }
};

TEST_F(TodayTest, TheButtonStartsTheFirstGameOfTheDayWithItsSettings) {
  const TodayPath& path = Today();
  ASSERT_GE(path.steps.size(), 3u);
  ASSERT_LE(path.steps.size(), 5u);
  std::set<std::string> games;
  for (const learn::PathStep& s : path.steps) EXPECT_TRUE(games.insert(s.game).second) << s.game;
  LogMark mark = h.Mark();
  TapToday();
  h.Run(1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), path.steps[0].game);
  EXPECT_TRUE(h.LoggedSince(mark, "今天的路: " + path.steps[0].game));
  // Started as a tap on start would: the game's bar is up, no settings panel to read.
  GameObject* bar = GameObject::FindPath("Canvas/MessageUI");
  ASSERT_NE(bar, nullptr) << path.steps[0].game;
  EXPECT_TRUE(bar->activeInHierarchy()) << path.steps[0].game;
  bool said = false;
  for (const std::string& c : h.backend.PlayedClips()) said |= c.find("audio/say/today_cn") != std::string::npos;
  EXPECT_TRUE(said);
  // Left before its end, the game waits at the back of the day: the next tap starts the next one.
  std::string first = path.steps[0].game, second = path.steps[1].game;
  h.Load("HomePage");
  h.Frame(2);
  TapToday();
  h.Run(1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), second);
  EXPECT_EQ(Today().steps.back().game, first);
}

// The page's first frame reads no answers: the dots of the day's path come with the next one.
TEST_F(TodayTest, TheFirstFrameGoesUpBeforeTheDaysPathIsWorkedOut) {
  ForgetToday();
  ForgetLearner();
  h.Load("HomePage");
  h.Frame();
  GameObject* first = GameObject::FindPath("Canvas/TodayButton/Step_1");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->activeSelf());
  h.Frame();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_GE(Today().steps.size(), 3u);
}

TEST_F(TodayTest, AFinishedDayShowsItsRewardOnceAndTheTilesStay) {
  TodayPath& path = Today();
  int steps = (int)path.steps.size();
  for (int i = 0; i < steps; ++i) {
    ASSERT_TRUE(StartTodayStep());
    h.Frame(2);
    GameResult r;
    r.game = path.steps[i].game;
    r.level = 1;
    AfterFinishedGame(r, nullptr);
  }
  EXPECT_EQ(path.done, steps);
  h.Load("HomePage");
  h.Frame(2);
  GameObject* reward = GameObject::FindPath("Canvas/TodayReward");
  ASSERT_NE(reward, nullptr);
  EXPECT_TRUE(reward->activeSelf());
  for (int i = 1; i <= steps; ++i)
    EXPECT_EQ(GameObject::FindPath("Canvas/TodayButton/Step_" + std::to_string(i))->GetComponent<Image>()->color,
              palette::yellow);
  h.Press(Harness::ScreenOf(GameObject::FindPath("Canvas/TodayReward/CloseButton")));
  h.Release(Harness::ScreenOf(GameObject::FindPath("Canvas/TodayReward/CloseButton")));
  EXPECT_FALSE(reward->activeSelf());
  // Once: the home page again does not pop it up, and the button no longer starts a game.
  h.Load("HomePage");
  h.Frame(2);
  EXPECT_FALSE(GameObject::FindPath("Canvas/TodayReward")->activeSelf());
  TapToday();
  h.Frame(2);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage");
  GameObject* tiles = nullptr;
  for (const char* path : {"Canvas/GameScroll", "Canvas"}) tiles = tiles ? tiles : GameObject::FindPath(path);
  bool pairTile = false;
  std::function<void(GameObject*)> look = [&](GameObject* g) {
    pairTile |= g->name == "PairTile";
    for (int i = 0; i < g->childCount(); ++i) look(g->GetChild(i));
  };
  look(tiles);
  EXPECT_TRUE(pairTile);
}

}  // namespace
