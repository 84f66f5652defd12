// The browser: frames come from the page's animation frames, fonts from the page's package, and
// the persistent folder lives in the browser's storage (the page mounts and loads it before
// main(); tools/web/pre.js).
#include <emscripten.h>

#include <string>
#include <vector>

#include "engine/Driver.h"
#include "engine/Engine.h"
#include "sdl/SdlPlatform.h"

namespace sprout {

namespace {

std::function<bool()> gFrame;
std::function<void()> gDone;

void Tick() {
  double start = emscripten_get_now();
  bool more = gFrame && gFrame();
  // The page keeps the work time of each frame for its benchmark.
  EM_ASM({ if (Module.sproutFrameDone) Module.sproutFrameDone($0); }, emscripten_get_now() - start);
  if (more) return;
  emscripten_cancel_main_loop();
  gFrame = nullptr;
  auto done = std::move(gDone);
  gDone = nullptr;
  if (done) done();
}

std::string JsonString(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\')
      o += std::string("\\") + c;
    else if ((unsigned char)c < 0x20)
      o += ' ';
    else
      o += c;
  }
  return o + "\"";
}

}  // namespace

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
  gFrame = std::move(frame);
  gDone = std::move(done);
  // 0: at the browser's own rate; true: main() stops here and never returns.
  emscripten_set_main_loop(Tick, 0, true);
}

void AdjustSdlOptions(SdlOptions& o) {
  // The page's package carries subsets of the Chinese fonts as plain font files.
  o.fontRegular = "/fonts/Regular.otf";
  o.fontBold = "/fonts/Bold.otf";
  o.fontFace = 0;
  // The animation frames pace the loop; the window is the page.
  o.vsync = false;
  o.fullscreen = false;
  o.width = EM_ASM_INT({ return Math.max(160, window.innerWidth | 0); });
  o.height = EM_ASM_INT({ return Math.max(90, window.innerHeight | 0); });
}

void PersistentFilesChanged() {
  EM_ASM({ if (Module.sproutSave) Module.sproutSave(); });
}

}  // namespace sprout

// Read-only questions the page's test asks: where the objects with a name are on the logical
// screen (1920 x 1080, y up) and which scene is open. The answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sprout_find(const char* name) {
  using namespace sprout;
  static std::string out;
  out = "[";
  std::string want = name ? name : "";
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->activeSelf() || g->destroyed()) return;
    if (g->name == want) {
      Vector2 p = Driver::ScreenPointOf(g);
      if (out.size() > 1) out += ",";
      out += "{\"path\":" + JsonString(g->Path()) + ",\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
    }
    for (auto& k : g->children()) walk(k.get());
  };
  if (GameObject* r = SceneManager::SceneRoot())
    for (auto& k : r->children()) walk(k.get());
  out += "]";
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sprout_scene() { return sprout::SceneManager::ActiveSceneName().c_str(); }
