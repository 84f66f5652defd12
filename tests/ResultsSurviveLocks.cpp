// Real games finish while another program (a backup, a sync client) holds the results file's
// write lock for three seconds: every game reported meanwhile is stored once the lock is gone,
// and the corner sees each at once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "Scenes.h"
#include "TurnGame.h"
#include "common/Results.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// One one-cell Turn game, from its settings panel to its end.
bool PlayOneTurnGame(Harness& h) {
  if (h.Script("scene TurnGame\nwait 0.5\n"
               "click Canvas/Panel/Content/GridGroup/Grid_1\n"
               "click Canvas/Panel/Content/CountGroup/Count_1\n"
               "click Canvas/Panel/Content/StartButton\n") != 0)
    return false;
  TurnGameManager* m = TurnGameManager::instance();
  for (int i = 0; i < 1200 && !m->isGameStart; ++i) h.Frame();
  if (!m->isGameStart) return false;
  GameObject* target = m->downParent->GetChild(m->haveCardCount[0]);
  Vector3 s = Camera::main()->WorldToScreenPoint(target->position());
  h.Tap({s.x, s.y});
  h.Run(5.5f);
  return true;
}

TEST(ResultsSurviveLocks, GamesFinishedWhileAnotherProgramHoldsTheFileAreKept) {
  Harness h;
  ResultStore::Reset();
  RegisterAllScenes();
  RecordEveryGameResult();
  ResultStore& store = ResultStore::Get();
  ASSERT_TRUE(store.IsOpen());
  const int64_t child = store.CurrentChild();
  std::set<std::string> reported;
  // Added after the store's hook: the newest row is the game just reported.
  FrameResultListener told([&](const GameResult&) {
    auto newest = store.Rows(child, "", 1);
    reported.insert(newest.empty() ? "none" : newest.front().uid);
  });

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::atomic<bool> released{false};
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    released = true;
  });
  int played = 0;
  while (!released) {
    ASSERT_TRUE(PlayOneTurnGame(h));
    played += 1;
    if (!released) EXPECT_EQ(store.Rows(child).size(), (size_t)played) << "the corner sees the games that wait";
  }
  holder.join();
  sqlite3_close(other);
  ASSERT_GE(played, 2) << "games finished while the lock was held";
  ASSERT_EQ(reported.size(), (size_t)played);
  ASSERT_TRUE(store.Flush(10));
  for (const std::string& uid : reported) EXPECT_TRUE(store.Committed(uid)) << "game " << uid << " was lost";
  EXPECT_FALSE(h.Logged("成绩没有保存"));
  ResultStore::Reset();
}

}  // namespace
