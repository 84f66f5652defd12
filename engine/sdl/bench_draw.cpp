// Frame time of 300 sprites and 50 text widgets drawn through the engine and the SDL backend,
// next to a bare SDL2 loop that draws the same pictures and texts as often, in the same
// offscreen window with the software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "sdl/SdlBackend.h"

#ifndef SPROUT_BENCH_CONTENT_DIR
// Two benchmarks draw one layout, and both take picture names, words and positions from the same
// small helpers, so a change there affects both alike. Each prepares its window, textures and
// texts before the timed loop, leaving only whole frames inside it, and tears them down
// afterwards. main sets the SDL drivers before either benchmark starts SDL, then runs the bare
// loop first and the engine second.
#define SPROUT_BENCH_CONTENT_DIR ""
#endif

using namespace sprout;

namespace {

constexpr int kSprites = 300, kTexts = 50, kPictures = 24, kW = 1280, kH = 720;
std::string ContentDir() {
  const char* env = std::getenv("SPROUT_CONTENT_DIR");
  // A variable that is set but empty counts as unset and falls back to the compiled-in directory.
  return env && *env ? env : SPROUT_BENCH_CONTENT_DIR;
}
const std::string kContent = ContentDir();

std::string Picture(int i) { return "cards/Animal/1/" + std::to_string(i % kPictures) + ".png"; }
std::string Words(int i) { return "小芽 Sprout " + std::to_string(i); }
// Logical centre of sprite i (a 20 x 15 grid of 96 px cells) and of text i (5 x 10).
Vector2 SpriteAt(int i) { return {48.f + 96 * (i % 20), 1080 - 48.f - 72 * (i / 20)}; }
// Logical units on a 1920 x 1080 screen with y pointing up: text 7 is in column 2, row 1, at x
// 780, y 140.
Rect TextRect(int i) { return {20.f + 380 * (i % 5), 40.f + 100 * (i / 5), 360, 60}; }

// The library may call this several times with growing iteration counts, so each call builds
// everything anew, starting with a Shutdown of the shared Engine.
void BM_EngineFrame(benchmark::State& state) {
  SdlOptions o;
  o.width = kW;
  o.height = kH;
  o.hidden = true;
  o.vsync = false;
  o.mute = true;
  auto backend = CreateSdlBackend(o);
  if (!backend) return state.SkipWithError("no offscreen window");
  Engine& e = Engine::Get();
  e.Shutdown();
  e.drawing = true;
  e.Init(backend.get(), {kContent, "/tmp/sprout-bench", 1});
  SceneManager::RegisterScene("Bench", [] {
    for (int i = 0; i < kSprites; ++i) {
      GameObject* g = GameObject::Create("S");
      Vector2 p = SpriteAt(i);
      g->SetPosition(Camera::main()->ScreenToWorldPoint({p.x, p.y, 0}));
      // The sprite is loaded by its name without the four characters of ".png", while the bare
      // loop needs the full file name.
      g->AddComponent<SpriteRenderer>(Sprite::Load(Picture(i).substr(0, Picture(i).size() - 4)), Vector2{0.9f, 0.9f}, i % 3);
    }
    GameObject* canvas = Canvas::Create("Canvas", 10);
    for (int i = 0; i < kTexts; ++i) {
      Rect r = TextRect(i);
      // Positions on the canvas count from the screen's centre: text 0 has its centre at (200,
      // 70), which becomes (-760, -470).
      GameObject* t = GameObject::CreateUI("T", canvas, r.center() - Vector2{960, 540}, r.size());
      t->AddComponent<Text>(Words(i), 36, Color::Hex(0x2B2B2B));
    }
  });
  SceneManager::LoadScene("Bench");
  e.Frame(1.f / 60);
  e.Frame(1.f / 60);  // pictures and texts loaded and cached
  for (auto _ : state) e.Frame(1.f / 60);
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  // To look at what was measured.
  if (const char* shot = std::getenv("SPROUT_BENCH_SHOT")) backend->Screenshot(shot);
  // The engine was given a plain pointer to the backend, so it shuts down before the backend is
  // destroyed.
  e.Shutdown();
  backend.reset();
}

void BM_BareSdlFrame(benchmark::State& state) {
  SDL_Init(SDL_INIT_VIDEO);
  TTF_Init();
  // SDL reads this hint when a texture is created, so it has to come before the pictures are
  // loaded.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  if (!r) return state.SkipWithError("no offscreen window");
  // 1280 / 1920 is two thirds, so the 36 unit text is opened at 24 pixels.
  float s = kW / 1920.f;
  std::vector<SDL_Texture*> pics;
  for (int i = 0; i < kPictures; ++i) pics.push_back(IMG_LoadTexture(r, (kContent + "/" + Picture(i)).c_str()));
  TTF_Font* font = TTF_OpenFontIndex("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", (int)(36 * s + 0.5f), 2);
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_Rect> textDst;
  for (int i = 0; i < kTexts; ++i) {
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, Words(i).c_str(), {255, 255, 255, 255});
    texts.push_back(SDL_CreateTextureFromSurface(r, surf));
    Rect tr = TextRect(i);
    // Centres the text in its rectangle and flips y, since SDL counts rows from the top. It needs
    // the surface's size, so the surface is freed only afterwards.
    textDst.push_back({(int)((tr.center().x) * s - surf->w / 2.f), (int)((1080 - tr.center().y) * s - surf->h / 2.f), surf->w, surf->h});
    SDL_FreeSurface(surf);
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 255, 248, 231, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kSprites; ++i) {
      Vector2 p = SpriteAt(i);
      // Sprite 0 has its centre at (48, 1032), so its square starts at (2, 2) and is 60 pixels
      // wide.
      SDL_FRect d{(p.x - 45) * s, (1080 - p.y - 45) * s, 90 * s, 90 * s};
      SDL_RenderCopyF(r, pics[i % kPictures], nullptr, &d);
    }
    for (int i = 0; i < kTexts; ++i) {
      // The texts were rendered white, so this tint gives them the same 0x2B2B2B as on the engine
      // side.
      SDL_SetTextureColorMod(texts[i], 0x2B, 0x2B, 0x2B);
      SDL_RenderCopy(r, texts[i], nullptr, &textDst[i]);
    }
    SDL_RenderPresent(r);
  }
  // kIsRate divides the count by the measured time, which gives frames per second.
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  // Textures go before the renderer, which would free them itself, and the font is closed before
  // TTF_Quit.
  for (auto* t : pics)
    if (t) SDL_DestroyTexture(t);
  for (auto* t : texts) SDL_DestroyTexture(t);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  TTF_Quit();
  SDL_Quit();
}

BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen and software unless told otherwise, so the figures compare like with like.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The last argument 0 keeps a value already set in the environment.
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Debug::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
