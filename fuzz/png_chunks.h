#pragma once
// Keeps mutated PNG files well framed (lengths that fit, checksums that match, an IEND at the end)
// so that they pass the loader's chunk check and reach the decoder, and mutates the pixel data
// itself: the image data inflated, mutated and deflated again.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pngfuzz {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kMaxPixelBytes = 4 << 20;

inline bool IsPng(const uint8_t* d, size_t n) { return n >= 8 && std::memcmp(d, kSignature, 8) == 0; }
inline uint32_t Be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }
inline void PutBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (24 - 8 * i));
}

struct Chunk {
  std::string type;
  std::string data;
};

inline void Append(std::string& out, const Chunk& c) {
  uint8_t len[4], crc[4];
  PutBe32(len, (uint32_t)c.data.size());
  std::string body = c.type + c.data;
  PutBe32(crc, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size()));
  out.append(reinterpret_cast<char*>(len), 4);
  out += body;
  out.append(reinterpret_cast<char*>(crc), 4);
}

// The chunks as far as they go; a length past the end is cut to what is left.
inline std::vector<Chunk> Chunks(const uint8_t* d, size_t n) {
  std::vector<Chunk> out;
  size_t pos = 8;
  while (pos + 12 <= n) {
    size_t len = std::min<size_t>(Be32(d + pos), n - pos - 12);
    out.push_back({std::string(reinterpret_cast<const char*>(d + pos + 4), 4),
                   std::string(reinterpret_cast<const char*>(d + pos + 8), len)});
    pos += 12 + len;
    if (out.back().type == "IEND") break;
  }
  return out;
}

// Writes the chunks back with matching lengths and checksums and an IEND; 0 when they do not fit.
inline size_t Write(const std::vector<Chunk>& chunks, uint8_t* d, size_t maxSize) {
  std::string out(reinterpret_cast<const char*>(kSignature), 8);
  for (const Chunk& c : chunks) Append(out, c);
  if (chunks.empty() || chunks.back().type != "IEND") Append(out, {"IEND", ""});
  if (out.size() > maxSize) return 0;
  std::memcpy(d, out.data(), out.size());
  return out.size();
}

inline size_t Repair(uint8_t* d, size_t n, size_t maxSize) {
  size_t m = Write(Chunks(d, n), d, maxSize);
  return m ? m : n;
}

// Inflates the image data, lets mutate change it, deflates it into one IDAT; 0 when the data does
// not inflate or the result does not fit.
template <class Mutate>
size_t MutatePixels(uint8_t* d, size_t n, size_t maxSize, Mutate mutate) {
  std::vector<Chunk> chunks = Chunks(d, n);
  std::string packed;
  for (const Chunk& c : chunks)
    if (c.type == "IDAT") packed += c.data;
  if (packed.empty()) return 0;
  std::vector<uint8_t> raw(kMaxPixelBytes);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  z.next_in = reinterpret_cast<Bytef*>(packed.data());
  z.avail_in = (uInt)packed.size();
  z.next_out = raw.data();
  z.avail_out = (uInt)raw.size() / 2;  // room to grow for the mutation
  int rc = inflate(&z, Z_FINISH);
  size_t rawSize = z.total_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END && rc != Z_BUF_ERROR) return 0;
  rawSize = mutate(raw.data(), rawSize, raw.size());
  std::vector<uint8_t> deflated(compressBound((uLong)rawSize));
  uLongf outSize = (uLongf)deflated.size();
  if (compress2(deflated.data(), &outSize, raw.data(), (uLong)rawSize, 6) != Z_OK) return 0;
  std::vector<Chunk> out;
  bool placed = false;
  for (const Chunk& c : chunks) {
    if (c.type != "IDAT") {
      out.push_back(c);
    } else if (!placed) {
      out.push_back({"IDAT", std::string(reinterpret_cast<char*>(deflated.data()), outSize)});
      placed = true;
    }
  }
  return Write(out, d, maxSize);
}

}  // namespace pngfuzz
