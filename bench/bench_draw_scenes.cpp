// Drawing of every scene through the engine and the SDL backend at 1920 x 1080 (offscreen,
// software renderer), next to a bare SDL2 loop that replays the very draw list of the same
// frames: the same pictures, texts, lines and clips, as many times, with plain SDL calls and
// everything it can prepare (textures, rendered texts, vertices) prepared before it is timed.
//
// For each scene: a first pass through the engine records the draw list of every frame (and
// loads what it needs); the measured pass runs the scenario again from its setup, each engine
// frame followed by the bare loop's replay of the recorded frame of the same number, in its own
// window. ratio = engine mean / bare mean (counters: engine p50/p99, bare mean/p50).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <variant>

#include "engine/Engine.h"
#include "scenarios/Recorder.h"
#include "scenarios/Scenario.h"
#include "sdl/SdlBackend.h"
#include "sdl/WholePixels.h"

#ifndef SPROUT_BENCH_CONTENT_DIR
#define SPROUT_BENCH_CONTENT_DIR ""
#endif

using namespace sprout;
using namespace sprout::bench;

namespace {

constexpr int kW = 1920, kH = 1080;
// At least 10 frames a scene; text that is not a number reads as 0 in atoi and so gives 10 as
// well. Unset or empty gives 600.
int Frames() {
  const char* e = std::getenv("SPROUT_BENCH_FRAMES");
  return e && *e ? std::max(10, std::atoi(e)) : 600;
}
std::string ContentDir() {
  const char* env = std::getenv("SPROUT_CONTENT_DIR");
  return env && *env ? env : SPROUT_BENCH_CONTENT_DIR;
}

struct Stats {
  double mean = 0, p50 = 0, p99 = 0;
};

// Takes its own copy because it sorts. The p99 index is rounded to the nearest rank: with 600
// samples 0.99 * 599 + 0.5 = 593.51, so v[593]; p50 is v[300]. An empty list gives zeros, which
// the ratio counters check for before they divide.
Stats Summarize(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  for (double x : v) s.mean += x;
  s.mean /= (double)v.size();
  std::sort(v.begin(), v.end());
  s.p50 = v[v.size() / 2];
  s.p99 = v[std::min(v.size() - 1, (size_t)(0.99 * (double)(v.size() - 1) + 0.5))];
  return s;
}

// Saves what the renderer holds now, so it has to follow a Draw on the same renderer. Without
// SPROUT_BENCH_SHOTS it does nothing.
void Shot(const std::string& scene, const char* side, SDL_Renderer* r) {
  const char* dir = std::getenv("SPROUT_BENCH_SHOTS");
  if (!dir || !*dir || !r) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
  if (s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) == 0)
    IMG_SavePNG(s, (std::string(dir) + "/" + scene + "-" + side + ".png").c_str());
  if (s) SDL_FreeSurface(s);
}

// ---------------------------------------------------------------- the bare loop

struct Op {
  // No default here: an Op is made as Op{kind}, and the fields below matter for some kinds and
  // keep their defaults for the others.
  enum Kind : uint8_t { Copy, CopyEx, Fill, Geometry, ClipSet } kind;
  // Borrowed from the caches of Bare, which destroy it; many ops may share one texture.
  SDL_Texture* tex = nullptr;
  SDL_Rect src{};
  bool hasSrc = false;
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  // An index into Bare::geos and not a pointer, since that vector grows and moves its elements
  // while later commands are prepared.
  int geo = -1;  // index of prepared vertices
  SDL_Rect clip{};
  bool clipOn = false;
};
struct Geo {
  std::vector<SDL_Vertex> v;
  std::vector<int> i;
};

