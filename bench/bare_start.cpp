// The floor for start-up: a bare SDL2 program that opens the window, loads the game's font,
// draws one frame with one line of text and quits.
#include <SDL.h>
#include <SDL_ttf.h>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  TTF_Init();
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) return 1;
  TTF_Font* f = TTF_OpenFontIndex("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 64, 2);
  SDL_SetRenderDrawColor(r, 255, 248, 231, 255);
  SDL_RenderClear(r);
  if (f) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, "小芽乐园 Sprout Garden", {60, 120, 40, 255});
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    if (t) {
      SDL_Rect d{(1920 - s->w) / 2, (1080 - s->h) / 2, s->w, s->h};
      SDL_RenderCopy(r, t, nullptr, &d);
      SDL_DestroyTexture(t);
    }
    if (s) SDL_FreeSurface(s);
    TTF_CloseFont(f);
  }
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
