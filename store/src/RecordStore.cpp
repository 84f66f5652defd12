#include "store/RecordStore.h"
#include "store/SafeText.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "Stmt.h"
#include "store/Schema.h"
#include "store/Uid.h"

// Without threads (the browser build without pthreads) the outbox is written by Poll.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SPROUT_STORE_THREADS 0
#else
#define SPROUT_STORE_THREADS 1
#endif

namespace sprout {

static_assert(kSchemaSteps == RecordStore::kSchemaVersion);

namespace {

using Clock = std::chrono::steady_clock;

// How long one write attempt waits for another program's lock, and the pauses between attempts.
constexpr int kWriterBusyMs = 100;
constexpr int kOpenBusyMs = 250;
constexpr auto kFirstBackoff = std::chrono::milliseconds(50);
constexpr auto kMostBackoff = std::chrono::milliseconds(2000);

using store::Stmt;

int Exec(sqlite3* db, const std::string& sql, std::string* why = nullptr) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK && why) *why = err ? err : sqlite3_errstr(rc);
  sqlite3_free(err);
  return rc;
}

// A cause that goes away by itself: another program's lock, a full disk, a read-only mount.
bool Transient(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

void UidFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  try {
    std::string id = NewUid();
    sqlite3_result_text(ctx, id.c_str(), (int)id.size(), SQLITE_TRANSIENT);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}
// The header's read and write versions are 2 in WAL mode; nothing lies beside the file.
bool InWalModeAlone(const std::string& path) {
  for (const char* side : {"-wal", "-shm", "-journal"})
    if (Exists(path + side)) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  unsigned char head[20];
  bool wal = ::pread(fd, head, sizeof head, 0) == (ssize_t)sizeof head && head[18] == 2 && head[19] == 2;
  ::close(fd);
  return wal;
}
bool EmptyFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
// A file name as an SQLite URI with the given query.
std::string UriOf(const std::string& path, const std::string& query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : path) {
    if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c >= 0x80) {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "?" + query;
}

// Removes a file this store made and could not use, with what SQLite made beside it.
void RemoveWithSidecars(const std::string& path) {
  for (const char* side : {"", "-wal", "-shm", "-journal"}) ::unlink((path + side).c_str());
}

const char* kRowColumns =
    "id, child, game, kind, type, count, level, switches, stars, seconds, wrong, cards_seen, played_at, day,"
    " uid, origin, gentle";

ResultRow ReadRow(const Stmt& s) {
  ResultRow r;
  r.id = s.Int(0);
  r.child = s.Int(1);
  r.game = s.Text(2);
  r.kind = s.Text(3);
  r.type = s.Text(4);
  r.count = (int)s.Int(5);
  r.level = (int)s.Int(6);
  r.switches = s.Text(7);
  r.stars = (int)s.Int(8);
  r.seconds = (float)s.Real(9);
  r.wrong = (int)s.Int(10);
  r.cardsSeen = (int)s.Int(11);
  r.playedAt = s.Int(12);
  r.day = s.Text(13);
  r.uid = s.Text(14);
  r.origin = s.Text(15);
  r.gentle = s.Int(16) != 0;
  return r;
}

const char* kAnswerColumns = "id, child, game, type, item, right, ms, level, hint, played_at, uid, origin";

AnswerRow ReadAnswer(const Stmt& s) {
  AnswerRow a;
  a.id = s.Int(0);
  a.child = s.Int(1);
  a.game = s.Text(2);
  a.type = s.Text(3);
  a.item = s.Text(4);
  a.right = s.Int(5) != 0;
  a.ms = (int)s.Int(6);
  a.level = (int)s.Int(7);
  a.hint = s.Int(8) != 0;
  a.playedAt = s.Int(9);
  a.uid = s.Text(10);
  a.origin = s.Text(11);
  return a;
}

// Every text column goes out so that no spreadsheet runs it as a formula.
std::string CsvField(const std::string& v) { return text::CsvField(v); }

// A read transaction: the queries inside it and the uid checks of pending rows see one moment.
class ReadTxn {
 public:
  explicit ReadTxn(sqlite3* db) : db_(db) { ok_ = db && sqlite3_get_autocommit(db) && Exec(db, "BEGIN") == SQLITE_OK; }
  ~ReadTxn() {
    if (ok_) Exec(db_, "COMMIT");
  }

 private:
  sqlite3* db_;
  bool ok_ = false;
};

// The file holds the tables and unique ids this code reads and writes: a file whose schema was
// changed by hand or damaged inside its schema text is not ours.
bool SchemaFits(sqlite3* db, std::string& why) {
  const std::string checks[] = {
      std::string("SELECT ") + kRowColumns + " FROM results LIMIT 0",
      std::string("SELECT ") + kAnswerColumns + " FROM answers LIMIT 0",
      "SELECT id, name, picture, created, uid, updated_at, deleted FROM children LIMIT 0",
      "SELECT key, value FROM settings LIMIT 0",
  };
  for (const std::string& sql : checks) {
    Stmt s(db, sql.c_str());
    if (!s) return why = std::string("schema differs: ") + sqlite3_errmsg(db), false;
  }
  // Rows are named by their rowid: an id that is not INTEGER PRIMARY KEY (a damaged schema text)
  // would read as NULL and lose every row made for that child.
  for (const char* table : {"results", "answers", "children"}) {
    std::string sql = std::string("SELECT COUNT(*) FROM pragma_table_info('") + table +
                      "') WHERE name = 'id' AND pk = 1 AND upper(type) = 'INTEGER'"
                      " AND (SELECT COUNT(*) FROM pragma_table_info('" + table + "') WHERE pk > 0) = 1";
    Stmt s(db, sql.c_str());
    if (!s || s.Step() != SQLITE_ROW || s.Int(0) != 1)
      return why = std::string("schema differs: no row id in ") + table, false;
  }
  // INSERT OR IGNORE by uid needs each table's uid to be unique.
  for (const char* table : {"results", "answers", "children"}) {
    std::string sql = std::string("SELECT COUNT(*) FROM pragma_index_list('") + table +
                      "') l, pragma_index_info(l.name) i WHERE l.\"unique\" = 1 AND i.name = 'uid'"
                      " AND (SELECT COUNT(*) FROM pragma_index_info(l.name)) = 1";
    Stmt s(db, sql.c_str());
    if (!s || s.Step() != SQLITE_ROW || s.Int(0) < 1)
      return why = std::string("schema differs: no unique uid in ") + table, false;
  }
  return true;
}

// A file with tables but no version of ours was made by another program (ours sets the version in
// the transaction that makes the tables).
bool Empty(sqlite3* db) {
  Stmt s(db, "SELECT COUNT(*) FROM sqlite_master");
  return s && s.Step() == SQLITE_ROW && s.Int(0) == 0;
}

bool RowCommitted(sqlite3* db, const char* table, const std::string& uid) {
  std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE uid = ?1";
  Stmt s(db, sql.c_str());
  s.Bind(1, uid);
  return s && s.Step() == SQLITE_ROW;
}

}  // namespace

// A typed name as it is kept: readable UTF-8, no control characters, cut between characters.
std::string CleanName(std::string name) { return text::CleanTyped(name, RecordStore::kMaxNameBytes); }

RecordStore::RecordStore(Hooks hooks) : hooks_(std::move(hooks)) {}

RecordStore::~RecordStore() { Close(); }

void RecordStore::Log(const std::string& line) {
  if (hooks_.log) hooks_.log(line);
}