// Clamps first, so a colour outside 0 to 1 cannot wrap around in eight bits: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128.
Uint8 U8(float v) { return (Uint8)std::lround(std::clamp(v, 0.f, 1.f) * 255); }
SDL_Color Col(Color c) { return {U8(c.r), U8(c.g), U8(c.b), U8(c.a)}; }
// The draw list has y going up from the bottom, SDL has it going down from the top: y = 300
// becomes 1080 - 300 = 780.
SDL_FPoint Px(Vector2 p) { return {p.x, (float)kH - p.y}; }

// Replays recorded draw lists with plain SDL calls. Prepare turns the commands into Ops and makes
// the textures, texts and vertices they need; Draw then walks one frame's Ops without loading or
// laying out anything, so it can be timed alone. It borrows the renderer and the runtime pixels,
// and both must outlive it.
class Bare {
 public:
  explicit Bare(SDL_Renderer* r) : r_(r) {
    font_[0] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    font_[1] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  }
  // Must run before the renderer is destroyed, because the textures belong to it.
  ~Bare() {
    for (auto& [k, t] : tex_)
      if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : text_)
      if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : runtimeTex_)
      if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  }
  std::vector<std::vector<Op>> frames;
  std::vector<Geo> geos;
  bool fillScreen = false;
  // Textures made at run time, replayed as textures of the same pixels; without them (or with
  // SPROUT_BENCH_RUNTIME_FILL=1, as the figures before 2027-01-02) as plain fills.
  const std::map<int, Recorder::Pixels>* runtime = nullptr;
  size_t textures() const { return tex_.size(); }
  size_t texts() const { return text_.size(); }

  // Set runtime before calling this: Quad looks there to choose between a texture and a plain
  // fill, and the choice is fixed in the Ops. Order within a frame is kept, since later commands
  // paint over earlier ones.
  void Prepare(const std::vector<FrameList>& in) {
    for (const FrameList& f : in) {
      std::vector<Op> ops;
      // Clips nest, so the stack holds the intersections so far; the whole screen at the bottom
      // stands for no clip.
      std::vector<SDL_Rect> stack{{0, 0, kW, kH}};
      for (const Cmd& c : f) {
        if (auto* q = std::get_if<QuadCmd>(&c)) Quad(*q, ops);
        if (auto* t = std::get_if<TextCmd>(&c)) Text(*t, ops);
        if (auto* l = std::get_if<LineCmd>(&c)) Line(*l, ops);
        if (auto* k = std::get_if<Clip>(&c)) {
          if (k->push) {
            // The top left corner in SDL terms is xMin with yMax: a clip from y = 100 to 300
            // starts at 780 and is 200 high.
            SDL_FPoint a = Px({k->r.xMin(), k->r.yMax()});
            SDL_Rect want{(int)std::lround(a.x), (int)std::lround(a.y), (int)std::lround(k->r.width), (int)std::lround(k->r.height)};
            SDL_Rect got;
            // A clip wholly outside its parent becomes zero-sized, and clips nested in it stay
            // empty too.
            if (!SDL_IntersectRect(&stack.back(), &want, &got)) got = {want.x, want.y, 0, 0};
            stack.push_back(got);
          } else if (stack.size() > 1) {
            // A pop without a push is ignored, so the full-screen entry stays and stack.back()
            // below is valid.
            stack.pop_back();
          }
          Op op{Op::ClipSet};
          op.clip = stack.back();
          op.clipOn = stack.size() > 1;
          ops.push_back(op);
        }
      }
      frames.push_back(std::move(ops));
    }
  }

  void Draw(const std::vector<Op>& ops) {
    // The renderer keeps its clip from one frame to the next, and a list may end inside one; reset
    // it so that it cannot cut the start of this frame.
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 255, 248, 231, 255);
    SDL_RenderClear(r_);
    if (fillScreen) {
      // What the backend adds: the logical screen filled with the clear colour, blended.
      SDL_Rect all{0, 0, kW, kH};
      SDL_RenderFillRect(r_, &all);
    }
    for (const Op& op : ops) {
      switch (op.kind) {
        case Op::Copy:
          // Cached textures are shared by ops of different tints, and SDL keeps the tint on the
          // texture, so it is set again before the copy.
          SDL_SetTextureColorMod(op.tex, op.color.r, op.color.g, op.color.b);
          SDL_SetTextureAlphaMod(op.tex, op.color.a);
          SDL_RenderCopyF(r_, op.tex, op.hasSrc ? &op.src : nullptr, &op.dst);
          break;
        case Op::CopyEx:
          SDL_SetTextureColorMod(op.tex, op.color.r, op.color.g, op.color.b);
          SDL_SetTextureAlphaMod(op.tex, op.color.a);
          SDL_RenderCopyExF(r_, op.tex, op.hasSrc ? &op.src : nullptr, &op.dst, op.angle, nullptr, op.flip);
          break;
        case Op::Fill:
          SDL_SetRenderDrawColor(r_, op.color.r, op.color.g, op.color.b, op.color.a);
          SDL_RenderFillRectF(r_, &op.dst);
          break;
        case Op::Geometry: {
          const Geo& g = geos[op.geo];
          if (op.tex) {
            // The tint of a sliced picture is in its vertices; put back to white what a Copy of
            // the same texture may have left.
            SDL_SetTextureColorMod(op.tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(op.tex, 255);
          }
          SDL_RenderGeometry(r_, op.tex, g.v.data(), (int)g.v.size(), g.i.data(), (int)g.i.size());
          break;
        }
        case Op::ClipSet:
          SDL_RenderSetClipRect(r_, op.clipOn ? &op.clip : nullptr);
          break;
      }
    }
    SDL_RenderPresent(r_);
  }

 private:
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
  };
  // A failed load is cached as well, with a null texture, so a missing file is tried once and its
  // quads are left out. The returned reference stays valid as the cache grows, because
  // unordered_map does not move its elements.
  const Tex& Picture(const std::string& path) {
    auto it = tex_.find(path);
    if (it != tex_.end()) return it->second;
    Tex t;
    if (SDL_Surface* s = IMG_Load((ContentDir() + "/" + path).c_str())) {
      t = {SDL_CreateTextureFromSurface(r_, s), s->w, s->h};
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
    return tex_[path] = t;
  }
  // The id must be in *runtime, or at() throws; Quad checks this before it calls.
  const Tex& Runtime(int id) {
    auto it = runtimeTex_.find(id);
    if (it != runtimeTex_.end()) return it->second;
    const Recorder::Pixels& p = runtime->at(id);
    Tex t;
    // The surface only points at the recorded pixels, with rows of w * 4 bytes. Creating the
    // texture copies them, so the surface can be freed at once.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom((void*)p.rgba.data(), p.w, p.h, 32, p.w * 4, SDL_PIXELFORMAT_ABGR8888)) {
      t = {SDL_CreateTextureFromSurface(r_, s), p.w, p.h};
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
    return runtimeTex_[id] = t;
  }
  TTF_Font* Font(int px, bool bold, int outline) {
    // The outline is a setting of the opened font, so outlined and plain text of one size use
    // separate font objects and neither changes the other.
    auto key = std::make_tuple(px, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(font_[bold].c_str(), px, 2);
    if (f && outline) TTF_SetFontOutline(f, outline);
    return fonts_[key] = f;
  }
  const Tex& Rendered(const std::string& text, int px, bool bold, int outline, int wrap) {
    // The \x01 keeps text and size apart: without it "Level 1" at 24 and "Level 12" at 4 would
    // both begin "Level 124". Colour is left out of the key because the text is rendered white and
    // tinted when drawn, so one texture serves all its colours.
    std::string key = text + '\x01' + std::to_string(px) + (bold ? "b" : "r") + std::to_string(outline) + "/" + std::to_string(wrap);
    if (auto it = text_.find(key); it != text_.end()) return it->second;
    Tex t;
    TTF_Font* f = Font(px, bold, outline);
    SDL_Surface* s = f ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, (Uint32)std::max(0, wrap)) : nullptr;
    if (s) {
      t = {SDL_CreateTextureFromSurface(r_, s), s->w, s->h};
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
    return text_[key] = t;
  }

  void Quad(const QuadCmd& q, std::vector<Op>& ops) {
    float w = std::fabs(q.size.x) * std::clamp(q.fill, 0.f, 1.f), h = std::fabs(q.size.y);
    // Nothing would be seen, so no op is made; this also keeps h from being zero in the divisions
    // below.
    if (w <= 0 || h <= 0 || q.color.a <= 0) return;
    SDL_FPoint c = Px(q.center);
    Op op{Op::Fill};
    op.color = Col(q.color);
    const bool replayRuntime = q.runtimeTexture && runtime && runtime->count(q.runtimeTexture);
    // A plain fill stands in for a quad with no texture, and for a runtime texture whose pixels
    // were not recorded or are not to be replayed.
    if ((q.texture.empty() && !replayRuntime) || (q.runtimeTexture && !replayRuntime)) {
      op.dst = {c.x - w / 2, c.y - h / 2, w, h};
      ops.push_back(op);
      return;
    }
    const Tex& t = replayRuntime ? Runtime(q.runtimeTexture) : Picture(q.texture);
    if (!t.tex) return;
    op.tex = t.tex;
    if (q.sliced) return Sliced(q, t, ops);
    // The uv rectangle counts from the bottom of the picture, SDL source rows from the top: uv.y =
    // 0.5 with height 0.5 on a picture 256 high gives sy = 0, the upper half.
    float sx = q.uv.x * t.w, sw = q.uv.width * t.w, sy = (1 - q.uv.y - q.uv.height) * t.h, sh = q.uv.height * t.h;
    if (q.preserveAspect && sw > 0 && sh > 0) {
      // Shrinks the longer side to fit inside the box: a source of 200 x 100 has a = 2, so a box
      // of 300 x 100 is drawn 200 x 100, about the same centre.
      float a = sw / sh;
      if (w / h > a)
        w = h * a;
      else
        h = w / a;
    }
    // Rounding could take a thin source down to 0, so at least one pixel is kept.
    op.src = {(int)std::lround(sx), (int)std::lround(sy), std::max(1, (int)std::lround(sw)), std::max(1, (int)std::lround(sh))};
    op.hasSrc = true;
    // As a program laid out by hand would place them, and the backend does.
    op.dst = OnWholePixels({c.x - w / 2, c.y - h / 2, w, h});
    // A negative size means mirrored; w and h above are already absolute.
    int flip = (q.size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.size.y < 0 ? SDL_FLIP_VERTICAL : 0);
    // remainder brings whole turns back to about 0, so 360 or 720 degrees take the cheaper plain
    // copy.
    bool rotated = std::fabs(std::remainder(q.angle, 360.f)) > 0.01f;
    op.kind = rotated || flip ? Op::CopyEx : Op::Copy;
    // SDL turns clockwise for positive angles; with y turned over, the sign turns over too.
    op.angle = -q.angle;
    op.flip = (SDL_RendererFlip)flip;
    ops.push_back(op);
  }
  // Nine-slice: the corners keep their size while the edges and the middle stretch. border holds
  // left, bottom, right, top in texture pixels.
  void Sliced(const QuadCmd& q, const Tex& t, std::vector<Op>& ops) {
    float w = std::fabs(q.size.x), h = std::fabs(q.size.y), k = q.borderScale > 0 ? q.borderScale : 1;
    float sl = q.border[0] * k, sb = q.border[1] * k, sr = q.border[2] * k, st = q.border[3] * k;
    // Borders wider than the quad would cross, so they meet in the middle: 40 + 40 on a width of
    // 60 becomes 30 and 30, and the middle column has no width.
    if (sl + sr > w) sl = sr = w / 2;
    if (sb + st > h) sb = st = h / 2;
    SDL_FPoint c = Px(q.center);
    float xs[4] = {c.x - w / 2, c.x - w / 2 + sl, c.x + w / 2 - sr, c.x + w / 2};
    float ys[4] = {c.y - h / 2, c.y - h / 2 + st, c.y + h / 2 - sb, c.y + h / 2};
    // The texture side uses the unscaled borders: borderScale changes how large a border is drawn,
    // not which part of the picture it shows.
    float us[4] = {0, q.border[0] / t.w, 1 - q.border[2] / t.w, 1};
    float vs[4] = {0, q.border[3] / t.h, 1 - q.border[1] / t.h, 1};
    Geo g;
    SDL_Color col = Col(q.color);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) g.v.push_back({{xs[i], ys[j]}, col, {us[i], vs[j]}});
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // The 16 vertices lie row by row, four to a row. The middle cell has a = 5, with corners
        // 5, 6, 10 and 9, and gives the triangles 5, 6, 10 and 5, 10, 9.
        int a = j * 4 + i;
        for (int x : {a, a + 1, a + 5, a, a + 5, a + 4}) g.i.push_back(x);
      }
    Op op{Op::Geometry};
    op.tex = t.tex;
    op.geo = (int)geos.size();
    geos.push_back(std::move(g));
    ops.push_back(op);
  }
  void Text(const TextCmd& t, std::vector<Op>& ops) {
    if (t.text.empty() || t.color.a <= 0) return;
    int px = std::max(1, (int)std::lround(t.fontSize));
    // Leaves a little room past the box so that a line that just fits is not broken: a width of
    // 200 gives 206 + 2 = 208. A box without width gives 0, which breaks at newlines alone.
    int wrap = t.rect.width > 0 ? (int)std::ceil(t.rect.width * 1.03f) + 2 : 0;
    int outline = t.outline.a > 0 ? std::max(1, (int)std::lround(px / 16.0)) : 0;
    SDL_FPoint tl = Px({t.rect.xMin(), t.rect.yMax()});
    auto place = [&](const Tex& x, Color c, int grow) {
      if (!x.tex) return;
      // align counts row by row from the top left: 4 is column 1, row 1, the centre; 5 is the
      // right end of the middle row.
      int col = t.align % 3, row = t.align / 3;
      float fx = col == 0 ? tl.x : col == 1 ? tl.x + (t.rect.width - x.w) / 2 : tl.x + t.rect.width - x.w;
      float fy = row == 0 ? tl.y : row == 1 ? tl.y + (t.rect.height - x.h) / 2 : tl.y + t.rect.height - x.h;
      Op op{Op::Copy};
      op.tex = x.tex;
      op.color = Col(c);
      op.dst = {std::round(fx) - grow, std::round(fy) - grow, (float)x.w, (float)x.h};
      ops.push_back(op);
    };
    // The outline goes first, so that the text itself covers its inner part.
    if (outline) place(Rendered(t.text, px, t.bold, outline, wrap), t.outline, 0);
    place(Rendered(t.text, px, t.bold, 0, wrap), t.color, 0);
  }
  void Line(const LineCmd& l, std::vector<Op>& ops) {
    size_t n = l.points.size();
    if (n == 0) return;
    // Points past the end of widths take the last width, or 1 when there are none; colours follow
    // the same rule, with white.
    auto width = [&](size_t i) { return i < l.widths.size() ? l.widths[i] : (l.widths.empty() ? 1.f : l.widths.back()); };
    auto color = [&](size_t i) { return Col(i < l.colors.size() ? l.colors[i] : (l.colors.empty() ? Color::white() : l.colors.back())); };
    Geo g;
    std::vector<SDL_FPoint> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = Px(l.points[i]);
    for (size_t i = 0; i + 1 < n; ++i) {
      float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, len = std::sqrt(dx * dx + dy * dy);
      // Two points in one place have no direction, and dividing by len would spoil the vertices.
      // The discs below still cover the spot.
      if (len < 1e-4f) continue;
      // (nx, ny) is the unit vector across the segment, so each end moves half its width to both
      // sides: a level segment of width 4 gets corners 2 above and 2 below. The two ends may
      // differ in width and colour, and the quad blends between them.
      float nx = -dy / len, ny = dx / len, w0 = width(i) / 2, w1 = width(i + 1) / 2;
      int b = (int)g.v.size();
      g.v.push_back({{p[i].x + nx * w0, p[i].y + ny * w0}, color(i), {0, 0}});
      g.v.push_back({{p[i].x - nx * w0, p[i].y - ny * w0}, color(i), {0, 0}});
      g.v.push_back({{p[i + 1].x - nx * w1, p[i + 1].y - ny * w1}, color(i + 1), {0, 0}});
      g.v.push_back({{p[i + 1].x + nx * w1, p[i + 1].y + ny * w1}, color(i + 1), {0, 0}});
      for (int k : {0, 1, 2, 0, 2, 3}) g.i.push_back(b + k);
    }
    // A disc on each point rounds the ends and fills the gaps at bends; under a radius of 1.5 the
    // gap is too small to matter.
    for (size_t i = 0; i < n; ++i) {
      float r = width(i) / 2;
      if (r < 1.5f) continue;
      // Larger discs get more sides, within 8 and 32: radius 5 gives 8, radius 30 gives 24, radius
      // 50 gives 32.
      int seg = std::clamp((int)(r * 0.8f), 8, 32), b = (int)g.v.size();
      g.v.push_back({p[i], color(i), {0, 0}});
      for (int k = 0; k < seg; ++k) {
        float a = 6.2831853f * k / seg;
        g.v.push_back({{p[i].x + std::cos(a) * r, p[i].y + std::sin(a) * r}, color(i), {0, 0}});
      }
      // The fan closes through the modulo: with 8 sides the last triangle is b, b + 8, b + 1.
      for (int k = 0; k < seg; ++k)
        for (int x : {b, b + 1 + k, b + 1 + (k + 1) % seg}) g.i.push_back(x);
    }
    if (g.i.empty()) return;
    Op op{Op::Geometry};
    op.geo = (int)geos.size();
    geos.push_back(std::move(g));
    ops.push_back(op);
  }

  SDL_Renderer* r_;
  std::string font_[2];
  std::unordered_map<std::string, Tex> tex_, text_;
  std::unordered_map<int, Tex> runtimeTex_;
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
};

