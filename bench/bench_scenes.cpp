// Frame cost of every scene in its busiest state, headless, fixed 1/60 s steps.
// Arg 0: update only (input, physics, components, routines, tweens, destruction);
// arg 1: with the draw-command pass into the null renderer.
// Counters: p50, p99 and max of the measured frames in ms, start_ms the longest frame of
// the setup (the start button's frame builds the board), restarts of the scenario.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "headless/TestHarness.h"
#include "scenarios/Scenario.h"

using namespace sprout;
using namespace sprout::bench;

namespace {

double Pct(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, (size_t)(q * (double)(v.size() - 1) + 0.5));
  return v[i];
}

void BM_Scene(benchmark::State& state, std::string scene) {
  Harness h(1, state.range(0) != 0);
  RegisterScenesOnce();
  auto s = MakeScenario(scene);
  auto timed = [&] {
    auto a = std::chrono::steady_clock::now();
    Engine::Get().Frame(h.step);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  };
  Runner run(*s);
  // SPROUT_BENCH_SLOW=MS lists the frames slower than that, to find what costs.
  const char* slowEnv = std::getenv("SPROUT_BENCH_SLOW");
  double slow = slowEnv ? std::atof(slowEnv) : 0;
  double start = run.Start(timed);
  size_t clips0 = h.backend.PlayedClips().size();
  std::vector<double> ms;
  ms.reserve(8192);
  for (auto _ : state) {
    double t = run.Step(timed);
    ms.push_back(t);
    state.SetIterationTime(t / 1000);
    if (slow > 0 && t > slow) std::fprintf(stderr, "%s frame %zu: %.3f ms\n", scene.c_str(), ms.size(), t);
  }
  state.counters["p50_ms"] = Pct(ms, 0.5);
  state.counters["p99_ms"] = Pct(ms, 0.99);
  state.counters["max_ms"] = Pct(ms, 1.0);
  state.counters["start_ms"] = start;
  state.counters["restarts"] = run.restarts;
  // Clips started while measured (cheers, names, wrong sounds): the game was being played.
  state.counters["clips"] = (double)(h.backend.PlayedClips().size() - clips0);
  state.SetLabel(s->state);
}

}  // namespace

int main(int argc, char** argv) {
  Debug::SetEcho(false);
  for (auto& s : AllScenarios())
    benchmark::RegisterBenchmark(("BM_Scene/" + s->scene).c_str(), BM_Scene, s->scene)
        ->Arg(0)
        ->Arg(1)
        ->Iterations(3600)  // one minute of play at 60 frames a second
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
