// Generation time of the maze for every size the panel offers and for larger grids, and the
// sweep that keeps the mouse-held figure out of the walls.
// Counters: cells of the grid, and walks the road search threw away per maze.
#include <benchmark/benchmark.h>

#include "MazeGame.h"
#include "MazeMap.h"
#include "headless/TestHarness.h"

namespace sprout {
}

using namespace sprout;

namespace {

Harness& Scene() {
  static Harness* h = [] {
    auto* harness = new Harness(11);
    RegisterGame(kMazeRecord);
    harness->Load("MazeGame");
    return harness;
  }();
  return *h;
}

// The map set to a size, centred as the scene centres it, at level 3.
void SizeMap(MazeMap* map, int cols, int rows) {
  MazeGameManager::instance()->level = 3;
  map->mapX = cols;
  map->mapY = rows;
  map->mapStartPoint = {-0.1f - 0.4f * cols, 0.1f + 0.4f * rows};
}

// Whole generation: Clear, the grid of cells and walls, the road, the openings, the widening.
void BM_Creat(benchmark::State& state) {
  Harness& h = Scene();
  MazeMap* map = MazeMap::instance();
  const int cols = (int)state.range(0), rows = (int)state.range(1);
  double restarts = 0;
  for (auto _ : state) {
    SizeMap(map, cols, rows);
    map->Creat();
    restarts += map->roadRestarts;
    state.PauseTiming();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Player")) Destroy(g);
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Finish")) Destroy(g);
    h.Frame();  // destruction of the last maze is not part of the next one
    state.ResumeTiming();
  }
  state.counters["cells"] = cols * rows;
  state.counters["restarts"] = benchmark::Counter(restarts, benchmark::Counter::kAvgIterations);
}

// The road search alone on a fresh grid (cells and walls laid, nothing opened).
void BM_SetRoad(benchmark::State& state) {
  Harness& h = Scene();
  MazeMap* map = MazeMap::instance();
  const int cols = (int)state.range(0), rows = (int)state.range(1);
  map->Clear();
  h.Frame();
  map->mapX = cols;
  map->mapY = rows;
  map->mapStartPoint = {-0.1f - 0.4f * cols, 0.1f + 0.4f * rows};
  map->Init();
  double restarts = 0, length = 0;
  for (auto _ : state) {
    map->roadRestarts = 0;
    auto road = map->Cube(0, 0)->SetRoad(0, 0, {});
    restarts += map->roadRestarts;
    length += (double)road.size();
    state.PauseTiming();
    for (auto& column : map->cubes)
      for (auto& f : column) f->CantMove = false;
    state.ResumeTiming();
  }
  state.counters["restarts"] = benchmark::Counter(restarts, benchmark::Counter::kAvgIterations);
  state.counters["road"] = benchmark::Counter(length, benchmark::Counter::kAvgIterations);
  map->Clear();
  h.Frame();
}

// One frame's sweep of the mouse-held figure on a maze of the given size, 10 px along the open
// first step of the road (0) or into the left border wall (1).
void BM_FollowSweep(benchmark::State& state) {
  Harness& h = Scene();
  MazeMap* map = MazeMap::instance();
  SizeMap(map, (int)state.range(0), (int)state.range(1));
  map->Creat();
  h.Frame();
  GameObject* figure = GameObject::FindWithTag("Player");
  auto* body = figure->GetComponent<Rigidbody2D>();
  Vector2 from = figure->position();
  Vector2 next = map->CellPosition((int)map->road[1].x, (int)map->road[1].y);
  Vector2 dir = state.range(2) == 0 ? next - from : Vector2{-1, 0};
  double moved = 0;
  for (auto _ : state) {
    float d = body->FreeDistance(from, dir, 0.1f);
    benchmark::DoNotOptimize(d);
    moved += d;
  }
  state.counters["moved"] = benchmark::Counter(moved, benchmark::Counter::kAvgIterations);
  map->Clear();
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Player")) Destroy(g);
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Finish")) Destroy(g);
  h.Frame();
}

void PanelSizes(benchmark::internal::Benchmark* b) {
  for (auto [c, r] : {std::pair{6, 6}, {8, 6}, {8, 8}, {12, 8}, {12, 10}, {18, 10}}) b->Args({c, r});
}
void LargeSizes(benchmark::internal::Benchmark* b) {
  for (int n : {32, 64, 128}) b->Args({n, n});
}

}  // namespace

BENCHMARK(BM_Creat)->Apply(PanelSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Creat)->Apply(LargeSizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SetRoad)->Apply(PanelSizes)->Apply(LargeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowSweep)->Args({6, 6, 0})->Args({6, 6, 1})->Args({18, 10, 0})->Args({18, 10, 1})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