// One run per scene: the engine pass records the draw lists, then engine frames and bare
// frames alternate, so that the load of the machine weighs on both alike.
void BM_Draw(benchmark::State& state, std::string scene) {
  SdlOptions o;
  o.width = kW;
  o.height = kH;
  o.hidden = true;
  o.vsync = false;
  o.mute = true;
  o.redrawUnchanged = true;  // the drawing is what is measured, idle frames too
  o.fontSubsetDir = ContentDir() + "/fonts";
  auto sdl = CreateSdlBackend(o);
  if (!sdl) return state.SkipWithError("no offscreen window");
  Recorder rec(sdl.get());
  const char* runtimeFill = std::getenv("SPROUT_BENCH_RUNTIME_FILL");
  rec.keepPixels = !(runtimeFill && *runtimeFill == '1');
  Engine& e = Engine::Get();
  // The engine is one object for all runs, so the previous state is ended before it gets this
  // run's recorder.
  e.Shutdown();
  e.drawing = true;
  e.Init(&rec, {ContentDir(), "/tmp/sprout-bench-draw", 1});
  RegisterScenesOnce();
  auto s = MakeScenario(scene);
  // The same count serves both passes, so the recording has a frame for each measured one.
  const int n = (int)state.max_iterations;
  // Gives milliseconds for one engine frame; both Runners step through it.
  auto frame = [&] {
    auto a = std::chrono::steady_clock::now();
    e.Frame(1.f / 60);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  };
  {
    // Both passes from the same seed: the measured frames are the recorded ones (the same
    // backgrounds and cards), not another draw of the scene's chances.
    Random::InitState(1);
    Runner warm(*s);
    warm.Start(frame);
    // Switched on after Start, so the setup frames stay out and recorded frame 0 is the first
    // Step, as in the measured pass.
    rec.recording = true;
    for (int i = 0; i < n; ++i) warm.Step(frame);
    rec.recording = false;
  }
  // The bare program's own window and renderer, in the same SDL.
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  // If no renderer meets those flags, take any that SDL offers.
  if (w && !r) r = SDL_CreateRenderer(w, -1, 0);
  if (!r) return state.SkipWithError("no second offscreen window");
  // Fills in SDL do not blend by default, and Draw does not set the mode, so translucent fills
  // depend on this line.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  std::vector<double> ems, bms;
  {
    // The block ends the Bare, with its textures and fonts, before the renderer and the backend
    // go.
    Bare bare(r);
    if (rec.keepPixels) bare.runtime = &rec.runtimePixels;
    bare.Prepare(rec.frames);
    // SPROUT_BENCH_BARE_FILL=1: the bare loop also fills the screen once, as the backend does,
    // to tell that cost from the rest.
    if (const char* f = std::getenv("SPROUT_BENCH_BARE_FILL")) bare.fillScreen = *f == '1';
    // One untimed draw, so that first-use costs of the renderer and the textures stay out of the
    // first sample.
    bare.Draw(bare.frames[0]);
    Random::InitState(1);
    Runner run(*s);
    run.Start(frame);
    size_t i = 0;
    for (auto _ : state) {
      double t = run.Step(frame);
      ems.push_back(t);
      // Google Benchmark wants seconds and t is in milliseconds. Its own time column therefore
      // shows the engine alone; the bare loop appears in the counters.
      state.SetIterationTime(t / 1000);
      auto a = std::chrono::steady_clock::now();
      bare.Draw(bare.frames[i++ % bare.frames.size()]);
      bms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    if (const char* dir = std::getenv("SPROUT_BENCH_SHOTS"); dir && *dir) {
      sdl->Screenshot(std::string(dir) + "/" + scene + "-engine.png");
      // The frame played last, to match the engine's picture: after 600 steps over 600 frames the
      // index is (600 + 600 - 1) % 600 = 599.
      bare.Draw(bare.frames[(i + bare.frames.size() - 1) % bare.frames.size()]);
      Shot(scene, "bare", r);
    }
    state.counters["textures"] = (double)bare.textures();
    state.counters["texts"] = (double)bare.texts();
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  Stats es = Summarize(ems), bs = Summarize(bms);
  size_t cmds = 0;
  for (auto& f : rec.frames) cmds += f.size();
  // Mean number of draw commands in a recorded frame, clips included.
  state.counters["cmds"] = rec.frames.empty() ? 0 : (double)cmds / (double)rec.frames.size();
  state.counters["p50_ms"] = es.p50;
  state.counters["p99_ms"] = es.p99;
  state.counters["bare_ms"] = bs.mean;
  state.counters["bare_p50_ms"] = bs.p50;
  state.counters["ratio"] = bs.mean > 0 ? es.mean / bs.mean : 0;
  state.counters["ratio_p50"] = bs.p50 > 0 ? es.p50 / bs.p50 : 0;
  // The engine holds a pointer to the recorder, which wraps the backend, so it lets go before
  // either is destroyed.
  e.Shutdown();
  sdl.reset();
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen and software unless told otherwise, so both sides draw the same way.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The last argument 0 keeps a value already set outside, which is how another driver can be
  // chosen. These must be set before the first backend starts SDL.
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Debug::SetEcho(false);
  const int n = Frames();
  for (auto& s : AllScenarios())
    benchmark::RegisterBenchmark(("BM_Draw/" + s->scene).c_str(), BM_Draw, s->scene)
        ->Iterations(n)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
