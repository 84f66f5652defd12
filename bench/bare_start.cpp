// The floor for start-up: a bare SDL2 program that opens the window, loads the game's font and
// one picture (the home page's background, from SPROUT_CONTENT_DIR), draws one frame with the
// picture and one line of text and quits. `bare_start N` presents N - 1 more frames of the same
// picture and text on another colour, the textures kept as a program that stays on its picture
// keeps them: the floor for memory over many frames (the renderer's second colour buffer is
// first written at the second present).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  TTF_Init();
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) return 1;
  TTF_Font* f = TTF_OpenFontIndex("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 64, 2);
  SDL_SetRenderDrawColor(r, 255, 248, 231, 255);
  SDL_RenderClear(r);
  const char* content = std::getenv("SPROUT_CONTENT_DIR");
  SDL_Texture* picture = nullptr;
  if (SDL_Surface* bg = content ? IMG_Load((std::string(content) + "/bg/home.png").c_str()) : nullptr) {
    if ((picture = SDL_CreateTextureFromSurface(r, bg))) SDL_RenderCopy(r, picture, nullptr, nullptr);
    SDL_FreeSurface(bg);
  }
  SDL_Texture* text = nullptr;
  SDL_Rect at{};
  if (f) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, "小芽乐园 Sprout Garden", {60, 120, 40, 255});
    if (s && (text = SDL_CreateTextureFromSurface(r, s))) {
      at = {(1920 - s->w) / 2, (1080 - s->h) / 2, s->w, s->h};
      SDL_RenderCopy(r, text, nullptr, &at);
    }
    if (s) SDL_FreeSurface(s);
    TTF_CloseFont(f);
  }
  SDL_RenderPresent(r);
  for (int i = 1; i < frames; ++i) {
    SDL_SetRenderDrawColor(r, i % 2 ? 231 : 255, 248, i % 2 ? 255 : 231, 255);
    SDL_RenderClear(r);
    // A little off its place each frame, so no frame is the last one again.
    SDL_Rect d{i % 2, 0, 1920, 1080};
    if (picture) SDL_RenderCopy(r, picture, nullptr, &d);
    if (text) SDL_RenderCopy(r, text, nullptr, &at);
    SDL_RenderPresent(r);
  }
  if (text) SDL_DestroyTexture(text);
  if (picture) SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
