// The results store: rows per child, profiles, unusable files, the level suggestion, the export,
// and rows surviving a kill at any moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <set>

#include "common/Results.h"
#include "store/TestRows.h"
#include "store/Uid.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Each test gets its own harness and a store opened in that harness's data folder. The harness is
// declared before the store, so the store is destroyed first, while the harness still exists.
class ResultsTest : public ::testing::Test {
 protected:
  Harness h;
  std::string path;
  ResultStore store;
  int64_t now = 1798000000;  // a fixed clock: 2026-12-23 in UTC
  void SetUp() override {
    path = h.dataDir + "/results.db";
    // The clock reads the member at every call, so a test moves the store's time just by assigning
    // to it.
    store.SetClock([this] { return now; });
    ASSERT_TRUE(store.Open(path));
  }
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A backend whose lasting storage is elsewhere (the browser's) hears of every commit, and only
// of commits: a refused row tells it nothing.
TEST_F(ResultsTest, EveryCommitIsReportedToTheBackend) {
  int64_t kid = store.AddChild("Mia", "");
  ASSERT_NE(kid, 0);
  store.SetCurrentChild(kid);
  // Counted after the child is added and chosen, so the one extra report can come only from the
  // recorded row.
  size_t before = h.backend.written.size();
  ASSERT_NE(store.Record(TestResult("PairGame", 1, 3)), "");
  // Getting a uid back from Record does not mean the row is committed yet. The flush waits for
  // that, and the report is checked after it.
  ASSERT_TRUE(store.Flush(10));
  ASSERT_EQ(h.backend.written.size(), before + 1);
  EXPECT_EQ(h.backend.written.back(), path);
  EXPECT_EQ(store.AddChild("   ", ""), 0);
  EXPECT_EQ(h.backend.written.size(), before + 1);
}

TEST_F(ResultsTest, RowsBelongToTheChildWhoseTurnItIsNewestFirst) {
  int64_t first = store.CurrentChild();  // made silently on first use
  ASSERT_NE(first, 0);
  ASSERT_EQ(store.Children().size(), 1u);
  int64_t second = store.AddChild("小明", "cards/Animal/1_1.png");
  ASSERT_NE(second, 0);

  EXPECT_NE(store.Record(TestResult("PairGame", 1, 3, 40.5f, 2)), "");
  EXPECT_NE(store.Record(TestResult("MazeGame", 2, 2)), "");
  ASSERT_TRUE(store.SetCurrentChild(second));
  EXPECT_NE(store.Record(TestResult("PairGame", 3, 1)), "");

  // Both rows carry the same clock value, so newest first has to follow the order of recording,
  // not the time alone.
  auto a = store.Rows(first);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].game, "MazeGame");
  EXPECT_EQ(a[1].game, "PairGame");
  EXPECT_EQ(a[1].wrong, 2);
  EXPECT_FLOAT_EQ(a[1].seconds, 40.5f);
  EXPECT_EQ(a[1].day, ResultStore::DayOf(now));
  EXPECT_EQ(store.Rows(first, "PairGame").size(), 1u);
  EXPECT_EQ(store.Rows(first, "", 1).size(), 1u);
  auto b = store.Rows(second);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].level, 3);

  // The turn is kept in the file: a reopened store goes on with the second child.
  store.Close();
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.CurrentChild(), second);
  // An unknown id is refused and the turn stays with the second child.
  EXPECT_FALSE(store.SetCurrentChild(9999));
  EXPECT_EQ(store.CurrentChild(), second);
}

TEST_F(ResultsTest, NamesAreStoredAsTypedAndBounded) {
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"  小红  ", "小红"},
      {"Robert'); DROP TABLE results;--", "Robert'); DROP TABLE results;--"},
      {"a\"b,c", "a\"b,c"},
      {std::string(20, 'x') + "小明小明小明小明小明小明小明", std::string(20, 'x') + "小明小明小明小明小"},  // 48 bytes
  };
  // The long name is cut between characters, never inside one. After 20 bytes of x, 28 bytes are
  // left and each Chinese character takes 3, so nine fit and the stored name has 47 bytes. A tenth
  // would end at byte 50.
  for (const Case& c : cases) {
    int64_t id = store.AddChild(c.typed, "");
    ASSERT_NE(id, 0) << c.typed;
    EXPECT_EQ(store.Child(id)->name, c.stored);
  }
  EXPECT_NE(store.Record(TestResult("PairGame", 1, 3)), "");
  EXPECT_EQ(store.Rows(store.CurrentChild()).size(), 1u);  // the results table is still there
  EXPECT_EQ(store.AddChild("   ", ""), 0);
  // Six at most.
  while ((int)store.Children().size() < ResultStore::kMaxChildren) ASSERT_NE(store.AddChild("k", ""), 0);
  EXPECT_EQ(store.AddChild("seventh", ""), 0);
  EXPECT_TRUE(store.UpdateChild(store.Children()[0].id, "新名字", "cards/Fruit/1_1.png"));
  EXPECT_EQ(store.Children()[0].picture, "cards/Fruit/1_1.png");
}

