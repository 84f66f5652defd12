/*
 * Runs SQL through libpq, turns failures into DbError, and lends a bounded number of connections
 * to threads. A Lease takes an idle connection, or opens one while fewer than size_ are counted in
 * made_; its destructor puts the connection back or closes it and gives up its place. free_ and
 * made_ are shared under m_, and cv_ wakes one waiter when a connection or a place comes free.
 * Migrate works on a connection its caller passes in.
 */
#include "Pg.h"

#include <cstdlib>

#include "Migrations.h"

namespace sprout::server {

int64_t Rows::Affected() const {
  // libpq gives the count as text, empty for a statement without a row count such as CREATE TABLE,
  // which becomes 0.
  const char* n = PQcmdTuples(r_.get());
  return n && *n ? std::atoll(n) : 0;
}

Rows Db::Exec(const char* sql, const std::vector<Param>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
  PGresult* r = PQexecParams(c_, sql, (int)params.size(), nullptr, values.data(), nullptr, nullptr, 0);
  // A null result, as when memory runs out, reads as PGRES_FATAL_ERROR, so it ends in the throw
  // too.
  ExecStatusType st = PQresultStatus(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(c_);
    PQclear(r);
    throw DbError(why, PQstatus(c_) != CONNECTION_OK);
  }
  return Rows(r);
}

void Db::Rollback() {
  PGresult* r = PQexec(c_, "ROLLBACK");
  PQclear(r);
}

Pool::Pool(std::string url, int size) : url_(std::move(url)), size_(size) {}

Pool::~Pool() {
  for (PGconn* c : free_) PQfinish(c);
}

PGconn* Pool::Connect() {
  PGconn* c = PQconnectdb(url_.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string why = PQerrorMessage(c);
    PQfinish(c);
    throw DbError("cannot reach PostgreSQL: " + why, true);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);  // "already exists, skipping" and the like
  return c;
}

Pool::Lease::Lease(Pool& pool) : p(pool), c(nullptr) {
  std::unique_lock<std::mutex> lock(p.m_);
  p.cv_.wait(lock, [&] { return !p.free_.empty() || p.made_ < p.size_; });
  if (!p.free_.empty()) {
    c = p.free_.back();
    p.free_.pop_back();
  } else {
    // The place is counted before the lock is released, so other threads cannot pass size_ while
    // this one is still connecting.
    ++p.made_;
  }
  lock.unlock();
  if (!c) {
    try {
      c = p.Connect();
    } catch (...) {
      std::lock_guard<std::mutex> g(p.m_);
      --p.made_;
      p.cv_.notify_one();
      throw;
    }
  } else if (PQstatus(c) != CONNECTION_OK) {
    Reset();
  }
}

void Pool::Lease::Reset() {
  PQreset(c);
  if (PQstatus(c) != CONNECTION_OK) throw DbError(std::string("cannot reach PostgreSQL: ") + PQerrorMessage(c), true);
}

Pool::Lease::~Lease() {
  std::lock_guard<std::mutex> g(p.m_);
  // A connection still inside a transaction is closed, so no later borrower inherits its open
  // work.
  if (c && PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) == PQTRANS_IDLE) {
    p.free_.push_back(c);
  } else {
    if (c) PQfinish(c);
    --p.made_;
  }
  p.cv_.notify_one();
}

void Migrate(PGconn* c, const std::function<void(const std::string&)>& log) {
  Db db(c);
  // One number for this server's migrations, whatever else shares the database.
  db.Exec("SELECT pg_advisory_lock(7263001)");
  try {
    db.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, name text NOT NULL,"
            " applied_at timestamptz NOT NULL DEFAULT now())");
    // Read under the advisory lock, so a process that waited sees what the other applied. With 3
    // as the highest recorded, versions 1 to 3 are skipped.
    Rows done = db.Exec("SELECT coalesce(max(version), 0) FROM schema_migrations");
    int64_t have = done.Int(0, 0);
    for (const Migration& m : kMigrations) {
      if (m.version <= have) continue;
      db.Begin();
      try {
        // PQexecParams accepts a single statement, so Exec cannot run this text.
        PGresult* r = PQexec(c, m.sql);  // a migration file is several statements of our own
        ExecStatusType st = PQresultStatus(r);
        std::string why = PQresultErrorMessage(r);
        PQclear(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw DbError(why, PQstatus(c) != CONNECTION_OK);
        db.Exec("INSERT INTO schema_migrations(version, name) VALUES ($1, $2)", {std::to_string(m.version), m.name});
        db.Commit();
      } catch (...) {
        db.Rollback();
        throw;
      }
      log("migrated to " + std::to_string(m.version) + " " + m.name);
    }
  } catch (...) {
    db.Exec("SELECT pg_advisory_unlock(7263001)");
    throw;
  }
  db.Exec("SELECT pg_advisory_unlock(7263001)");
}

}  // namespace sprout::server
