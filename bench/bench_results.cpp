// The results store: what one finished game costs the frame and what its commit costs, and the
// parents' corner reading a year of daily play of nine games.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Corner.h"
#include "common/Learning.h"
#include "common/Results.h"
#include "engine/Engine.h"
#include "headless/TestHarness.h"
#include "scenarios/Scenario.h"

using namespace sprout;

namespace {

const char* const kGames[] = {"PairGame", "MazeGame", "FindGame", "LinkGame", "ColorGame",
                              "ReadGame", "TurnGame", "PuzzleGame", "WriteGame"};

std::string TempFolder() {
  char tmpl[] = "/tmp/sprout-bench-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

GameResult Sample(int i) {
  GameResult r;
  r.game = kGames[i % 9];
  r.type = "Animal";
  r.count = 6;
  r.level = 1 + i % 5;
  r.stars = 1 + i % 3;
  r.seconds = 20.f + (float)(i % 40);
  r.wrong = i % 4;
  return r;
}

// What a finished game costs the frame: the row goes into the outbox. Arg 1: another program
// holds the file's write lock all the while (a backup, a sync client).
void BM_RecordRow(benchmark::State& state) {
  std::string dir = TempFolder();
  ResultStore store;
  store.Open(dir + "/results.db");
  sqlite3* other = nullptr;
  if (state.range(0)) {
    sqlite3_open((dir + "/results.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.Record(Sample(i++)));
  if (other) {
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  store.Close(60);
  std::filesystem::remove_all(dir);
}

// The row until it is committed (the writer thread's insert and sync, off the frame).
void BM_RecordRowCommitted(benchmark::State& state) {
  std::string dir = TempFolder();
  ResultStore store;
  store.Open(dir + "/results.db");
  int i = 0;
  for (auto _ : state) {
    store.Record(Sample(i++));
    store.Flush(10);
  }
  store.Close();
  std::filesystem::remove_all(dir);
}

// A year of play, every game every day; the corner's page asks for the days, the last ten
// games and the level suggestion of every game.
void BM_CornerYear(benchmark::State& state) {
  std::string dir = TempFolder();
  ResultStore store;
  store.Open(dir + "/results.db");
  int64_t t = 1767225600;  // 2026-01-01
  store.SetClock([&t] { return t; });
  int64_t child = store.CurrentChild();
  for (int d = 0; d < 365; ++d) {
    for (int g = 0; g < 9; ++g) {
      t = 1767225600 + d * 86400 + g * 600;
      store.Record(Sample(d * 9 + g));
    }
  }
  for (auto _ : state) {
    for (const char* g : kGames) {
      benchmark::DoNotOptimize(store.Days(child, g, "2026-01-01", "2026-12-31"));
      benchmark::DoNotOptimize(store.SuggestNextLevel(child, g, 3));
    }
    benchmark::DoNotOptimize(store.Days(child, "", "2026-01-01", "2026-12-31"));
    benchmark::DoNotOptimize(store.Rows(child, "", 10));
  }
  state.counters["rows"] = 365 * 9;
  store.Close();
  std::filesystem::remove_all(dir);
}

// The corner's page as a parent sees it: a year of every game, every day, for the shown child;
// one Refresh (the queries and the page's widgets) and the frame that draws it.
void BM_CornerPage(benchmark::State& state) {
  Harness h(1, true);
  sprout::bench::RegisterScenesOnce();
  ResultStore::Reset();
  ResultStore& store = ResultStore::Get();
  const int64_t now = (int64_t)std::time(nullptr);
  int64_t t = now;
  store.SetClock([&t] { return t; });
  for (int d = 364; d >= 0; --d)
    for (int g = 0; g < 9; ++g) {
      t = now - (int64_t)d * 86400 + g * 60;
      store.Record(Sample(d * 9 + g));
    }
  h.Load("ParentsCorner");
  h.Frame();
  CornerManager* corner = GameObject::FindPath("Canvas")->GetComponent<CornerManager>();
  for (auto _ : state) {
    corner->Refresh();
    h.Frame();
  }
  state.counters["rows"] = 365 * 9;
  ResultStore::Reset();
}


// Opening a year's file at start (a child's year of play: 50 000 answers and 3 285 games), the
// file as it lies on the disk (nothing pending, nothing to merge), then the first row written.
void BM_OpenYear(benchmark::State& state) {
  // SPROUT_BENCH_YEAR_FILE=path: the year's file is also left there (for a start-up with it).
  const char* keep = std::getenv("SPROUT_BENCH_YEAR_FILE");
  std::string dir = TempFolder();
  {
    ResultStore store;
    store.Open(dir + "/results.db");
    int64_t t = 1767225600;
    store.SetClock([&t] { return t; });
    for (int i = 0; i < 50000; ++i) {
      t = 1767225600 + (int64_t)i * 600;
      store.RecordAnswer({kGames[i % 9], "Animal", "cat" + std::to_string(i % 300), i % 3 != 0, 900 + i % 2000, 1 + i % 5, i % 7 == 0});
      if (i % 15 == 0 && i / 15 < 365 * 9) store.Record(Sample(i / 15));
    }
    store.Close(600);
  }
  if (keep && *keep) std::filesystem::copy_file(dir + "/results.db", keep, std::filesystem::copy_options::overwrite_existing);
  for (auto _ : state) {
    ResultStore store;
    benchmark::DoNotOptimize(store.Open(dir + "/results.db"));
    state.PauseTiming();
    store.Close();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// The home page with a year's file in the data folder (SPROUT_BENCH_YEAR_FILE, else the one
// BM_OpenYear leaves there): its frames from the first until the today button's dots show.
// Arg 0: the frame works the day out itself (no threads); arg 1: a worker does. Counters: the
// longest of those frames, the main thread's CPU over them, and how many there were.
void BM_HomeWithAYear(benchmark::State& state) {
  const char* year = std::getenv("SPROUT_BENCH_YEAR_FILE");
  if (!year || !std::filesystem::exists(year)) {
    state.SkipWithError("SPROUT_BENCH_YEAR_FILE names no file (BM_OpenYear makes one)");
    return;
  }
  double longest = 0, cpu = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Harness h(1, false);
    h.backend.threads = state.range(0) != 0;
    sprout::bench::RegisterScenesOnce();
    ResultStore::Reset();
    ForgetLearner();
    ForgetToday();
    std::filesystem::create_directories(h.dataDir + "/persistent");
    std::filesystem::copy_file(year, h.dataDir + "/persistent/results.db");
    state.ResumeTiming();
    double cpu0 = ThreadCpuMs(), most = 0;
    int n = 0;
    bool hidden = false;
    SceneManager::LoadScene("HomePage");
    for (; n < 5000; ++n) {
      auto a = std::chrono::steady_clock::now();
      Engine::Get().Frame(h.step);
      most = std::max(most, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
      // The dots are hidden from the page's start until the path is known.
      GameObject* dot = GameObject::FindPath("Canvas/TodayButton/Step_1");
      if (dot && !dot->activeSelf()) hidden = true;
      if (hidden && dot && dot->activeSelf()) break;
      if (h.backend.threads) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    cpu += ThreadCpuMs() - cpu0;
    longest += most;
    frames += n + 1;
    state.PauseTiming();
    ForgetToday();
    ForgetLearner();
    ResultStore::Reset();
    state.ResumeTiming();
  }
  state.counters["longest_frame_ms"] = benchmark::Counter(longest, benchmark::Counter::kAvgIterations);
  state.counters["main_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_RecordRow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordRowCommitted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CornerYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CornerPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeWithAYear)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
