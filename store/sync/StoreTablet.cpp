#include "sync/StoreTablet.h"

#include <sqlite3.h>

#include <ctime>

#include "Stmt.h"  // the store's own, from store/src

namespace sprout::sync {

using Q = store::Stmt;

StoreTablet::StoreTablet(const std::string& path, const std::string& device) : StoreTablet(path, device, "") {
  if (db_) join_ = Setting("class_join");
}

StoreTablet::StoreTablet(const std::string& path, const std::string& device, const std::string& join)
    : device_(device), join_(join) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    why_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  // Off the frame: waiting for the store's writer is fine here. Without threads (the page) nobody
  // could let go of a lock while this waits: a busy file fails at once and the step comes later.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  sqlite3_busy_timeout(db_, 0);
#else
  sqlite3_busy_timeout(db_, 5000);
#endif
  // Which rows the server has: their uids, beside the store's own tables.
  if (!Exec("CREATE TABLE IF NOT EXISTS class_sent(uid TEXT PRIMARY KEY) WITHOUT ROWID")) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

StoreTablet::~StoreTablet() { sqlite3_close_v2(db_); }

bool StoreTablet::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  why_ = err ? err : "failed";
  sqlite3_free(err);
  return false;
}

Push StoreTablet::Unsent(size_t max) {
  Push p;
  if (!db_) return p;
  Q kids(db_, "SELECT uid, name, picture, coalesce(updated_at, created) FROM children"
              " WHERE deleted = 0 AND uid IS NOT NULL AND uid NOT IN (SELECT uid FROM class_sent)"
              // A profile made here joins the class once it has played: the one a first start
              // makes silently stays on this tablet.
              " AND (EXISTS (SELECT 1 FROM results r WHERE r.child = children.id)"
              "  OR EXISTS (SELECT 1 FROM answers a WHERE a.child = children.id))"
              " ORDER BY id LIMIT ?1");
  kids.Bind(1, (int64_t)max);
  while (kids.Row()) p.children.push_back({kids.Text(0), kids.Text(1), kids.Text(2), kids.Int(3)});
  Q res(db_, "SELECT r.uid, r.origin, c.uid, r.game, r.kind, r.type, r.count, r.level, r.switches, r.stars, r.seconds,"
             " r.wrong, r.cards_seen, r.played_at, r.day, r.gentle FROM results r JOIN children c ON c.id = r.child"
             // A child gone from the class keeps here only what it played that the server has
             // not seen: that goes too (a moved child's server keeps it, a deleted one's drops it).
             " WHERE r.origin = ?1 AND r.uid NOT IN (SELECT uid FROM class_sent) ORDER BY r.id LIMIT ?2");
  res.Bind(1, device_).Bind(2, (int64_t)(max - p.size()));
  while (res.Row()) {
    Result r;
    r.uid = res.Text(0), r.origin = res.Text(1), r.child = res.Text(2), r.game = res.Text(3), r.kind = res.Text(4);
    r.type = res.Text(5), r.count = (int)res.Int(6), r.level = (int)res.Int(7), r.switches = res.Text(8);
    r.stars = (int)res.Int(9), r.seconds = res.Real(10), r.wrong = (int)res.Int(11), r.cardsSeen = (int)res.Int(12);
    r.playedAt = res.Int(13), r.day = res.Text(14), r.gentle = res.Int(15) != 0;
    p.results.push_back(std::move(r));
  }
  Q ans(db_, "SELECT a.uid, a.origin, c.uid, a.game, a.type, a.item, a.right, a.ms, a.level, a.hint, a.played_at"
             " FROM answers a JOIN children c ON c.id = a.child"
             " WHERE a.origin = ?1 AND a.uid NOT IN (SELECT uid FROM class_sent) ORDER BY a.id LIMIT ?2");
  ans.Bind(1, device_).Bind(2, (int64_t)(max - p.size()));
  while (ans.Row()) {
    Answer a;
    a.uid = ans.Text(0), a.origin = ans.Text(1), a.child = ans.Text(2), a.game = ans.Text(3), a.type = ans.Text(4);
    a.item = ans.Text(5), a.right = ans.Int(6) != 0, a.ms = (int)ans.Int(7), a.level = (int)ans.Int(8);
    a.hint = ans.Int(9) != 0, a.playedAt = ans.Int(10);
    p.answers.push_back(std::move(a));
  }
  return p;
}

void StoreTablet::Sent(const Push& pushed, const PushReply&) {
  if (!db_ || !Exec("BEGIN IMMEDIATE")) return;
  Q mark(db_, "INSERT OR IGNORE INTO class_sent(uid) VALUES (?1)");
  for (auto& c : pushed.children) mark.Bind(1, c.uid).Run();
  for (auto& r : pushed.results) mark.Bind(1, r.uid).Run();
  for (auto& a : pushed.answers) mark.Bind(1, a.uid).Run();
  // What a gone child left here is the server's now: the tablet lets go of it.
  Exec("DELETE FROM answers WHERE child IN (SELECT id FROM children WHERE deleted = 1)"
       " AND uid IN (SELECT uid FROM class_sent)");
  Exec("DELETE FROM results WHERE child IN (SELECT id FROM children WHERE deleted = 1)"
       " AND uid IN (SELECT uid FROM class_sent)");
  if (!Exec("COMMIT")) Exec("ROLLBACK");
}

