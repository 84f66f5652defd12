// The desktop's transport: the join and the sync each on a thread of their own.
#include <mutex>
#include <thread>

#include "ClassLink.h"
#include "ClassLinkPlatform.h"
#include "common/Results.h"
#include "sync/HttpTransport.h"
#include "sync/SyncWorker.h"

namespace sprout {

namespace {

struct Link {
  sync::SyncWorker worker;
  std::thread joining;
  std::mutex m;
  bool waiting = false;
  std::optional<classlink::JoinAnswer> answer;
};

Link& L() {
  static Link* link = new Link;  // stopped by StopClassSync, never destroyed after the store
  return *link;
}

}  // namespace

namespace classlink {

const char* DeviceLabel() { return "tablet"; }

bool JoinOut() {
  std::lock_guard<std::mutex> g(L().m);
  return L().waiting;
}

void StartJoin(const std::string& server, const sync::Join& join) {
  Link& l = L();
  if (l.joining.joinable()) l.joining.join();
  {
    std::lock_guard<std::mutex> g(l.m);
    l.waiting = true;
    l.answer.reset();
  }
  l.joining = std::thread([server, join] {
    JoinAnswer a;
    a.server = server;
    a.outcome = sync::JoinClass(sync::HttpTransport(server, 10), join, a.reply);
    std::lock_guard<std::mutex> g(L().m);
    L().waiting = false;
    L().answer = std::move(a);
  });
}

std::optional<JoinAnswer> TakeJoinAnswer() {
  std::lock_guard<std::mutex> g(L().m);
  return std::exchange(L().answer, std::nullopt);
}

void StartSync(const Joined& j) {
  ResultStore& store = ResultStore::Get();
  // The worker's log lines come from its thread: they go to stderr, not the engine's log.
  L().worker.Start({store.path(), store.device(), j.server, j.token, j.join, 60}, nullptr);
}

}  // namespace classlink

void StopClassSync() {
  // The game just ended is in the file before the last push.
  if (L().worker.running()) ResultStore::Get().Flush(2);
  L().worker.Stop();
  if (L().joining.joinable()) L().joining.join();
}

std::string ClassSyncStatus() { return L().worker.LastStatus(); }

}  // namespace sprout
