#include <memory>
#include <mutex>
#include <thread>

#include "ClassLink.h"
#include "common/Results.h"
#include "engine/Engine.h"
#include "sync/HttpTransport.h"
#include "sync/SyncWorker.h"

namespace sprout {

namespace {

struct Link {
  sync::SyncWorker worker;
  std::thread joining;
  std::mutex m;
  JoinOutcome pending;
  bool waiting = false;
  std::string server, token, className;
};

Link& L() {
  static Link* link = new Link;  // stopped by StopClassSync, never destroyed after the store
  return *link;
}

}  // namespace

void ResumeClassSync() {
  ResultStore& store = ResultStore::Get();
  std::string server = store.Setting("class_server"), token = store.Setting("class_token");
  if (server.empty() || token.empty() || store.path().empty()) return;
  // The worker's log lines come from its thread: they go to stderr, not the engine's log.
  L().worker.Start({store.path(), store.device(), server, token, 60}, nullptr);
}

void StopClassSync() {
  // The game just ended is in the file before the last push.
  if (L().worker.running()) ResultStore::Get().Flush(2);
  L().worker.Stop();
  if (L().joining.joinable()) L().joining.join();
}

void JoinClassServer(const std::string& typedServer, const std::string& code) {
  Link& l = L();
  {
    std::lock_guard<std::mutex> g(l.m);
    if (l.waiting) return;
  }
  std::string server = sync::NormalServer(typedServer);
  if (server.empty()) {
    std::lock_guard<std::mutex> g(l.m);
    l.pending = {true, false, "地址不对 Not a server address"};
    return;
  }
  if (l.joining.joinable()) l.joining.join();
  {
    std::lock_guard<std::mutex> g(l.m);
    l.waiting = true;
    l.pending = {};
  }
  sync::Join join{code, ResultStore::Get().device(), "tablet"};
  l.joining = std::thread([server, join] {
    sync::JoinReply reply;
    sync::Outcome o = sync::JoinClass(sync::HttpTransport(server, 10), join, reply);
    std::lock_guard<std::mutex> g(L().m);
    Link& k = L();
    k.waiting = false;
    if (o.status == sync::Status::Done) {
      k.server = server, k.token = reply.token, k.className = reply.className;
      k.pending = {true, true, "加入了 Joined: " + reply.className};
    } else if (o.status == sync::Status::Refused) {
      k.pending = {true, false, "加入码不对或过期了 The code is wrong or old: ask for a new one"};
    } else if (o.status == sync::Status::Offline) {
      k.pending = {true, false, "连不上服务器 Cannot reach the server: try again"};
    } else {
      k.pending = {true, false, "这不是班级服务器 That is not a class server"};
    }
  });
}

JoinOutcome PollJoin() {
  Link& l = L();
  JoinOutcome out;
  {
    std::lock_guard<std::mutex> g(l.m);
    if (!l.pending.ready) return out;
    out = l.pending;
    l.pending = {};
  }
  if (out.ok) {
    // Saved on the frame's thread, where the store lives; the cursor starts again for a new class.
    ResultStore& store = ResultStore::Get();
    store.SetSetting("class_server", l.server);
    store.SetSetting("class_token", l.token);
    store.SetSetting("class_name", l.className);
    store.SetSetting("class_cursor", "0");
    Debug::Log("加入班级: " + l.className);
    ResumeClassSync();
  }
  return out;
}

void LeaveClass() {
  L().worker.Stop();
  ResultStore& store = ResultStore::Get();
  for (const char* k : {"class_server", "class_token", "class_name", "class_cursor"}) store.SetSetting(k, "");
  Debug::Log("离开班级");
}

std::string JoinedClass() {
  ResultStore& store = ResultStore::Get();
  return store.Setting("class_token").empty() ? std::string() : store.Setting("class_name");
}

std::string ClassSyncStatus() { return L().worker.LastStatus(); }

}  // namespace sprout