void RecordStore::WriterLog(std::string line) {
  std::lock_guard<std::mutex> lock(mu_);
  writerLog_.push_back(std::move(line));
}

// ------------------------------------------------------------------ opening

// The whole-file check on a connection that is open; 0: sound, 1: damaged, 2: cannot tell now.
int RecordStore::CheckPages(sqlite3* db, std::string& why) {
  Stmt check(db, "PRAGMA quick_check");
  int step = check ? check.Step() : sqlite3_errcode(db);
  if (step != SQLITE_ROW) {
    int code = check ? sqlite3_extended_errcode(db) : step;
    why = sqlite3_errmsg(db);
    return Transient(code) ? 2 : 1;
  }
  if (check.Text(0) != "ok") {
    why = "damaged: " + check.Text(0);
    return 1;
  }
  return 0;
}

RecordStore::Verdict RecordStore::Inspect(const std::string& path, std::string& why, std::string* fallbackOf,
                                          bool* unchecked) {
  if (unchecked) *unchecked = false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return Verdict::Missing;
  if (!S_ISREG(st.st_mode)) {
    why = "not a plain file";
    return Verdict::Refused;
  }
  const std::string wal = path + "-wal", shm = path + "-shm";
  const bool hadWal = Exists(wal), hadShm = Exists(shm);
  sqlite3* db = nullptr;
  int rc;
  if (hadShm || Exists(path + "-journal")) {
    // Someone may have it open: read it as any reader would.
    rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  } else if (hadWal) {
    // Commits in a WAL nobody has open. Exclusive mode keeps the WAL index in this process's
    // memory (no -shm), and no checkpoint on close keeps both files as they are.
    rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    }
  } else {
    // The main file is all there is: read it as it lies, making nothing beside it.
    rc = sqlite3_open_v2(UriOf(path, "immutable=1").c_str(), &db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI, nullptr);
  }
  Verdict verdict = Verdict::Ours;
  if (rc != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    verdict = Transient(rc) ? Verdict::Unreadable : Verdict::Refused;
  } else {
    // Whatever happens, closing this connection writes nothing back: no checkpoint of a WAL that
    // may hold a newer program's last commits.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    sqlite3_extended_result_codes(db, 1);
    // A file that opening will not write to (up to date, with a child and a device id) may
    // leave its pages to the writer's check after the start; any other is checked now.
    bool later = false;
    if (unchecked) {
      Stmt up(db,
              "SELECT (SELECT user_version FROM pragma_user_version) = ?1"
              " AND EXISTS (SELECT 1 FROM children WHERE deleted = 0),"
              " (SELECT value FROM settings WHERE key = 'device')");
      up.Bind(1, kSchemaVersion);
      later = up && up.Step() == SQLITE_ROW && up.Int(0) == 1 && IsUid(up.Text(1));
    }
    if (!later) {
      if (int c = CheckPages(db, why)) verdict = c == 2 ? Verdict::Unreadable : Verdict::Refused;
    }
    if (verdict == Verdict::Ours) {
      Stmt v(db, "PRAGMA user_version");
      if (v && v.Step() == SQLITE_ROW && v.Int(0) > kSchemaVersion) {
        why = "newer schema " + v.Text(0);
        verdict = Verdict::Refused;
      } else if (v && v.Int(0) == kSchemaVersion && !SchemaFits(db, why)) {
        verdict = Verdict::Refused;
      } else if (v && v.Int(0) == 0 && !Empty(db)) {
        why = "another program's database";
        verdict = Verdict::Refused;
      }
    }
    if (verdict == Verdict::Ours && fallbackOf) {
      Stmt f(db, "SELECT value FROM settings WHERE key = 'fallback_of'");
      if (f && f.Step() == SQLITE_ROW) *fallbackOf = f.Text(0);
    }
    if (verdict == Verdict::Ours && unchecked) *unchecked = later;
  }
  sqlite3_close_v2(db);
  // Leave nothing beside the file that was not there (an empty WAL is nobody's data). None of
  // the ways above makes a -shm, so one that appeared is another program's and stays.
  if (!hadWal && EmptyFile(wal)) ::unlink(wal.c_str());
  return verdict;
}

bool RecordStore::Open(const std::string& path) {
  Close();
  wanted_ = path;
  std::string why;
  // The whole-file check reads every page (tens of milliseconds for a year of play): where
  // opening writes nothing, the writer thread runs it before its first write, off the start.
  // Only a file that lies alone as a clean close leaves it (no journal or WAL beside it, so
  // closing it again checkpoints nothing into it) and is in WAL mode already (so setting the mode
  // writes nothing), with no fallback to merge.
  bool canWait = SPROUT_STORE_THREADS && InWalModeAlone(path);
  for (int n = 1; n <= kMaxFallbacks && canWait; ++n) canWait = !Exists(FallbackPath(n));
  bool unchecked = false;
  Verdict verdict = Inspect(path, why, nullptr, canWait ? &unchecked : nullptr);
  bool transient = verdict == Verdict::Unreadable;
  if (verdict != Verdict::Refused && verdict != Verdict::Unreadable) {
    std::string why2;
    notOurs_ = false;
    if (OpenOne(path, false, "", why2)) {
      if (MergeFallbacks()) {
        {
          std::lock_guard<std::mutex> lock(mu_);
          check_ = unchecked ? Check::Waiting : Check::Done;
        }
        StartWriter();
        return true;
      }
      // Damage the checks could not see, met when writing: the fallback holding the rows it could
      // not take becomes its replacement, so they stay in sight.
      sqlite3_close_v2(db_);
      db_ = nullptr;
      path_.clear();
      device_.clear();
      why = "damaged where it is written";
      transient = false;
    } else {
      why = why2;
      transient = !notOurs_;
    }
  }
  return OpenBeside(path, why, transient);
}

bool RecordStore::OpenBeside(const std::string& path, const std::string& why, bool transient) {
  // Another file beside it. For a file that is not ours it is its replacement from now on; for a
  // file that cannot be written just now it is a fallback that goes back into it later.
  for (int n = 1; n <= kMaxFallbacks; ++n) {
    std::string candidate = FallbackPath(n);
    std::string why2, of;
    Verdict v = Inspect(candidate, why2, &of);
    if (v == Verdict::Refused || v == Verdict::Unreadable) continue;
    // Whose fallback is it? Only the wanted file's own, or (for a refused file) a plain file.
    if (v == Verdict::Ours && (transient ? of != BaseName(path) : (!of.empty() && of != BaseName(path)))) continue;
    if (!OpenOne(candidate, transient, transient ? path : "", why2)) continue;
    if (!transient) Exec(db_, "DELETE FROM settings WHERE key = 'fallback_of'");
    fallback_ = transient;
    // Another copy of the program that can write the file again leaves this fallback alone while
    // this store still writes to it.
    if (fallback_) {
      inUse_ = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (inUse_ >= 0) ::flock(inUse_, LOCK_SH);
    }
    Log("成绩库无法使用 (" + why + "): " + path + ", 改用 " + candidate);
    {
      std::lock_guard<std::mutex> lock(mu_);
      check_ = Check::Done;  // Inspect checked it whole
    }
    StartWriter();
    return true;
  }
  Log("成绩库无法使用 (" + why + "): " + path + ", 成绩不会保存");
  wanted_.clear();
  return false;
}

