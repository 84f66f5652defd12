// Real games finish in a loop while the program is killed at random moments: the results file
// always opens, passes its integrity check, and holds every game whose end was reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "Scenes.h"
#include "TurnGame.h"
#include "common/Results.h"
#include "store/Uid.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Plays one-cell Turn games for ever in a fresh engine, telling the pipe each game the store kept.
[[noreturn]] void PlayForEver(const std::string& dataDir, int out) {
  Harness h;
  Application::SetPaths(Application::dataPath(), dataDir, Application::contentPath());
  Debug::SetEcho(false);
  ResultStore::Reset();
  RegisterAllScenes();
  RecordEveryGameResult();
  // Added after the store's hook; it tells of a game only once the outbox has committed its row.
  FrameResultListener told([out](const GameResult&) {
    ResultStore& store = ResultStore::Get();
    std::string uid = store.Rows(store.CurrentChild(), "", 1).front().uid;
    if (uid.size() != kUidLength || !store.Flush(10) || !store.Committed(uid)) _exit(6);
    if (write(out, uid.data(), kUidLength) != (ssize_t)kUidLength) _exit(5);
  });
  for (;;) {
    if (h.Script("scene TurnGame\nwait 0.5\n"
                 "click Canvas/Panel/Content/GridGroup/Grid_1\n"
                 "click Canvas/Panel/Content/CountGroup/Count_1\n"
                 "click Canvas/Panel/Content/StartButton\n") != 0)
      _exit(3);
    TurnGameManager* m = TurnGameManager::instance();
    for (int i = 0; i < 1200 && !m->isGameStart; ++i) h.Frame();
    if (!m->isGameStart) _exit(4);
    GameObject* target = m->downParent->GetChild(m->haveCardCount[0]);
    Vector3 s = Camera::main()->WorldToScreenPoint(target->position());
    h.Tap({s.x, s.y});
    h.Run(5.5f);
  }
}

TEST(ResultsSurviveKills, EveryReportedGameIsKeptThroughKills) {
  Harness h;  // a data folder for this test
  std::string dir = h.dataDir + "/persistent";
  std::mt19937 rng(2024);
  std::set<std::string> reported;
  int kills = 0;
  for (int round = 0; round < 300; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PlayForEver(dir, fds[1]);
    }
    close(fds[1]);
    usleep(std::uniform_int_distribution<int>(0, 120000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the player stopped by itself, exit "
                                     << WEXITSTATUS(status);
    kills += 1;
    char uid[kUidLength];
    while (read(fds[0], uid, sizeof uid) == (ssize_t)sizeof uid) reported.insert(std::string(uid, sizeof uid));
    close(fds[0]);
  }
  ASSERT_EQ(kills, 300);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/results.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ((const char*)sqlite3_column_text(st, 0), "ok");
  sqlite3_finalize(st);
  std::set<std::string> stored;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT uid FROM results WHERE game = 'TurnGame' AND stars = 3", -1, &st, nullptr),
            SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) stored.insert((const char*)sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::printf("games reported before a kill: %zu, rows stored: %zu\n", reported.size(), stored.size());
  // The kills fell among the games, not only before the first one ended.
  EXPECT_GT(reported.size(), 50u);
  for (const std::string& uid : reported) ASSERT_TRUE(stored.count(uid)) << "game " << uid << " was reported and lost";
  // No unusable file made the player move to a fresh one.
  EXPECT_FALSE(Files::Exists(dir + "/results-1.db"));
}

}  // namespace
