// The page's tie to a class server, through the browser's fetch. The build has no threads, so
// nothing here waits: a timer of the page's calls Tick between frames, one request is in flight at
// a time, and its answer is taken on a later tick. The steps and their backoff are the desktop's;
// saving a joined class and leaving it are ClassLink.cpp's.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

#include "ClassLink.h"
#include "ClassLinkPlatform.h"
#include "common/Results.h"
#include "engine/Engine.h"
#include "sync/HttpTransport.h"
#include "sync/StoreTablet.h"

// clang-format off
// Starts a request; its answer waits in Module.sproutFetches under the id handed back. No cookies:
// the tablet's device token is its only credential.
EM_JS(int, sprout_fetch_start, (const char* method, const char* url, const char* body, const char* token,
                                int timeoutMs), {
  var all = Module.sproutFetches = Module.sproutFetches || {};
  var id = Module.sproutFetchNext = (Module.sproutFetchNext || 0) + 1;
  var slot = all[id] = { done: false, status: 0, body: '' };
  var m = UTF8ToString(method), t = UTF8ToString(token), headers = {};
  if (t) headers['Authorization'] = 'Bearer ' + t;
  var init = { method: m, headers: headers, credentials: 'omit', cache: 'no-store', mode: 'cors',
               redirect: 'error' };
  if (m === 'POST') { headers['Content-Type'] = 'application/json'; init.body = UTF8ToString(body); }
  var timer = 0;
  if (typeof AbortController === 'function') {
    var ctl = new AbortController();
    init.signal = ctl.signal;
    timer = setTimeout(function() { ctl.abort(); }, timeoutMs);
  }
  try {
    fetch(UTF8ToString(url), init)
      .then(function(r) { return r.text().then(function(x) { slot.status = r.status; slot.body = x; }); })
      .catch(function() { slot.status = 0; slot.body = ''; })
      .then(function() { clearTimeout(timer); slot.done = true; });
  } catch (e) {
    slot.done = true;
  }
  return id;
});

// -1 while the request is out; then its HTTP status (0: no answer), and the body is ready.
EM_JS(int, sprout_fetch_status, (int id), {
  var s = (Module.sproutFetches || {})[id];
  return !s ? 0 : s.done ? s.status : -1;
});

// The answer's body as a string the caller frees; the request is forgotten.
EM_JS(char*, sprout_fetch_take, (int id), {
  var all = Module.sproutFetches || {}, s = all[id], text = s ? s.body : '';
  delete all[id];
  var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
});

EM_JS(void, sprout_class_timer, (int on, int ms), {
  if (Module.sproutClassTimer) clearInterval(Module.sproutClassTimer);
  Module.sproutClassTimer = on ? setInterval(function() { Module._sprout_class_tick(); }, ms) : 0;
});
// clang-format on

