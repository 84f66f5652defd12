// Decoding pictures from outside: time, and the process's peak resident memory (VmHWM) as a
// counter. Run one case a process for its own peak: --benchmark_filter=Png7745
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "picture/Fixtures.h"
#include "picture/Picture.h"

using namespace sprout;

namespace {

double PeakMb() {
  std::ifstream in("/proc/self/status");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("VmHWM:", 0) == 0) return std::stod(l.substr(6)) / 1024;
  return 0;
}

using namespace picture::fixtures;

// Gradients, so the compressed data is not trivially small.
std::string MakePng(uint32_t w, uint32_t h, int colour, uint64_t rows) {
  size_t bytes = (size_t)w * (colour == 2 ? 3 : 1);
  return StreamedPng(w, h, colour, rows, [&](uint64_t y, uint8_t* row) {
    for (size_t i = 0; i < bytes; ++i) row[i] = rows > h ? 0 : (uint8_t)((i * 7 + y * 3) >> 4);
  });
}
std::string MakeJpeg(uint32_t w, uint32_t h) {
  return Jpeg(w, h, false, [](uint32_t x, uint32_t y) {
    return std::array<uint8_t, 3>{(uint8_t)((x * 5 + y * 3) >> 4), (uint8_t)(x >> 5), (uint8_t)(y >> 5)};
  });
}

void Decode(benchmark::State& state, const std::string& bytes, bool expectOk) {
  picture::Limits limits{2048, 256'000'000};
  for (auto _ : state) {
    picture::Image img;
    std::string why;
    bool ok = picture::Decode(bytes, limits, img, why);
    if (ok != expectOk) state.SkipWithError(("unexpected result: " + why).c_str());
    benchmark::DoNotOptimize(img.rgba.data());
  }
  state.counters["file_mb"] = bytes.size() / 1048576.0;
  state.counters["peak_mb"] = PeakMb();
}

// The same in slices of a frame's share where there are no threads (1 M source pixels, as
// engine/src/PictureJobs.cpp): how many frames it takes and the longest slice, which is what a
// frame then waits for.
void Sliced(benchmark::State& state, const std::string& bytes) {
  picture::Limits limits{2048, 256'000'000};
  double longest = 0;
  int slices = 0;
  for (auto _ : state) {
    picture::Decoder d(bytes, limits);
    slices = 0;
    for (bool done = false; !done; ++slices) {
      auto t0 = std::chrono::steady_clock::now();
      done = d.Step(1'000'000);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!d.ok()) state.SkipWithError(("unexpected result: " + d.why()).c_str());
  }
  state.counters["slices"] = slices;
  state.counters["longest_slice_ms"] = longest;
}

void BM_SlicedPng7745(benchmark::State& s) {
  static std::string png = MakePng(7745, 7745, 2, 7745);
  Sliced(s, png);
}
void BM_SlicedPng12000(benchmark::State& s) {
  static std::string png = MakePng(12000, 12000, 0, 12000);
  Sliced(s, png);
}
void BM_SlicedJpeg48Mp(benchmark::State& s) {
  static std::string jpg = MakeJpeg(8000, 6000);
  Sliced(s, jpg);
}

void BM_Png7745(benchmark::State& s) {
  static std::string png = MakePng(7745, 7745, 2, 7745);
  Decode(s, png, true);
}
void BM_Png12000(benchmark::State& s) {
  static std::string png = MakePng(12000, 12000, 0, 12000);
  Decode(s, png, true);
}
// 1024 x 1024 declared, 1 GiB of rows inflated: refused at the end of its declared rows.
void BM_PngBomb1GiB(benchmark::State& s) {
  static std::string png = MakePng(1024, 1024, 0, (1u << 30) / 1025);
  Decode(s, png, false);
}
void BM_PngWide60000x1(benchmark::State& s) {
  static std::string png = MakePng(60000, 1, 2, 1);
  Decode(s, png, true);
}
void BM_Jpeg48Mp(benchmark::State& s) {
  static std::string jpg = MakeJpeg(8000, 6000);
  Decode(s, jpg, true);
}

}  // namespace

BENCHMARK(BM_Png7745)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBomb1GiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngWide60000x1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg48Mp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlicedPng7745)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlicedPng12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlicedJpeg48Mp)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
