// The picture loader's decode path takes any file: a texture or a log line, never a crash.
#include <unistd.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"
#include "png_chunks.h"

using namespace sprout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HeadlessBackend backend;
  // One folder a run, holding the input file and the engine's data folder, gone at exit.
  static std::string dir = "/tmp/sprout-fuzz-picture-" + std::to_string(getpid());
  static std::string path = dir + "/input";
  static bool ready = [] {
    std::filesystem::create_directories(dir);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    Debug::SetEcho(false);
    Engine::Get().Init(&backend, {"", dir + "/data", 1});
    // The first decoding error makes SDL allocate its per-thread error state, which lives until
    // exit; provoke it here so that the leak check per input sees only what an input leaves.
    auto chunk = [](std::string type, std::string data) {
      std::string c(4, '\0');
      uint32_t n = (uint32_t)data.size();
      for (int i = 0; i < 4; ++i) c[i] = (char)(n >> (24 - 8 * i));
      std::string body = type + data;
      uint32_t crc = (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size());
      std::string tail(4, '\0');
      for (int i = 0; i < 4; ++i) tail[i] = (char)(crc >> (24 - 8 * i));
      return c + body + tail;
    };
    std::string ihdr("\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 13);
    std::string bad = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", "garbage") + chunk("IEND", "");
    std::ofstream(path, std::ios::binary) << bad;
    Images::LoadTexture(path, 512, 4'000'000);
    // Likewise the JPEG decoder, which is loaded on its first use.
    std::string jpeg("\xFF\xD8\xFF\xC0\0\x11\x08\0\x01\0\x01\x03\x01\x22\0\x02\x11\x01\x03\x11\x01junk", 25);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << jpeg;
    Images::LoadTexture(path, 512, 4'000'000);
    Debug::Clear();
    return true;
  }();
  (void)ready;
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), (std::streamsize)size);
  }
  TexturePtr t = Images::LoadTexture(path, 512, 4'000'000);
  if (t && (t->width <= 0 || t->height <= 0 || t->width > 512 || t->height > 512)) std::abort();
  // The same bytes decoded a few hundred pixels at a time (a picture chosen while the game runs)
  // give the same answer, to the pixel.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  DecodedPicture whole = backend.DecodePicture(bytes, 512, 4'000'000);
  auto sliced = backend.SlicedPicture(bytes, 512, 4'000'000);
  int steps = 0;
  while (!sliced->Step(300))
    if (++steps > 10'000'000) std::abort();
  DecodedPicture parts = sliced->Take();
  if (whole.error.empty() != parts.error.empty() || whole.width != parts.width || whole.height != parts.height ||
      whole.rgba != parts.rgba)
    std::abort();
  Debug::Clear();  // nothing kept between inputs, so the leak check after each one stays on
  return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// PNG inputs stay well framed after a mutation, or the chunk check would stop nearly all of them
// before the decoder; every other input, and one PNG mutation in eight, is left as mutated.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  if (!pngfuzz::IsPng(data, size) || seed % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  if (seed % 2 == 1)
    if (size_t n = pngfuzz::MutatePixels(data, size, maxSize, LLVMFuzzerMutate)) return n;
  size = LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, pngfuzz::kSignature, std::min<size_t>(size, 8));
  return pngfuzz::Repair(data, size, maxSize);
}