// An unusable file is kept byte for byte, and a fresh store beside it takes the rows.
TEST_F(ResultsTest, UnusableFilesAreKeptAndAFreshStoreIsUsed) {
  store.Close();
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
    const char* reason;
  } cases[] = {
      {"damaged", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(4096, '\x5a'); },
       "file is not a database"},
      {"newer schema",
       [](const std::string& p) {
         // The file is a sound database with a version above what the store knows. It must be
         // turned down for its version, not for damage.
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version=99;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "newer schema 99"},
  };
  for (const Case& c : cases) {
    std::string file = h.dataDir + "/" + c.what + ".db";
    // The last three characters, ".db", are replaced, so "damaged.db" leads to "damaged-1.db".
    std::string fresh = file.substr(0, file.size() - 3) + "-1.db";
    c.spoil(file);
    std::string before = Bytes(file);
    // The log keeps growing over the cases. The mark lets each case look at its own lines, of
    // which there must be exactly one.
    size_t mark = Debug::Lines().size();
    ResultStore s;
    ASSERT_TRUE(s.Open(file)) << c.what;
    EXPECT_EQ(s.path(), fresh) << c.what;
    EXPECT_NE(s.Record(TestResult("FindGame", 1, 2)), "") << c.what;
    s.Close();
    // Compared inside EXPECT_TRUE, so a failure prints the message and not the raw bytes of both
    // files.
    EXPECT_TRUE(Bytes(file) == before) << c.what << ": the old file was changed";
    std::vector<std::string> lines(Debug::Lines().begin() + mark, Debug::Lines().end());
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    // The next start goes straight on with the fresh file's rows.
    ResultStore again;
    // Opened under the original name again: the store has to find its way to the existing fresh
    // file rather than start another one.
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.path(), fresh);
    EXPECT_EQ(again.Rows(again.CurrentChild()).size(), 1u) << c.what;
  }
}

TEST_F(ResultsTest, AFileAnotherProgramHoldsIsLeftAlone) {
  store.Close();
  std::string file = h.dataDir + "/held.db";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // The open exclusive transaction keeps the file locked until the COMMIT below, so the store
  // meets a healthy file it cannot use. It must step aside to "held-1.db" and log the lock.
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE theirs(x); BEGIN EXCLUSIVE; INSERT INTO theirs VALUES(1);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  ResultStore s;
  ASSERT_TRUE(s.Open(file));
  EXPECT_EQ(s.path(), h.dataDir + "/held-1.db");
  EXPECT_TRUE(Debug::Contains("locked"));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST_F(ResultsTest, NextLevelIsSuggestedAfterThreeThreeStarGamesInARow) {
  int64_t child = store.CurrentChild();
  struct Case {
    std::vector<int> stars;
    bool suggest;
  } cases[] = {
      {{3, 3}, false}, {{3, 3, 3}, true}, {{3, 3, 3, 2}, false}, {{2, 3, 3, 3}, true}, {{3, 2, 3, 3}, false},
  };
  for (const Case& c : cases) {
    ResultStore s;
    // The case's index goes into the file name, so every case starts with an empty store.
    std::string file = h.dataDir + "/suggest" + std::to_string(&c - cases) + ".db";
    ASSERT_TRUE(s.Open(file));
    int64_t kid = s.CurrentChild();
    // What counts is the latest run, not the total: 3, 3, 3, 2 ends on a miss, and 3, 2, 3, 3 has
    // only two after its miss, though both hold three full games.
    for (int st : c.stars) s.Record(TestResult("LinkGame", 2, st));
    s.Record(TestResult("LinkGame", 3, 1));  // another level does not break the run
    s.Record(TestResult("FindGame", 2, 1));  // nor another game
    EXPECT_EQ(s.SuggestNextLevel(kid, "LinkGame", 2), c.suggest) << &c - cases;
  }
  // The fixture's own store has no games at all, and no rows means no suggestion.
  EXPECT_FALSE(store.SuggestNextLevel(child, "LinkGame", 2));
}

TEST_F(ResultsTest, DaysTotalPlayPerLocalDay) {
  int64_t child = store.CurrentChild();
  const int64_t day = 86400;
  // Day d gets d + 1 games of 2 stars and 10 seconds each. The second day therefore totals 20
  // seconds, and the third has 3 games and 6 stars.
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k <= d; ++k) {
      now = 1798000000 + d * day;
      store.Record(TestResult("ColorGame", 1, 2, 10));
    }
  // Both ends of the range are included: the first and last day are passed as bounds and all three
  // days come back.
  auto days = store.Days(child, "", ResultStore::DayOf(1798000000), ResultStore::DayOf(1798000000 + 2 * day));
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].games, 1);
  EXPECT_EQ(days[2].games, 3);
  EXPECT_EQ(days[2].stars, 6);
  EXPECT_FLOAT_EQ(days[1].seconds, 20);
  EXPECT_EQ(store.Days(child, "PairGame", "2000-01-01", "2100-01-01").size(), 0u);
}

