#include "sync/SyncWorker.h"

#include <random>

#include "sync/HttpTransport.h"
#include "sync/StoreTablet.h"

namespace sprout::sync {

void SyncWorker::Start(Config c, std::function<void(const std::string&)> log) {
  Stop();
  c_ = std::move(c);
  log_ = std::move(log);
  stop_ = false;
  failures_ = 0;
  online_ = false;
  nudged_ = true;  // the first step at once
  thread_ = std::thread([this] { Loop(); });
}

void SyncWorker::Stop() {
  {
    std::lock_guard<std::mutex> g(m_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SyncWorker::Nudge() {
  {
    std::lock_guard<std::mutex> g(m_);
    nudged_ = true;
  }
  wake_.notify_all();
}

std::string SyncWorker::LastStatus() {
  std::lock_guard<std::mutex> g(m_);
  return status_;
}

// One sync step; false when it failed. `pushOnly` for the last step at exit: no pull is waited for.
bool SyncWorker::Step(bool pushOnly) {
  StoreTablet tablet(c_.file, c_.device, c_.join);
  if (!tablet.ok()) return false;
  if (pushOnly && tablet.Unsent(1).empty()) return true;
  Outcome o = SyncOnce(tablet, HttpTransport(c_.server, pushOnly ? 3 : 10), c_.token);
  std::string line;
  if (o.status == Status::Done) {
    line = "synced: " + std::to_string(o.pushed) + " up, " + std::to_string(o.pulled) + " down";
  } else {
    line = o.status == Status::Refused ? "the class no longer knows this tablet: join again" : "offline: " + o.why;
  }
  {
    std::lock_guard<std::mutex> g(m_);
    status_ = line;
    online_ = o.status == Status::Done;
    if (o.status == Status::Refused) stop_ = true;
  }
  if (log_ && (o.pushed || o.pulled || o.status != Status::Done)) log_(line);
  return o.status == Status::Done;
}

void SyncWorker::Loop() {
  std::mt19937 jitter(std::random_device{}());
  auto lastPull = std::chrono::steady_clock::now() - std::chrono::hours(1);
  for (;;) {
    bool due = false;
    {
      std::unique_lock<std::mutex> lock(m_);
      double wait = failures_ ? Backoff(failures_, std::uniform_real_distribution<double>(0, 1)(jitter)) : c_.lookSeconds;
      // A nudge does not cut a backoff short: a server that is down is not asked again at once.
      wake_.wait_for(lock, std::chrono::duration<double>(wait), [&] { return stop_ || (nudged_ && !failures_); });
      if (stop_) break;
      due = nudged_ || failures_ > 0 ||
            std::chrono::steady_clock::now() - lastPull >= std::chrono::duration<double>(c_.everySeconds);
      nudged_ = false;
    }
    if (!due) {
      StoreTablet tablet(c_.file, c_.device, c_.join);
      due = tablet.ok() && !tablet.Unsent(1).empty();
    }
    if (!due) continue;
    if (Step(false)) {
      failures_ = 0;
      lastPull = std::chrono::steady_clock::now();
    } else {
      ++failures_;
    }
  }
  // The last rows of the session go now if the server was there a moment ago.
  bool online;
  {
    std::lock_guard<std::mutex> g(m_);
    online = online_ && status_.rfind("the class", 0) != 0;
  }
  if (online) Step(true);
}

}  // namespace sprout::sync
