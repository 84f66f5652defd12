/*
 * Turns the scene tree into one frame of draw commands for the backend. RenderFrame walks both
 * object roots, collects sprites, lines and outermost canvases as items, sorts them by sorting
 * order and then emits quads and lines in screen pixels. A canvas is a single item: when its turn
 * comes, DrawWidgets draws the whole subtree, handing group alpha down and keeping clip pushes and
 * pops in pairs. The camera's conversions between world units and pixels serve these paths and the
 * pointer code alike.
 */
#include <algorithm>
#include <cmath>

#include "Internal.h"

namespace sprout {

Sprite Sprite::Load(std::string_view name) {
  Sprite s;
  if (!name.empty()) s.path = std::string(name) + ".png";
  return s;
}
Sprite Sprite::Sliced(std::string_view name, float b) {
  Sprite s = Load(name);
  for (float& x : s.border) x = b;
  return s;
}
// Needs something before the extension: "ui/box.png" gives "ui/box", while a path that is just
// ".png" comes back whole.
std::string Sprite::name() const {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) return path.substr(0, path.size() - 4);
  return path;
}

Camera* Camera::main() {
  static Camera c;
  return &c;
}
// orthographicSize is half the visible height in world units, so a screen 1080 pixels high with
// size 5 has 108 pixels to the unit. It must not be zero.
float Camera::PixelsPerUnit() const { return Screen::height() / (2 * orthographicSize); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  float ppu = PixelsPerUnit();
  return {(s.x - Screen::width() / 2.f) / ppu + position.x, (s.y - Screen::height() / 2.f) / ppu + position.y, s.z};
}
// Undoes ScreenToWorldPoint for x and y only. Here z becomes relative to the camera, while the
// other direction passes z through unchanged.
Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
  float ppu = PixelsPerUnit();
  return {(w.x - position.x) * ppu + Screen::width() / 2.f, (w.y - position.y) * ppu + Screen::height() / 2.f, w.z - position.z};
}

float Text::preferredWidth() const {
  Backend* b = W().backend;
  if (b) return b->MeasureText(text, (float)fontSize, bold);
  return text.size() * fontSize * 0.5f;
}

bool Text::CanDraw(char32_t c) {
  Backend* b = W().backend;
  return !b || b->HasGlyph(c);
}

namespace {

struct Item {
  int order;
  size_t seq;
  enum { SpriteItem, LineItem, CanvasItem } kind;
  Component* comp;
};

// A quad from a local rectangle and the object's world matrix, in screen pixels.
QuadCmd QuadFrom(const GameObject* g, Rect r) {
  const auto& m = g->WorldMatrix();
  Camera* cam = Camera::main();
  float ppu = cam->PixelsPerUnit();
  Vector2 c = m.Apply(r.center());
  Vector2 ax{m.a * r.width, m.b * r.width};
  Vector2 ay{m.c * r.height, m.d * r.height};
  QuadCmd q;
  Vector3 sc = cam->WorldToScreenPoint({c.x, c.y, 0});
  q.center = {sc.x, sc.y};
  float w = ax.magnitude() * ppu, h = ay.magnitude() * ppu;
  float det = m.a * m.d - m.b * m.c;
  // The lengths above have lost their sign, so a mirror image is put back as a negative height.
  // With flipX the negative width turns the angle by 180 degrees, and the negative height makes
  // that half turn a left-right mirror. Two mirrorings cancel out.
  if ((det < 0) != (r.width * r.height < 0)) h = -h;
  q.size = {w, h};
  q.angle = std::atan2(ax.y, ax.x) * Mathf::Rad2Deg;
  return q;
}

struct Ctx {
  Backend& b;
  std::vector<Rect> clips;
};

void DrawGraphic(Ctx& ctx, GameObject* g, Component* c, float alpha) {
  if (auto* img = dynamic_cast<Image*>(c)) {
    QuadCmd q = QuadFrom(g, g->rect());
    q.texture = img->sprite.path;
    q.uv = img->sprite.uv;
    q.color = img->color * img->tint;
    q.color.a *= alpha;
    q.preserveAspect = img->preserveAspect;
    q.fill = img->fillAmount;
    if (img->type == ImageType::Sliced && !img->sprite.empty()) {
      q.sliced = true;
      for (int i = 0; i < 4; ++i) q.border[i] = img->sprite.border[i];
      q.borderScale = std::fabs(g->lossyScale().y) * Camera::main()->PixelsPerUnit();
    }
    if (q.color.a > 0) ctx.b.DrawQuad(q);
  } else if (auto* raw = dynamic_cast<RawImage*>(c)) {
    // A video's surface shows nothing until the video has a picture (not a white sheet
    // over the scene's own picture).
    if (!raw->texture && g->GetComponent<VideoPlayer>()) return;
    QuadCmd q = QuadFrom(g, g->rect());
    q.runtimeTexture = raw->texture ? raw->texture->id : 0;
    q.uv = raw->uvRect;
    q.color = raw->color * raw->tint;
    q.color.a *= alpha;
    if (q.color.a > 0) ctx.b.DrawQuad(q);
  } else if (auto* t = dynamic_cast<Text*>(c)) {
    if (t->text.empty()) return;
    TextCmd cmd;
    cmd.text = t->text;
    cmd.rect = g->ScreenRect();
    // Text follows the object's vertical scale and the camera: size 40 at scale 0.01 and 108
    // pixels per unit is drawn at 43.2 pixels.
    cmd.fontSize = t->fontSize * std::fabs(g->lossyScale().y) * Camera::main()->PixelsPerUnit();
    cmd.bold = t->bold;
    cmd.color = t->color * t->tint;
    cmd.color.a *= alpha;
    cmd.outline = t->outlineColor;
    cmd.outline.a *= alpha;
    cmd.align = (int)t->alignment;
    if (cmd.color.a > 0) ctx.b.DrawText(cmd);
  }
}

void DrawWidgets(Ctx& ctx, GameObject* g, float alpha) {
  if (!g->activeSelf() || g->destroyed()) return;
  if (auto* cg = g->GetComponent<CanvasGroup>()) alpha *= cg->alpha;
  // Leaves before the clip is pushed, so no pop is owed. Nested group alphas multiply: 0.5 inside
  // 0.5 reaches the children as 0.25.
  if (alpha <= 0.001f) return;
  bool clip = false;
  if (auto* m = g->GetComponent<RectMask2D>(); m && m->enabled()) {
    Rect r = g->ScreenRect();
    ctx.b.PushClip(r);
    clip = true;
  }
  for (auto& c : g->components())
    if (c && c->enabled()) DrawGraphic(ctx, g, c.get(), alpha);
  for (auto& k : g->children()) DrawWidgets(ctx, k.get(), alpha);
  if (clip) ctx.b.PopClip();
}

// An inactive object hides its whole subtree, but a disabled canvas is merely passed over, and
// renderers below it are collected as world objects.
void Collect(GameObject* g, std::vector<Item>& items, size_t& seq, bool inCanvas) {
  if (!g->activeSelf() || g->destroyed()) return;
  if (!inCanvas) {
    for (auto& c : g->components()) {
      if (!c || !c->enabled()) continue;
      if (auto* s = dynamic_cast<SpriteRenderer*>(c.get()))
        items.push_back({s->sortingOrder, seq++, Item::SpriteItem, s});
      else if (auto* l = dynamic_cast<LineRenderer*>(c.get()))
        items.push_back({l->sortingOrder, seq++, Item::LineItem, l});
      else if (auto* cv = dynamic_cast<Canvas*>(c.get())) {
        items.push_back({cv->sortingOrder, seq++, Item::CanvasItem, cv});
        // The children are still walked but add no items, because DrawWidgets draws them. A nested
        // canvas therefore has no place of its own in the sorting.
        inCanvas = true;
      }
    }
  }
  for (auto& k : g->children()) Collect(k.get(), items, seq, inCanvas);
}

}  // namespace