TEST_F(ResultsTest, ExportQuotesWhatWouldBreakAColumn) {
  store.AddChild("Li, \"Xiao\"", "");
  store.SetCurrentChild(store.Children().back().id);
  GameResult r = TestResult("PairGame", 1, 3);
  r.switches = "sequence=1;shape=0";
  store.Record(r);
  std::string csv = h.dataDir + "/export.csv";
  ASSERT_TRUE(store.ExportCsv(csv));
  std::string text = Bytes(csv);
  EXPECT_EQ(text.rfind("id,child,name,game", 0), 0u);
  // The name holds a comma and quotes, so it is wrapped and its quotes doubled. The switches hold
  // neither and stay bare, since a semicolon does not split a column.
  EXPECT_NE(text.find(",\"Li, \"\"Xiao\"\"\",PairGame,game,Animal,6,1,sequence=1;shape=0,3,30.0,0,0,"),
            std::string::npos)
      << text;
}

TEST_F(ResultsTest, ProcessStoreFollowsTheDataFolder) {
  EXPECT_NE(RecordResult(TestResult("TurnGame", 1, 1)), "");
  EXPECT_TRUE(Files::Exists(Application::persistentDataPath() + "/results.db"));
  ResultStore::Reset();
}

// A writer killed at random moments never loses a committed row nor damages the file.
TEST(ResultsCrash, KilledWritersKeepEveryCommittedRow) {
  Harness h;
  std::string file = h.dataDir + "/results.db";
  {
    // The store and its first child are made before any fork, and the block closes the store
    // again. An SQLite connection must not be carried into a forked process.
    ResultStore s;
    ASSERT_TRUE(s.Open(file));
    s.CurrentChild();
  }
  // The seed fixes the delays, but where in a write each kill lands still depends on scheduling.
  std::mt19937 rng(77);
  std::set<std::string> committed;
  for (int round = 0; round < 300; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child process writes rows until it is killed. Each exit code marks the step that failed,
    // and _exit leaves without running the test program's own cleanup in the forked copy.
    if (pid == 0) {
      close(fds[0]);
      Debug::SetEcho(false);
      ResultStore s;
      if (!s.Open(file)) _exit(3);
      GameResult r;
      r.game = "PairGame";
      for (;;) {
        r.stars = 1 + (int)(r.seconds) % 3;
        r.seconds += 1;
        std::string uid = s.Record(r);
        if (uid.size() != kUidLength) _exit(4);
        // Told only once the outbox has committed it.
        if (!s.Flush(10)) _exit(6);
        // A uid in the pipe stands for a row already committed. A kill between the flush and this
        // write leaves a stored row nobody was told of, which the one-way check at the end allows.
        if (write(fds[1], uid.data(), kUidLength) != (ssize_t)kUidLength) _exit(5);
      }
    }
    // The parent has to close its copy of the write end, or the read loop below would wait forever
    // instead of seeing the end of the pipe.
    close(fds[1]);
    usleep(std::uniform_int_distribution<int>(0, 40000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting for the process to be gone also means its file locks are released before the next
    // round opens the store.
    waitpid(pid, &status, 0);
    // A writer that ended by itself hit one of its exit codes, so anything but death by signal
    // fails the round.
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " exit " << WEXITSTATUS(status);
    char uid[kUidLength];
    while (read(fds[0], uid, sizeof uid) == (ssize_t)sizeof uid) committed.insert(std::string(uid, sizeof uid));
    close(fds[0]);
  }
  // The file is read with plain SQLite, so the check does not lean on the store's own way of
  // opening it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ((const char*)sqlite3_column_text(st, 0), "ok");
  sqlite3_finalize(st);
  std::set<std::string> stored;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT uid FROM results", -1, &st, nullptr), SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) stored.insert((const char*)sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_GT(committed.size(), 100u);  // the kills fell among many commits, not only before the first
  for (const std::string& uid : committed) ASSERT_TRUE(stored.count(uid)) << "row " << uid << " was lost";
}

}  // namespace