std::string RecordStore::FallbackPath(int n) const {
  std::string stem = wanted_, ext;
  if (size_t dot = wanted_.rfind('.'); dot != std::string::npos && dot > wanted_.rfind('/') + 1) {
    stem = wanted_.substr(0, dot);
    ext = wanted_.substr(dot);
  }
  return stem + "-" + std::to_string(n) + ext;
}

bool RecordStore::OpenOne(const std::string& path, bool fallback, const std::string& seedFrom, std::string& why) {
  const bool existed = Exists(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI, nullptr);
  auto fail = [&](std::string reason) {
    why = std::move(reason);
    if (db_) sqlite3_close_v2(db_);
    else sqlite3_close_v2(db);
    db_ = nullptr;
    path_.clear();
    // A file this store made and could not use is not left behind.
    if (!existed) RemoveWithSidecars(path);
    return false;
  };
  if (rc != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  db_ = db;
  path_ = path;
  if (sqlite3_db_readonly(db_, "main") == 1) return fail("read-only");
  if (!Prepare(why)) return fail(why);
  if (fallback) {
    // The fallback starts as the file it stands for: the same children (so the same current
    // child) and settings, read without writing to it.
    std::string err;
    Stmt has(db_, "SELECT value FROM settings WHERE key = 'fallback_of'");
    bool fresh = !(has && has.Step() == SQLITE_ROW);
    if (fresh && !seedFrom.empty() && Exists(seedFrom)) {
      Stmt attach(db_, "ATTACH DATABASE ?1 AS seed");
      std::string uri = UriOf(seedFrom, "mode=ro");
      attach.Bind(1, uri);
      if (attach.Step() == SQLITE_DONE) {
        int seedVersion = 0;
        {
          Stmt v(db_, "PRAGMA seed.user_version");
          if (v && v.Step() == SQLITE_ROW) seedVersion = (int)v.Int(0);
        }
        // A file still at version 1 has no ids yet: the copies get theirs here.
        std::string kids = seedVersion >= 2
                               ? "SELECT id, name, picture, created, uid, updated_at, deleted FROM seed.children"
                               : "SELECT id, name, picture, created, sprout_uid(), created, 0 FROM seed.children";
        if (seedVersion < 1 || seedVersion > kSchemaVersion ||
            Exec(db_,
                 "BEGIN IMMEDIATE;"
                 "DELETE FROM main.children; DELETE FROM main.settings;"
                 "INSERT INTO main.children(id, name, picture, created, uid, updated_at, deleted) " + kids + ";"
                 "INSERT INTO main.settings(key, value) SELECT key, value FROM seed.settings;"
                 "INSERT OR IGNORE INTO main.settings(key, value) VALUES('device', sprout_uid());"
                 "COMMIT",
                 &err) != SQLITE_OK) {
          Exec(db_, "ROLLBACK");
          Log("后备成绩库没有复制孩子: " + err);
        }
      } else {
        Log(std::string("后备成绩库读不到原来的孩子: ") + sqlite3_errmsg(db_));
      }
      Exec(db_, "DETACH DATABASE seed");
    }
    Stmt mark(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES('fallback_of', ?1)");
    mark.Bind(1, BaseName(seedFrom.empty() ? wanted_ : seedFrom));
    if (mark.Step() != SQLITE_DONE) return fail(std::string("fallback: ") + sqlite3_errmsg(db_));
    // The seed may have brought a device id; otherwise Prepare made one.
    device_ = Setting("device");
    if (CurrentChild() == 0) return fail("no child");
  }
  return true;
}

bool RecordStore::Prepare(std::string& why) {
  sqlite3_busy_timeout(db_, kOpenBusyMs);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_create_function(db_, "sprout_uid", 0, SQLITE_UTF8, nullptr, UidFunction, nullptr, nullptr);
  // WAL keeps committed rows through a crash; FULL syncs each commit, so a power cut keeps them too.
  {
    Stmt wal(db_, "PRAGMA journal_mode=WAL");
    if (!wal || wal.Step() != SQLITE_ROW) return why = sqlite3_errmsg(db_), false;
    if (wal.Text(0) != "wal") return why = "no WAL: " + wal.Text(0), false;
  }
  if (Exec(db_, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON", &why) != SQLITE_OK) return false;
  // Each commit is told to the caller (whose lasting storage may not be this file system). The
  // hook replaces SQLite's own checkpoint trigger, so it checkpoints at the same size itself.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3* db, const char* name, int pages) {
        if (pages >= 1000) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        auto* store = static_cast<RecordStore*>(self);
        if (store->hooks_.changed) store->hooks_.changed(store->path_);
        return SQLITE_OK;
      },
      this);
  if (hooks_.writerOpened) hooks_.writerOpened(db_);

  // Writing is needed only for an upgrade, a first child or a device id; a file that is up to
  // date opens even while another program holds its lock (the outbox waits for it).
  int version = 0;
  bool hasChild = false, hasDevice = false;
  {
    Stmt v(db_, "PRAGMA user_version");
    if (!v || v.Step() != SQLITE_ROW) return why = sqlite3_errmsg(db_), false;
    version = (int)v.Int(0);
  }
  if (version > kSchemaVersion) return notOurs_ = true, why = "newer schema " + std::to_string(version), false;
  if (version == kSchemaVersion) {
    if (!SchemaFits(db_, why)) return notOurs_ = true, false;
    hasChild = !Children().empty();
    device_ = Setting("device");
    hasDevice = IsUid(device_);
    if (hasChild && hasDevice) return true;
  }
  if (Exec(db_, "BEGIN IMMEDIATE", &why) != SQLITE_OK) return why = "locked: " + why, false;
  auto rollback = [&](std::string reason) {
    Exec(db_, "ROLLBACK");
    why = std::move(reason);
    return false;
  };
  {
    // Read again inside the lock: another copy may have upgraded the file meanwhile.
    Stmt v(db_, "PRAGMA user_version");
    if (!v || v.Step() != SQLITE_ROW) return rollback(sqlite3_errmsg(db_));
    version = (int)v.Int(0);
  }
  if (version > kSchemaVersion) return notOurs_ = true, rollback("newer schema " + std::to_string(version));
  if (version == 0 && !Empty(db_)) return notOurs_ = true, rollback("another program's database");
  for (int v = version; v < kSchemaVersion; ++v) {
    std::string err;
    if (Exec(db_, kMigrations[v], &err) != SQLITE_OK) {
      // A busy or full file may take the upgrade later; any other failure means the file's
      // tables are not the ones this version left.
      notOurs_ = !Transient(sqlite3_extended_errcode(db_));
      return rollback("migration " + std::to_string(v + 1) + ": " + err);
    }
  }
  if (std::string err; !SchemaFits(db_, err)) return notOurs_ = true, rollback(err);
  if (Exec(db_, "PRAGMA user_version=" + std::to_string(kSchemaVersion), &why) != SQLITE_OK) return rollback(why);
  if (Exec(db_, "INSERT OR IGNORE INTO settings(key, value) VALUES('device', sprout_uid())", &why) != SQLITE_OK)
    return rollback(why);
  if (Children().empty()) {
    Stmt add(db_, "INSERT INTO children(name, picture, created, uid, updated_at) VALUES(?1, '', ?2, ?3, ?2)");
    add.Bind(1, std::string("宝贝")).Bind(2, Now()).Bind(3, NewUid());
    if (add.Step() != SQLITE_DONE) return rollback(sqlite3_errmsg(db_));
    Stmt cur(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES('current_child', ?1)");
    cur.Bind(1, std::to_string(sqlite3_last_insert_rowid(db_)));
    if (cur.Step() != SQLITE_DONE) return rollback(sqlite3_errmsg(db_));
  }
  if (Exec(db_, "COMMIT", &why) != SQLITE_OK) return rollback("schema: " + why);
  device_ = Setting("device");
  return true;
}

bool RecordStore::MergeOne(std::string& why, int64_t& added) {
  auto count = [&] {
    Stmt c(db_, "SELECT (SELECT COUNT(*) FROM main.results) + (SELECT COUNT(*) FROM main.answers)");
    return c && c.Step() == SQLITE_ROW ? c.Int(0) : 0;
  };
  if (Exec(db_, "BEGIN IMMEDIATE", &why) != SQLITE_OK) return false;
  auto rollback = [&](const std::string& reason) {
    why = reason;
    Exec(db_, "ROLLBACK");
    return false;
  };
  int64_t before = count();
  if (Exec(db_, "CREATE TEMP TABLE IF NOT EXISTS childmap(fb INTEGER PRIMARY KEY, main INTEGER NOT NULL);"
                "DELETE FROM temp.childmap", &why) != SQLITE_OK)
    return rollback(why);
  // Each child of the fallback is the file's child of the same uid, or the one it was copied
  // from before that child had an id (the same row id, name and creation), or a new child.
  {
    Stmt kids(db_, "SELECT id, name, picture, created, uid, coalesce(updated_at, created), deleted FROM fb.children");
    Stmt byUid(db_, "SELECT id, coalesce(updated_at, created) FROM main.children WHERE uid = ?1");
    Stmt byCopy(db_, "SELECT id, coalesce(updated_at, created) FROM main.children WHERE id = ?1 AND name = ?2 AND created = ?3");
    Stmt add(db_, "INSERT INTO main.children(name, picture, created, uid, updated_at, deleted) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    Stmt rename(db_, "UPDATE main.children SET name = ?2, picture = ?3, updated_at = ?4, deleted = ?5 WHERE id = ?1");
    Stmt map(db_, "INSERT INTO temp.childmap(fb, main) VALUES(?1, ?2)");
    while (kids && kids.Step() == SQLITE_ROW) {
      int64_t fbId = kids.Int(0), mainId = 0, mainUpdated = 0;
      std::string uid = kids.Text(4);
      byUid.Reset();
      byUid.Bind(1, uid);
      if (IsUid(uid) && byUid.Step() == SQLITE_ROW) {
        mainId = byUid.Int(0), mainUpdated = byUid.Int(1);
      } else {
        byCopy.Reset();
        byCopy.Bind(1, fbId).Bind(2, kids.Text(1)).Bind(3, kids.Int(3));
        if (byCopy.Step() == SQLITE_ROW) mainId = byCopy.Int(0), mainUpdated = byCopy.Int(1);
      }
      if (mainId == 0) {
        add.Reset();
        add.Bind(1, kids.Text(1)).Bind(2, kids.Text(2)).Bind(3, kids.Int(3)).Bind(4, IsUid(uid) ? uid : NewUid());
        add.Bind(5, kids.Int(5)).Bind(6, kids.Int(6));
        if (add.Step() != SQLITE_DONE) return rollback(sqlite3_errmsg(db_));
        mainId = sqlite3_last_insert_rowid(db_);
      } else if (kids.Int(5) > mainUpdated) {
        rename.Reset();
        rename.Bind(1, mainId).Bind(2, kids.Text(1)).Bind(3, kids.Text(2)).Bind(4, kids.Int(5)).Bind(5, kids.Int(6));
        if (rename.Step() != SQLITE_DONE) return rollback(sqlite3_errmsg(db_));
      }
      map.Reset();
      map.Bind(1, fbId).Bind(2, mainId);
      if (map.Step() != SQLITE_DONE) return rollback(sqlite3_errmsg(db_));
    }
  }
  // Rows by uid, so a second merge of the same fallback adds nothing. The rows were made in this
  // data folder: they take its device as their origin.
  const char* rows =
      "INSERT OR IGNORE INTO main.results(child, game, kind, type, count, level, switches, stars, seconds,"
      " wrong, cards_seen, played_at, day, uid, origin, gentle)"
      " SELECT m.main, r.game, r.kind, r.type, r.count, r.level, r.switches, r.stars, r.seconds, r.wrong,"
      " r.cards_seen, r.played_at, r.day, r.uid,"
      " CASE WHEN r.origin = (SELECT value FROM fb.settings WHERE key = 'device') THEN ?1 ELSE r.origin END,"
      " r.gentle FROM fb.results r JOIN temp.childmap m ON m.fb = r.child WHERE r.uid IS NOT NULL ORDER BY r.id";
  const char* answers =
      "INSERT OR IGNORE INTO main.answers(uid, origin, child, game, type, item, right, ms, level, hint, played_at)"
      " SELECT a.uid,"
      " CASE WHEN a.origin = (SELECT value FROM fb.settings WHERE key = 'device') THEN ?1 ELSE a.origin END,"
      " m.main, a.game, a.type, a.item, a.right, a.ms, a.level, a.hint, a.played_at"
      " FROM fb.answers a JOIN temp.childmap m ON m.fb = a.child ORDER BY a.id";
  // Every row must find its child, or the fallback could not be deleted after the merge.
  {
    Stmt lost(db_,
              "SELECT (SELECT COUNT(*) FROM fb.results WHERE child NOT IN (SELECT fb FROM temp.childmap))"
              " + (SELECT COUNT(*) FROM fb.answers WHERE child NOT IN (SELECT fb FROM temp.childmap))");
    if (!lost || lost.Step() != SQLITE_ROW) return rollback(sqlite3_errmsg(db_));
    if (lost.Int(0) > 0) return rollback(std::to_string(lost.Int(0)) + " rows of no child");
  }
  for (const char* sql : {rows, answers}) {
    Stmt st(db_, sql);
    st.Bind(1, device_);
    if (!st || st.Step() != SQLITE_DONE) return rollback(sqlite3_errmsg(db_));
  }
  // The parents' last choices were made in the fallback.
  if (Exec(db_,
           "INSERT OR REPLACE INTO main.settings(key, value) SELECT key, value FROM fb.settings"
           " WHERE key NOT IN ('device', 'fallback_of', 'current_child');"
           "INSERT OR REPLACE INTO main.settings(key, value)"
           " SELECT 'current_child', CAST(m.main AS TEXT) FROM fb.settings s JOIN temp.childmap m"
           " ON s.key = 'current_child' AND m.fb = CAST(s.value AS INTEGER);"
           "DELETE FROM temp.childmap",
           &why) != SQLITE_OK)
    return rollback(why);
  added = count() - before;
  if (Exec(db_, "COMMIT", &why) != SQLITE_OK) return rollback(why);
  return true;
}

bool RecordStore::MergeFallbacks() {
  const std::string me = BaseName(path_);
  bool sound = true;
  for (int n = 1; n <= kMaxFallbacks; ++n) {
    std::string candidate = FallbackPath(n);
    if (candidate == path_) continue;
    std::string why, of;
    if (Inspect(candidate, why, &of) != Verdict::Ours || of != me) continue;
    // A copy still writing to it keeps it; the merge waits for a start after that copy ends.
    int guard = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (guard < 0) continue;
    if (::flock(guard, LOCK_EX | LOCK_NB) != 0) {
      ::close(guard);
      continue;
    }
    struct Unlock {
      int fd;
      ~Unlock() { ::close(fd); }
    } unlock{guard};
    Stmt attach(db_, "ATTACH DATABASE ?1 AS fb");
    attach.Bind(1, candidate);
    if (attach.Step() != SQLITE_DONE) continue;
    int version = 0;
    {
      Stmt v(db_, "PRAGMA fb.user_version");
      if (v && v.Step() == SQLITE_ROW) version = (int)v.Int(0);
    }
    int64_t added = 0;
    bool merged = version == kSchemaVersion && MergeOne(why, added);
    if (version == kSchemaVersion && !merged) {
      Log("后备成绩库没有合并 (" + why + "): " + candidate);
      // Which of the two is damaged? Only the file itself failing its full check gives it up.
      if (sqlite3_errcode(db_) == SQLITE_CORRUPT || why.find("malformed") != std::string::npos) {
        Stmt check(db_, "PRAGMA main.integrity_check(1)");
        sound = check && check.Step() == SQLITE_ROW && check.Text(0) == "ok";
      }
    }
    Exec(db_, "DETACH DATABASE fb");
    if (!sound) return false;
    if (merged) {
      // Every row of it is in the file now (by uid): the fallback has done its work.
      RemoveWithSidecars(candidate);
      Log("后备成绩库合并回 " + path_ + ": " + std::to_string(added) + " 条, " + candidate + " 已删除");
    }
  }
  return sound;
}

bool RecordStore::Damaged() const {
  std::lock_guard<std::mutex> lock(mu_);
  return check_ == Check::Damaged;
}

bool RecordStore::Writable() {
  if (!db_) return false;
  {
    std::unique_lock<std::mutex> lock(mu_);
    if (check_ == Check::Done) return true;
    // The writer's check of the pages comes first (milliseconds after the start).
    done_.wait_for(lock, std::chrono::seconds(5), [&] { return check_ != Check::Waiting || !writerAlive_; });
    if (check_ == Check::Waiting) {
      lock.unlock();
      Log("成绩库还没有检查完, 没有写入");
      return false;
    }
  }
  if (Damaged()) GiveWay();
  return db_ != nullptr;
}

void RecordStore::GiveWay() {
  StopWriter(0);  // it has ended; this joins it
  std::string why;
  std::deque<Row> rows;
  {
    std::lock_guard<std::mutex> lock(mu_);
    why = checkWhy_;
    check_ = Check::Done;
    rows.swap(pending_);
    inFlight_ = 0;
  }
  const std::string path = wanted_;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
  device_.clear();
  // As if it had been found at the start: a file beside it takes over, the damaged one stays as
  // it is. The rows made meanwhile are the current child's of the file that takes over.
  if (OpenBeside(path, why, false)) {
    int64_t child = CurrentChild();
    for (Row& row : rows)
      std::visit([&](auto& r) { r.child = child, r.origin = device_; }, row);
    std::lock_guard<std::mutex> lock(mu_);
    for (Row& row : rows) pending_.push_back(std::move(row));
  } else if (!rows.empty()) {
    Log(std::to_string(rows.size()) + " 条成绩没有保存: 成绩库无法写入");
  }
  wake_.notify_all();
  if (hooks_.changed) hooks_.changed(path_);
}

void RecordStore::Close(double flushSeconds) {
  StopWriter(flushSeconds);
  if (Damaged()) {
    // Found damaged after the start: the rows go to its replacement, not into it.
    GiveWay();
    StopWriter(flushSeconds);
  }
  if (Pending() > 0) SpillToFallback();
  Poll();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  if (inUse_ >= 0) ::close(inUse_);
  inUse_ = -1;
  path_.clear();
  wanted_.clear();
  fallback_ = false;
  device_.clear();
  std::lock_guard<std::mutex> lock(mu_);
  if (!pending_.empty()) {
    if (hooks_.log) hooks_.log(std::to_string(pending_.size()) + " 条成绩没有保存: 成绩库无法写入");
    pending_.clear();
  }
}

int64_t RecordStore::Now() const { return clock_ ? clock_() : (int64_t)std::time(nullptr); }

std::string RecordStore::DayOf(int64_t t) {
  std::time_t tt = (std::time_t)t;
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// ------------------------------------------------------------------ the outbox

std::string RecordStore::Record(const GameResult& r) {
  if (!db_) return "";
  int64_t child = CurrentChild();
  if (child == 0) return "";
  ResultRow row;
  static_cast<GameResult&>(row) = r;
  row.child = child;
  row.playedAt = Now();
  row.day = DayOf(row.playedAt);
  row.uid = NewUid();
  row.origin = device_;
  return Enqueue(std::move(row));
}

std::string RecordStore::RecordAnswer(const AnswerEvent& e) {
  if (!db_) return "";
  int64_t child = CurrentChild();
  if (child == 0) return "";
  AnswerRow row;
  static_cast<AnswerEvent&>(row) = e;
  row.child = child;
  row.playedAt = Now();
  row.uid = NewUid();
  row.origin = device_;
  return Enqueue(std::move(row));
}

std::string RecordStore::Enqueue(Row row) {
  std::string uid = std::visit([](const auto& r) { return r.uid; }, row);
  {
    std::lock_guard<std::mutex> lock(mu_);
    pending_.push_back(std::move(row));
  }
  wake_.notify_all();
  Poll();
  return uid;
}

size_t RecordStore::Pending() const {
  std::lock_guard<std::mutex> lock(mu_);
  return pending_.size();
}

std::vector<RecordStore::Row> RecordStore::PendingRows() const {
  std::lock_guard<std::mutex> lock(mu_);
  return std::vector<Row>(pending_.begin(), pending_.end());
}

bool RecordStore::Committed(const std::string& uid) {
  return RowCommitted(db_, "results", uid) || RowCommitted(db_, "answers", uid);
}

int RecordStore::WriteBatch(sqlite3* db, const std::vector<Row>& rows, std::string& why) {
  int rc = Exec(db, "BEGIN IMMEDIATE", &why);
  if (rc != SQLITE_OK) return sqlite3_extended_errcode(db) ? sqlite3_extended_errcode(db) : rc;
  Stmt result(db,
              "INSERT OR IGNORE INTO results(child, game, kind, type, count, level, switches, stars, seconds, wrong,"
              " cards_seen, played_at, day, uid, origin, gentle)"
              " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
  Stmt answer(db,
              "INSERT OR IGNORE INTO answers(uid, origin, child, game, type, item, right, ms, level, hint, played_at)"
              " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  for (const Row& row : rows) {
    int step;
    if (const ResultRow* r = std::get_if<ResultRow>(&row)) {
      result.Reset();
      result.Bind(1, r->child).Bind(2, r->game).Bind(3, r->kind).Bind(4, r->type).Bind(5, r->count);
      result.Bind(6, r->level).Bind(7, r->switches).Bind(8, r->stars).Bind(9, (double)r->seconds);
      result.Bind(10, r->wrong).Bind(11, r->cardsSeen).Bind(12, r->playedAt).Bind(13, r->day);
      result.Bind(14, r->uid).Bind(15, r->origin).Bind(16, r->gentle);
      step = result.Step();
    } else {
      const AnswerRow& a = std::get<AnswerRow>(row);
      answer.Reset();
      answer.Bind(1, a.uid).Bind(2, a.origin).Bind(3, a.child).Bind(4, a.game).Bind(5, a.type).Bind(6, a.item);
      answer.Bind(7, a.right).Bind(8, a.ms).Bind(9, a.level).Bind(10, a.hint).Bind(11, a.playedAt);
      step = answer.Step();
    }
    if (step != SQLITE_DONE) {
      rc = sqlite3_extended_errcode(db);
      why = sqlite3_errmsg(db);
      Exec(db, "ROLLBACK");
      return rc ? rc : SQLITE_ERROR;
    }
  }
  rc = Exec(db, "COMMIT", &why);
  if (rc != SQLITE_OK) {
    rc = sqlite3_extended_errcode(db) ? sqlite3_extended_errcode(db) : rc;
    Exec(db, "ROLLBACK");
  }
  return rc;
}

void RecordStore::DropCommitted(size_t count) {
  std::lock_guard<std::mutex> lock(mu_);
  for (size_t i = 0; i < count && !pending_.empty(); ++i) pending_.pop_front();
  inFlight_ = 0;
}

void RecordStore::StartWriter() {
#if SPROUT_STORE_THREADS
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = false;
    writerAlive_ = true;
  }
  writer_ = std::thread([this] { WriterLoop(); });
#endif
}

void RecordStore::StopWriter(double flushSeconds) {
#if SPROUT_STORE_THREADS
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
    stopBy_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(flushSeconds));
  }
  wake_.notify_all();
  writer_.join();
#else
  // One attempt after another until the outbox is empty or the time is up.
  auto by = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(flushSeconds));
  nextTry_ = Clock::time_point();
  while (Pending() > 0 && Clock::now() < by) {
    Poll();
    if (Pending() > 0) nextTry_ = Clock::time_point();
  }
#endif
}

void RecordStore::WriterLoop() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "?";
    sqlite3_close_v2(db);
    std::lock_guard<std::mutex> lock(mu_);
    writerLog_.push_back("成绩库写不进去: " + why);
    writerAlive_ = false;
    done_.notify_all();
    return;  // Close keeps what is pending in a fallback
  }
  sqlite3_busy_timeout(db, kWriterBusyMs);
  sqlite3_extended_result_codes(db, 1);
  Exec(db, "PRAGMA synchronous=FULL");
  sqlite3_wal_hook(
      db,
      [](void* self, sqlite3* db, const char* name, int pages) {
        if (pages >= 1000) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        static_cast<RecordStore*>(self)->writerChanged_ = true;
        return SQLITE_OK;
      },
      this);
  if (hooks_.writerOpened) hooks_.writerOpened(db);
  auto backoff = kFirstBackoff;
  std::string lastWhy;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    if (check_ == Check::Waiting) {
      // Nothing is written to the file before its pages are found sound.
      lock.unlock();
      std::string why;
      int c = CheckPages(db, why);
      lock.lock();
      if (c == 0) {
        check_ = Check::Done;
        done_.notify_all();
      } else if (c == 1) {
        check_ = Check::Damaged;
        checkWhy_ = why;
        break;
      } else {
        if (why != lastWhy) writerLog_.push_back("成绩库暂时检查不了 (" + why + ")");
        lastWhy = why;
        if (stop_ && Clock::now() >= stopBy_) break;
        auto until = Clock::now() + backoff;
        if (stop_) until = std::min(until, stopBy_);
        wake_.wait_until(lock, until, [&] { return stop_ && Clock::now() >= stopBy_; });
        backoff = std::min(backoff * 2, std::chrono::duration_cast<decltype(backoff)>(kMostBackoff));
        continue;
      }
    }
    wake_.wait(lock, [&] { return stop_ || !pending_.empty() || hurry_; });
    hurry_ = false;
    if (pending_.empty()) {
      if (stop_) break;
      continue;
    }
    if (stop_ && Clock::now() >= stopBy_) break;
    std::vector<Row> batch(pending_.begin(), pending_.end());
    inFlight_ = batch.size();
    lock.unlock();
    std::string why;
    int rc = WriteBatch(db, batch, why);
    lock.lock();
    if (rc == SQLITE_OK) {
      for (size_t i = 0; i < batch.size() && !pending_.empty(); ++i) pending_.pop_front();
      inFlight_ = 0;
      if (!lastWhy.empty()) writerLog_.push_back("成绩写入了, " + std::to_string(batch.size()) + " 条等过 (" + lastWhy + ")");
      lastWhy.clear();
      backoff = kFirstBackoff;
      done_.notify_all();
      continue;
    }
    inFlight_ = 0;
    if (why != lastWhy)
      writerLog_.push_back("成绩暂时没有写入 (" + why + "), " + std::to_string(batch.size()) + " 条留着再试");
    lastWhy = why;
    // Stop waits only as long as it was given.
    auto until = Clock::now() + backoff;
    if (stop_) until = std::min(until, stopBy_);
    wake_.wait_until(lock, until, [&] { return hurry_ || (stop_ && Clock::now() >= stopBy_); });
    backoff = std::min(backoff * 2, std::chrono::duration_cast<decltype(backoff)>(kMostBackoff));
    if (hurry_) backoff = kFirstBackoff;
  }
  writerAlive_ = false;
  lock.unlock();
  done_.notify_all();
  sqlite3_close_v2(db);
}

