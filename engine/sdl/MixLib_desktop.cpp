/*
 * Opens SDL2_mixer at run time and fills the function table by symbol name. The first Get does the
 * work under a once flag; later calls, from any thread, reuse its outcome, failure included.
 */
#include <dlfcn.h>

#include <mutex>
#include <string>
#include <type_traits>

#include "MixLib.h"

namespace sprout {

namespace {

// Every SDL2_mixer 2.x keeps this name and the ABI of the headers' functions.
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

bool Load(MixLib& m, std::string& why) {
  void* h = dlopen(kMixer, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    why = e ? e : kMixer;
    return false;
  }
  auto sym = [&](const char* name, auto& fn) {
    void* p = dlsym(h, name);
    // Only the first missing symbol is recorded. An empty why also means success below, so it must
    // be empty on entry.
    if (!p && why.empty()) why = std::string("no ") + name + " in " + kMixer;
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
  };
  sym("Mix_Init", m.Init);
  sym("Mix_Quit", m.Quit);
  sym("Mix_OpenAudio", m.OpenAudio);
  sym("Mix_CloseAudio", m.CloseAudio);
  sym("Mix_AllocateChannels", m.AllocateChannels);
  sym("Mix_LoadWAV_RW", m.LoadWAV_RW);
  sym("Mix_FreeChunk", m.FreeChunk);
  sym("Mix_PlayChannelTimed", m.PlayChannelTimed);
  sym("Mix_HaltChannel", m.HaltChannel);
  sym("Mix_Playing", m.Playing);
  sym("Mix_Volume", m.Volume);
  return why.empty();
}

}  // namespace

const MixLib* MixLib::Get(std::string& why) {
  static MixLib lib;
  static bool ok = false;
  static std::string failed;
  static std::once_flag once;
  std::call_once(once, [] { ok = Load(lib, failed); });
  // Copied on every call, so later callers also learn the reason; after a successful load this
  // clears why.
  why = failed;
  return ok ? &lib : nullptr;
}

}  // namespace sprout
