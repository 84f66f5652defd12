// Judging one stroke: a trace of N points against centre lines of a straight stroke, a loop
// (the digit 0) and a long hanzi-like hook; and drawing a stroke's outline into pixels.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Write.h"

namespace {

using sprout::strokes::Line;

Line Loop(int n) {
  Line l;
  for (int i = 0; i <= n; ++i) {
    float a = (90 + 360.f * i / n) * 3.14159265f / 180;
    l.push_back({512 + 250 * std::cos(a), 512 + 340 * std::sin(a)});
  }
  return l;
}

Line Hook(int n) {
  Line l;
  for (int i = 0; i <= n; ++i) {
    float t = (float)i / n;
    l.push_back(t < 0.5f ? sprout::strokes::Point{150 + 1400 * t, 860} : sprout::strokes::Point{850, 860 - 1300 * (t - 0.5f)});
  }
  return l;
}

// A trace of the given number of points along the line with a small wobble, as a finger draws.
Line Trace(const Line& m, int points) {
  Line out;
  for (int i = 0; i < points; ++i) {
    float f = (float)i / (points - 1) * (m.size() - 1);
    size_t k = std::min((size_t)f, m.size() - 2);
    float t = f - k;
    float w = 20 * std::sin(i * 0.2f);
    out.push_back({m[k].x + (m[k + 1].x - m[k].x) * t + w, m[k].y + (m[k + 1].y - m[k].y) * t - w});
  }
  return out;
}

void BM_Judge(benchmark::State& state, Line median) {
  const Line trace = Trace(median, (int)state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(sprout::JudgeStroke(trace, median, 3));
  state.SetLabel(std::to_string(median.size()) + " centre-line points");
}

// The whole judging of a trace for the first stroke of a character of ten bars close together:
// every later bar starts near enough to be judged too.
void BM_JudgeInOrder(benchmark::State& state) {
  sprout::strokes::Glyph g;
  for (int i = 0; i < 10; ++i) {
    float y = 900 - 80.f * i;
    g.strokes.push_back({Line{{150, y}, {874, y}}, {}});
  }
  const Line trace = Trace(g.strokes[0].median, (int)state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(sprout::JudgeInOrder(g, 0, trace, 1));
}

void BM_Outline(benchmark::State& state) {
  // A digit-like loop's outline as the bake draws it: discs and bands, a few hundred edges.
  std::vector<Line> outline;
  Line m = Loop(60);
  for (size_t i = 0; i + 1 < m.size(); ++i) {
    float dx = m[i + 1].x - m[i].x, dy = m[i + 1].y - m[i].y, len = std::hypot(dx, dy), nx = -dy / len * 46,
          ny = dx / len * 46;
    outline.push_back({{m[i].x - nx, m[i].y - ny}, {m[i + 1].x - nx, m[i + 1].y - ny}, {m[i + 1].x + nx, m[i + 1].y + ny},
                       {m[i].x + nx, m[i].y + ny}});
  }
  sprout::Rect box = sprout::OutlineBounds(outline);
  for (auto _ : state) benchmark::DoNotOptimize(sprout::RasterizeOutline(outline, 0.78f * 1.25f, box));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Judge, straight, Line{{200, 500}, {824, 500}})->Arg(50)->Arg(500)->Arg(2000);
BENCHMARK_CAPTURE(BM_Judge, loop, Loop(60))->Arg(50)->Arg(500)->Arg(2000);
BENCHMARK_CAPTURE(BM_Judge, hook, Hook(8))->Arg(500);
BENCHMARK(BM_JudgeInOrder)->Arg(500);
BENCHMARK(BM_Outline)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