bool RecordStore::Flush(double seconds) {
  auto by = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
#if SPROUT_STORE_THREADS
  bool empty;
  for (int round = 0;; ++round) {
    {
      std::unique_lock<std::mutex> lock(mu_);
      hurry_ = true;
      wake_.notify_all();
      empty = done_.wait_until(lock, by, [&] { return pending_.empty() || !writerAlive_; }) && pending_.empty();
    }
    // A file found damaged gives way in Poll; the rows then wait for its replacement.
    bool damaged = Damaged();
    Poll();
    if (!damaged || empty || round > 0) break;
  }
  return empty;
#else
  nextTry_ = Clock::time_point();
  while (Pending() > 0 && Clock::now() < by) {
    Poll();
    if (Pending() > 0) nextTry_ = Clock::time_point();
  }
  return Pending() == 0;
#endif
}

void RecordStore::Poll() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(mu_);
    lines.swap(writerLog_);
  }
  for (auto& l : lines) Log(l);
  if (writerChanged_.exchange(false) && hooks_.changed) hooks_.changed(path_);
  if (Damaged()) GiveWay();
#if !SPROUT_STORE_THREADS
  // Between frames: one attempt that does not wait for a lock.
  if (!db_ || Pending() == 0 || Clock::now() < nextTry_) return;
  std::vector<Row> batch = PendingRows();
  std::string why;
  sqlite3_busy_timeout(db_, 0);
  int rc = WriteBatch(db_, batch, why);
  sqlite3_busy_timeout(db_, kOpenBusyMs);
  if (rc == SQLITE_OK) {
    DropCommitted(batch.size());
    pumpBackoff_ = kFirstBackoff;
    if (!pumpWhy_.empty()) Log("成绩写入了, " + std::to_string(batch.size()) + " 条等过 (" + pumpWhy_ + ")");
    pumpWhy_.clear();
  } else {
    if (why != pumpWhy_) Log("成绩暂时没有写入 (" + why + "), " + std::to_string(batch.size()) + " 条留着再试");
    pumpWhy_ = why;
    nextTry_ = Clock::now() + pumpBackoff_;
    pumpBackoff_ = std::min(pumpBackoff_ * 2, std::chrono::duration_cast<decltype(pumpBackoff_)>(kMostBackoff));
  }
