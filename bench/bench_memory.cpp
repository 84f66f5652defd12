// Memory of one scene in its busiest state, through the SDL backend at 1920 x 1080:
//   bench_memory SCENE [FRAMES]
// Prints one line: resident memory before any scene (window, renderer, sound), peak resident memory (VmHWM) and resident memory at the end of the busy
// state, the pictures the scene drew, then the resident memory after going back to the home
// page, and after two more (shorter) visits of the scene and home again each (pictures are released
// when a scene is left, so the later rounds must not keep growing).
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "scenarios/Recorder.h"
#include "scenarios/Scenario.h"
#include "sdl/SdlBackend.h"

#ifndef SPROUT_BENCH_CONTENT_DIR
#define SPROUT_BENCH_CONTENT_DIR ""
#endif

using namespace sprout;
using namespace sprout::bench;

namespace {
double StatusMb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::string(key).size()) / 1024.0;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_memory SCENE [FRAMES] | bench_memory --scenes\n");
    return 2;
  }
  // The scenes there are to measure, one a line (the scripts loop over them).
  if (std::string(argv[1]) == "--scenes") {
    for (const std::string& s : ScenarioScenes()) std::printf("%s\n", s.c_str());
    return 0;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Debug::SetEcho(false);
  std::string scene = argv[1];
  int frames = argc > 2 ? std::atoi(argv[2]) : 1200;
  const char* env = std::getenv("SPROUT_CONTENT_DIR");
  std::string content = env && *env ? env : SPROUT_BENCH_CONTENT_DIR;
  SdlOptions o;
  o.width = 1920;
  o.height = 1080;
  o.hidden = true;
  o.vsync = false;
  o.mute = true;
  o.fontSubsetDir = content + "/fonts";  // as the program runs
  auto sdl = CreateSdlBackend(o);
  if (!sdl) return 1;
  Recorder rec(sdl.get());
  rec.counting = true;
  Engine& e = Engine::Get();
  e.drawing = true;
  e.Init(&rec, {content, "/tmp/sprout-bench-memory", 1});
  RegisterScenesOnce();
  double base = StatusMb("VmRSS:");  // window, renderer, fonts, sound: before any scene
  // One empty frame shown: what presenting costs by itself (the window's buffers, the software
  // renderer's surface, the driver's copy), which the bare program has too.
  sdl->BeginFrame(Color::white());
  sdl->EndFrame();
  double shown = StatusMb("VmRSS:");
  auto s = MakeScenario(scene);
  if (!s) {
    std::fprintf(stderr, "bench_memory: unknown scene %s\n", scene.c_str());
    return 2;
  }
  auto frame = [&] {
    e.Frame(1.f / 60);
    return 0.0;
  };
  auto visit = [&] {
    Runner run(*s);
    run.Start(frame);
    for (int i = 0; i < frames; ++i) run.Step(frame);
  };
  auto home = [&] {
    SceneManager::LoadScene("HomePage");
    for (int i = 0; i < 120; ++i) frame();
  };
  visit();
  double peak = StatusMb("VmHWM:"), busy = StatusMb("VmRSS:");
  double textures = (double)sdl->TextureBytes() / (1024.0 * 1024.0);
  size_t pictures = rec.pictures.size();
  home();
  double left = StatusMb("VmRSS:");
  std::string rounds;
  frames = std::min(frames, 150);
  // SPROUT_BENCH_ROUNDS: more visits, to tell a leak from memory kept for reuse.
  const char* roundsEnv = std::getenv("SPROUT_BENCH_ROUNDS");
  const int last = roundsEnv && *roundsEnv ? std::max(2, std::atoi(roundsEnv)) : 3;
  for (int i = 2; i <= last; ++i) {
    visit();
    home();
    char b[64];
    std::snprintf(b, sizeof b, " home_after_visit%d_mb=%.1f", i, StatusMb("VmRSS:"));
    rounds += b;
  }
  std::printf("%s base_mb=%.1f first_frame_mb=%.1f peak_mb=%.1f busy_mb=%.1f textures_mb=%.1f pictures=%zu home_after_mb=%.1f%s\n", scene.c_str(), base, shown, peak, busy, textures, pictures,
              left, rounds.c_str());
  e.Shutdown();
  sdl.reset();
  return 0;
}
