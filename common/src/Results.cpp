#include "common/Results.h"

#include <sqlite3.h>

#include <ctime>
#include <memory>

#include "engine/Engine.h"
#include "common/SafeText.h"

namespace sprout {

namespace {

// Schema steps: entry N brings a file from version N to N + 1. A new version appends a step.
const char* const kMigrations[] = {
    "CREATE TABLE children(id INTEGER PRIMARY KEY, name TEXT NOT NULL, picture TEXT NOT NULL DEFAULT '',"
    " created INTEGER NOT NULL);"
    "CREATE TABLE results(id INTEGER PRIMARY KEY, child INTEGER NOT NULL REFERENCES children(id),"
    " game TEXT NOT NULL, kind TEXT NOT NULL, type TEXT NOT NULL DEFAULT '', count INTEGER NOT NULL DEFAULT 0,"
    " level INTEGER NOT NULL DEFAULT 0, switches TEXT NOT NULL DEFAULT '', stars INTEGER NOT NULL DEFAULT 0,"
    " seconds REAL NOT NULL DEFAULT 0, wrong INTEGER NOT NULL DEFAULT 0, cards_seen INTEGER NOT NULL DEFAULT 0,"
    " played_at INTEGER NOT NULL, day TEXT NOT NULL);"
    "CREATE INDEX results_by_child ON results(child, game, level, id);"
    "CREATE INDEX results_by_day ON results(child, day);"
    "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == ResultStore::kSchemaVersion);

// A prepared statement with bound values: no text from outside ever becomes SQL.
class Stmt {
 public:
  // Opening checks pass quiet: their failure is reported once, as the reason the file is unusable.
  Stmt(sqlite3* db, const char* sql, bool quiet = false) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) {
      if (!quiet) Debug::Log(std::string("成绩库语句无效: ") + sqlite3_errmsg(db));
      s_ = nullptr;
    }
  }
  ~Stmt() { sqlite3_finalize(s_); }
  explicit operator bool() const { return s_ != nullptr; }
  Stmt& Bind(int i, int64_t v) {
    if (s_) sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& Bind(int i, double v) {
    if (s_) sqlite3_bind_double(s_, i, v);
    return *this;
  }
  Stmt& Bind(int i, const std::string& v) {
    if (s_) sqlite3_bind_text(s_, i, v.data(), (int)v.size(), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_MISUSE; }
  int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
  double Real(int c) const { return sqlite3_column_double(s_, c); }
  std::string Text(int c) const {
    const unsigned char* t = sqlite3_column_text(s_, c);
    return t ? std::string((const char*)t, (size_t)sqlite3_column_bytes(s_, c)) : std::string();
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// A typed name as it is kept: readable UTF-8, no control characters, cut between characters.
std::string CleanName(const std::string& name) { return text::CleanTyped(name, ResultStore::kMaxNameBytes); }

// Every text column goes out so that no spreadsheet runs it as a formula.
std::string CsvField(const std::string& v) { return text::CsvField(v); }

const char* kRowColumns =
    "id, child, game, kind, type, count, level, switches, stars, seconds, wrong, cards_seen, played_at, day";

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
  return r;
}

struct SharedStore {
  std::unique_ptr<ResultStore> store;
  std::string folder;  // the persistent folder it was opened for
};
SharedStore& Shared() {
  static SharedStore shared;
  return shared;
}

}  // namespace

ResultStore& ResultStore::Get() {
  auto& shared = Shared();
  const std::string& folder = Application::persistentDataPath();
  // A new data folder (tests, --data-dir) means another store.
  if (!shared.store || shared.folder != folder) {
    shared.store = std::make_unique<ResultStore>();
    shared.folder = folder;
    if (!folder.empty() && Files::CreateDirectories(folder))
      shared.store->Open(folder + "/" + kFileName);
    else
      Debug::Log("成绩库没有可写的文件夹: " + folder);
  }
  return *shared.store;
}

void ResultStore::Reset() {
  Shared().store.reset();
  Shared().folder.clear();
}

ResultStore::~ResultStore() { Close(); }

void ResultStore::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

bool ResultStore::Exec(const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    Debug::Log(std::string("成绩库出错: ") + (err ? err : sqlite3_errstr(rc)));
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool ResultStore::Open(const std::string& path) {
  Close();
  std::string why;
  if (OpenOne(path, why)) return true;
  // Keep the unusable file for whoever wants to rescue it; go on with a fresh one beside it.
  std::string stem = path, ext;
  if (size_t dot = path.rfind('.'); dot != std::string::npos && dot > path.rfind('/')) {
    stem = path.substr(0, dot);
    ext = path.substr(dot);
  }
  for (int n = 1; n <= 20; ++n) {
    std::string fresh = stem + "-" + std::to_string(n) + ext;
    std::string why2;
    if (OpenOne(fresh, why2)) {
      Debug::Log("成绩库无法使用 (" + why + "): " + path + ", 改用 " + fresh);
      return true;
    }
  }
  Debug::Log("成绩库无法使用 (" + why + "): " + path + ", 成绩不会保存");
  return false;
}

bool ResultStore::OpenOne(const std::string& path, std::string& why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  path_ = path;
  sqlite3_busy_timeout(db_, 250);
  sqlite3_extended_result_codes(db_, 1);
  auto fail = [&](std::string reason) {
    why = std::move(reason);
    Close();
    return false;
  };
  {
    Stmt check(db_, "PRAGMA quick_check", true);
    if (!check) return fail(sqlite3_errmsg(db_));
    int step = check.Step();
    if (step != SQLITE_ROW) return fail(sqlite3_errstr(step));
    if (check.Text(0) != "ok") return fail("damaged: " + check.Text(0));
  }
  // A newer program's file is left exactly as it is: not even switched to WAL.
  {
    Stmt v(db_, "PRAGMA user_version", true);
    if (v && v.Step() == SQLITE_ROW && v.Int(0) > kSchemaVersion) return fail("newer schema " + v.Text(0));
  }
  // WAL keeps committed rows through a crash; FULL syncs each commit, so a power cut keeps them too.
  {
    Stmt wal(db_, "PRAGMA journal_mode=WAL", true);
    if (!wal || wal.Step() != SQLITE_ROW) return fail(sqlite3_errmsg(db_));
    if (wal.Text(0) != "wal") return fail("no WAL: " + wal.Text(0));
  }
  if (sqlite3_exec(db_, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(sqlite3_errmsg(db_));
  // Each commit is told to the backend (whose lasting storage may not be this file system). The
  // hook replaces SQLite's own checkpoint trigger, so it checkpoints at the same size itself.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3* db, const char* name, int pages) {
        if (pages >= 1000) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        Files::Changed(static_cast<ResultStore*>(self)->path());
        return SQLITE_OK;
      },
      this);
  if (!Migrate(why)) {
    Close();
    return false;
  }
  return true;
}

bool ResultStore::Migrate(std::string& why) {
  // Taking the write lock first tells a file another program holds from one we can use.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = std::string("locked: ") + sqlite3_errmsg(db_);
    return false;
  }
  int version = 0;
  {
    Stmt v(db_, "PRAGMA user_version", true);
    if (v && v.Step() == SQLITE_ROW) version = (int)v.Int(0);
  }
  if (version > kSchemaVersion) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    why = "newer schema " + std::to_string(version);
    return false;
  }
  for (int v = version; v < kSchemaVersion; ++v) {
    char* err = nullptr;
    if (sqlite3_exec(db_, kMigrations[v], nullptr, nullptr, &err) != SQLITE_OK) {
      why = std::string("migration ") + std::to_string(v + 1) + ": " + (err ? err : "?");
      sqlite3_free(err);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
  if (sqlite3_exec(db_, setVersion.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = std::string("schema: ") + sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

int64_t ResultStore::Now() const { return clock_ ? clock_() : (int64_t)std::time(nullptr); }

std::string ResultStore::DayOf(int64_t t) {
  std::time_t tt = (std::time_t)t;
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

int64_t ResultStore::Record(const GameResult& r) {
  if (!db_) return 0;
  int64_t child = CurrentChild();
  if (child == 0) return 0;
  int64_t now = Now();
  Stmt s(db_,
         "INSERT INTO results(child, game, kind, type, count, level, switches, stars, seconds, wrong, cards_seen,"
         " played_at, day) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  s.Bind(1, child).Bind(2, r.game).Bind(3, r.kind).Bind(4, r.type).Bind(5, (int64_t)r.count);
  s.Bind(6, (int64_t)r.level).Bind(7, r.switches).Bind(8, (int64_t)r.stars).Bind(9, (double)r.seconds);
  s.Bind(10, (int64_t)r.wrong).Bind(11, (int64_t)r.cardsSeen).Bind(12, now).Bind(13, DayOf(now));
  if (s.Step() != SQLITE_DONE) {
    Debug::Log(std::string("成绩没有保存: ") + sqlite3_errmsg(db_));
    return 0;
  }
  return sqlite3_last_insert_rowid(db_);
}

std::vector<ChildProfile> ResultStore::Children() {
  std::vector<ChildProfile> out;
  Stmt s(db_, "SELECT id, name, picture FROM children ORDER BY id");
  while (s && s.Step() == SQLITE_ROW) out.push_back({s.Int(0), s.Text(1), s.Text(2)});
  return out;
}

std::optional<ChildProfile> ResultStore::Child(int64_t id) {
  Stmt s(db_, "SELECT id, name, picture FROM children WHERE id = ?1");
  s.Bind(1, id);
  if (s && s.Step() == SQLITE_ROW) return ChildProfile{s.Int(0), s.Text(1), s.Text(2)};
  return std::nullopt;
}

int64_t ResultStore::AddChild(const std::string& name, const std::string& picture) {
  if (!db_) return 0;
  std::string clean = CleanName(name);
  if (clean.empty()) {
    Debug::Log("孩子的名字是空的");
    return 0;
  }
  if ((int)Children().size() >= kMaxChildren) {
    Debug::Log("最多六个孩子");
    return 0;
  }
  Stmt s(db_, "INSERT INTO children(name, picture, created) VALUES(?1, ?2, ?3)");
  s.Bind(1, clean).Bind(2, picture).Bind(3, Now());
  if (s.Step() != SQLITE_DONE) {
    Debug::Log(std::string("孩子没有保存: ") + sqlite3_errmsg(db_));
    return 0;
  }
  return sqlite3_last_insert_rowid(db_);
}

bool ResultStore::UpdateChild(int64_t id, const std::string& name, const std::string& picture) {
  std::string clean = CleanName(name);
  if (!db_ || clean.empty()) return false;
  Stmt s(db_, "UPDATE children SET name = ?1, picture = ?2 WHERE id = ?3");
  s.Bind(1, clean).Bind(2, picture).Bind(3, id);
  return s.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

int64_t ResultStore::CurrentChild() {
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

bool ResultStore::SetCurrentChild(int64_t id) {
  if (!Child(id)) return false;
  return SetSetting("current_child", std::to_string(id));
}

std::vector<ResultRow> ResultStore::Rows(int64_t child, const std::string& game, int limit) {
  std::vector<ResultRow> out;
  std::string sql = std::string("SELECT ") + kRowColumns +
                    " FROM results WHERE child = ?1 AND (?2 = '' OR game = ?2) ORDER BY played_at DESC, id DESC LIMIT ?3";
  Stmt s(db_, sql.c_str());
  s.Bind(1, child).Bind(2, game).Bind(3, (int64_t)(limit > 0 ? limit : -1));
  while (s && s.Step() == SQLITE_ROW) out.push_back(ReadRow(s));
  return out;
}

std::vector<DayTotal> ResultStore::Days(int64_t child, const std::string& game, const std::string& fromDay,
                                        const std::string& toDay) {
  std::vector<DayTotal> out;
  Stmt s(db_,
         "SELECT day, COUNT(*), SUM(stars), SUM(seconds) FROM results WHERE child = ?1 AND (?2 = '' OR game = ?2)"
         " AND day >= ?3 AND day <= ?4 GROUP BY day ORDER BY day");
  s.Bind(1, child).Bind(2, game).Bind(3, fromDay).Bind(4, toDay);
  while (s && s.Step() == SQLITE_ROW) out.push_back({s.Text(0), (int)s.Int(1), (int)s.Int(2), (float)s.Real(3)});
  return out;
}

bool ResultStore::SuggestNextLevel(int64_t child, const std::string& game, int level) {
  Stmt s(db_,
         "SELECT stars FROM results WHERE child = ?1 AND game = ?2 AND level = ?3 AND kind = 'game'"
         " ORDER BY id DESC LIMIT 3");
  s.Bind(1, child).Bind(2, game).Bind(3, (int64_t)level);
  int n = 0;
  while (s && s.Step() == SQLITE_ROW) {
    if (s.Int(0) < 3) return false;
    ++n;
  }
  return n == 3;
}

bool ResultStore::ExportCsv(const std::string& path) {
  if (!db_) return false;
  std::string csv = "id,child,name,game,kind,type,count,level,switches,stars,seconds,wrong,cards_seen,played_at,day\n";
  Stmt s(db_,
         "SELECT r.id, r.child, c.name, r.game, r.kind, r.type, r.count, r.level, r.switches, r.stars, r.seconds,"
         " r.wrong, r.cards_seen, r.played_at, r.day FROM results r JOIN children c ON c.id = r.child ORDER BY r.id");
  while (s && s.Step() == SQLITE_ROW) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", s.Real(10));
    csv += std::to_string(s.Int(0)) + "," + std::to_string(s.Int(1)) + "," + CsvField(s.Text(2)) + "," +
           CsvField(s.Text(3)) + "," + CsvField(s.Text(4)) + "," + CsvField(s.Text(5)) + "," +
           std::to_string(s.Int(6)) + "," + std::to_string(s.Int(7)) + "," + CsvField(s.Text(8)) + "," +
           std::to_string(s.Int(9)) + "," + secs + "," + std::to_string(s.Int(11)) + "," +
           std::to_string(s.Int(12)) + "," + std::to_string(s.Int(13)) + "," + CsvField(s.Text(14)) + "\n";
  }
  return Files::WriteAtomic(path, csv);
}

std::string ResultStore::Setting(const std::string& key, const std::string& fallback) {
  Stmt s(db_, "SELECT value FROM settings WHERE key = ?1");
  s.Bind(1, key);
  if (s && s.Step() == SQLITE_ROW) return s.Text(0);
  return fallback;
}

bool ResultStore::SetSetting(const std::string& key, const std::string& value) {
  if (!db_) return false;
  Stmt s(db_, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
  s.Bind(1, key).Bind(2, value);
  return s.Step() == SQLITE_DONE;
}

int64_t RecordResult(const GameResult& result) {
  ResultStore& store = ResultStore::Get();
  if (!store.IsOpen()) return 0;
  return store.Record(result);
}

bool ParentSettings::GentleMode() { return ResultStore::Get().Setting("gentle", "0") == "1"; }
void ParentSettings::SetGentleMode(bool on) { ResultStore::Get().SetSetting("gentle", on ? "1" : "0"); }

float ParentSettings::Volume() {
  std::string v = ResultStore::Get().Setting("volume", "1");
  char* end = nullptr;
  float f = std::strtof(v.c_str(), &end);
  return end && *end == 0 && f >= 0 && f <= 1 ? f : 1;
}
void ParentSettings::SetVolume(float v) {
  AudioListener::SetVolume(v);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", AudioListener::volume());
  ResultStore::Get().SetSetting("volume", buf);
}
void ParentSettings::Apply() { AudioListener::SetVolume(Volume()); }

}  // namespace sprout