#endif
}

void RecordStore::SpillToFallback() {
  // The file could not take these rows before the end: keep them in a fallback beside it, which
  // the next Open merges back. A fallback that is itself full has nowhere to go.
  if (fallback_ || wanted_.empty()) return;
  std::vector<Row> rows = PendingRows();
  for (int n = 1; n <= kMaxFallbacks; ++n) {
    std::string candidate = FallbackPath(n);
    // Always a new file: it is seeded with this file's children as they are now, so the rows'
    // child ids mean the same children in it.
    std::string why;
    if (Inspect(candidate, why) != Verdict::Missing) continue;
    RecordStore spill({hooks_.log, hooks_.changed, nullptr});
    spill.wanted_ = wanted_;
    if (!spill.OpenOne(candidate, true, path_, why)) continue;
    if (spill.WriteBatch(spill.db_, rows, why) != SQLITE_OK) continue;
    Log("成绩库写不进去, " + std::to_string(rows.size()) + " 条成绩先存在 " + candidate);
    std::lock_guard<std::mutex> lock(mu_);
    pending_.clear();
    return;
  }
}

// ------------------------------------------------------------------ children and settings

namespace {
// The reads of the store's own connection and of a reader's, the same queries on either.
std::vector<ChildProfile> ReadChildren(sqlite3* db) {
  std::vector<ChildProfile> out;
  Stmt s(db, "SELECT id, name, picture, uid FROM children WHERE deleted = 0 ORDER BY id");
  while (s && s.Step() == SQLITE_ROW) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3)});
  return out;
}

