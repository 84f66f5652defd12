// Opens the real window on the backend's showcase scene; runs a driver script when given one.
// Used by the end-to-end test and to look at what the backend draws.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "TestScene.h"
#include "engine/Driver.h"
#include "sdl/SdlBackend.h"

using namespace sprout;

// Turns the command line into window options, starts the engine on a real backend with the
// showcase scene, then runs frames in one of two ways. A script drives fixed steps of 1/60 second
// and supplies the exit code; without one the clock drives them until a quit request or the frame
// limit. The engine shuts down before the backend is destroyed, because it was handed a raw
// pointer to it.
int main(int argc, char** argv) {
  SdlOptions o;
  std::string script, content;
  long frames = -1;
  // Read before the arguments, so that --content-dir overrides the environment.
  if (const char* env = std::getenv("SPROUT_CONTENT_DIR")) content = env;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--window" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) return 2;
    } else if (a == "--script" && i + 1 < argc) {
      script = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::atol(argv[++i]);
    } else if (a == "--content-dir" && i + 1 < argc) {
      content = argv[++i];
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--hidden") {
      o.hidden = true;
    } else {
      std::cerr << "usage: sdl_scene [--window WxH] [--fullscreen] [--hidden] [--script FILE] [--frames N] [--content-dir DIR]\n";
      return 2;
    }
  }
  auto backend = CreateSdlBackend(o);
  if (!backend) return 1;
  Engine& e = Engine::Get();
  e.drawing = true;
  e.Init(backend.get(), {content, "", 1});
  SceneManager::RegisterScene("SdlTest", [] { sdltest::BuildShowcase(); });
  SceneManager::LoadScene("SdlTest");
  e.Frame(0);
  int code = 0;
  if (!script.empty()) {
    std::ifstream in(script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    Driver d(e, std::cout, 1.f / 60);
    d.realWindow = true;
    d.SetScript(text, script);
    while (d.Next() == Driver::Status::Frame) e.Frame(1.f / 60);
    code = d.exitCode();
  } else {
    double last = backend->Clock();
    // A negative limit, the default, means no limit; --frames 0 adds nothing to the frame run
    // above.
    for (long n = 0; !Application::quitRequested() && (frames < 0 || n < frames); ++n) {
      double now = backend->Clock();
      e.Frame((float)(now - last));
      last = now;
    }
  }
  e.Shutdown();
  backend.reset();
  std::cout << "bye\n";
  return code;
}