void RenderFrame(Backend& b) {
  World& w = W();
  std::vector<Item> items;
  items.reserve(512);
  size_t seq = 0;
  for (auto* r : {w.root.get(), w.survivors.get()})
    if (r) Collect(r, items, seq, false);
  // Stability matters: equal orders keep the order of the walk, so later objects lie on top, which
  // is the rule Topmost uses to pick what the pointer hits.
  std::stable_sort(items.begin(), items.end(), [](const Item& x, const Item& y) { return x.order < y.order; });
  b.BeginFrame(Camera::main()->backgroundColor);
  Ctx ctx{b, {}};
  Camera* cam = Camera::main();
  for (auto& it : items) {
    GameObject* g = it.comp->gameObject();
    if (it.kind == Item::SpriteItem) {
      auto* s = static_cast<SpriteRenderer*>(it.comp);
      if (s->color.a <= 0) continue;
      Rect r{-s->size.x / 2, -s->size.y / 2, s->size.x, s->size.y};
      // Starting at the right edge with a negative width covers the same area: x -1 and width 2
      // become x 1 and width -2.
      if (s->flipX) r = {r.xMax(), r.y, -r.width, r.height};
      if (s->flipY) r = {r.x, r.yMax(), r.width, -r.height};
      QuadCmd q = QuadFrom(g, r);
      q.texture = s->sprite.path;
      q.uv = s->sprite.uv;
      q.color = s->color;
      q.preserveAspect = s->preserveAspect;
      b.DrawQuad(q);
    } else if (it.kind == Item::LineItem) {
      auto* l = static_cast<LineRenderer*>(it.comp);
      if (l->positions.size() < 2) continue;
      LineCmd cmd;
      size_t n = l->positions.size();
      float ppu = cam->PixelsPerUnit();
      float scale = l->useWorldSpace ? 1.f : std::fabs(g->lossyScale().x);
      for (size_t i = 0; i < n; ++i) {
        Vector3 p = l->useWorldSpace ? l->positions[i] : g->TransformPoint(l->positions[i]);
        Vector3 sp = cam->WorldToScreenPoint(p);
        // Progress goes by point index, not by distance: three points get 0, 0.5 and 1 however
        // they are spaced.
        float t = n > 1 ? (float)i / (n - 1) : 0;
        cmd.points.push_back({sp.x, sp.y});
        cmd.widths.push_back((l->startWidth + (l->endWidth - l->startWidth) * t) * ppu * scale);
        cmd.colors.push_back(Color::Lerp(l->startColor, l->endColor, t));
      }
      b.DrawLine(cmd);
    } else {
      DrawWidgets(ctx, g, 1.f);
    }
  }
  b.EndFrame();
}

}  // namespace sprout
