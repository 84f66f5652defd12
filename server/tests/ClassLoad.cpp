// Load on the class server: N simulated tablets, each pushing its rows in bursts and pulling after
// each burst, through the real protocol and transport; the server restarted once half-way.
//   class_load --tablets N --rows R --bursts B --workers W --server-pid-file F --restart CMD
// Prints rows a second, latency, server CPU and memory, database bytes a row and the last line
// "tablets N, rows M, lost L, doubled D, p99 P ms".
#include <httplib.h>
#include <signal.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "Pg.h"
#include "Server.h"
#include "sync/HttpTransport.h"
#include "sync/Protocol.h"

using namespace sprout::server;
namespace sy = sprout::sync;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  int tablets = 1000, rows = 100, bursts = 4, workers = 48, tabletsPerClass = 6, childrenPerClass = 20;
  std::string server = "http://127.0.0.1:8090", pidFile, restart;
};

// Trailing newlines and spaces are cut, so a pid file reads as a bare number. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const std::string& p) {
  std::ifstream in(p);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// utime + stime in seconds, and the peak resident size in MB, of a process.
std::pair<double, double> CpuAndPeak(int pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  double cpu = 0, peak = 0;
  // The process name stands in parentheses and may itself hold spaces or a ')', so the fields are
  // split only after the last one.
  size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream in(stat.substr(close + 2));
    std::string f;
    std::vector<std::string> fields;
    while (in >> f) fields.push_back(f);
    // The list starts at the third field of stat, the state, so utime (field 14) is at index 11
    // and stime at 12. Both are in clock ticks: 250 + 50 ticks at 100 a second make 3 seconds.
    if (fields.size() > 13) cpu = (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
  }
  std::ifstream st("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(st, line))
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
  return {cpu, peak};
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Options are read as name and value pairs. An unknown name is skipped with its value, and a
  // last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--tablets") o.tablets = std::stoi(v);
    else if (a == "--rows") o.rows = std::stoi(v);
    else if (a == "--bursts") o.bursts = std::stoi(v);
    else if (a == "--workers") o.workers = std::stoi(v);
    else if (a == "--server") o.server = v;
    else if (a == "--server-pid-file") o.pidFile = v;
    else if (a == "--restart") o.restart = v;
  }
  // RandomHex and the hashing below draw on libsodium, which has to be started first.
  if (sodium_init() < 0) return 1;
  const char* pgUrl = std::getenv("SPROUT_CLASS_PG");
  Pool pool(pgUrl ? pgUrl : "", 2);

  // A teacher, the classes, their children and one code each, straight into the database.
  int classes = (o.tablets + o.tabletsPerClass - 1) / o.tabletsPerClass;
  std::vector<std::string> codes(classes);
  std::vector<std::vector<std::string>> kids(classes);
  pool.Tx([&](Db& db) {
    std::string t = db.Exec("INSERT INTO teachers(login, pw_hash) VALUES ('load-' || $1, 'x') RETURNING id", {RandomHex(4)}).Text(0, 0);
    for (int c = 0; c < classes; ++c) {
      std::string id = db.Exec("INSERT INTO classes(teacher_id, name) VALUES ($1, $2) RETURNING id", {t, "Load " + std::to_string(c)}).Text(0, 0);
      codes[c] = NewJoinCode();
      // The database gets only the hash; the plain code stays in codes for the tablets to join
      // with.
      db.Exec("INSERT INTO join_codes(code_hash, class_id, expires_at) VALUES ($1, $2, now() + interval '1 hour')", {HashForLookup(codes[c]), id});
      for (int k = 0; k < o.childrenPerClass; ++k) {
        kids[c].push_back(RandomHex(16));
        db.Exec("INSERT INTO children(uid, class_id, name) VALUES ($1, $2, $3)", {kids[c].back(), id, "Child " + std::to_string(k)});
      }
    }
  });
  // Measured after the set-up rows are in, so they are not charged to the pushed rows.
  int64_t sizeBefore = pool.Tx([](Db& db) { return db.Exec("SELECT pg_database_size(current_database())").Int(0, 0); });

  struct Tablet {
    // The initializer runs for each element of the vector, so every tablet has its own random
    // device id.
    std::string device = RandomHex(16), token;
    int cls = 0;
    int64_t cursor = 0;
    std::vector<std::string> uids;
  };
  std::vector<Tablet> tablets(o.tablets);
  // Tablets fill the classes in order: 0 to 5 go to class 0, 6 to 11 to class 1.
  for (int i = 0; i < o.tablets; ++i) tablets[i].cls = i / o.tabletsPerClass;

  std::mutex m;
  std::vector<double> latencies;
  std::atomic<int64_t> pushed{0}, failures{0};
  std::atomic<bool> restarted{false};
  // Widened before multiplying, so a large run does not overflow int.
  int64_t total = (int64_t)o.tablets * o.rows;

  // One request with retries: backoff from 50 ms, doubling to 2 s. Only answered requests count
  // for latency; a request the restart cut off is tried again, as a tablet would.
  auto call = [&](const sy::HttpCall& c) {
    // Only status 200 leaves this loop; there is no limit on attempts. Each attempt is timed on
    // its own, so the waits between them stay out of the latencies.
    for (int attempt = 0;; ++attempt) {
      sy::Transport t = sy::HttpTransport(o.server, 10);
      auto start = Clock::now();
      sy::HttpReply r = t(c);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (r.status == 200) {
        std::lock_guard<std::mutex> g(m);
        latencies.push_back(ms);
        return r;
      }
      ++failures;
      // The waits run 50, 100, 200, 400, 800, 1600 and then 2000 ms. Capping the shift at 6 keeps
      // it in range however long the server is away.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(2000, 50 << std::min(attempt, 6))));
    }
  };

  auto began = Clock::now();
  std::vector<std::thread> workers;
  for (int w = 0; w < o.workers; ++w) {
    workers.emplace_back([&, w] {
      // Worker w takes tablets w, w + workers, w + 2 * workers and so on. No two threads share a
      // tablet, so its token, cursor and uids need no lock.
      for (int i = w; i < o.tablets; i += o.workers) {
        Tablet& tb = tablets[i];
        sy::JoinReply jr;
        sy::HttpReply r = call({"POST", "/api/join", sy::Encode(sy::Join{codes[tb.cls], tb.device, "load"}), ""});
        std::string why;
        // Without a token the tablet could neither push nor pull, so an unreadable join reply ends
        // the whole run.
        if (!sy::ParseJoinReply(r.body, jr, why)) std::abort();
        tb.token = jr.token;
      }
      for (int b = 0; b < o.bursts; ++b) {
        for (int i = w; i < o.tablets; i += o.workers) {
          Tablet& tb = tablets[i];
          sy::Push p;
          // The remainder goes to the first bursts: 10 rows in 4 bursts are 3, 3, 2 and 2. The sum
          // is exactly o.rows, which lets pushed reach total.
          int n = o.rows / o.bursts + (b < o.rows % o.bursts ? 1 : 0);
          for (int k = 0; k < n; ++k) {
            // Spreads the rows over the children of the tablet's class: tablet 1, burst 2, row 3
            // gives 7 + 6 + 3 = 16, child 16 of 20.
            const std::string& kid = kids[tb.cls][(i * 7 + b * 3 + k) % o.childrenPerClass];
            // Every tenth row of a burst is a result and the others are answers, so 25 rows hold 2
            // results and 23 answers.
            if (k % 10 == 9) {
              sy::Result x;
              x.uid = RandomHex(16), x.origin = tb.device, x.child = kid, x.game = "FindGame", x.stars = 3;
              x.playedAt = 1798000000 + b * 600 + k, x.day = "2026-12-24";
              p.results.push_back(x);
              tb.uids.push_back(x.uid);
            } else {
              sy::Answer x;
              x.uid = RandomHex(16), x.origin = tb.device, x.child = kid, x.game = "FindGame", x.type = "Animal";
              x.item = "Animal/" + std::to_string(k % 12), x.right = k % 3 != 0, x.ms = 800 + k, x.level = 1;
              x.playedAt = 1798000000 + b * 600 + k;
              p.answers.push_back(x);
              tb.uids.push_back(x.uid);
            }
          }
          // The body is encoded once, so a retry sends the same uids. If the server stored the
          // rows but its reply was cut off, the repeat must not store them again; the counts at
          // the end test this.
          call({"POST", "/api/push", sy::Encode(p), tb.token});
          pushed += n;
          sy::HttpReply pr = call({"GET", "/api/pull?since=" + std::to_string(tb.cursor), "", tb.token});
          sy::Pull pull;
          std::string why;
          // A reply that cannot be parsed leaves the cursor where it was, so the next pull asks
          // from the same point.
          if (sy::ParsePull(pr.body, pull, why)) tb.cursor = pull.cursor;
        }
      }
    });
  }
  // The server is restarted once, half-way.
  double cpuBefore = 0, peakBefore = 0;
  // Waits for half of the rows to be answered, not merely sent. CPU and peak memory are read
  // before the restart command, since a process's counters disappear with it.
  std::thread restarter([&] {
    while (pushed < total / 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!o.restart.empty()) {
      int pid = std::atoi(ReadFile(o.pidFile).c_str());
      std::tie(cpuBefore, peakBefore) = CpuAndPeak(pid);
      if (std::system(o.restart.c_str()) == 0) restarted = true;
    }
  });
  // After the joins no other thread touches the tablets or latencies, so the code below reads them
  // without the mutex.
  for (auto& t : workers) t.join();
  restarter.join();
  double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  // The pid file is read again because a restarted server has a new pid, whose CPU time counts
  // from zero; the report adds the time from before.
  int pid = std::atoi(ReadFile(o.pidFile).c_str());
  auto [cpuAfter, peakAfter] = CpuAndPeak(pid);

  // Every uid pushed is on the server once.
  int64_t found = 0, rowsOnServer = 0;
  pool.Tx([&](Db& db) {
    // All uids travel as one JSON array in a single bound parameter, since PostgreSQL allows at
    // most 65535 parameters a statement and the default run makes 100,000 uids. They are plain
    // hex, so they need no escaping.
    std::string all = "[";
    for (auto& tb : tablets)
      for (auto& u : tb.uids) all += (all.size() > 1 ? ",\"" : "\"") + u + "\"";
    all += "]";
    // Counts stored rows whose uid is in the list, in both tables; a uid missing from them lowers
    // the sum and shows as lost.
    found = db.Exec("SELECT (SELECT count(*) FROM results WHERE uid IN (SELECT jsonb_array_elements_text($1::jsonb)))"
                    " + (SELECT count(*) FROM answers WHERE uid IN (SELECT jsonb_array_elements_text($1::jsonb)))",
                    {all})
                .Int(0, 0);
    rowsOnServer = db.Exec("SELECT (SELECT count(*) FROM results r JOIN children c ON c.id = r.child_id JOIN devices d ON d.id = r.device_id"
                           " WHERE d.label = 'load') + (SELECT count(*) FROM answers a JOIN devices d ON d.id = a.device_id WHERE d.label = 'load')")
                       .Int(0, 0);
  });
  int64_t sizeAfter = pool.Tx([](Db& db) { return db.Exec("SELECT pg_database_size(current_database())").Int(0, 0); });
  int64_t made = 0;
  for (auto& tb : tablets) made += (int64_t)tb.uids.size();
  std::sort(latencies.begin(), latencies.end());
  // Needs the sorted order from the line above. With 1,000 samples p50 reads index 500; the min
  // keeps a q of 1 inside the vector, and no samples give 0.
  auto pct = [&](double q) { return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, (size_t)(q * latencies.size()))]; };
  double perRow = made ? double(sizeAfter - sizeBefore) / made : 0;
  // A child-year: 180 days of play, 4 games and 60 answers a day.
  double childYearRows = 180.0 * (4 + 60);
  std::printf("requests %zu, retried %lld, server restarted %s\n", latencies.size(), (long long)failures.load(), restarted ? "once" : "no");
  std::printf("rows/s %.0f over %.1f s\n", made / seconds, seconds);
  std::printf("latency p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms\n", pct(0.5), pct(0.9), pct(0.99), latencies.empty() ? 0 : latencies.back());
  std::printf("server cpu %.1f s (before restart %.1f s), peak memory %.0f MB (before restart %.0f MB)\n", cpuAfter + cpuBefore, cpuBefore, peakAfter, peakBefore);
  // A child-year is 180 * 64 = 11,520 rows, so 200 bytes a row would print 2.30 GB for 1,000 of
  // them.
  std::printf("database %.0f bytes a row; %.2f GB per 1,000 children-years (%.0f rows each)\n", perRow, perRow * childYearRows * 1000 / 1e9, childYearRows);
  std::printf("tablets %d, rows %lld, lost %lld, doubled %lld, p99 %.0f ms\n", o.tablets, (long long)made, (long long)(made - found),
              (long long)std::max<int64_t>(0, rowsOnServer - found), pct(0.99));
  // The exit status depends on lost rows only; the doubled count is printed but does not change
  // it.
  return made == found ? 0 : 1;
}
