// Cutting a picture into jigsaw pieces, once per picture and level: the cover crop of a 2048 px
// picture to the frame, the pieces with their rims, their shadowed copies and the guide's lines.
#include <benchmark/benchmark.h>

#include "PuzzleCut.h"

namespace sprout {
namespace {

PixelImage Picture(int w, int h) {
  PixelImage p;
  p.width = w;
  p.height = h;
  p.rgba.resize((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p.rgba[((size_t)y * w + x) * 4];
      q[0] = (uint8_t)(x / 8), q[1] = (uint8_t)(y / 6), q[2] = (uint8_t)((x ^ y) & 255), q[3] = 255;
    }
  return p;
}

// The frame of the puzzle scene (1000 x 640 at 1.25 cut pixels a screen pixel).
void BM_PuzzleCut(benchmark::State& state) {
  const int level = (int)state.range(0);
  static const PixelImage big = Picture(2048, 1365);
  const int w = 1250, h = 800;
  for (auto _ : state) {
    PixelImage crop = CoverCrop(big, {1000 * 2048 / 1365.f, 1000 * 1365 / 1365.f}, {1000, 640}, w, h);
    LayOnColor(crop, Color::white());
    PuzzleCut cut = PuzzleCut::Make(w, h, GridForLevel(level));
    std::vector<PieceImage> pieces = CutPieces(cut, crop, 2, 0.3f);
    size_t bytes = 0;
    for (const PieceImage& p : pieces) bytes += WithShadow(p.pixels, 6, 8, Color(0, 0, 0, 0.22f)).rgba.size();
    PixelImage lines = CutOutlines(cut, Color::white(), 4);
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(lines.rgba.data());
  }
}
BENCHMARK(BM_PuzzleCut)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sprout

BENCHMARK_MAIN();
