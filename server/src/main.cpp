// sprout-class: the class server. Commands:
//   sprout-class serve   [--pg URL] [--host 127.0.0.1] [--port 8090] [--page DIR] [--content DIR]
//                        [--origin URL] [--trust-proxy] [--dev-http] [--threads N] ...
//   sprout-class migrate [--pg URL]
//   sprout-class teacher LOGIN [--class NAME] [--pg URL]   (password on stdin, or one is made)
// The database address comes from --pg, else SPROUT_CLASS_PG, else libpq's own PG* variables.
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "Pg.h"
#include "Server.h"

using namespace sprout::server;

namespace {

void Log(const std::string& line) {
  char when[32];
  std::time_t t = std::time(nullptr);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
  std::fprintf(stderr, "%s sprout-class: %s\n", when, line.c_str());
}

int Usage() {
  std::fprintf(stderr,
               "usage: sprout-class serve|migrate [--pg URL] [options]\n"
               "       sprout-class teacher LOGIN [--class NAME] [--pg URL]\n");
  return 2;
}

// The library listens with a backlog of 5: a class's tablets coming back at once would overflow it
// and wait a second for the kernel's SYN retry. Listening again on the same socket widens it.
void WidenBacklog(int port) {
  for (int fd = 0; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t n = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &n) != 0 || !listening) continue;
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, (sockaddr*)&a, &len) != 0) continue;
    int p = a.ss_family == AF_INET ? ntohs(((sockaddr_in*)&a)->sin_port)
            : a.ss_family == AF_INET6 ? ntohs(((sockaddr_in6*)&a)->sin6_port) : -1;
    if (p == port) listen(fd, 1024);
  }
}

bool Loopback(const std::string& host) { return host == "127.0.0.1" || host == "::1" || host == "localhost"; }

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) {
    Log("libsodium could not start");
    return 1;
  }
  if (argc < 2) return Usage();
  std::string command = argv[1];
  Config c;
#ifdef SPROUT_CLASS_PAGE_DIR
  c.pageDir = SPROUT_CLASS_PAGE_DIR;
#endif
#ifdef SPROUT_CLASS_CONTENT_DIR
  c.contentDir = SPROUT_CLASS_CONTENT_DIR;
#endif
  std::string pg = std::getenv("SPROUT_CLASS_PG") ? std::getenv("SPROUT_CLASS_PG") : "";
  std::string login, className = "Class 1";
  bool devHttp = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        Log(a + " needs a value");
        std::exit(2);
      }
      return argv[++i];
    };
    auto number = [&]() {
      std::string v = next();
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n <= 0 || n > 1000000) {
        Log(a + " needs a positive number");
        std::exit(2);
      }
      return (int)n;
    };
    if (a == "--pg") pg = next();
    else if (a == "--host") c.host = next();
    else if (a == "--port") c.port = number();
    else if (a == "--page") c.pageDir = next();
    else if (a == "--content") c.contentDir = next();
    else if (a == "--origin") c.allowOrigin = next();
    else if (a == "--trust-proxy") c.trustProxy = true;
    else if (a == "--dev-http") devHttp = true;
    else if (a == "--threads") c.threads = number();
    else if (a == "--code-minutes") c.codeMinutes = number();
    else if (a == "--login-limit") c.loginLimit = number();
    else if (a == "--join-limit") c.joinLimit = number();
    else if (a == "--limit-window") c.limitWindowSeconds = number();
    else if (a == "--class") className = next();
    else if (command == "teacher" && login.empty() && a[0] != '-') login = a;
    else return Usage();
  }
  if (devHttp) {
    // Plain-http cookies are for a developer's own machine only: a browser elsewhere on the
    // network would send the session in the clear.
    if (!Loopback(c.host)) {
      Log("--dev-http only serves on 127.0.0.1; put nginx with TLS in front for the network");
      return 2;
    }
    c.secureCookies = false;
  }

  Pool pool(pg, c.threads);
  try {
    PGconn* conn = pool.Connect();
    Migrate(conn, Log);
    if (command == "teacher") {
      if (login.empty()) return Usage();
      std::string password;
      bool made = false;
      if (!std::getline(std::cin, password) || password.empty()) {
        password = RandomHex(9);
        made = true;
      }
      if (password.size() < 8) {
        Log("a teacher's password needs 8 characters or more");
        PQfinish(conn);
        return 2;
      }
      Db db(conn);
      db.Begin();
      Rows t = db.Exec("INSERT INTO teachers(login, pw_hash) VALUES ($1, $2) ON CONFLICT (login) DO UPDATE SET"
                       " pw_hash = EXCLUDED.pw_hash RETURNING id",
                       {login, HashPassword(password)});
      std::string id = t.Text(0, 0);
      if (db.Exec("SELECT 1 FROM classes WHERE teacher_id = $1", {id}).empty())
        db.Exec("INSERT INTO classes(teacher_id, name) VALUES ($1, $2)", {id, className});
      // A new password ends every session of the old one.
      db.Exec("DELETE FROM sessions WHERE teacher_id = $1", {id});
      db.Commit();
      PQfinish(conn);
      if (made) std::printf("teacher %s, password %s\n", login.c_str(), password.c_str());
      else std::printf("teacher %s, password set\n", login.c_str());
      return 0;
    }
    PQfinish(conn);
  } catch (const DbError& e) {
    Log(e.what());
    return 1;
  }
  if (command == "migrate") return 0;
  if (command != "serve") return Usage();

  // SIGTERM and SIGINT stop the server between requests: a request in flight finishes or rolls back.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);

  httplib::Server http;
  int threads = c.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http.set_read_timeout(10, 0);
  http.set_write_timeout(10, 0);
  http.set_keep_alive_max_count(1000);
  Routes(http, pool, c, Log);
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stop, &sig);
    http.stop();
  });
  waiter.detach();
  if (!http.bind_to_port(c.host.c_str(), c.port)) {
    Log("cannot listen on " + c.host + ":" + std::to_string(c.port));
    return 1;
  }
  WidenBacklog(c.port);
  Log("serving on http://" + c.host + ":" + std::to_string(c.port) + (c.secureCookies ? "" : " (plain-http loopback cookies)"));
  http.listen_after_bind();
  Log("stopped");
  return 0;
}
