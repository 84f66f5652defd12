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
  // `path` is the results file; `device` its device id (the origin of rows made here); `join`
  // the joining this step syncs for (the file's "class_join" when the step began). Once the
  // tablet has joined another class, a step still under way for the old one changes neither the
  // cursor nor the roster: its late answers belong to a class the tablet has left.
  StoreTablet(const std::string& path, const std::string& device, const std::string& join);
  // For the joining the file holds now.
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
  bool StillJoined();
  sqlite3* db_ = nullptr;
  std::string device_, join_, why_;
};

}  // namespace sprout::sync
