// What joining, syncing and leaving a class do on every platform; the transports are in
// ClassLink_desktop.cpp and ClassLink_web.cpp.
#include "ClassLink.h"

#include "ClassLinkPlatform.h"
#include "ClassToken.h"
#include "common/Results.h"
#include "engine/Engine.h"
#include "store/Uid.h"
#include "sync/HttpTransport.h"

namespace sprout {

namespace {

JoinOutcome pending;  // a refusal found before anything was sent

// The corner's line for a join's outcome, both languages.
std::string JoinMessage(sync::Status status, const std::string& className) {
  switch (status) {
    case sync::Status::Done:
      return "加入了 Joined: " + className;
    case sync::Status::Refused:
      return "加入码不对或过期了 The code is wrong or old: ask for a new one";
    case sync::Status::Offline:
      return "连不上服务器 Cannot reach the server: try again";
    case sync::Status::BadReply:
      break;
  }
  return "这不是班级服务器 That is not a class server";
}

std::string TokenFile() { return classtoken::PathFor(ResultStore::Get().path()); }

}  // namespace

std::string ClassToken() {
  ResultStore& store = ResultStore::Get();
  if (store.path().empty()) return {};
  // A token an older version kept in the results file moves out of it, once.
  std::string old = store.Setting("class_token");
  if (!old.empty() && classtoken::Save(TokenFile(), old)) store.ForgetSetting("class_token");
  std::string token = classtoken::Load(TokenFile());
  return token.empty() ? old : token;
}

void ResumeClassSync() {
  ResultStore& store = ResultStore::Get();
  std::string server = store.Setting("class_server"), token = ClassToken();
  if (server.empty() || token.empty() || store.path().empty()) return;
  classlink::StartSync({server, token, store.Setting("class_join")});
}

void JoinClassServer(const std::string& typedServer, const std::string& code) {
  if (classlink::JoinOut()) return;
  std::string server = sync::NormalServer(typedServer);
  if (server.empty()) {
    pending = {true, false, "地址不对 Not a server address"};
    return;
  }
  pending = {};
  classlink::StartJoin(server, sync::Join{code, ResultStore::Get().device(), classlink::DeviceLabel()});
}

JoinOutcome PollJoin() {
  if (pending.ready) return std::exchange(pending, {});
  std::optional<classlink::JoinAnswer> a = classlink::TakeJoinAnswer();
  if (!a) return {};
  JoinOutcome out{true, a->outcome.status == sync::Status::Done, JoinMessage(a->outcome.status, a->reply.className)};
  if (!out.ok) return out;
  // The old class's sync ends before the new class is written down; the class, a new joining
  // and its cursor go in at once, so no step of the class before can leave its cursor behind.
  StopClassSync();
  ResultStore& store = ResultStore::Get();
  if (!classtoken::Save(TokenFile(), a->reply.token) ||
      !store.SetSettings({{"class_server", a->server}, {"class_name", a->reply.className}, {"class_join", NewUid()},
                          {"class_cursor", "0"}})) {
    classtoken::Forget(TokenFile());
    return {true, false, "没能保存班级 The class could not be saved: try again"};
  }
  if (!store.Setting("class_token").empty()) store.ForgetSetting("class_token");  // the old way's, of the class before
  Debug::Log("加入班级: " + a->reply.className);
  ResumeClassSync();
  return out;
}

void LeaveClass() {
  StopClassSync();
  classtoken::Forget(TokenFile());
  if (!ResultStore::Get().Setting("class_token").empty()) ResultStore::Get().ForgetSetting("class_token");
  ResultStore::Get().SetSettings({{"class_server", ""}, {"class_name", ""}, {"class_cursor", ""}, {"class_join", ""}});
  Debug::Log("离开班级");
}

std::string JoinedClass() {
  ResultStore& store = ResultStore::Get();
  return ClassToken().empty() ? std::string() : store.Setting("class_name");
}

}  // namespace sprout
