// The browser: frames come from the page's animation frames, fonts from the page's package, and
// the persistent folder lives in the browser's storage (the page mounts and loads it before
// main(); tools/web/pre.js).
#include <SDL.h>
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Driver.h"
#include "engine/Engine.h"
#include "engine/UI.h"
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

}  // namespace

static std::string JsonText(const std::string& s) {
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

// clang-format off
EM_JS(void, sprout_offer_download, (const char* file), {
  var path = UTF8ToString(file);
  try {
    var blob = new Blob([FS.readFile(path)], { type: 'application/octet-stream' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = path.split('/').pop();
    document.body.appendChild(a);
    a.click();
    setTimeout(function() { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  } catch (e) {
    console.warn('sprout: ' + path + ' cannot be offered as a download: ' + e);
  }
});
// clang-format on

void OfferFileDownload(const std::string& path) { sprout_offer_download(path.c_str()); }

void ScreenKeyboard(bool on) {
  EM_ASM({ if (Module.sproutTyping) Module.sproutTyping(!!$0); }, on ? 1 : 0);
}

// Built without threads: a std::thread would throw, so pictures decode as they are first drawn.
unsigned PictureDecodeThreads() { return 0; }

}  // namespace sprout

// Read-only questions the page's test asks, answered as JSON that stays valid until the next
// call: the active objects with a name, or the active children of the object at a path, each with
// its point on the logical screen (1920 x 1080, y up), the text it shows and
// whether a toggle is on; and the open scene's
// name.
namespace {

std::string Entry(sprout::GameObject* g) {
  sprout::Vector2 p = sprout::Driver::ScreenPointOf(g);
  std::string text;
  if (auto* t = g->GetComponent<sprout::Text>()) text = ",\"text\":" + sprout::JsonText(t->text);
  if (auto* t = g->GetComponent<sprout::Toggle>()) text += std::string(",\"on\":") + (t->isOn() ? "true" : "false");
  return "{\"name\":" + sprout::JsonText(g->name) + ",\"path\":" + sprout::JsonText(g->Path()) +
         ",\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + text + "}";
}

bool Shown(sprout::GameObject* g) { return g->activeSelf() && !g->destroyed(); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* sprout_find(const char* name) {
  using namespace sprout;
  static std::string out;
  std::string want = name ? name : "";
  std::vector<std::string> found;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!Shown(g)) return;
    if (g->name == want) found.push_back(Entry(g));
    for (auto& k : g->children()) walk(k.get());
  };
  if (GameObject* r = SceneManager::SceneRoot())
    for (auto& k : r->children()) walk(k.get());
  out = "[";
  for (size_t i = 0; i < found.size(); ++i) out += (i ? "," : "") + found[i];
  out += "]";
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sprout_children(const char* path) {
  using namespace sprout;
  static std::string out;
  out = "[";
  if (GameObject* g = GameObject::FindPath(path ? path : ""))
    for (auto& k : g->children())
      if (Shown(k.get())) out += (out.size() > 1 ? "," : "") + Entry(k.get());
  out += "]";
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sprout_scene() { return sprout::SceneManager::ActiveSceneName().c_str(); }

// The page's hidden field hands over what the on-screen keyboard typed: text as SDL's text events
// (at most one event's worth of bytes each, cut between characters), Backspace and Enter as keys.
// SDL drops the text unless the program asked for typing.
extern "C" EMSCRIPTEN_KEEPALIVE void sprout_type_text(const char* text) {
  std::string s = text ? text : "";
  size_t at = 0;
  while (at < s.size()) {
    size_t n = std::min(s.size() - at, sizeof(SDL_TextInputEvent::text) - 1);
    while (at + n < s.size() && n > 0 && ((unsigned char)s[at + n] & 0xC0) == 0x80) --n;
    if (n == 0) break;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, s.data() + at, n);
    if (SDL_GetEventState(SDL_TEXTINPUT) == SDL_ENABLE) SDL_PushEvent(&e);
    at += n;
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void sprout_type_key(int enter) {
  for (Uint32 type : {(Uint32)SDL_KEYDOWN, (Uint32)SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = enter ? SDLK_RETURN : SDLK_BACKSPACE;
    e.key.keysym.scancode = enter ? SDL_SCANCODE_RETURN : SDL_SCANCODE_BACKSPACE;
    SDL_PushEvent(&e);
  }
}
