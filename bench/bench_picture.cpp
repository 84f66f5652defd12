// Decoding pictures from outside: time, and the process's peak resident memory (VmHWM) as a
// counter. Run one case a process for its own peak: --benchmark_filter=Png7745
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "picture/Picture.h"

using namespace sprout;

namespace {

double PeakMb() {
  std::ifstream in("/proc/self/status");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("VmHWM:", 0) == 0) return std::stod(l.substr(6)) / 1024;
  return 0;
}

std::string Be32(uint32_t n) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = (char)(n >> (24 - 8 * i));
  return s;
}
std::string Chunk(const std::string& type, const std::string& data) {
  std::string body = type + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size());
  return Be32((uint32_t)data.size()) + body + Be32((uint32_t)crc);
}

// An RGB PNG (colour 2) or grey one (colour 0), streamed through deflate row by row; `rows`
// may be more than h (a decompression bomb). Pixel values follow a gradient.
std::string MakePng(uint32_t w, uint32_t h, int colour, uint64_t rows) {
  int bpp = colour == 2 ? 3 : 1;
  std::vector<uint8_t> row(1 + (size_t)w * bpp);
  z_stream z{};
  deflateInit(&z, 6);
  std::string idat, buf(1 << 16, '\0');
  for (uint64_t y = 0; y <= rows; ++y) {
    bool last = y == rows;
    if (!last)
      for (size_t i = 1; i < row.size(); ++i) row[i] = rows > h ? 0 : (uint8_t)((i * 7 + y * 3) >> 4);
    z.next_in = row.data();
    z.avail_in = last ? 0 : (uInt)row.size();
    int r;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf.data());
      z.avail_out = (uInt)buf.size();
      r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(buf.data(), buf.size() - z.avail_out);
    } while (z.avail_out == 0 || (last && r != Z_STREAM_END));
  }
  deflateEnd(&z);
  std::string ihdr = Be32(w) + Be32(h) + std::string(1, 8) + std::string(1, (char)colour) + std::string(3, '\0');
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", "");
}

std::string MakeJpeg(uint32_t w, uint32_t h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row((size_t)w * 3);
  while (c.next_scanline < h) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = (uint8_t)((i * 5 + c.next_scanline * 3) >> 4);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<char*>(mem), size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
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
BENCHMARK_MAIN();
