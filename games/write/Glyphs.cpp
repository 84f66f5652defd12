// The baked characters and the drawing of their outlines into pixels.
#include <algorithm>
#include <cmath>

#include "Write.h"

namespace sprout {

// Loads on the first call and again only when the content path changes. A reload clears the static
// vector, so pointers taken from it earlier must not be kept across a path change.
const std::vector<strokes::Glyph>& WriteGlyphs() {
  static std::vector<strokes::Glyph> glyphs;
  static std::string loadedFrom;
  const std::string path = Files::ContentFile("write/strokes.bin");
  if (loadedFrom == path) return glyphs;
  // Set before the read, so a missing or damaged file is logged once and not read again on every
  // call.
  loadedFrom = path;
  glyphs.clear();
  auto bytes = Files::ReadAll(path);
  if (!bytes) {
    Debug::Log("写字数据读不到: " + path);
    return glyphs;
  }
  std::string why;
  if (auto g = strokes::Read(*bytes, &why)) {
    // A character without strokes cannot be written: leave it out rather than stall a game.
    for (strokes::Glyph& x : *g) {
      bool usable = !x.strokes.empty();
      // JudgeStroke returns TooShort for a centre line under two points, so one such stroke would
      // block the whole character.
      for (const strokes::Stroke& s : x.strokes) usable = usable && s.median.size() >= 2;
      if (usable) glyphs.push_back(std::move(x));
      else Debug::Log("写字数据: " + x.text + " 没有可写的笔画, 不用它");
    }
  } else {
    Debug::Log("写字数据坏了: " + path + ": " + why);
  }
  return glyphs;
}

// The pointers lead into WriteGlyphs' static vector and keep the file's order.
std::vector<const strokes::Glyph*> GlyphsOfKind(const std::string& kind) {
  std::vector<const strokes::Glyph*> out;
  for (const strokes::Glyph& g : WriteGlyphs())
    if (g.kind == kind) out.push_back(&g);
  return out;
}

Rect OutlineBounds(const std::vector<strokes::Line>& outline) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const strokes::Line& c : outline)
    for (const strokes::Point& p : c) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  // Without points the start values remain and x1 stays below x0.
  if (x1 < x0) return Rect{0, 0, 0, 0};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Non-zero fill with four sub-rows a pixel and exact coverage along each sub-row.
PixelImage RasterizeOutline(const std::vector<strokes::Line>& outline, float ppu, Rect box) {
  PixelImage img;
  img.width = std::max(1, (int)std::ceil(box.width * ppu));
  img.height = std::max(1, (int)std::ceil(box.height * ppu));
  img.source = "stroke outline";
  const int w = img.width, h = img.height;
  struct Edge {
    float x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  for (const strokes::Line& c : outline) {
    for (size_t i = 0; i < c.size(); ++i) {
      // The modulo joins the last point to the first, closing the contour.
      strokes::Point a = c[i], b = c[(i + 1) % c.size()];
      // Pixel rows run top to bottom.
      float ax = (a.x - box.x) * ppu, ay = (box.y + box.height - a.y) * ppu;
      float bx = (b.x - box.x) * ppu, by = (box.y + box.height - b.y) * ppu;
      // A level edge crosses no sub-row and would make the division for t below divide by zero.
      if (ay == by) continue;
      // Edges are stored top first, so y0 < y1; dir keeps the contour's original direction for the
      // winding count.
      if (ay < by) edges.push_back({ax, ay, bx, by, 1});
      else edges.push_back({bx, by, ax, ay, -1});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<float> cover((size_t)w * h, 0.f);
  constexpr int kSub = 4;
  struct Cross {
    float x;
    int dir;
  };
  std::vector<Cross> xs;
  std::vector<const Edge*> active;  // edges that reach the current sub-row, taken in order of their tops
  size_t next = 0;
  for (int row = 0; row < h; ++row) {
    for (int s = 0; s < kSub; ++s) {
      // Samples sub-row centres: row 3 is cut at 3.125, 3.375, 3.625 and 3.875.
      float y = row + (s + 0.5f) / kSub;
      while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
      // An edge covers y0 <= y < y1, so a corner shared by two stacked edges counts once.
      active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }), active.end());
      xs.clear();
      for (const Edge* e : active) {
        if (y < e->y0) continue;
        float t = (y - e->y0) / (e->y1 - e->y0);
        xs.push_back({e->x0 + (e->x1 - e->x0) * t, e->dir});
      }
      std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
      float* line = &cover[(size_t)row * w];
      int wind = 0;
      for (size_t i = 0; i < xs.size(); ++i) {
        wind += xs[i].dir;
        // The span up to the next crossing is filled while the winding is not zero; overlapping
        // contours of one direction reach 2 and stay filled, opposite ones cancel into a hole.
        if (wind == 0 || i + 1 >= xs.size()) continue;
        float a = std::clamp(xs[i].x, 0.f, (float)w), b = std::clamp(xs[i + 1].x, 0.f, (float)w);
        if (b <= a) continue;
        int ia = (int)a, ib = (int)b;
        if (ia == ib) {
          if (ia < w) line[ia] += (b - a) / kSub;
          continue;
        }
        // From a = 2.25 to b = 4.5, pixel 2 gains 0.75/4, pixel 3 gains 1/4 and pixel 4 gains
        // 0.5/4.
        line[ia] += (ia + 1 - a) / kSub;
        for (int x = ia + 1; x < ib; ++x) line[x] += 1.f / kSub;
        // A span clamped to the right edge has ib == w, one past the row.
        if (ib < w) line[ib] += (b - ib) / kSub;
      }
    }
  }
  img.rgba.assign((size_t)w * h * 4, 255);
  for (size_t i = 0; i < cover.size(); ++i) img.rgba[i * 4 + 3] = (uint8_t)std::lround(std::min(1.f, cover[i]) * 255);
  return img;
}

}  // namespace sprout
