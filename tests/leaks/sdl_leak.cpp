// Checks the leak suppressions: SDL's own state for the life of the process is not reported, a
// surface the program forgets is. Run under LeakSanitizer with tools/lsan.supp:
//   sdl_leak clean    the video, a window, the software renderer, a surface freed: no report
//   sdl_leak surface  the same, and one 512 x 512 surface never freed: 1 MB reported
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool leak = argc > 1 && std::strcmp(argv[1], "surface") == 0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "sdl_leak: %s\n", SDL_GetError());
    return 3;
  }
  SDL_Window* w = SDL_CreateWindow("leak", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) {
    std::fprintf(stderr, "sdl_leak: %s\n", SDL_GetError());
    return 3;
  }
  SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, kept);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, t, nullptr, nullptr);
  SDL_RenderPresent(r);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(kept);
  if (leak) {
    SDL_Surface* lost = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ABGR8888);
    std::printf("sdl_leak: a 512 x 512 surface at %p is never freed\n", (void*)lost);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
