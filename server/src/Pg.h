#pragma once
// A thin layer over libpq: statements always go with bound parameters (text format), never with
// values spliced into SQL; a small pool of connections shared by the request threads.
#include <libpq-fe.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sprout::server {

// The database could not be reached or a statement failed. `lost` is true when the connection
// itself went away (PostgreSQL restarted): the request may be tried again on a fresh one.
struct DbError : std::runtime_error {
  bool lost;
  DbError(const std::string& what, bool lost) : std::runtime_error(what), lost(lost) {}
};

using Param = std::optional<std::string>;

class Rows {
 public:
  explicit Rows(PGresult* r) : r_(r, PQclear) {}
  int size() const { return PQntuples(r_.get()); }
  bool empty() const { return size() == 0; }
  bool Null(int row, int col) const { return PQgetisnull(r_.get(), row, col); }
  std::string Text(int row, int col) const { return std::string(PQgetvalue(r_.get(), row, col), PQgetlength(r_.get(), row, col)); }
  int64_t Int(int row, int col) const { return Null(row, col) ? 0 : std::stoll(PQgetvalue(r_.get(), row, col)); }
  double Real(int row, int col) const { return Null(row, col) ? 0 : std::stod(PQgetvalue(r_.get(), row, col)); }
  bool Bool(int row, int col) const { return PQgetvalue(r_.get(), row, col)[0] == 't'; }
  int64_t Affected() const;

 private:
  std::shared_ptr<PGresult> r_;
};

class Db {
 public:
  explicit Db(PGconn* c) : c_(c) {}
  Rows Exec(const char* sql, const std::vector<Param>& params = {});
  void Begin() { Exec("BEGIN"); }
  void Commit() { Exec("COMMIT"); }
  void Rollback();
  PGconn* raw() { return c_; }

 private:
  PGconn* c_;
};

class Pool {
 public:
  Pool(std::string url, int size);
  ~Pool();
  // Runs `work` on a pooled connection inside a transaction, committed when it returns. When the
  // connection was lost (PostgreSQL restarted), the connection is made again and `work` runs once
  // more: every request's work is one transaction, so running it again is safe.
  template <class F>
  auto Tx(F&& work) -> decltype(work(std::declval<Db&>())) {
    for (int attempt = 0;; ++attempt) {
      Lease l(*this);
      Db db(l.c);
      try {
        db.Begin();
        if constexpr (std::is_void_v<decltype(work(db))>) {
          work(db);
          db.Commit();
          return;
        } else {
          auto out = work(db);
          db.Commit();
          return out;
        }
      } catch (const DbError& e) {
        if (PQstatus(l.c) == CONNECTION_OK) db.Rollback();
        if (!e.lost || attempt >= 1) throw;
        l.Reset();
      } catch (...) {
        if (PQstatus(l.c) == CONNECTION_OK) db.Rollback();
        throw;
      }
    }
  }
  // One connection outside the pool, for start-up steps (migrations).
  PGconn* Connect();

 private:
  struct Lease {
    Pool& p;
    PGconn* c;
    explicit Lease(Pool& p);
    ~Lease();
    void Reset();
  };
  std::string url_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<PGconn*> free_;
  int size_, made_ = 0;
};

// Applies server/migrations in order, each in its own transaction, recorded in schema_migrations;
// an advisory lock makes two processes starting at once take turns. Throws DbError on failure.
void Migrate(PGconn* c, const std::function<void(const std::string&)>& log);

}  // namespace sprout::server
