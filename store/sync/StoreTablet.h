#pragma once
// The sync step's view of a tablet's results file: rows made here that the class server has not
// acknowledged, and the merge of what it sends back (a union by uid). It keeps its own connection
// to the file, on the sync thread; the store's writer and readers share the file through SQLite's
// locking (WAL), so play never waits for it.
#include <string>

#include "sync/Sync.h"

struct sqlite3;

namespace sprout::sync {

class StoreTablet : public Tablet {
 public:
  // `path` is the results file; `device` its device id (the origin of rows made here).
  StoreTablet(const std::string& path, const std::string& device);
  ~StoreTablet() override;
  StoreTablet(const StoreTablet&) = delete;
  StoreTablet& operator=(const StoreTablet&) = delete;

  bool ok() const { return db_ != nullptr; }
  const std::string& why() const { return why_; }

  Push Unsent(size_t max) override;
  void Sent(const Push& pushed, const PushReply& reply) override;
  void Merge(const Pull& pull) override;
  int64_t Cursor() override;
  void SetCursor(int64_t cursor) override;

  // The class this tablet belongs to, kept in the file's settings.
  std::string Setting(const std::string& key);
  void SetSetting(const std::string& key, const std::string& value);

 private:
  bool Exec(const char* sql);
  sqlite3* db_ = nullptr;
  std::string device_, why_;
};

}  // namespace sprout::sync
