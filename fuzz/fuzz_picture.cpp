// The picture loader's decode path takes any file: a texture or a log line, never a crash.
#include <unistd.h>

#include <fstream>

#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"

using namespace sprout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HeadlessBackend backend;
  static std::string path = "/tmp/sprout-fuzz-picture-" + std::to_string(getpid());
  static bool ready = [] {
    Debug::SetEcho(false);
    Engine::Get().Init(&backend, {"", "/tmp/sprout-fuzz-picture", 1});
    return true;
  }();
  (void)ready;
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), (std::streamsize)size);
  }
  TexturePtr t = Images::LoadTexture(path, 512, 4'000'000);
  if (t && (t->width <= 0 || t->height <= 0 || t->width > 512 || t->height > 512)) std::abort();
  if (Debug::Lines().size() > 10000) Debug::Clear();
  return 0;
}
