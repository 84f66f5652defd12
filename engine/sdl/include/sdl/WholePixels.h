#pragma once
// A copy's edges a float's hair off a whole pixel put on it. SDL's software renderer cuts a
// copy's position and size down to whole pixels each, so a full-screen picture laid out as
// 1919.9999 wide was stretched by one pixel (a blurred copy, through a screen-sized temporary).
#include <SDL_rect.h>

#include <cmath>

namespace sprout {

inline SDL_FRect OnWholePixels(const SDL_FRect& d) {
  constexpr float kWholePixel = 1.f / 64;  // float noise of the layout, not a position
  auto snap = [](float v) {
    float r = std::round(v);
    return std::fabs(v - r) < kWholePixel ? r : v;
  };
  float x0 = snap(d.x), y0 = snap(d.y), x1 = snap(d.x + d.w), y1 = snap(d.y + d.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace sprout