std::vector<ResultRow> ReadRows(sqlite3* db, const std::vector<ResultRow>& pending, int64_t child,
                                const std::string& game, int limit) {
  std::vector<ResultRow> out;
  ReadTxn txn(db);
  std::string sql = std::string("SELECT ") + kRowColumns +
                    " FROM results WHERE child = ?1 AND (?2 = '' OR game = ?2) ORDER BY played_at DESC, id DESC LIMIT ?3";
  Stmt s(db, sql.c_str());
  s.Bind(1, child).Bind(2, game).Bind(3, (int64_t)(limit > 0 ? limit : -1));
  while (s && s.Step() == SQLITE_ROW) out.push_back(ReadRow(s));
  // Pending rows are the newest; the newest of them first.
  std::vector<ResultRow> waiting;
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    const ResultRow* r = &*it;
    if (r->child == child && (game.empty() || r->game == game) && !RowCommitted(db, "results", r->uid))
      waiting.push_back(*r);
  }
  if (!waiting.empty()) {
    out.insert(out.begin(), waiting.begin(), waiting.end());
    std::stable_sort(out.begin(), out.end(), [](const ResultRow& a, const ResultRow& b) { return a.playedAt > b.playedAt; });
    if (limit > 0 && (int)out.size() > limit) out.resize((size_t)limit);
  }
  return out;
}

