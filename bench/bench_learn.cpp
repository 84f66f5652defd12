// The learning model rebuilt from a year of one child's answers (about 50,000 rows), and one more
// answer added to it, as the games do on every answer.
#include <benchmark/benchmark.h>

#include <random>

#include "learn/Learn.h"

namespace {

std::vector<sprout::learn::Answer> AYear(int rows) {
  std::mt19937 rng(1);
  const char* games[] = {"PairGame", "FindGame", "LinkGame", "TurnGame", "WriteGame", "ColorGame", "MazeGame"};
  const char* types[] = {"Animal", "Fruit", "Vegetable", "Transport", "Word", "Num"};
  std::vector<sprout::learn::Answer> v;
  v.reserve(rows);
  int64_t t = 1'800'000'000;
  for (int i = 0; i < rows; ++i) {
    sprout::learn::Answer a;
    a.child = 1 + (int)(rng() % 3 == 0);  // a brother plays too
    a.game = games[rng() % 7];
    a.type = types[rng() % 6];
    a.item = std::to_string(rng() % 24);
    a.right = rng() % 100 < 82;
    a.ms = 1500 + (int)(rng() % 4000);
    a.level = 1 + (int)(rng() % 5);
    a.hint = rng() % 20 == 0;
    t += 1 + (int64_t)(rng() % 1200);  // a year: 50,000 answers about 10 minutes apart on average
    a.playedAt = t;
    v.push_back(std::move(a));
  }
  return v;
}

void Rebuild(benchmark::State& state) {
  std::vector<sprout::learn::Answer> rows = AYear((int)state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(sprout::learn::Rebuild(rows, 1));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Rebuild)->Arg(50000)->Unit(benchmark::kMillisecond);

void OneMoreAnswer(benchmark::State& state) {
  std::vector<sprout::learn::Answer> rows = AYear(50000);
  sprout::learn::Model m = sprout::learn::Rebuild(rows, 1);
  sprout::learn::Answer a = rows.back();
  for (auto _ : state) {
    a.playedAt += 5;
    sprout::learn::Apply(m, a);
  }
}
BENCHMARK(OneMoreAnswer);

void OrderARound(benchmark::State& state) {
  std::vector<sprout::learn::Answer> rows = AYear(50000);
  sprout::learn::Model m = sprout::learn::Rebuild(rows, 1);
  std::vector<std::string> items;
  for (int i = 0; i < 24; ++i) items.push_back(std::to_string(i));
  uint64_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sprout::learn::OrderItems(m, "Animal", items, 6, rows.back().playedAt, ++seed));
}
BENCHMARK(OrderARound);

}  // namespace

BENCHMARK_MAIN();
