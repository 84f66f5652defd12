// The record store on its own: the upgrade of older files, files that are not ours, another
// program's lock, a full disk, a failure at start and the fallback's way back, incoming rows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "store/Check.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "store/TestRows.h"
#include "store/Uid.h"

using namespace sprout;
namespace fs = std::filesystem;

namespace {

struct Folder {
  std::string dir;
  Folder() {
    char t[] = "/tmp/sprout-store-XXXXXX";
    dir = mkdtemp(t);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string operator/(const std::string& name) const { return dir + "/" + name; }
  // Every name in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
};

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store whose log lines are kept for the test.
struct Logged {
  std::vector<std::string> lines;
  std::function<void(sqlite3*)> writerOpened;
  RecordStore::Hooks Hooks() {
    return {[this](const std::string& l) { lines.push_back(l); }, nullptr,
            [this](sqlite3* db) {
              if (writerOpened) writerOpened(db);
            }};
  }
  bool Said(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// A level-1 round of 20 seconds.
GameResult Game(const std::string& game, int stars, const std::string& switches = "") {
  return TestResult(game, 1, stars, 20, 0, switches);
}

int64_t Count(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  int64_t n = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

void Sql(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
}

// A file as the version 1 program left it: one child, two games.
void WriteVersion1(const std::string& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  Sql(db, "PRAGMA journal_mode=WAL");
  Sql(db, std::string(kMigrations[0]) +
              ";PRAGMA user_version=1;"
              "INSERT INTO children(name, picture, created) VALUES('Mia', '', 1798000000);"
              "INSERT INTO settings VALUES('current_child', '1');"
              "INSERT INTO results(child, game, kind, level, stars, seconds, played_at, day)"
              " VALUES(1, 'PairGame', 'game', 1, 3, 40, 1798000000, '2026-12-23'),"
              " (1, 'MazeGame', 'game', 2, 2, 65, 1798000100, '2026-12-23');");
  sqlite3_close(db);
}

TEST(Store, AVersion1FileKeepsEveryRowAndGainsIds) {
  Folder f;
  std::string file = f / "results.db";
  WriteVersion1(file);
  Logged log;
  RecordStore s(log.Hooks());
  ASSERT_TRUE(s.Open(file));
  EXPECT_EQ(s.path(), file);
  EXPECT_TRUE(IsUid(s.device()));
  auto kids = s.Children();
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0].name, "Mia");
  EXPECT_TRUE(IsUid(kids[0].uid));
  auto rows = s.Rows(kids[0].id);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].game, "PairGame");
  EXPECT_EQ(rows[1].stars, 3);
  for (auto& r : rows) {
    EXPECT_TRUE(IsUid(r.uid));
    EXPECT_EQ(r.origin, s.device());
    EXPECT_FALSE(r.gentle);
  }
  EXPECT_NE(rows[0].uid, rows[1].uid);
  // New rows get their own ids; the answers table is there.
  AnswerEvent a{"FindGame", "Animal", "cat", true, 1200, 2, false};
  std::string au = s.RecordAnswer(a);
  std::string ru = s.Record(Game("LinkGame", 2));
  ASSERT_TRUE(s.Flush(10));
  EXPECT_TRUE(s.Committed(au));
  EXPECT_TRUE(s.Committed(ru));
  auto answers = s.Answers(kids[0].id);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].item, "cat");
  EXPECT_EQ(answers[0].ms, 1200);
  s.Close();
  EXPECT_EQ(Count(file, "PRAGMA user_version"), RecordStore::kSchemaVersion);
  EXPECT_EQ(Count(file, "SELECT COUNT(DISTINCT uid) FROM results"), 3);
}

// A newer program's file whose version and last rows are only in its WAL.
std::function<void(const std::string&)> NewerInWal(bool keepShm) {
  return [keepShm](const std::string& p) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE future(x);", nullptr, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "INSERT INTO future VALUES(1); PRAGMA user_version=99;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(p + "-wal"), 0u);
    if (!keepShm) fs::remove(p + "-shm");
  };
}

