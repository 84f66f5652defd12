#pragma once
// The tablet's sync, on a thread of its own (the desktop): it pulls every minute, pushes within a
// few seconds of a row being written (it looks at the file every few seconds, which costs one
// local query), and pushes once more when stopped; after a failure it waits as Backoff says.
// Play never waits for it.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sync/Sync.h"

namespace sprout::sync {

class SyncWorker {
 public:
  struct Config {
    std::string file;    // the results file
    std::string device;  // its device id
    std::string server;  // the class server's address
    std::string token;   // the tablet's device token
    std::string join;    // the joining it syncs for (StoreTablet)
    double everySeconds = 60;  // pull this often
    double lookSeconds = 5;    // look for unsent rows this often
  };
  ~SyncWorker() { Stop(); }
  void Start(Config c, std::function<void(const std::string&)> log);
  // Stops the thread after one last push (bounded by the transport's timeout) when it is online.
  void Stop();
  // A row was made: sync soon rather than at the next minute.
  void Nudge();
  bool running() const { return thread_.joinable(); }
  // The last step's outcome, for the corner: "" before the first.
  std::string LastStatus();

 private:
  void Loop();
  Config c_;
  std::function<void(const std::string&)> log_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable wake_;
  bool Step(bool pushOnly);
  bool stop_ = false, nudged_ = false, online_ = false;
  int failures_ = 0;
  std::string status_;
};

}  // namespace sprout::sync
