// The today button: it starts the day's next game with its settings, and rewards a finished day.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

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
    open_ = true;
    HoldTodayWork(nullptr);
    h.backend.threads = false;
    ForgetToday();
    ForgetLearner();
    ResultStore::Reset();
  }
  // The day's worker waits at a gate the test opens.
  std::atomic<bool> open_{true};
  void HoldTheWorker() {
    open_ = false;
    HoldTodayWork([this] {
      while (!open_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  // Frames until the first dot shows (the worker's result taken over), a few seconds at most.
  bool FramesUntilTheDots() {
    GameObject* first = GameObject::FindPath("Canvas/TodayButton/Step_1");
    for (int i = 0; i < 2000 && first && !first->activeSelf(); ++i) {
      h.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return first && first->activeSelf();
  }
  static std::vector<std::pair<std::string, std::string>> Steps(const TodayPath& p) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const learn::PathStep& s : p.steps) out.emplace_back(s.game, s.type);
    return out;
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

// Where there are threads the day is worked out on a worker: the frames go on while it reads,
// the dots come once it is done, and the path and the model are those the frame would have made.
TEST_F(TodayTest, WithThreadsTheDayIsWorkedOutWhileTheFramesGoOn) {
  ASSERT_FALSE(BakedCards().empty());
  const CardPtr& card = BakedCards().front();
  for (int i = 0; i < 6; ++i)
    RecordAnswer({"FindGame", card->type, std::to_string(card->id), i % 2 == 0, 1200, 1, false});
  ASSERT_TRUE(ResultStore::Get().Flush(10));
  ForgetToday();
  ForgetLearner();
  const auto onTheFrame = Steps(Today());
  ForgetToday();
  ForgetLearner();

  h.backend.threads = true;
  HoldTheWorker();
  h.Load("HomePage");
  GameObject* first = GameObject::FindPath("Canvas/TodayButton/Step_1");
  ASSERT_NE(first, nullptr);
  h.Frame(10);
  EXPECT_FALSE(first->activeSelf()) << "the worker is held: no dots yet";
  EXPECT_FALSE(TodayReady());
  open_ = true;
  ASSERT_TRUE(FramesUntilTheDots());
  EXPECT_TRUE(TodayReady());
  EXPECT_EQ(Steps(Today()), onTheFrame);
  EXPECT_NE(Learner().Find(card->type, std::to_string(card->id)), nullptr) << "the model came with the path";
}

// An answer given while the worker reads makes its result stale: it is not taken, and the answer
// is in the model and the path that follow. (Another program holds the file's write lock, so the
// answer waits in the outbox where the worker's reading cannot see it.)
TEST_F(TodayTest, AnAnswerWhileTheWorkerReadsIsNotLost) {
  ASSERT_FALSE(BakedCards().empty());
  const CardPtr& card = BakedCards().back();
  ForgetToday();
  ForgetLearner();
  h.backend.threads = true;
  HoldTheWorker();
  h.Load("HomePage");
  h.Frame(3);
  ASSERT_FALSE(TodayReady());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(ResultStore::Get().path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Answered(card->type, std::to_string(card->id), true, 1);
  open_ = true;
  ASSERT_TRUE(FramesUntilTheDots());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  const learn::Memory* m = Learner().Find(card->type, std::to_string(card->id));
  ASSERT_NE(m, nullptr) << "the answer given meanwhile";
  ASSERT_TRUE(ResultStore::Get().Flush(10));
  // The same model as one rebuilt from the file now.
  const auto taken = Steps(Today());
  ForgetToday();
  ForgetLearner();
  h.backend.threads = false;
  EXPECT_EQ(Steps(Today()), taken);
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