std::vector<AnswerRow> ReadAllAnswers(sqlite3* db, const std::vector<AnswerRow>& pending) {
  std::vector<AnswerRow> out;
  ReadTxn txn(db);
  std::string sql = std::string("SELECT ") + kAnswerColumns + " FROM answers NOT INDEXED ORDER BY id";
  Stmt s(db, sql.c_str());
  while (s && s.Step() == SQLITE_ROW) out.push_back(ReadAnswer(s));
  for (const AnswerRow& a : pending)
    if (!RowCommitted(db, "answers", a.uid)) out.push_back(a);
  return out;
}

template <class T>
std::vector<T> Only(const std::vector<std::variant<ResultRow, AnswerRow>>& rows) {
  std::vector<T> out;
  for (const auto& row : rows)
    if (const T* r = std::get_if<T>(&row)) out.push_back(*r);
  return out;
}
}  // namespace

std::vector<ChildProfile> RecordStore::Children() { return ReadChildren(db_); }

RecordStore::Reading RecordStore::ForReading() const {
  Reading r;
  if (!db_) return r;
  r.path = path_;
  std::vector<Row> pending = PendingRows();
  r.pendingAnswers = Only<AnswerRow>(pending);
  r.pendingResults = Only<ResultRow>(pending);
  return r;
}

bool RecordStore::Reading::Read(int64_t child, Snapshot& out, std::string& why) const {
  out = Snapshot{};
  if (path.empty()) return why = "no file", false;
  sqlite3* db = nullptr;
  // Read-only and of its own: the store's connection stays its caller's, the writer's the writer's.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_busy_timeout(db, kOpenBusyMs);
  bool ok = false;
  {
    // One moment for all three reads, as the caller's thread would have seen them one after another.
    ReadTxn txn(db);
    Stmt probe(db, "SELECT (SELECT 1 FROM children LIMIT 1), (SELECT 1 FROM answers LIMIT 1), (SELECT 1 FROM results LIMIT 1)");
    if (probe && probe.Step() == SQLITE_ROW) {
      out.children = ReadChildren(db);
      out.answers = ReadAllAnswers(db, pendingAnswers);
      out.results = ReadRows(db, pendingResults, child, "", 0);
      ok = sqlite3_errcode(db) == SQLITE_OK;
    }
    if (!ok) why = sqlite3_errmsg(db);
  }
  sqlite3_close_v2(db);
  if (!ok) out = Snapshot{};
  return ok;
}

std::optional<ChildProfile> RecordStore::Child(int64_t id) {
  Stmt s(db_, "SELECT id, name, picture, uid FROM children WHERE id = ?1 AND deleted = 0");
  s.Bind(1, id);
  if (s && s.Step() == SQLITE_ROW) return ChildProfile{s.Int(0), s.Text(1), s.Text(2), s.Text(3)};
  return std::nullopt;
}

int64_t RecordStore::AddChild(const std::string& name, const std::string& picture) {
  if (!Writable()) return 0;
  std::string clean = CleanName(name);
  if (clean.empty()) {
    Log("孩子的名字是空的");
    return 0;
  }
  if ((int)Children().size() >= kMaxChildren) {
    Log("最多六个孩子");
    return 0;
  }
  Stmt s(db_, "INSERT INTO children(name, picture, created, uid, updated_at) VALUES(?1, ?2, ?3, ?4, ?3)");
  s.Bind(1, clean).Bind(2, picture).Bind(3, Now()).Bind(4, NewUid());
  if (s.Step() != SQLITE_DONE) {
    Log(std::string("孩子没有保存: ") + sqlite3_errmsg(db_));
    return 0;
  }
  return sqlite3_last_insert_rowid(db_);
}