namespace sprout {

namespace {

struct Timing {
  static constexpr int tickMs = 250;
  static constexpr int timeoutMs = 10000;
  static constexpr double everySeconds = 60;  // pull this often
  static constexpr double lookSeconds = 5;    // look for unsent rows this often
};

struct Fetch {
  int id = 0;
  bool out() const { return id != 0; }
  void Start(const std::string& server, const sync::HttpCall& call) {
    id = sprout_fetch_start(call.method.c_str(), (server + call.path).c_str(), call.body.c_str(), call.token.c_str(),
                            Timing::timeoutMs);
  }
  // A request nobody waits for any more: its answer, when it comes, goes nowhere.
  void Forget() {
    if (id) std::free(sprout_fetch_take(id));
    id = 0;
  }
  // The reply once it has come.
  std::optional<sync::HttpReply> Take() {
    int status = sprout_fetch_status(id);
    if (status < 0) return std::nullopt;
    char* body = sprout_fetch_take(id);
    sync::HttpReply r{status, body ? body : ""};
    std::free(body);
    id = 0;
    return r;
  }
};

struct Link {
  // Joining.
  Fetch joinFetch;
  std::string joinServer;
  std::optional<classlink::JoinAnswer> answer;
  // Syncing.
  bool on = false;
  classlink::Joined joined;
  std::unique_ptr<sync::StoreTablet> tablet;
  std::unique_ptr<sync::SyncSteps> steps;
  Fetch fetch;
  int failures = 0;
  double nextLook = 0, lastPull = -1e9;
  std::string status;
  std::mt19937 jitter{std::random_device{}()};
};

Link& L() {
  static Link* link = new Link;  // the page never ends the program; nothing to destroy
  return *link;
}

double Now() { return emscripten_get_now() / 1000.0; }

void Timer() { sprout_class_timer(L().on || L().joinFetch.out(), Timing::tickMs); }

void TakeJoin(Link& l) {
  std::optional<sync::HttpReply> r = l.joinFetch.Take();
  if (!r) return;
  // The same answer the desktop's blocking join gives, from the reply that has come.
  classlink::JoinAnswer a;
  a.server = l.joinServer;
  a.outcome = sync::JoinClass([&](const sync::HttpCall&) { return *r; }, sync::Join{"", "", ""}, a.reply);
  l.answer = std::move(a);
}

// A step has ended: its line for the corner, and when the next one is due.
void Finish(Link& l) {
  sync::Outcome o = l.steps->outcome();
  l.steps.reset();
  std::string before = l.status;
  double now = Now();
  // The roster, the cursor and what was sent are in the file now: the page keeps it.
  if (o.status == sync::Status::Done || o.pushed) Files::Changed(ResultStore::Get().path());
  if (o.status == sync::Status::Done) {
    l.status = "synced: " + std::to_string(o.pushed) + " up, " + std::to_string(o.pulled) + " down";
    l.failures = 0;
    l.lastPull = now;
    l.nextLook = now + Timing::lookSeconds;
  } else if (o.status == sync::Status::Refused) {
    l.status = "the class no longer knows this tablet: join again";
    l.on = false;
    l.tablet.reset();
    Timer();
  } else {
    l.status = "offline: " + o.why;
    ++l.failures;
    l.nextLook = now + sync::Backoff(l.failures, std::uniform_real_distribution<double>(0, 1)(l.jitter));
  }
  if (o.pushed || o.pulled || l.status != before) Debug::Log("班级同步: " + l.status);
}

void Send(Link& l) {
  if (std::optional<sync::HttpCall> call = l.steps->Next())
    l.fetch.Start(l.joined.server, *call);
  else
    Finish(l);
}

void TickSync(Link& l) {
  if (!l.on) return;
  if (l.fetch.out()) {
    std::optional<sync::HttpReply> r = l.fetch.Take();
    if (!r) return;
    l.steps->Answer(*r);
    Send(l);
    return;
  }
  double now = Now();
  if (now < l.nextLook) return;
  ResultStore& store = ResultStore::Get();
  if (!l.tablet || !l.tablet->ok())
    l.tablet = std::make_unique<sync::StoreTablet>(store.path(), store.device(), l.joined.join);
  if (!l.tablet->ok()) {
    l.nextLook = now + Timing::lookSeconds;
    return;
  }
  bool due = l.failures > 0 || now - l.lastPull >= Timing::everySeconds || !l.tablet->Unsent(1).empty();
  if (!due) {
    l.nextLook = now + Timing::lookSeconds;
    return;
  }
  l.steps = std::make_unique<sync::SyncSteps>(*l.tablet, l.joined.token);
  Send(l);
}

}  // namespace

namespace classlink {

const char* DeviceLabel() { return "browser"; }

bool JoinOut() { return L().joinFetch.out(); }

void StartJoin(const std::string& server, const sync::Join& join) {
  Link& l = L();
  l.answer.reset();
  l.joinServer = server;
  l.joinFetch.Start(server, {"POST", "/api/join", sync::Encode(join), ""});
  Timer();
}

std::optional<JoinAnswer> TakeJoinAnswer() { return std::exchange(L().answer, std::nullopt); }

void StartSync(const Joined& joined) {
  StopClassSync();  // a step for the class before, unfinished, and its view of the file
  Link& l = L();
  l.on = true;
  l.joined = joined;
  l.failures = 0;
  l.nextLook = 0;  // the first step at once
  l.lastPull = -1e9;
  Timer();
}

}  // namespace classlink

void StopClassSync() {
  Link& l = L();
  l.on = false;
  l.fetch.Forget();
  l.steps.reset();
  l.tablet.reset();
  Timer();
}

std::string ClassSyncStatus() { return L().status; }

}  // namespace sprout

// The page's timer: between frames, never inside one.
extern "C" EMSCRIPTEN_KEEPALIVE void sprout_class_tick() {
  sprout::Link& l = sprout::L();
  if (l.joinFetch.out()) {
    sprout::TakeJoin(l);
    if (!l.joinFetch.out()) sprout::Timer();
  }
  sprout::TickSync(l);
}
