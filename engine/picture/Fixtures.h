#pragma once
// Pictures made in memory for tests and benchmarks: PNGs streamed through deflate row by row
// (so a huge or hostile one costs no memory to make) and JPEGs, from a pixel function.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared before it)
#include <jpeglib.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace sprout::picture::fixtures {

inline std::string Be32(uint32_t n) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = (char)(n >> (24 - 8 * i));
  return s;
}

inline std::string Chunk(const std::string& type, const std::string& data) {
  std::string body = type + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size());
  return Be32((uint32_t)data.size()) + body + Be32((uint32_t)crc);
}

// A PNG of w x h, 8-bit grey (colour 0), RGB (colour 2) or RGBA (colour 6), whose compressed data holds `rows`
// rows (more than h makes a decompression bomb). `fill(y, row)` writes a row's pixels (the
// filter byte before them stays 0); without it the rows are zeros.
inline std::string StreamedPng(uint32_t w, uint32_t h, int colour, uint64_t rows,
                               const std::function<void(uint64_t, uint8_t*)>& fill = {}) {
  std::vector<uint8_t> row(1 + (size_t)w * (colour == 6 ? 4 : colour == 2 ? 3 : 1), 0);
  z_stream z{};
  deflateInit(&z, 6);
  std::string idat, buf(1 << 16, '\0');
  for (uint64_t y = 0; y <= rows; ++y) {
    bool last = y == rows;
    if (!last && fill) fill(y, row.data() + 1);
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

// A JPEG of w x h (baseline or progressive) with the colour `at(x, y)`.
inline std::string Jpeg(uint32_t w, uint32_t h, bool progressive,
                        const std::function<std::array<uint8_t, 3>(uint32_t, uint32_t)>& at) {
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
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row((size_t)w * 3);
  while (c.next_scanline < h) {
    for (uint32_t x = 0; x < w; ++x) {
      auto k = at(x, c.next_scanline);
      for (int i = 0; i < 3; ++i) row[(size_t)x * 3 + i] = k[i];
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<char*>(mem), size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

}  // namespace sprout::picture::fixtures