bool RecordStore::UpdateChild(int64_t id, const std::string& name, const std::string& picture) {
  std::string clean = CleanName(name);
  if (clean.empty() || !Writable()) return false;
  Stmt s(db_, "UPDATE children SET name = ?1, picture = ?2, updated_at = ?4 WHERE id = ?3 AND deleted = 0");
  s.Bind(1, clean).Bind(2, picture).Bind(3, id).Bind(4, Now());
  return s.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

int64_t RecordStore::CurrentChild() {
  if (!db_) return 0;
  std::string current = Setting("current_child");
  if (!current.empty()) {
    int64_t id = std::strtoll(current.c_str(), nullptr, 10);
    if (Child(id)) return id;
  }
  auto all = Children();
  int64_t id = all.empty() ? AddChild("宝贝", "") : all.front().id;
  if (id) SetSetting("current_child", std::to_string(id));
  return id;
}

bool RecordStore::SetCurrentChild(int64_t id) {
  if (!Child(id)) return false;
  return SetSetting("current_child", std::to_string(id));
}

std::string RecordStore::Setting(const std::string& key, const std::string& fallback) {
  Stmt s(db_, "SELECT value FROM settings WHERE key = ?1");
  s.Bind(1, key);
  if (s && s.Step() == SQLITE_ROW) return s.Text(0);
  return fallback;
}

bool RecordStore::SetSetting(const std::string& key, const std::string& value) {
  if (!Writable()) return false;
  Stmt s(db_, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
  s.Bind(1, key).Bind(2, value);
  if (s.Step() == SQLITE_DONE) return true;
  Log("设置没有保存 (" + key + "): " + sqlite3_errmsg(db_));
  return false;
}

bool RecordStore::ForgetSetting(const std::string& key) {
  if (!db_) return false;
  Exec(db_, "PRAGMA secure_delete = ON");
  Stmt s(db_, "DELETE FROM settings WHERE key = ?1");
  s.Bind(1, key);
  bool ok = s.Step() == SQLITE_DONE;
  Exec(db_, "PRAGMA secure_delete = OFF");
  // The log still holds the page as it was: copied into the file and emptied.
  Stmt cp(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
  ok = ok && cp.Step() == SQLITE_ROW && cp.Int(0) == 0;
  if (!ok) Log("设置没有删掉 (" + key + "): " + sqlite3_errmsg(db_));
  return ok;
}

bool RecordStore::SetSettings(const std::vector<std::pair<std::string, std::string>>& values) {
  if (!db_) return false;
  std::string why;
  if (Exec(db_, "BEGIN IMMEDIATE", &why) != SQLITE_OK) {
    Log("设置没有保存: " + why);
    return false;
  }
  Stmt s(db_, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
  bool ok = (bool)s;
  for (const auto& [key, value] : values) {
    if (!ok) break;
    s.Bind(1, key).Bind(2, value);
    ok = s.Step() == SQLITE_DONE;
    s.Reset();
  }
  if (ok && Exec(db_, "COMMIT", &why) == SQLITE_OK) return true;
  if (why.empty()) why = sqlite3_errmsg(db_);
  Exec(db_, "ROLLBACK");
  Log("设置没有保存: " + why);
  return false;
}

// ------------------------------------------------------------------ reading

std::vector<ResultRow> RecordStore::Rows(int64_t child, const std::string& game, int limit) {
  Poll();
  return ReadRows(db_, Only<ResultRow>(PendingRows()), child, game, limit);
}

std::vector<AnswerRow> RecordStore::Answers(int64_t child, const std::string& game) {
  Poll();
  std::vector<Row> pending = PendingRows();
  std::vector<AnswerRow> out;
  ReadTxn txn(db_);
  std::string sql = std::string("SELECT ") + kAnswerColumns +
                    " FROM answers WHERE child = ?1 AND (?2 = '' OR game = ?2) ORDER BY played_at, id";
  Stmt s(db_, sql.c_str());
  s.Bind(1, child).Bind(2, game);
  while (s && s.Step() == SQLITE_ROW) out.push_back(ReadAnswer(s));
  for (const Row& row : pending) {
    const AnswerRow* a = std::get_if<AnswerRow>(&row);
    if (a && a->child == child && (game.empty() || a->game == game) && !RowCommitted(db_, "answers", a->uid))
      out.push_back(*a);
  }
  return out;
}

std::vector<AnswerRow> RecordStore::AllAnswers() {
  Poll();
  return ReadAllAnswers(db_, Only<AnswerRow>(PendingRows()));
}

std::vector<DayTotal> RecordStore::Days(int64_t child, const std::string& game, const std::string& fromDay,
                                        const std::string& toDay) {
  Poll();
  std::vector<Row> pending = PendingRows();
  std::vector<DayTotal> out;
  ReadTxn txn(db_);
  Stmt s(db_,
         "SELECT day, COUNT(*), SUM(stars), SUM(seconds) FROM results WHERE child = ?1 AND (?2 = '' OR game = ?2)"
         " AND day >= ?3 AND day <= ?4 GROUP BY day ORDER BY day");
  s.Bind(1, child).Bind(2, game).Bind(3, fromDay).Bind(4, toDay);
  while (s && s.Step() == SQLITE_ROW) out.push_back({s.Text(0), (int)s.Int(1), (int)s.Int(2), (float)s.Real(3)});
  for (const Row& row : pending) {
    const ResultRow* r = std::get_if<ResultRow>(&row);
    if (!r || r->child != child || (!game.empty() && r->game != game) || r->day < fromDay || r->day > toDay) continue;
    if (RowCommitted(db_, "results", r->uid)) continue;
    auto at = std::lower_bound(out.begin(), out.end(), r->day, [](const DayTotal& d, const std::string& day) { return d.day < day; });
    if (at == out.end() || at->day != r->day) at = out.insert(at, DayTotal{r->day});
    at->games += 1;
    at->stars += r->stars;
    at->seconds += r->seconds;
  }
  return out;
}

bool RecordStore::SuggestNextLevel(int64_t child, const std::string& game, int level) {
  Poll();
  std::vector<Row> pending = PendingRows();
  std::vector<int> stars;  // newest first
  ReadTxn txn(db_);
  for (auto it = pending.rbegin(); it != pending.rend() && stars.size() < 3; ++it) {
    const ResultRow* r = std::get_if<ResultRow>(&*it);
    if (r && r->child == child && r->game == game && r->level == level && r->kind == "game" &&
        !RowCommitted(db_, "results", r->uid))
      stars.push_back(r->stars);
  }
  Stmt s(db_,
         "SELECT stars FROM results WHERE child = ?1 AND game = ?2 AND level = ?3 AND kind = 'game'"
         " ORDER BY id DESC LIMIT 3");
  s.Bind(1, child).Bind(2, game).Bind(3, level);
  while (stars.size() < 3 && s && s.Step() == SQLITE_ROW) stars.push_back((int)s.Int(0));
  return stars.size() == 3 && std::all_of(stars.begin(), stars.end(), [](int n) { return n >= 3; });
}

std::string RecordStore::CsvText() {
  std::string csv = "id,child,name,game,kind,type,count,level,switches,stars,seconds,wrong,cards_seen,played_at,day\n";
  std::vector<Row> pending = PendingRows();
  ReadTxn txn(db_);
  std::string sql = std::string("SELECT ") + kRowColumns +
                    ", (SELECT name FROM children WHERE children.id = results.child) FROM results ORDER BY id";
  Stmt s(db_, sql.c_str());
  auto line = [&](const std::string& id, const ResultRow& r, const std::string& name) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", (double)r.seconds);
    csv += id + "," + std::to_string(r.child) + "," + CsvField(name) + "," + CsvField(r.game) + "," +
           CsvField(r.kind) + "," + CsvField(r.type) + "," + std::to_string(r.count) + "," +
           std::to_string(r.level) + "," + CsvField(r.switches) + "," + std::to_string(r.stars) + "," + secs + "," +
           std::to_string(r.wrong) + "," + std::to_string(r.cardsSeen) + "," + std::to_string(r.playedAt) + "," +
           CsvField(r.day) + "\n";
  };
  while (s && s.Step() == SQLITE_ROW) line(std::to_string(s.Int(0)), ReadRow(s), s.Text(17));
  // Rows still in the outbox have no file id yet.
  for (const Row& row : pending) {
    const ResultRow* r = std::get_if<ResultRow>(&row);
    if (!r || RowCommitted(db_, "results", r->uid)) continue;
    auto c = Child(r->child);
    line("", *r, c ? c->name : "");
  }
  return csv;
}

}  // namespace sprout