// A file that is not ours is closed byte for byte as it was, with nothing new beside it, and a
// fresh file beside it takes the rows from then on.
TEST(Store, FilesThatAreNotOursAreLeftExactlyAsTheyAre) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"noise", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(4096, '\x5a'); },
       "not a database"},
      {"cut short",
       [](const std::string& p) {
         {
           RecordStore s;
           s.Open(p);
           for (int i = 0; i < 200; ++i) s.Record(Game("PairGame", 3, std::string(300, 'x')));
         }
         fs::resize_file(p, fs::file_size(p) / 2);
       },
       ""},
      {"newer schema",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version=99;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "newer schema 99"},
      {"newer schema, last commits in its WAL (as a crash leaves it)", NewerInWal(true), "newer schema 99"},
      {"newer schema, last commits in its WAL, no -shm", NewerInWal(false), "newer schema 99"},
      {"its tables changed by hand",
       [](const std::string& p) {
         { RecordStore s; s.Open(p); }
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "DROP INDEX results_by_uid", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "no unique uid in results"},
      {"its row id damaged in the schema text (every child would read as id 0)",
       [](const std::string& p) {
         { RecordStore s; s.Open(p); s.CurrentChild(); }
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db,
                      "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, 'id INTEGER PRIMARY KEY',"
                      " 'id INTEGER PRIEARY KEY') WHERE name = 'children'; PRAGMA writable_schema=OFF;",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "no row id in children"},
      {"another program's database",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE recipes(name TEXT); INSERT INTO recipes VALUES('soup')", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "another program's database"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "not a plain file"},
      {"a link", [](const std::string& p) { fs::create_symlink("/etc/passwd", p); }, "not a plain file"},
  };
  for (const Case& c : cases) {
    Folder f;
    std::string file = f / "results.db";
    c.make(file);
    std::set<std::string> names = f.Names();
    std::map<std::string, std::string> before;
    // The -shm is shared memory every reader writes to, not data: only whether it is there counts.
    for (auto& n : names)
      if (fs::is_regular_file(fs::symlink_status(f / n)) && !n.ends_with("-shm")) before[n] = Bytes(f / n);
    Logged log;
    {
      RecordStore s(log.Hooks());
      ASSERT_TRUE(s.Open(file)) << c.what;
      EXPECT_EQ(s.path(), f / "results-1.db") << c.what;
      EXPECT_FALSE(s.usingFallback()) << c.what;
      EXPECT_NE(s.Record(Game("FindGame", 2)), "") << c.what;
    }
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.what << ": " << log.lines[0];
    for (auto& [n, bytes] : before) EXPECT_TRUE(Bytes(f / n) == bytes) << c.what << ": " << n << " was changed";
    std::set<std::string> after = f.Names();
    after.erase("results-1.db");
    EXPECT_EQ(after, names) << c.what << ": something was left beside the file";
    // The next start goes on with the fresh file's rows.
    RecordStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.path(), f / "results-1.db");
    EXPECT_EQ(again.Rows(again.CurrentChild()).size(), 1u) << c.what;
  }
}

