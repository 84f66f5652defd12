// Sprout: picks the backend, registers the scenes, runs the loop.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "ClassLink.h"
#include "Corner.h"
#include "Scenes.h"
#include "common/Feedback.h"
#include "common/Results.h"
#include "engine/Driver.h"
#include "engine/Engine.h"
#include "engine/Numbers.h"
#include "headless/HeadlessBackend.h"
#include "sdl/SdlBackend.h"
#include "sdl/SdlPlatform.h"

using namespace sprout;

namespace {

constexpr float kMinStep = 1e-4f, kMaxStep = 0.1f;

struct Options {
  bool headless = false;
  std::string script;
  // Kept apart from seed so that an explicit --seed 1 differs from no seed at all, where main
  // draws a random one.
  bool hasSeed = false;
  uint64_t seed = 1;
  std::string dataDir, contentDir;
  std::string scene = "Intro";
  SdlOptions sdl;
  float step = 1.f / 60.f;
  // Negative means the option was absent, as ParseArgs refuses negative values. 0 is a real
  // request: the loop then stops before its first frame.
  long frames = -1;
  // Same convention: 0 and up selects the monkey run, which main takes before looking at the
  // script.
  long monkey = -1;
  bool android = false;
};

void Usage() {
  std::cerr << "usage: sprout [--headless] [--script FILE|-] [--seed N] [--data-dir DIR] [--content-dir DIR]\n"
               "              [--scene NAME] [--fullscreen] [--window WxH] [--mute] [--step S] [--frames N]\n"
               "              [--monkey N] [--android]\n";
}

// Goes left to right, so a repeated option overwrites the earlier value. On false the reason is
// already printed and main exits with 2; --help leaves the process from in here with 0.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances i past the value, so the loop does not read it as an option. The argument is taken
    // as it stands, which lets "--script -" through.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::cerr << "sprout: " << a << " needs a value\n";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.seed)) {
        std::cerr << "sprout: --seed takes a whole number, not \"" << v << "\"\n";
        return false;
      }
      o.hasSeed = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--content-dir") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--fullscreen") {
      o.sdl.fullscreen = true;
    } else if (a == "--mute") {
      o.sdl.mute = true;
    } else if (a == "--android") {
      o.android = true;
    } else if (a == "--window") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      // Splits at the first x: 1280x720 gives "1280" and "720". Both halves must parse whole and
      // lie in 160..16384 and 90..16384.
      size_t x = v.find('x');
      if (x == std::string::npos || !ParseNumber(std::string_view(v).substr(0, x), w) ||
          !ParseNumber(std::string_view(v).substr(x + 1), h) || w < 160 || h < 90 || w > 16384 || h > 16384) {
        std::cerr << "sprout: --window takes WIDTHxHEIGHT, for example 1280x720\n";
        return false;
      }
      o.sdl.width = w;
      o.sdl.height = h;
    } else if (a == "--step") {
      if (!value(v)) return false;
      // Below the floor a one-second wait is tens of thousands of frames; above it a frame skips
      // over whole animations.
      float s = 0;
      if (!ParseNumber(v, s) || s < kMinStep || s > kMaxStep) {
        std::cerr << "sprout: --step takes seconds from " << kMinStep << " to " << kMaxStep << ", not \"" << v << "\"\n";
        return false;
      }
      o.step = s;
    } else if (a == "--frames" || a == "--monkey") {
      if (!value(v)) return false;
      long n = 0;
      if (!ParseNumber(v, n) || n < 0) {
        std::cerr << "sprout: " << a << " takes a whole number, not \"" << v << "\"\n";
        return false;
      }
      (a == "--frames" ? o.frames : o.monkey) = n;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::cerr << "sprout: unknown option \"" << a << "\"\n";
      Usage();
      return false;
    }
  }
  return true;
}

// The whole script, from a file or a pipe; false with the reason when it cannot be read (a folder,
// no permission, a read error).
bool ReadScript(const std::string& path, std::string& text, std::string& why) {
  FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  // The comma stores the reason first and then returns false.
  if (!f) return why = std::strerror(errno), false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  // fread returns 0 at the end and on failure alike, so ferror tells them apart. A folder can open
  // without complaint and fail only on reading.
  bool ok = !std::ferror(f);
  // Read before fclose, which may change errno.
  if (!ok) why = std::strerror(errno);
  if (f != stdin) std::fclose(f);
  return ok;
}

// Follows Linux's /proc/self/exe link to the program's folder; where that link cannot be read, the
// current folder stands in.
std::string ExeDir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

}  // namespace

