// The class server with the real parts: PostgreSQL in a throwaway cluster (class_tests.sh makes
// it), the sprout-class binary in its own process, tablets simulated here over the real protocol
// and the desktop transport.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sodium.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "Server.h"
#include "store/RecordStore.h"
#include "sync/HttpTransport.h"
#include "sync/StoreTablet.h"
#include "sync/Sync.h"
#include "learn/Learn.h"

using nlohmann::json;
namespace sy = sprout::sync;

namespace {

std::string Env(const char* k) {
  const char* v = std::getenv(k);
  return v ? v : "";
}

std::string Uid() { return sprout::server::RandomHex(16); }

// A port nothing listens on: bound, read and closed again.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, (sockaddr*)&a, sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, (sockaddr*)&a, &n);
  close(fd);
  return ntohs(a.sin_port);
}

// A statement straight on the database, for checks the API does not show (and for ageing a code).
json Sql(const std::string& sql) {
  PGconn* c = PQconnectdb(Env("SPROUT_CLASS_PG").c_str());
  PGresult* r = PQexec(c, sql.c_str());
  json out = json::array();
  if (PQresultStatus(r) == PGRES_TUPLES_OK)
    for (int i = 0; i < PQntuples(r); ++i) out.push_back(PQgetvalue(r, i, 0));
  else if (PQresultStatus(r) != PGRES_COMMAND_OK)
    ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  return out;
}
int64_t Count(const std::string& sql) {
  json r = Sql(sql);
  return r.empty() ? -1 : std::stoll(r[0].get<std::string>());
}