// Another program (a backup, a sync client) holds the write lock for three seconds: every game
// finished meanwhile is shown to readers at once and committed once the lock is gone.
TEST(Store, ALockHeldThreeSecondsLosesNoGame) {
  Folder f;
  std::string file = f / "results.db";
  Logged log;
  RecordStore s(log.Hooks());
  ASSERT_TRUE(s.Open(file));
  int64_t kid = s.CurrentChild();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  Sql(other, "BEGIN IMMEDIATE");
  std::vector<std::string> uids;
  for (int i = 0; i < 30; ++i) {
    uids.push_back(s.Record(Game("PairGame", 3)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(s.Pending(), uids.size());
  EXPECT_EQ(s.Rows(kid).size(), uids.size()) << "readers see the rows that wait";
  EXPECT_TRUE(s.SuggestNextLevel(kid, "PairGame", 1));
  EXPECT_EQ(s.Days(kid, "", "2000-01-01", "2100-01-01").at(0).games, 30);
  Sql(other, "COMMIT");
  sqlite3_close(other);
  ASSERT_TRUE(s.Flush(10));
  for (auto& u : uids) EXPECT_TRUE(s.Committed(u));
  EXPECT_EQ(s.Rows(kid).size(), uids.size()) << "no row is counted twice";
  s.Poll();
  EXPECT_TRUE(log.Said("database is locked")) << "the wait is logged";
  s.Close();
  EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM results"), 30);
}

// Every child's answers in one pass: the committed ones in the order stored, then the ones still
// waiting for a lock, each once.
TEST(Store, AllAnswersHoldsEveryChildsCommittedAndWaitingRowsOnce) {
  Folder f;
  std::string file = f / "results.db";
  Logged log;
  RecordStore s(log.Hooks());
  ASSERT_TRUE(s.Open(file));
  int64_t first = s.CurrentChild();
  int64_t second = s.AddChild("Ling", "");
  struct Step { int64_t child; const char* item; };
  const Step stored[] = {{first, "cat"}, {second, "dog"}, {first, "cow"}};
  for (const Step& st : stored) {
    ASSERT_TRUE(s.SetCurrentChild(st.child));
    s.RecordAnswer({"FindGame", "Animal", st.item, true, 900, 1, false});
  }
  ASSERT_TRUE(s.Flush(10));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  Sql(other, "BEGIN IMMEDIATE");
  std::string waiting = s.RecordAnswer({"FindGame", "Animal", "pig", false, 1500, 1, false});
  auto all = s.AllAnswers();
  std::vector<std::pair<int64_t, std::string>> seen;
  for (const AnswerRow& a : all) seen.emplace_back(a.child, a.item);
  const std::vector<std::pair<int64_t, std::string>> want = {
      {first, "cat"}, {second, "dog"}, {first, "cow"}, {first, "pig"}};
  EXPECT_EQ(seen, want);
  Sql(other, "COMMIT");
  sqlite3_close(other);
  ASSERT_TRUE(s.Flush(10));
  EXPECT_TRUE(s.Committed(waiting));
  seen.clear();
  for (const AnswerRow& a : s.AllAnswers()) seen.emplace_back(a.child, a.item);
  EXPECT_EQ(seen, want) << "a row committed meanwhile is not counted twice";
  s.Close();
}

// A reader on another thread (the home page's day plan) sees what the store's own reads see: the
// committed rows and the ones waiting for a lock, each once, before and after they are committed.
TEST(Store, AReadingOnAnotherThreadSeesWhatTheStoreSees) {
  Folder f;
  std::string file = f / "results.db";
  Logged log;
  RecordStore s(log.Hooks());
  ASSERT_TRUE(s.Open(file));
  int64_t first = s.CurrentChild();
  int64_t second = s.AddChild("Ling", "");
  for (int64_t kid : {first, second, first}) {
    ASSERT_TRUE(s.SetCurrentChild(kid));
    s.RecordAnswer({"FindGame", "Animal", kid == first ? "cat" : "dog", true, 900, 1, false});
    s.Record(Game("FindGame", 3));
  }
  ASSERT_TRUE(s.Flush(10));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  Sql(other, "BEGIN IMMEDIATE");
  std::string waiting = s.RecordAnswer({"FindGame", "Animal", "pig", false, 1500, 1, false});
  std::string waitingGame = s.Record(Game("PairGame", 1));
  auto items = [](const std::vector<AnswerRow>& rows) {
    std::vector<std::pair<int64_t, std::string>> out;
    for (const AnswerRow& a : rows) out.emplace_back(a.child, a.item);
    return out;
  };
  auto games = [](const std::vector<ResultRow>& rows) {
    std::vector<std::string> out;
    for (const ResultRow& r : rows) out.push_back(r.uid);
    return out;
  };
  auto readOnAThread = [&](RecordStore::Snapshot& got) {
    RecordStore::Reading reading = s.ForReading();
    bool ok = false;
    std::string why;
    std::thread([&] { ok = reading.Read(first, got, why); }).join();
    return ok;
  };
  for (const char* when : {"waiting", "committed"}) {
    SCOPED_TRACE(when);
    RecordStore::Snapshot got;
    ASSERT_TRUE(readOnAThread(got));
    EXPECT_EQ(items(got.answers), items(s.AllAnswers()));
    EXPECT_EQ(got.answers.size(), 4u);
    EXPECT_EQ(games(got.results), games(s.Rows(first)));
    ASSERT_EQ(got.results.size(), 3u);
    EXPECT_EQ(got.results.front().uid, waitingGame) << "the newest first";
    EXPECT_EQ(got.children.size(), 2u);
    if (std::string(when) == "waiting") {
      EXPECT_FALSE(s.Committed(waiting));
      Sql(other, "COMMIT");
      sqlite3_close(other);
      ASSERT_TRUE(s.Flush(10));
    }
  }
  // A file that cannot be read any more says so and hands back nothing.
  RecordStore::Reading gone = s.ForReading();
  gone.path = f / "missing.db";
  RecordStore::Snapshot none;
  std::string why;
  EXPECT_FALSE(gone.Read(first, none, why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(none.answers.empty());
  s.Close();
}

// The disk fills during play (the file may not grow) and frees again: every row is kept.
TEST(Store, ADiskThatFillsMidPlayLosesNoGame) {
  Folder f;
  std::string file = f / "results.db";
  Logged log;
  std::atomic<sqlite3*> writer{nullptr};
  std::atomic<int> opened{0};
  log.writerOpened = [&](sqlite3* db) {
    writer = db;
    opened += 1;
  };
  RecordStore s(log.Hooks());
  ASSERT_TRUE(s.Open(file));
  int64_t kid = s.CurrentChild();
  // The second connection is the writer thread's.
  for (int i = 0; i < 500 && opened < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(opened, 2);
  Sql(writer, "PRAGMA max_page_count=1");  // as small as it can be: its present size
  std::vector<std::string> uids;
  for (int i = 0; i < 40; ++i) uids.push_back(s.Record(Game("MazeGame", 2, std::string(200, 's'))));
  EXPECT_FALSE(s.Flush(1)) << "a full file takes nothing";
  EXPECT_EQ(s.Rows(kid).size(), 40u);
  s.Poll();
  EXPECT_TRUE(log.Said("full")) << (log.lines.empty() ? "" : log.lines.back());
  Sql(writer, "PRAGMA max_page_count=1000000");
  ASSERT_TRUE(s.Flush(10));
  for (auto& u : uids) EXPECT_TRUE(s.Committed(u));
  s.Close();
  EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM results"), 40);
}

// Makes a file read-only for this process, root included (the immutable flag); false where the
// file system or the rights allow neither way.
bool MakeReadOnly(const std::string& file, bool on) {
  if (::geteuid() != 0) return ::chmod(file.c_str(), on ? 0444 : 0644) == 0;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

// The file cannot be written at start (another program holds it while it needs its upgrade, or
// it is read-only): a fallback takes the rows with the same current child, and they go back into
// the file at the next start, once, and the fallback is gone.
TEST(Store, AFallbackGoesBackIntoTheFileOnceItOpens) {
  struct Case {
    const char* what;
    const char* reason;
    int version;  // of the file before the start
    // Makes the file unwritable; gives back what makes it writable again.
    std::function<std::function<void()>(const std::string&)> block;
  } cases[] = {
      {"locked while it needs its upgrade", "locked", 1,
       [](const std::string& file) -> std::function<void()> {
         sqlite3* other = nullptr;
         sqlite3_open(file.c_str(), &other);
         Sql(other, "BEGIN IMMEDIATE");
         return [other] {
           Sql(other, "COMMIT");
           sqlite3_close(other);
         };
       }},
      {"read-only", "read-only", 2,
       [](const std::string& file) -> std::function<void()> {
         if (!MakeReadOnly(file, true)) return nullptr;
         return [file] { MakeReadOnly(file, false); };
       }},
  };
  for (const Case& c : cases) {
    Folder f;
    std::string file = f / "results.db", spare = f / "results-1.db";
    WriteVersion1(file);
    if (c.version == 2) {
      RecordStore upgrade;
      ASSERT_TRUE(upgrade.Open(file));
    }
    const int64_t before = Count(file, "SELECT COUNT(*) FROM results");
    struct Release {
      std::function<void()> undo;
      void operator()() {
        if (undo) undo();
        undo = nullptr;
      }
      ~Release() { (*this)(); }  // an early return leaves no unwritable file behind
    } release{c.block(file)};
    if (!release.undo) {
      // Root without the right to set the immutable flag: nothing here can make the file read-only.
      std::printf("case \"%s\" not run: this file system or these rights cannot make a file read-only\n", c.what);
      continue;
    }
    std::vector<std::string> uids;
    {
      Logged log;
      RecordStore s(log.Hooks());
      ASSERT_TRUE(s.Open(file)) << c.what;
      EXPECT_EQ(s.path(), spare) << c.what;
      EXPECT_TRUE(s.usingFallback()) << c.what;
      ASSERT_EQ(s.Children().size(), 1u) << c.what;
      EXPECT_EQ(s.Child(s.CurrentChild())->name, "Mia") << c.what << ": the same child, no new one";
      for (int i = 0; i < 3; ++i) uids.push_back(s.Record(Game("ColorGame", 2)));
      uids.push_back(s.RecordAnswer({"ColorGame", "Color", "red", true, 900, 2, false}));
      int64_t ling = s.AddChild("Ling", "");
      ASSERT_TRUE(s.SetCurrentChild(ling));
      uids.push_back(s.Record(Game("ReadGame", 1)));
      EXPECT_TRUE(log.Said(c.reason)) << c.what;
    }
    release();
    std::string copy = Bytes(spare);  // as if the program died right after the merge
    for (int start = 0; start < 3; ++start) {
      Logged log;
      RecordStore s(log.Hooks());
      ASSERT_TRUE(s.Open(file));
      EXPECT_EQ(s.path(), file);
      EXPECT_FALSE(fs::exists(spare)) << c.what << ", start " << start;
      for (auto& u : uids) EXPECT_TRUE(s.Committed(u)) << c.what << ", start " << start;
      ASSERT_EQ(s.Children().size(), 2u);
      EXPECT_EQ(s.Child(s.CurrentChild())->name, "Ling");
      s.Close();
      EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM results"), before + 4) << c.what << ", start " << start << ": no doubles";
      EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM answers"), 1);
      std::ofstream(spare, std::ios::binary) << copy;
    }
  }
}

// A second copy that can write the file again leaves the first copy's fallback alone while the
// first still writes to it; a later start merges all of it.
TEST(Store, AFallbackInUseIsNotMergedAway) {
  Folder f;
  std::string file = f / "results.db", spare = f / "results-1.db";
  WriteVersion1(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  Sql(other, "BEGIN IMMEDIATE");
  RecordStore first;
  ASSERT_TRUE(first.Open(file));
  ASSERT_TRUE(first.usingFallback());
  std::vector<std::string> uids{first.Record(Game("PairGame", 1))};
  ASSERT_TRUE(first.Flush(10));
  Sql(other, "COMMIT");
  sqlite3_close(other);
  {
    RecordStore second;
    ASSERT_TRUE(second.Open(file));
    EXPECT_EQ(second.path(), file);
    EXPECT_TRUE(fs::exists(spare)) << "merged while still in use";
  }
  uids.push_back(first.Record(Game("PairGame", 2)));
  first.Close();
  RecordStore third;
  ASSERT_TRUE(third.Open(file));
  for (auto& u : uids) EXPECT_TRUE(third.Committed(u));
  EXPECT_FALSE(fs::exists(spare));
}

// A file that is only busy and already up to date is used as it is: the outbox waits.
TEST(Store, ABusyUpToDateFileNeedsNoFallback) {
  Folder f;
  std::string file = f / "results.db";
  { RecordStore s; ASSERT_TRUE(s.Open(file)); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  Sql(other, "BEGIN IMMEDIATE");
  RecordStore s;
  ASSERT_TRUE(s.Open(file));
  EXPECT_EQ(s.path(), file);
  std::string u = s.Record(Game("TurnGame", 3));
  EXPECT_FALSE(s.Flush(0.3));
  Sql(other, "COMMIT");
  sqlite3_close(other);
  ASSERT_TRUE(s.Flush(10));
  EXPECT_TRUE(s.Committed(u));
  EXPECT_EQ(f.Names().count("results-1.db"), 0u);
}

// Damage inside a page that opening never reads (the last page of a long answers table): the
// start no longer reads every page, but the writer finds it before anything is written. Whatever
// comes first (a game's row from the writer, a setting or a child from the caller's thread), it
// goes to a fresh file beside it, and the damaged file stays byte for byte as it was.
TEST(Store, DamageFoundAfterTheStartIsFoundBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<bool(RecordStore&)> first;  // true when it was kept
    std::function<bool(RecordStore&)> kept;   // in the next start
  } cases[] = {
      {"a game", [](RecordStore& s) { return !s.Record(Game("PairGame", 3)).empty() && s.Flush(5); },
       [](RecordStore& s) { return s.Rows(s.CurrentChild(), "PairGame").size() == 1; }},
      {"a setting", [](RecordStore& s) { return s.SetSetting("volume", "0.3"); },
       [](RecordStore& s) { return s.Setting("volume") == "0.3"; }},
      {"a child", [](RecordStore& s) { return s.AddChild("Lea", "") != 0; },
       [](RecordStore& s) {
         auto kids = s.Children();
         return std::any_of(kids.begin(), kids.end(), [](const ChildProfile& c) { return c.name == "Lea"; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    std::string file = f / "results.db";
    {
      RecordStore s;
      ASSERT_TRUE(s.Open(file));
      for (int i = 0; i < 3000; ++i) s.RecordAnswer({"FindGame", "Animal", "card" + std::to_string(i) + std::string(60, 'x'), true, 800, 1, false});
    }
    ASSERT_EQ(f.Names(), std::set<std::string>{"results.db"});
    std::string bytes = Bytes(file);
    ASSERT_GT(bytes.size(), 100u);
    // The header: page size at 16 (big-endian, 1 for 65536), page count at 28.
    auto u8 = [&](size_t i) { return (uint32_t)(unsigned char)bytes[i]; };
    uint32_t pageSize = u8(16) << 8 | u8(17);
    if (pageSize == 1) pageSize = 65536;
    uint32_t pages = u8(28) << 24 | u8(29) << 16 | u8(30) << 8 | u8(31);
    ASSERT_GT(pages, 10u);
    ASSERT_EQ(bytes.size(), (size_t)pages * pageSize);
    bytes[(size_t)(pages - 1) * pageSize] = '\x07';  // no kind of page
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    Logged log;
    {
      RecordStore s(log.Hooks());
      ASSERT_TRUE(s.Open(file));
      EXPECT_TRUE(c.first(s));
      EXPECT_EQ(s.path(), f / "results-1.db");
    }
    EXPECT_TRUE(log.Said("damaged")) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(Bytes(file) == bytes) << "the damaged file was written to";
    EXPECT_EQ(f.Names(), (std::set<std::string>{"results.db", "results-1.db"}));
    RecordStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.path(), f / "results-1.db");
    EXPECT_TRUE(c.kept(again));
  }
}

// The lock outlasts the program: Close keeps the rows in a fallback, and the next start brings
// them back.
TEST(Store, RowsThatCouldNotBeWrittenByTheEndWaitInAFallback) {
  Folder f;
  std::string file = f / "results.db";
  std::vector<std::string> uids;
  sqlite3* other = nullptr;
  {
    RecordStore s;
    ASSERT_TRUE(s.Open(file));
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    Sql(other, "BEGIN IMMEDIATE");
    for (int i = 0; i < 5; ++i) uids.push_back(s.Record(Game("WriteGame", 1)));
    s.Close(0.5);
  }
  EXPECT_TRUE(fs::exists(f / "results-1.db"));
  Sql(other, "COMMIT");
  sqlite3_close(other);
  RecordStore s;
  ASSERT_TRUE(s.Open(file));
  for (auto& u : uids) EXPECT_TRUE(s.Committed(u));
  EXPECT_FALSE(fs::exists(f / "results-1.db"));
}

// The disk is full before the start: the files that could not be used are not left behind.
TEST(Store, FallbacksThatCouldNotBeUsedAreRemoved) {
  Folder f;
  std::string file = f / "results.db";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // No file may grow past its present size: as a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    RecordStore s;
    _exit(s.Open(file) ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no file could be written, yet it opened";
  EXPECT_EQ(f.Names(), std::set<std::string>{}) << "files were left behind";
}

// Two copies of the program on one folder: every row of each is kept.
TEST(Store, TwoCopiesOnOneFileKeepEachOthersRows) {
  Folder f;
  std::string file = f / "results.db";
  RecordStore a, b;
  ASSERT_TRUE(a.Open(file));
  ASSERT_TRUE(b.Open(file));
  std::vector<std::string> uids;
  for (int i = 0; i < 50; ++i) {
    uids.push_back(a.Record(Game("PairGame", 1)));
    uids.push_back(b.Record(Game("MazeGame", 2)));
  }
  ASSERT_TRUE(a.Flush(10));
  ASSERT_TRUE(b.Flush(10));
  for (auto& u : uids) EXPECT_TRUE(a.Committed(u));
  EXPECT_EQ(a.Rows(a.CurrentChild()).size(), 100u);
}

TEST(Store, IdsAreWellFormedAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string u = NewUid();
    ASSERT_TRUE(IsUid(u)) << u;
    ASSERT_TRUE(seen.insert(u).second);
  }
  for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789ABCDEF",
                          "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"})
    EXPECT_FALSE(IsUid(bad)) << bad;
}

// Rows from elsewhere are merged only when every field is one a game could have made.
TEST(Store, IncomingRowsAreChecked) {
  ResultRow good;
  static_cast<GameResult&>(good) = Game("PairGame", 3, "sequence=1");
  good.uid = NewUid();
  good.origin = NewUid();
  good.playedAt = 1798000000;
  good.day = "2026-12-23";
  EXPECT_EQ(CheckIncomingResult(good), "");
  struct Case {
    const char* what;
    std::function<void(ResultRow&)> spoil;
  } cases[] = {
      {"uid", [](ResultRow& r) { r.uid = "x"; }},
      {"uid", [](ResultRow& r) { r.uid[0] = 'A'; }},
      {"origin", [](ResultRow& r) { r.origin.clear(); }},
      {"game", [](ResultRow& r) { r.game.clear(); }},
      {"game", [](ResultRow& r) { r.game = std::string(65, 'g'); }},
      {"kind", [](ResultRow& r) { r.kind = "hack"; }},
      {"UTF-8", [](ResultRow& r) { r.type = "\xC0\xAF"; }},            // overlong '/'
      {"UTF-8", [](ResultRow& r) { r.type = "\xED\xA0\x80"; }},        // a lone surrogate
      {"UTF-8", [](ResultRow& r) { r.switches = "\xF4\x90\x80\x80"; }},  // past U+10FFFF
      {"UTF-8", [](ResultRow& r) { r.switches = "ab\xE4\xB8"; }},       // cut short
      {"control", [](ResultRow& r) { r.switches = "a\nb"; }},
      {"control", [](ResultRow& r) { r.game = "Pair\x7F"; }},
      {"stars", [](ResultRow& r) { r.stars = 4; }},
      {"stars", [](ResultRow& r) { r.stars = -1; }},
      {"seconds", [](ResultRow& r) { r.seconds = std::numeric_limits<float>::quiet_NaN(); }},
      {"seconds", [](ResultRow& r) { r.seconds = 1e9f; }},
      {"level", [](ResultRow& r) { r.level = 1000; }},
      {"played at", [](ResultRow& r) { r.playedAt = 0; }},
      {"day", [](ResultRow& r) { r.day = "2026-13-01"; }},
      {"day", [](ResultRow& r) { r.day = "'; DROP"; }},
  };
  for (const Case& c : cases) {
    ResultRow r = good;
    c.spoil(r);
    std::string why = CheckIncomingResult(r);
    EXPECT_NE(why.find(c.what), std::string::npos) << c.what << ": " << why;
  }
  AnswerRow a;
  a.game = "FindGame";
  a.item = "猫";
  a.uid = NewUid();
  a.origin = NewUid();
  a.playedAt = 1798000000;
  EXPECT_EQ(CheckIncomingAnswer(a), "");
  a.ms = -5;
  EXPECT_NE(CheckIncomingAnswer(a), "");
  ChildProfile c{0, "小明", "cards/Fruit/1_1.png", NewUid()};
  EXPECT_EQ(CheckIncomingChild(c), "");
  c.picture = "../../etc/passwd";
  EXPECT_NE(CheckIncomingChild(c), "");
  EXPECT_TRUE(ValidUtf8("小明 Mia 🍎"));
}

}  // namespace