bool StoreTablet::StillJoined() { return Setting("class_join") == join_; }

void StoreTablet::Merge(const Pull& pull) {
  if (!db_ || !Exec("BEGIN IMMEDIATE")) return;
  if (!StillJoined()) {
    Exec("ROLLBACK");
    return;
  }
  int64_t now = (int64_t)std::time(nullptr);
  Q mark(db_, "INSERT OR IGNORE INTO class_sent(uid) VALUES (?1)");
  // The teacher's roster decides names and pictures; a child new to this tablet is added.
  Q rename(db_, "UPDATE children SET name = ?2, picture = ?3, updated_at = ?4, deleted = 0 WHERE uid = ?1");
  Q add(db_, "INSERT INTO children(name, picture, created, uid, updated_at, deleted) VALUES (?2, ?3, ?4, ?1, ?4, 0)");
  for (const Child& c : pull.roster) {
    rename.Bind(1, c.uid).Bind(2, c.name).Bind(3, c.picture).Bind(4, c.updatedAt).Run();
    if (sqlite3_changes(db_) == 0) add.Bind(1, c.uid).Bind(2, c.name).Bind(3, c.picture).Bind(4, c.updatedAt ? c.updatedAt : now).Run();
    mark.Bind(1, c.uid).Run();
  }
  // A child deleted or moved away: its rows go, and so does its name; the profile's id stays as a
  // deleted row so nothing that pointed at it breaks. What it played here that the server has
  // not seen yet (a round that ended during this sync) stays until it is pushed.
  Q dropAnswers(db_, "DELETE FROM answers WHERE child = (SELECT id FROM children WHERE uid = ?1)"
                     " AND (origin != ?2 OR uid IN (SELECT uid FROM class_sent))");
  Q dropResults(db_, "DELETE FROM results WHERE child = (SELECT id FROM children WHERE uid = ?1)"
                     " AND (origin != ?2 OR uid IN (SELECT uid FROM class_sent))");
  Q dropChild(db_, "UPDATE children SET deleted = 1, name = '', picture = '', updated_at = ?2 WHERE uid = ?1");
  for (const std::string& g : pull.gone) {
    dropAnswers.Bind(1, g).Bind(2, device_).Run();
    dropResults.Bind(1, g).Bind(2, device_).Run();
    dropChild.Bind(1, g).Bind(2, now).Run();
  }
  Q res(db_, "INSERT OR IGNORE INTO results(child, game, kind, type, count, level, switches, stars, seconds, wrong,"
             " cards_seen, played_at, day, uid, origin, gentle)"
             " SELECT id, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16 FROM children"
             " WHERE uid = ?1 AND deleted = 0");
  for (const Result& r : pull.results) {
    res.Bind(1, r.child).Bind(2, r.game).Bind(3, r.kind).Bind(4, r.type).Bind(5, (int64_t)r.count).Bind(6, (int64_t)r.level);
    res.Bind(7, r.switches).Bind(8, (int64_t)r.stars).Bind(9, r.seconds).Bind(10, (int64_t)r.wrong);
    res.Bind(11, (int64_t)r.cardsSeen).Bind(12, r.playedAt).Bind(13, r.day).Bind(14, r.uid).Bind(15, r.origin);
    res.Bind(16, (int64_t)r.gentle).Run();
  }
  Q ans(db_, "INSERT OR IGNORE INTO answers(child, game, type, item, right, ms, level, hint, played_at, uid, origin)"
             " SELECT id, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11 FROM children WHERE uid = ?1 AND deleted = 0");
  for (const Answer& a : pull.answers) {
    ans.Bind(1, a.child).Bind(2, a.game).Bind(3, a.type).Bind(4, a.item).Bind(5, (int64_t)a.right).Bind(6, (int64_t)a.ms);
    ans.Bind(7, (int64_t)a.level).Bind(8, (int64_t)a.hint).Bind(9, a.playedAt).Bind(10, a.uid).Bind(11, a.origin).Run();
  }
  if (!Exec("COMMIT")) Exec("ROLLBACK");
}

std::string StoreTablet::Setting(const std::string& key) {
  Q s(db_, "SELECT value FROM settings WHERE key = ?1");
  s.Bind(1, key);
  return s.Row() ? s.Text(0) : std::string();
}

void StoreTablet::SetSetting(const std::string& key, const std::string& value) {
  Q s(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES (?1, ?2)");
  s.Bind(1, key).Bind(2, value).Run();
}

int64_t StoreTablet::Cursor() {
  std::string v = Setting("class_cursor");
  return v.empty() ? 0 : std::atoll(v.c_str());
}

void StoreTablet::SetCursor(int64_t cursor) {
  // One statement: the joining is looked at and the cursor written under the same lock.
  Q s(db_, "INSERT OR REPLACE INTO settings(key, value) SELECT 'class_cursor', ?1"
           " WHERE coalesce((SELECT value FROM settings WHERE key = 'class_join'), '') = ?2");
  s.Bind(1, std::to_string(cursor)).Bind(2, join_).Run();
}

}  // namespace sprout::sync