void Cluster(const std::string& cmd) {
  std::string line = "bash " + Env("SPROUT_CLASS_CLUSTER") + " " + cmd + " " + Env("SPROUT_CLASS_WORK");
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

class ServerProcess {
 public:
  void Start(int port, std::vector<std::string> extra = {}) {
    port_ = port;
    std::vector<std::string> args = {Env("SPROUT_CLASS_BIN"), "serve", "--port", std::to_string(port), "--dev-http",
                                     "--threads", "8", "--login-limit", "5", "--join-limit", "8"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    httplib::Client c("127.0.0.1", port);
    for (int i = 0; i < 200; ++i) {
      if (c.Get("/api/me")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    FAIL() << "the server did not start";
  }
  void Stop(int sig = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = 0;
  }
  ~ServerProcess() { Stop(); }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

struct Reply {
  int status = 0;
  json body;
};

// A teacher in a browser: the session cookie and the CSRF token it was given.
class TeacherClient {
 public:
  TeacherClient(int port) : http_("127.0.0.1", port) {}
  int Login(const std::string& login, const std::string& password) {
    auto r = http_.Post("/api/login", json{{"login", login}, {"password", password}}.dump(), "application/json");
    if (!r) return 0;
    if (r->status == 200) {
      std::string set = r->get_header_value("Set-Cookie");
      cookie_ = set.substr(0, set.find(';'));
      csrf_ = json::parse(r->body)["csrf"];
      setCookie_ = set;
    }
    return r->status;
  }
  Reply Call(const std::string& method, const std::string& path, const json& body = json::object(), bool withCsrf = true) {
    httplib::Headers h = {{"Cookie", cookie_}};
    if (withCsrf) h.emplace("X-CSRF-Token", csrf_);
    httplib::Result r = method == "GET"      ? http_.Get(path.c_str(), h)
                        : method == "DELETE" ? http_.Delete(path.c_str(), h)
                                             : http_.Post(path.c_str(), h, body.dump(), "application/json");
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.body = json::parse(r->body, nullptr, false);
    return out;
  }
  int64_t FirstClass() { return Call("GET", "/api/me").body["classes"][0]["id"]; }
  std::string Code(int64_t cls) { return Call("POST", "/api/classes/" + std::to_string(cls) + "/codes").body["code"]; }
  std::string AddChild(int64_t cls, const std::string& name) {
    return Call("POST", "/api/classes/" + std::to_string(cls) + "/children", {{"name", name}}).body["uid"];
  }
  const std::string& setCookie() const { return setCookie_; }

 private:
  httplib::Client http_;
  std::string cookie_, csrf_, setCookie_;
};

// A tablet's store as the sync step sees it: rows by uid, what is not yet acknowledged, a cursor.
class SimTablet : public sy::Tablet {
 public:
  std::string device = Uid(), token;
  std::map<std::string, sy::Child> children;
  std::map<std::string, sy::Result> results;
  std::map<std::string, sy::Answer> answers;
  std::set<std::string> unsent;
  int64_t cursor = 0, clock = 1798000000;

  sy::Push Unsent(size_t max) override {
    sy::Push p;
    for (auto& [u, c] : children)
      if (unsent.count(u) && p.size() < max) p.children.push_back(c);
    for (auto& [u, r] : results)
      if (unsent.count(u) && p.size() < max) p.results.push_back(r);
    for (auto& [u, a] : answers)
      if (unsent.count(u) && p.size() < max) p.answers.push_back(a);
    return p;
  }
  void Sent(const sy::Push& p, const sy::PushReply& reply) override {
    for (auto& c : p.children) unsent.erase(c.uid);
    for (auto& r : p.results) unsent.erase(r.uid);
    for (auto& a : p.answers) unsent.erase(a.uid);
    // Rows the server did not keep stay here; only a child gone from the class takes rows away.
    (void)reply;
  }
  void Merge(const sy::Pull& p) override {
    for (auto& c : p.roster) children[c.uid] = c;
    for (auto& g : p.gone) {
      children.erase(g);
      std::erase_if(results, [&](auto& kv) { return kv.second.child == g; });
      std::erase_if(answers, [&](auto& kv) { return kv.second.child == g; });
    }
    for (auto& r : p.results) results.emplace(r.uid, r);
    for (auto& a : p.answers) answers.emplace(a.uid, a);
  }
  int64_t Cursor() override { return cursor; }
  void SetCursor(int64_t c) override { cursor = c; }

  std::string AddChild(const std::string& name) {
    sy::Child c{Uid(), name, "", clock};
    children[c.uid] = c;
    unsent.insert(c.uid);
    return c.uid;
  }
  void Play(const std::string& child, const std::string& game, int answersRight, int answersWrong) {
    for (int i = 0; i < answersRight + answersWrong; ++i) {
      sy::Answer a;
      a.uid = Uid(), a.origin = device, a.child = child, a.game = game, a.type = "Animal";
      a.item = "Animal/" + std::to_string(i % 7), a.right = i < answersRight, a.ms = 900 + i, a.level = 1;
      a.playedAt = clock++;
      answers[a.uid] = a;
      unsent.insert(a.uid);
    }
    sy::Result r;
    r.uid = Uid(), r.origin = device, r.child = child, r.game = game, r.stars = answersWrong ? 2 : 3;
    r.wrong = answersWrong, r.level = 1, r.playedAt = clock++, r.day = "2026-12-24";
    results[r.uid] = r;
    unsent.insert(r.uid);
  }
  // What the learning model of a child is computed from: the child's answers, by uid.
  std::string ModelInput(const std::string& child) const {
    std::string s;
    for (auto& [u, a] : answers)
      if (a.child == child) s += u + (a.right ? "+" : "-") + a.item + ";";
    return s;
  }
  size_t RowsOf(const std::string& child) const {
    size_t n = 0;
    for (auto& [u, a] : answers) n += a.child == child;
    for (auto& [u, r] : results) n += r.child == child;
    return n;
  }
  sy::Outcome Sync(const sy::Transport& t) { return sy::SyncOnce(*this, t, token); }
  bool Join(const sy::Transport& t, const std::string& code) {
    sy::JoinReply r;
    sy::Outcome o = sy::JoinClass(t, {code, device, "tablet"}, r);
    token = r.token;
    return o.status == sy::Status::Done;
  }
};

class ClassServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    ASSERT_FALSE(Env("SPROUT_CLASS_PG").empty()) << "run through class_tests.sh";
    for (auto [login, cls] : {std::pair{"anna", "Sun"}, std::pair{"ben", "Moon"}}) {
      std::string cmd = "echo 'a-long-password' | " + Env("SPROUT_CLASS_BIN") + " teacher " + login + " --class " + cls + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    server = new ServerProcess;
    server->Start(FreePort());
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { Sql("DELETE FROM limits"); }


 public:
  static sy::Transport Net() { return sy::HttpTransport(server->url(), 5); }

 protected:
  static ServerProcess* server;
};
ServerProcess* ClassServer::server = nullptr;

// Two tablets, one child who plays on both: after a sync each tablet holds the same answers, so the
// child's learning model is the same wherever the child sits down. A child added on a tablet joins
// the roster and reaches the other tablet; the teacher's name stands.
TEST_F(ClassServer, ChildMovesBetweenTabletsAndTheModelFollows) {
  TeacherClient t(server->port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  int64_t cls = t.FirstClass();
  std::string mia = t.AddChild(cls, "Mia");
  std::string code = t.Code(cls);
  SimTablet a, b;
  ASSERT_TRUE(a.Join(Net(), code));
  ASSERT_TRUE(b.Join(Net(), code));
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);
  ASSERT_TRUE(a.children.count(mia) && b.children.count(mia));

  a.Play(mia, "FindGame", 8, 2);
  std::string leo = a.AddChild("Leo");
  a.Play(leo, "PairGame", 5, 0);
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(b.ModelInput(mia), a.ModelInput(mia));
  EXPECT_EQ(b.ModelInput(leo), a.ModelInput(leo));
  ASSERT_TRUE(b.children.count(leo));

  // Mia sits at the other tablet; then the first one catches up.
  b.Play(mia, "LinkGame", 3, 4);
  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(a.ModelInput(mia), b.ModelInput(mia));
  EXPECT_EQ(a.RowsOf(mia), 8u + 2 + 1 + 3 + 4 + 1);
  EXPECT_EQ(Count("SELECT count(*) FROM answers a JOIN children c ON c.id = a.child_id WHERE c.uid = '" + mia + "'"), 17);

  // The teacher renames Leo; both tablets show the teacher's name after their next sync, even the
  // one that made him.
  ASSERT_EQ(t.Call("POST", "/api/children/" + leo, {{"name", "Leonard"}}).status, 200);
  a.children[leo].name = "Leo (tablet)";
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(a.children[leo].name, "Leonard");
  EXPECT_EQ(b.children[leo].name, "Leonard");

  // The teacher's page sees both tablets' games.
  Reply page = t.Call("GET", "/api/classes/" + std::to_string(cls));
  ASSERT_EQ(page.status, 200);
  int games = 0;
  for (auto& c : page.body["children"])
    if (c["uid"] == mia) games = c["games"];
  EXPECT_EQ(games, 2);
}

// A tablet offline for a day keeps playing; back online, every row arrives once, even when a reply
// is lost and the same push goes again, and a tablet whose clock runs a day ahead keeps its times.
TEST_F(ClassServer, OfflineForADayThenBackNothingLostNothingDoubled) {
  TeacherClient t(server->port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  int64_t cls = t.FirstClass();
  std::string kid = t.AddChild(cls, "Zoe");
  SimTablet a, b;
  ASSERT_TRUE(a.Join(Net(), t.Code(cls)));
  ASSERT_TRUE(b.Join(Net(), t.Code(cls)));
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);

  sy::Transport offline = [](const sy::HttpCall&) { return sy::HttpReply{}; };
  a.clock += 86400;  // a day later, and the tablet's clock is wrong by another day
  for (int hour = 0; hour < 24; hour += 3) {
    a.Play(kid, "MazeGame", 3, 1);
    sy::Outcome o = a.Sync(offline);
    EXPECT_EQ(o.status, sy::Status::Offline);
    a.clock += 3 * 3600;
  }
  size_t made = a.RowsOf(kid);
  EXPECT_EQ(a.unsent.size(), made);

  // Back: the first push reaches the server but its reply is lost.
  sy::Transport net = Net();
  bool lose = true;
  sy::Transport flaky = [&](const sy::HttpCall& c) {
    sy::HttpReply r = net(c);
    if (c.path == "/api/push" && lose) {
      lose = false;
      return sy::HttpReply{};
    }
    return r;
  };
  EXPECT_EQ(a.Sync(flaky).status, sy::Status::Offline);
  EXPECT_EQ(a.unsent.size(), made);
  ASSERT_EQ(a.Sync(flaky).status, sy::Status::Done);
  EXPECT_TRUE(a.unsent.empty());
  std::string child = "(SELECT id FROM children WHERE uid = '" + kid + "')";
  EXPECT_EQ(Count("SELECT count(*) FROM answers WHERE child_id = " + child) +
                Count("SELECT count(*) FROM results WHERE child_id = " + child),
            (int64_t)made);
  // The tablet's own time stays on the rows; the server ordered them by receipt.
  EXPECT_EQ(Count("SELECT min(played_at) FROM answers WHERE child_id = " + child), 1798000000 + 86400);
  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(b.RowsOf(kid), made);
  EXPECT_EQ(b.ModelInput(kid), a.ModelInput(kid));

  // Backoff grows and stays bounded.
  EXPECT_LT(sy::Backoff(1, 0.5), sy::Backoff(4, 0.5));
  EXPECT_LE(sy::Backoff(50, 0.99), 1800.0);
}

// The server killed in the middle of a push, PostgreSQL restarted under a running server and
// while it is down: the tablet keeps its rows, the repeated push stores each exactly once.
TEST_F(ClassServer, KilledMidPushAndDatabaseRestarted) {
  ServerProcess s;
  s.Start(FreePort());
  TeacherClient t(s.port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  int64_t cls = t.FirstClass();
  std::string kid = t.AddChild(cls, "Ada");
  SimTablet a;
  ASSERT_TRUE(a.Join(sy::HttpTransport(s.url()), t.Code(cls)));
  for (int i = 0; i < 40; ++i) a.Play(kid, "TurnGame", 9, 3);  // 520 rows: two pushes
  std::string child = "(SELECT id FROM children WHERE uid = '" + kid + "')";

  // Half a push on the wire, then the server dies.
  {
    sy::Push p = a.Unsent(500);
    std::string body = sy::Encode(p);
    httplib::Client raw("127.0.0.1", s.port());
    std::thread sender([&] {
      httplib::Headers h = {{"Authorization", "Bearer " + a.token}};
      raw.set_read_timeout(2, 0);
      raw.Post("/api/push", h, body.size(), [&](size_t off, size_t len, httplib::DataSink& sink) {
        size_t half = body.size() / 2;
        if (off < half) return sink.write(body.data() + off, std::min(len, half - off));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server dies meanwhile
        return false;
      }, "application/json");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    s.Stop(SIGKILL);
    sender.join();
  }
  EXPECT_EQ(Count("SELECT count(*) FROM answers WHERE child_id = " + child), 0);
  EXPECT_EQ(a.Sync(sy::HttpTransport(s.url(), 2)).status, sy::Status::Offline);

  // PostgreSQL restarts; the server comes back; the push goes again, whole.
  Cluster("restart");
  s.Start(s.port());
  ASSERT_EQ(a.Sync(sy::HttpTransport(s.url())).status, sy::Status::Done);
  EXPECT_EQ(Count("SELECT count(*) FROM answers WHERE child_id = " + child), 480);
  EXPECT_EQ(Count("SELECT count(*) FROM results WHERE child_id = " + child), 40);

  // PostgreSQL restarts under the running server: its pooled connections are made again.
  a.Play(kid, "TurnGame", 2, 0);
  Cluster("restart");
  ASSERT_EQ(a.Sync(sy::HttpTransport(s.url())).status, sy::Status::Done);
  EXPECT_EQ(Count("SELECT count(*) FROM answers WHERE child_id = " + child), 482);

  // PostgreSQL down: the server says so (busy, try later), the tablet keeps its rows.
  a.Play(kid, "TurnGame", 1, 0);
  Cluster("stop");
  sy::Outcome down = a.Sync(sy::HttpTransport(s.url()));
  Cluster("start");
  EXPECT_EQ(down.status, sy::Status::Offline) << down.why;
  EXPECT_EQ(a.unsent.size(), 2u);
  ASSERT_EQ(a.Sync(sy::HttpTransport(s.url())).status, sy::Status::Done);
  EXPECT_EQ(Count("SELECT count(*) FROM answers WHERE child_id = " + child), 483);
  EXPECT_EQ(Count("SELECT count(*) FROM (SELECT uid FROM answers GROUP BY uid HAVING count(*) > 1) d"), 0);
}

// What a stranger, another class's tablet or a forged page can do: nothing.
TEST_F(ClassServer, TokensCodesCsrfAndBodies) {
  TeacherClient anna(server->port()), ben(server->port());
  ASSERT_EQ(anna.Login("anna", "a-long-password"), 200);
  ASSERT_EQ(ben.Login("ben", "a-long-password"), 200);
  // The session cookie cannot be read by scripts and stays on this site.
  EXPECT_NE(anna.setCookie().find("HttpOnly"), std::string::npos);
  EXPECT_NE(anna.setCookie().find("SameSite=Strict"), std::string::npos);
  int64_t sun = anna.FirstClass(), moon = ben.FirstClass();
  std::string kid = anna.AddChild(sun, "Robert'); DROP TABLE children;--");
  SimTablet mine, theirs;
  ASSERT_TRUE(mine.Join(Net(), anna.Code(sun)));
  ASSERT_TRUE(theirs.Join(Net(), ben.Code(moon)));
  mine.Play(kid, "FindGame", 2, 0);
  ASSERT_EQ(mine.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(mine.children[kid].name, "Robert'); DROP TABLE children;--");

  // Another class's tablet sees none of it and cannot write rows for a child not in its class.
  ASSERT_EQ(theirs.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(theirs.children.count(kid), 0u);
  EXPECT_EQ(theirs.RowsOf(kid), 0u);
  theirs.Play(kid, "FindGame", 1, 0);
  ASSERT_EQ(theirs.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(Count("SELECT count(*) FROM answers WHERE origin = '" + theirs.device + "'"), 0);
  // ... nor hijack the child by pushing it as its own.
  sy::Push steal;
  steal.children.push_back({kid, "Mine now", "", 0});
  sy::Transport net = Net();
  EXPECT_EQ(net({"POST", "/api/push", sy::Encode(steal), theirs.token}).status, 200);
  EXPECT_EQ(Count("SELECT count(*) FROM children WHERE uid = '" + kid + "' AND class_id = " + std::to_string(sun)), 1);

  // The other teacher cannot see, change, export or delete it.
  for (auto [method, path] : {std::pair{"GET", "/api/children/" + kid}, std::pair{"GET", "/api/children/" + kid + "/export"},
                              std::pair{"POST", "/api/children/" + kid}, std::pair{"DELETE", "/api/children/" + kid},
                              std::pair{"GET", "/api/classes/" + std::to_string(sun)},
                              std::pair{"POST", "/api/classes/" + std::to_string(sun) + "/codes"}})
    EXPECT_EQ(ben.Call(method, path, {{"name", "x"}}).status, 404) << method << " " << path;
  EXPECT_EQ(ben.Call("POST", "/api/children/" + kid, {{"class", moon}}).status, 404);
  EXPECT_EQ(anna.Call("POST", "/api/children/" + kid, {{"class", moon}}).status, 404);  // not her class

  // A tablet without a token, or with a wrong one.
  struct Case {
    const char* what;
    sy::HttpCall call;
    int status;
  };
  std::string wrong(64, 'a');
  Case cases[] = {
      {"no token", {"GET", "/api/pull?since=0", "", ""}, 401},
      {"wrong token", {"GET", "/api/pull?since=0", "", wrong}, 401},
      {"wrong token push", {"POST", "/api/push", sy::Encode(sy::Push{}), wrong}, 401},
      {"cursor with SQL", {"GET", "/api/pull?since=1'--", "", mine.token}, 400},
      {"cursor negative", {"GET", "/api/pull?since=-1", "", mine.token}, 400},
      {"push not JSON", {"POST", "/api/push", "{\"results\": [", mine.token}, 400},
      {"push nested deep", {"POST", "/api/push", std::string(5000, '[') + std::string(5000, ']'), mine.token}, 400},
      {"uid with SQL", {"POST", "/api/push", R"({"results":[{"uid":"x' OR '1'='1","child":"a","game":"g","played_at":1798000000}]})", mine.token}, 400},
      {"oversized body", {"POST", "/api/push", std::string(sy::kMaxBody + 10, ' '), mine.token}, 413},
  };
  for (const Case& c : cases) EXPECT_EQ(net(c.call).status, c.status) << c.what;
  EXPECT_EQ(Count("SELECT count(*) FROM children WHERE uid = '" + kid + "'"), 1);  // the table survived every name above

  // Codes: an expired one and a made-up one are refused alike.
  std::string old = anna.Code(sun);
  Sql("UPDATE join_codes SET expires_at = now() - interval '1 second'");
  SimTablet late;
  EXPECT_FALSE(late.Join(Net(), old));
  EXPECT_FALSE(late.Join(Net(), "ZZZZ-ZZZZ"));
  EXPECT_TRUE(late.Join(Net(), anna.Code(sun)));
  EXPECT_EQ(Count("SELECT count(*) FROM devices WHERE token_hash = '" + sprout::server::HashForLookup(late.token) + "'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM devices WHERE encode(token_hash, 'hex') = '" + late.token + "'"), 0);

  // A page on another site can send the cookie-less request but not the CSRF header.
  EXPECT_EQ(anna.Call("POST", "/api/classes/" + std::to_string(sun) + "/children", {{"name", "Eve"}}, false).status, 403);
  EXPECT_EQ(anna.Call("DELETE", "/api/children/" + kid, {}, false).status, 403);
  EXPECT_EQ(anna.Call("POST", "/api/classes/" + std::to_string(sun) + "/children", {{"name", std::string(200, 'x')}}).status, 400);
  EXPECT_EQ(anna.Call("POST", "/api/classes/" + std::to_string(sun) + "/children", {{"name", "Pic"}, {"picture", "../../etc/passwd"}}).status, 400);
  httplib::Client raw("127.0.0.1", server->port());
  auto pic = raw.Get("/pictures/cards/../../../etc/passwd.png");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->status, 404);

  // CORS answers only the configured page's origin (none here).
  auto cors = raw.Get("/api/pull?since=0", {{"Origin", "https://evil.example"}, {"Authorization", "Bearer " + mine.token}});
  ASSERT_TRUE(cors);
  EXPECT_FALSE(cors->has_header("Access-Control-Allow-Origin"));

  // Login and join are rate-limited per address.
  TeacherClient guess(server->port());
  int last = 0;
  for (int i = 0; i < 7; ++i) last = guess.Login("anna", "wrong-password");
  EXPECT_EQ(last, 429);
  SimTablet spam;
  bool limited = false;
  for (int i = 0; i < 10 && !limited; ++i) {
    sy::JoinReply r;
    limited = sy::JoinClass(Net(), {"AAAA-AAAA", spam.device, ""}, r).status == sy::Status::Offline;
  }
  EXPECT_TRUE(limited);
}

// Deleting a child deletes its rows on the server and, at their next sync, on every tablet; an old
// tablet's late push cannot bring the child back. The export holds everything before that.
TEST_F(ClassServer, DeletedChildIsGoneEverywhere) {
  TeacherClient t(server->port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  int64_t cls = t.FirstClass();
  std::string kid = t.AddChild(cls, "Sam"), other = t.AddChild(cls, "Ivy");
  SimTablet a, b;
  std::string code = t.Code(cls);
  ASSERT_TRUE(a.Join(Net(), code));
  ASSERT_TRUE(b.Join(Net(), code));
  a.Play(kid, "ColorGame", 4, 1);
  a.Play(other, "ColorGame", 2, 0);
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(b.RowsOf(kid), 6u);

  Reply exp = t.Call("GET", "/api/children/" + kid + "/export");
  ASSERT_EQ(exp.status, 200);
  EXPECT_EQ(exp.body["answers"].size(), 5u);
  EXPECT_EQ(exp.body["results"].size(), 1u);
  EXPECT_EQ(exp.body["child"]["name"], "Sam");

  b.Play(kid, "ColorGame", 1, 0);  // played on b while the teacher deletes
  ASSERT_EQ(t.Call("DELETE", "/api/children/" + kid).status, 200);
  std::string gone = "'" + kid + "'";
  EXPECT_EQ(Count("SELECT count(*) FROM children WHERE uid = " + gone), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM answers WHERE origin = '" + a.device + "' AND child_id NOT IN (SELECT id FROM children)"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM answers a JOIN children c ON c.id = a.child_id WHERE c.uid = '" + other + "'"), 2);

  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  for (SimTablet* s : {&a, &b}) {
    EXPECT_EQ(s->children.count(kid), 0u);
    EXPECT_EQ(s->RowsOf(kid), 0u);
    EXPECT_EQ(s->RowsOf(other), 3u);
  }
  EXPECT_EQ(Count("SELECT count(*) FROM children WHERE uid = " + gone), 0);
  EXPECT_EQ(t.Call("GET", "/api/children/" + kid + "/export").status, 404);
}

// A child moved to another class of the same teacher takes the record along: the new class's
// tablets get every row, the old class's tablets drop the child.
TEST_F(ClassServer, ChildMovedToAnotherClass) {
  TeacherClient t(server->port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  int64_t sun = t.FirstClass();
  Reply made = t.Call("POST", "/api/classes", {{"name", "Stars"}});
  ASSERT_EQ(made.status, 200);
  int64_t stars = made.body["id"];
  std::string kid = t.AddChild(sun, "Noa");
  SimTablet old, fresh;
  ASSERT_TRUE(old.Join(Net(), t.Code(sun)));
  ASSERT_TRUE(fresh.Join(Net(), t.Code(stars)));
  old.Play(kid, "ReadGame", 3, 0);
  ASSERT_EQ(old.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(fresh.Sync(Net()).status, sy::Status::Done);
  std::string record = old.ModelInput(kid);
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(fresh.RowsOf(kid), 0u);
  ASSERT_EQ(t.Call("POST", "/api/children/" + kid, {{"class", stars}}).status, 200);
  ASSERT_EQ(fresh.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(old.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(fresh.RowsOf(kid), 4u);
  EXPECT_EQ(fresh.ModelInput(kid), record);
  EXPECT_TRUE(fresh.children.count(kid));
  EXPECT_EQ(old.children.count(kid), 0u);
  EXPECT_EQ(old.RowsOf(kid), 0u);
  EXPECT_EQ(Count("SELECT count(*) FROM answers a JOIN children c ON c.id = a.child_id WHERE c.uid = '" + kid + "'"), 3);
}

// The same with the tablets' real results files: rows made through the store's outbox reach the
// other tablet's file, where the store reads them as its own; a deleted child leaves both files.
TEST_F(ClassServer, RealResultFilesFollowTheChild) {
  TeacherClient t(server->port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  Reply made = t.Call("POST", "/api/classes", {{"name", "Dolphins"}});
  ASSERT_EQ(made.status, 200);
  int64_t cls = made.body["id"];
  std::string mia = t.AddChild(cls, "Mia");
  std::string code = t.Code(cls);
  std::string dir = Env("SPROUT_CLASS_WORK") + "/tablets-" + Uid();
  struct Side {
    sprout::RecordStore store;
    std::unique_ptr<sy::StoreTablet> sync;
    std::string token;
    int64_t Local(const std::string& uid) {
      for (auto& c : store.Children())
        if (c.uid == uid) return c.id;
      return 0;
    }
    std::set<std::string> AnswerUids(const std::string& uid) {
      std::set<std::string> s;
      if (int64_t id = Local(uid))
        for (auto& a : store.Answers(id)) s.insert(a.uid + (a.right ? "+" : "-") + a.item);
      return s;
    }
  } a, b;
  for (auto [side, name] : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
    std::string path = dir + "/" + name;
    ASSERT_EQ(std::system(("mkdir -p " + path).c_str()), 0);
    ASSERT_TRUE(side->store.Open(path + "/results.db"));
    side->sync = std::make_unique<sy::StoreTablet>(path + "/results.db", side->store.device());
    ASSERT_TRUE(side->sync->ok()) << side->sync->why();
    sy::JoinReply r;
    ASSERT_EQ(sy::JoinClass(Net(), {code, side->store.device(), name}, r).status, sy::Status::Done);
    side->token = r.token;
    ASSERT_EQ(sy::SyncOnce(*side->sync, Net(), side->token).status, sy::Status::Done);
    ASSERT_NE(side->Local(mia), 0) << "the roster reached tablet " << name;
  }
  // The child that a first start makes silently has not played: it stays on its tablet.
  EXPECT_EQ(Count("SELECT count(*) FROM children WHERE class_id = " + std::to_string(cls)), 1);
  for (Side* s : {&a, &b}) {
    ASSERT_TRUE(s->store.SetCurrentChild(s->Local(mia)));
    for (int i = 0; i < 6; ++i) s->store.RecordAnswer({"FindGame", "Animal", "Animal/" + std::to_string(i), i % 2 == 0, 700, 1, false});
    sprout::GameResult g;
    g.game = "FindGame", g.stars = 2, g.level = 1;
    EXPECT_FALSE(s->store.Record(g).empty());
    ASSERT_TRUE(s->store.Flush(5));
    ASSERT_EQ(sy::SyncOnce(*s->sync, Net(), s->token).status, sy::Status::Done);
  }
  ASSERT_EQ(sy::SyncOnce(*a.sync, Net(), a.token).status, sy::Status::Done);
  EXPECT_EQ(a.AnswerUids(mia).size(), 12u);
  EXPECT_EQ(a.AnswerUids(mia), b.AnswerUids(mia));
  EXPECT_EQ(a.store.Rows(a.Local(mia)).size(), 2u);
  // Pushing again sends nothing: every row is marked as the server's.
  EXPECT_TRUE(a.sync->Unsent(100).empty());

  ASSERT_EQ(t.Call("DELETE", "/api/children/" + mia).status, 200);
  for (Side* s : {&a, &b}) {
    int64_t local = s->Local(mia);
    ASSERT_EQ(sy::SyncOnce(*s->sync, Net(), s->token).status, sy::Status::Done);
    EXPECT_EQ(s->Local(mia), 0);
    EXPECT_TRUE(s->store.Answers(local).empty());
    EXPECT_TRUE(s->store.Rows(local).empty());
  }
  a.store.Close();
  b.store.Close();
}

// Two processes start on one empty database at once: each migration runs once.
TEST_F(ClassServer, MigrationsOnceWithTwoProcesses) {
  Sql("DROP DATABASE IF EXISTS twostarts");
  Sql("CREATE DATABASE twostarts");
  std::string url = Env("SPROUT_CLASS_PG");
  url.replace(url.find("/sprout?"), 8, "/twostarts?");
  std::string cmd = "SPROUT_CLASS_PG='" + url + "' " + Env("SPROUT_CLASS_BIN") + " migrate >/dev/null 2>&1";
  std::thread one([&] { EXPECT_EQ(std::system(cmd.c_str()), 0); });
  std::thread two([&] { EXPECT_EQ(std::system(cmd.c_str()), 0); });
  one.join();
  two.join();
  PGconn* c = PQconnectdb(url.c_str());
  PGresult* r = PQexec(c, "SELECT count(*), count(DISTINCT version), max(version) FROM schema_migrations");
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
  EXPECT_STREQ(PQgetvalue(r, 0, 0), PQgetvalue(r, 0, 2));
  EXPECT_STREQ(PQgetvalue(r, 0, 1), PQgetvalue(r, 0, 2));
  EXPECT_GE(std::atoi(PQgetvalue(r, 0, 0)), 1);
  PQclear(r);
  PQfinish(c);
  Sql("DROP DATABASE twostarts");
}

}  // namespace

namespace {

// A tablet's real results file joined to a class.
struct FileTablet {
  sprout::RecordStore store;
  std::unique_ptr<sy::StoreTablet> sync;
  std::string token;
  void Open(const std::string& dir, const std::string& code) {
    ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
    ASSERT_TRUE(store.Open(dir + "/results.db"));
    sync = std::make_unique<sy::StoreTablet>(dir + "/results.db", store.device());
    ASSERT_TRUE(sync->ok()) << sync->why();
    sy::JoinReply r;
    ASSERT_EQ(sy::JoinClass(ClassServer::Net(), {code, store.device(), "tablet"}, r).status, sy::Status::Done);
    token = r.token;
  }
  sy::Outcome Sync(const sy::Transport& t) { return sy::SyncOnce(*sync, t, token); }
  int64_t Local(const std::string& uid) {
    for (auto& c : store.Children())
      if (c.uid == uid) return c.id;
    return 0;
  }
  // The child plays a round of `n` answers and its result, written to the file.
  void Play(const std::string& uid, int n) {
    ASSERT_TRUE(store.SetCurrentChild(Local(uid)));
    for (int i = 0; i < n; ++i) store.RecordAnswer({"FindGame", "Animal", "Animal/" + std::to_string(i), true, 700, 1, false});
    sprout::GameResult g;
    g.game = "FindGame", g.stars = 3, g.level = 1;
    ASSERT_FALSE(store.Record(g).empty());
    ASSERT_TRUE(store.Flush(5));
  }
  size_t FileRows(int64_t local) {
    return store.Answers(local).size() + store.Rows(local).size();
  }
};

}  // namespace

// The teacher moves a child to another class while the child plays on the old class's tablet:
// the round is not lost. Rows played before the tablet hears of the move reach the child's new
// class, and so do rows made while the very sync that brings the move is under way; the old
// tablet then lets go of them.
TEST_F(ClassServer, AGamePlayedWhileTheChildMovesIsKept) {
  TeacherClient t(server->port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  int64_t sun = t.FirstClass();
  Reply made = t.Call("POST", "/api/classes", {{"name", "Owls"}});
  ASSERT_EQ(made.status, 200);
  int64_t owls = made.body["id"];
  std::string ida = t.AddChild(sun, "Ida"), max = t.AddChild(sun, "Max");
  std::string dir = Env("SPROUT_CLASS_WORK") + "/moving-" + Uid();
  FileTablet old, fresh;
  old.Open(dir + "/old", t.Code(sun));
  fresh.Open(dir + "/fresh", t.Code(owls));
  ASSERT_EQ(old.Sync(Net()).status, sy::Status::Done);
  ASSERT_NE(old.Local(ida), 0);
  auto onServer = [&](const std::string& kid) {
    return Count("SELECT count(*) FROM answers a JOIN children c ON c.id = a.child_id WHERE c.uid = '" + kid + "'") +
           Count("SELECT count(*) FROM results a JOIN children c ON c.id = a.child_id WHERE c.uid = '" + kid + "'");
  };

  // Ida's round is in the file, not yet pushed, when the teacher moves her.
  old.Play(ida, 4);
  ASSERT_EQ(t.Call("POST", "/api/children/" + ida, {{"class", owls}}).status, 200);
  ASSERT_EQ(old.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(onServer(ida), 5) << "the round pushed after the move";
  EXPECT_EQ(Count("SELECT count(*) FROM answers a JOIN children c ON c.id = a.child_id WHERE c.uid = '" + ida +
                  "' AND a.class_id = " + std::to_string(owls)),
            4);
  ASSERT_EQ(fresh.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(fresh.FileRows(fresh.Local(ida)), 5u) << "the new class's tablet has the round";
  EXPECT_EQ(old.Local(ida), 0);

  // Max is moved; his next round ends while the old tablet's sync is between its push and its pull.
  ASSERT_EQ(old.Sync(Net()).status, sy::Status::Done);
  int64_t maxHere = old.Local(max);
  ASSERT_NE(maxHere, 0);
  ASSERT_EQ(t.Call("POST", "/api/children/" + max, {{"class", owls}}).status, 200);
  bool played = false;
  sy::Transport net = Net();
  sy::Transport midway = [&](const sy::HttpCall& call) {
    if (call.method == "GET" && !played) {
      played = true;
      old.Play(max, 3);
    }
    return net(call);
  };
  ASSERT_EQ(old.Sync(midway).status, sy::Status::Done);
  ASSERT_TRUE(played);
  EXPECT_EQ(old.Local(max), 0) << "the old tablet shows Max no more";
  ASSERT_EQ(old.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(onServer(max), 4) << "the round made during the sync reached the server";
  EXPECT_EQ(old.FileRows(maxHere), 0u) << "sent, the old tablet lets go of it";
  EXPECT_TRUE(old.sync->Unsent(100).empty());
  ASSERT_EQ(fresh.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(fresh.FileRows(fresh.Local(max)), 4u);

  // A child deleted (not moved) keeps nothing anywhere, even a round played meanwhile.
  std::string zed = t.AddChild(owls, "Zed");
  ASSERT_EQ(fresh.Sync(Net()).status, sy::Status::Done);
  int64_t zedHere = fresh.Local(zed);
  fresh.Play(zed, 2);
  ASSERT_EQ(t.Call("DELETE", "/api/children/" + zed).status, 200);
  ASSERT_EQ(fresh.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(fresh.Sync(Net()).status, sy::Status::Done);
  EXPECT_EQ(onServer(zed), 0);
  EXPECT_EQ(fresh.FileRows(zedHere), 0u);
  EXPECT_TRUE(fresh.sync->Unsent(100).empty());
  old.store.Close();
  fresh.store.Close();
}

// What the teacher's page calls known is what the parents' corner calls known: the same learning
// model over the same answers, on the tablet that played, on another tablet of the class, and on
// the server. The answers span months, so some items were known once and are forgotten now.
TEST_F(ClassServer, TheTeacherAndTheCornerKnowTheSameItems) {
  TeacherClient t(server->port());
  ASSERT_EQ(t.Login("anna", "a-long-password"), 200);
  Reply made = t.Call("POST", "/api/classes", {{"name", "Larks"}});
  ASSERT_EQ(made.status, 200);
  int64_t cls = made.body["id"];
  std::string kid = t.AddChild(cls, "Eva");
  std::string dir = Env("SPROUT_CLASS_WORK") + "/known-" + Uid();
  FileTablet a, b;
  a.Open(dir + "/a", t.Code(cls));
  b.Open(dir + "/b", t.Code(cls));
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  ASSERT_TRUE(a.store.SetCurrentChild(a.Local(kid)));
  const int64_t now = (int64_t)std::time(nullptr), day = 86400;
  struct Step {
    const char* item;
    int64_t daysAgo;
    bool right, hint;
  } steps[] = {
      {"Animal/0", 9, true, false}, {"Animal/0", 5, true, false}, {"Animal/0", 1, true, false},  // known
      {"Animal/1", 6, true, false}, {"Animal/1", 3, true, false}, {"Animal/1", 1, false, false},  // missed last
      {"Animal/2", 2, true, false},                                                                // once may be a guess
      {"Animal/3", 300, true, false}, {"Animal/3", 290, true, false},                              // forgotten by now
      {"Animal/4", 4, true, true}, {"Animal/4", 2, true, true},                                    // only with hints
      {"Animal/5", 8, false, false}, {"Animal/5", 4, true, false}, {"Animal/5", 1, true, false},  // learnt
  };
  for (const Step& st : steps) {
    a.store.SetClock([&] { return now - st.daysAgo * day; });
    a.store.RecordAnswer({"FindGame", "Animal", st.item, st.right, 900, 1, st.hint});
  }
  ASSERT_TRUE(a.store.Flush(5));
  ASSERT_EQ(a.Sync(Net()).status, sy::Status::Done);
  ASSERT_EQ(b.Sync(Net()).status, sy::Status::Done);

  // The corner's model: every answer of the device into the child's model, known at this moment.
  auto corner = [&](FileTablet& s) {
    std::vector<sprout::learn::Answer> all;
    int64_t id = s.Local(kid);
    for (const auto& r : s.store.Answers(id)) {
      sprout::learn::Answer x;
      x.child = r.child, x.game = r.game, x.type = r.type, x.item = r.item, x.right = r.right;
      x.ms = r.ms, x.level = r.level, x.hint = r.hint, x.playedAt = r.playedAt;
      all.push_back(x);
    }
    sprout::learn::Model m = sprout::learn::Rebuild(all, id);
    std::set<std::string> known;
    for (const auto& [key, memory] : m.items)
      if (sprout::learn::IsKnown(memory, (int64_t)std::time(nullptr), m.memory)) known.insert(key.substr(key.find('\x1f') + 1));
    return known;
  };
  Reply page = t.Call("GET", "/api/children/" + kid);
  ASSERT_EQ(page.status, 200);
  std::set<std::string> teacher;
  for (auto& k : page.body["known"]) teacher.insert(k["item"].get<std::string>());
  std::set<std::string> here = corner(a), there = corner(b);
  EXPECT_EQ(teacher, here);
  EXPECT_EQ(there, here);
  EXPECT_TRUE(teacher.count("Animal/0"));
  EXPECT_FALSE(teacher.count("Animal/1"));
  EXPECT_FALSE(teacher.count("Animal/3"));
  EXPECT_GT(teacher.size(), 0u);
  EXPECT_LT(teacher.size(), 6u);
  a.store.Close();
  b.store.Close();
}