namespace sprout {
// Random presses over every scene (Monkey.cpp).
int RunMonkey(Engine& engine, long events, uint64_t seed, float step, std::ostream& out);
}

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) return 2;
  if (o.contentDir.empty()) {
    const char* env = std::getenv("SPROUT_CONTENT_DIR");
    o.contentDir = env && *env ? env : ExeDir() + "/content";
  }
  if (o.dataDir.empty())
    if (const char* env = std::getenv("SPROUT_DATA_DIR"); env && *env) o.dataDir = env;
  if (!o.hasSeed) o.seed = std::random_device{}();
  if (!std::filesystem::is_directory(o.contentDir))
    std::cerr << "sprout: content folder " << o.contentDir << " is missing; pictures and sounds will be placeholders\n";
  o.sdl.fontSubsetDir = o.contentDir + "/fonts";

  std::string scriptText;
  bool hasScript = !o.script.empty();
  if (hasScript) {
    std::string why;
    if (!ReadScript(o.script, scriptText, why)) {
      std::cerr << "sprout: cannot read script " << (o.script == "-" ? "from standard input" : o.script) << ": " << why
                << "\n";
      return 2;
    }
  }

  // What the frames need lives on the heap: in the browser main() returns before the first frame.
  struct Run {
    std::unique_ptr<Backend> backend;
    SdlBackendApi* sdl = nullptr;
    std::unique_ptr<Driver> driver;
    int code = 0;
    long n = 0;
    double last = 0;
  };
  auto run = std::make_shared<Run>();
  if (!o.headless) {
    if (o.monkey >= 0) o.sdl.vsync = false;  // the monkey runs as fast as it can, not at 60 frames a second
    auto s = CreateSdlBackend(o.sdl);
    if (!s) {
      std::cerr << "sprout: no window could be opened; use --headless to run without one\n";
      return 1;
    }
    run->sdl = s.get();
    run->backend = std::move(s);
  } else {
    run->backend = std::make_unique<HeadlessBackend>();
  }

  Engine& engine = Engine::Get();
  engine.drawing = !o.headless;
  engine.Init(run->backend.get(), {o.contentDir, o.dataDir, o.seed});
  Application::SetAndroid(o.android);
  RegisterAllScenes();
  RecordEveryGameResult();
  UseTouchSounds();
  ResumeClassSync();  // a tablet in a class syncs off the frame from the start
  if (!SceneManager::HasScene(o.scene)) {
    std::cerr << "sprout: unknown scene \"" << o.scene << "\"\n";
    return 2;
  }
  std::string start = o.scene;
  // The page's address or a shortcut may name any scene; one behind the gate starts at home,
  // where the gate is. (A monkey or a script is a test and goes where it is sent.)
  if (IsGatedScene(start) && o.monkey < 0 && !hasScript) {
    Debug::Log("家长园地只能从家长验证进入, 从主页开始: " + start);
    start = "HomePage";
  }
  SceneManager::LoadScene(start);
  // Builds the start scene without drawing it: it has not started yet, so its picture would be
  // replaced by the next frame's at once, and drawing it delays that first real frame.
  engine.drawing = false;
  engine.Frame(0);
  engine.drawing = !o.headless;

  auto finish = [run] {
    // Every reported game is written (or kept in a fallback) before the program ends.
    StopClassSync();
    ResultStore::Reset();
    Engine::Get().Shutdown();
    run->backend.reset();
  };
  if (o.monkey >= 0) {
    run->code = RunMonkey(engine, o.monkey, o.seed, o.step, std::cout);
    finish();
    return run->code;
  }
  std::function<bool()> frame;
  float step = o.step;
  if (hasScript) {
    run->driver = std::make_unique<Driver>(engine, std::cout, step);
    run->driver->realWindow = !o.headless;
    run->driver->SetScript(scriptText, o.script == "-" ? "stdin" : o.script);
    frame = [run, step] {
      if (run->driver->Next() != Driver::Status::Frame) {
        run->code = run->driver->exitCode();
        return false;
      }
      Engine::Get().Frame(step);
      return true;
    };
  } else if (o.headless) {
    long frames = o.frames < 0 ? 600 : o.frames;
    frame = [run, frames, step] {
      if (run->n++ >= frames || Application::quitRequested()) return false;
      Engine::Get().Frame(step);
      return true;
    };
  } else {
    run->last = run->sdl->Clock();
    long frames = o.frames;
    frame = [run, frames] {
      if (Application::quitRequested() || (frames >= 0 && run->n++ >= frames)) return false;
      double now = run->sdl->Clock();
      Engine::Get().Frame((float)(now - run->last));
      run->last = now;
      return true;
    };
  }
  RunFrames(std::move(frame), finish);
  return run->code;
}
