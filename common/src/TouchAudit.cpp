// Target sizes and gaps, text contrast: read off the live scene tree.
#include "common/TouchAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sprout {

namespace {

// Walks the active objects of the loaded scene and reports, as lines of text, what is hard to
// press or to read. One walk gathers press targets as rectangles clipped to a 1920 x 1080 screen,
// kept only where a press at their centre would arrive; the touch audit then compares their sides
// and the gaps between them with the limits. A second walk gathers texts, works out the colour
// behind each from its enclosing images and compares the contrast. No results are kept between
// calls, so a report describes the scene as it is at that moment.
const Rect kScreen{0, 0, 1920, 1080};

// Where the two do not overlap, x1 falls below x0 and the size is held at 0, which Collect takes
// as off screen. A target 100 px wide that starts at x = -30 comes out 70 wide, so only its
// visible part is measured.
Rect Clip(Rect r, Rect to) {
  float x0 = std::max(r.xMin(), to.xMin()), y0 = std::max(r.yMin(), to.yMin());
  float x1 = std::min(r.xMax(), to.xMax()), y1 = std::min(r.yMax(), to.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool TakesPress(const GameObject* g) {
  for (auto& c : g->components())
    if (c && c->enabled() && (c->HandlesPointer() || c->HandlesDrag())) return true;
  return false;
}

// The object whose hooks a press on `hit` reaches, as the engine picks it.
GameObject* HandlerOf(GameObject* hit) {
  // The walk goes upwards, so a press on a button's label or icon counts for the button.
  for (GameObject* g = hit; g; g = g->parent())
    if (TakesPress(g)) return g;
  return nullptr;
}

// Faded panels (SetPanelShown) keep their widgets active but out of reach.
bool Shown(const GameObject* g) {
  for (const GameObject* p = g; p; p = p->parent())
    if (const CanvasGroup* cg = p->GetComponent<CanvasGroup>(); cg && (cg->alpha <= 0 || !cg->blocksRaycasts)) return false;
  return true;
}

Rect ColliderRect(const Collider2D* c) {
  const GameObject* g = c->gameObject();
  Vector3 s = g->lossyScale();
  Vector3 p = g->position();
  Vector2 half;
  // Size and offset are local to the object, so both are scaled to the world; fabs keeps a
  // mirrored object with a negative scale from giving a negative size.
  if (auto* b = dynamic_cast<const BoxCollider2D*>(c))
    half = {std::fabs(b->size.x * s.x) / 2, std::fabs(b->size.y * s.y) / 2};
  else if (auto* r = dynamic_cast<const CircleCollider2D*>(c))
    half = {std::fabs(r->radius * s.x), std::fabs(r->radius * s.x)};
  Vector3 centre{p.x + c->offset.x * s.x, p.y + c->offset.y * s.y, 0};
  Camera* cam = Camera::main();
  Vector3 lo = cam->WorldToScreenPoint({centre.x - half.x, centre.y - half.y, 0});
  Vector3 hi = cam->WorldToScreenPoint({centre.x + half.x, centre.y + half.y, 0});
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void Collect(GameObject* g, std::vector<TouchTarget>& out) {
  // An inactive or destroyed object ends the walk for its whole branch.
  if (!g->activeSelf() || g->destroyed()) return;
  if (g->isRect()) {
    if (TakesPress(g) && Shown(g)) {
      Rect r = Clip(g->ScreenRect(), kScreen);
      // The raycast at the centre must lead back to this very object. A button under an open
      // dialog is left out, since a finger there would reach something else.
      if (r.width > 0 && r.height > 0 && HandlerOf(EventSystem::RaycastWidget(r.center())) == g)
        out.push_back({g, r});
    }
  } else if (auto* c = g->GetComponent<Collider2D>(); c && c->enabled()) {
    // A collider counts when it or one of its parents takes presses, but the collider's own object
    // is recorded. A widget over its centre rules it out.
    GameObject* handler = HandlerOf(g);
    Rect r = Clip(ColliderRect(c), kScreen);
    if (handler && r.width > 0 && r.height > 0 && !EventSystem::RaycastWidget(r.center())) out.push_back({g, r});
  }
  for (auto& k : g->children()) Collect(k.get(), out);
}

// Edges may coincide, so two equal rectangles count as inside each other.
bool Inside(const Rect& a, const Rect& b) {
  return a.xMin() >= b.xMin() && a.yMin() >= b.yMin() && a.xMax() <= b.xMax() && a.yMax() <= b.yMax();
}

// The empty space between two rectangles: 0 when they touch or overlap.
float Gap(const Rect& a, const Rect& b) {
  // An axis on which the two overlap gives 0. Rectangles 30 px apart across and 40 px apart down
  // give 50; side by side at the same height they give just the 30.
  float dx = std::max({0.f, b.xMin() - a.xMax(), a.xMin() - b.xMax()});
  float dy = std::max({0.f, b.yMin() - a.yMax(), a.yMin() - b.yMax()});
  return std::hypot(dx, dy);
}

std::string Px(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.0f", v);
  return b;
}

float Luminance(Color c) {
  auto lin = [](float v) {
    v = std::clamp(v, 0.f, 1.f);
    // sRGB values must be made linear before they are weighted; adding them as stored would
    // misjudge how bright a mixed colour looks.
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  // The weights add up to 1, so white gives 1 and black gives 0.
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

Color Over(Color top, Color under) {
  float a = std::clamp(top.a, 0.f, 1.f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

// Images drawn from the interface's own white shapes take their colour from the tint alone.
bool PlainImage(const Image* img) {
  if (img->sprite.empty()) return true;
  const std::string n = img->sprite.name();
  static const char* kShapes[] = {"ui/panel", "ui/button", "ui/button_round", "ui/rounded", "ui/circle", "ui/card_front"};
  for (const char* s : kShapes)
    if (n == s) return true;
  return false;
}

// The colour under a text: enclosing images under its centre from the nearest out, each
// see-through one laid over what lies further out; nothing when a picture is reached first.
std::optional<Color> Underneath(const GameObject* text) {
  std::vector<Color> layers;
  const Vector2 centre = text->ScreenRect().center();
  for (const GameObject* g = text->parent(); g; g = g->parent()) {
    const Image* img = g->GetComponent<Image>();
    if (!img || !img->enabled() || img->color.a <= 0.01f) continue;
    if (g->isRect() && !g->ScreenRect().Contains(centre)) continue;  // a caption beside its button
    if (!PlainImage(img)) return std::nullopt;
    layers.push_back(img->color);
    if (img->color.a >= 0.99f) break;
  }
  // Without an opaque layer at the far end the real backdrop is unknown, so the text goes
  // unjudged.
  if (layers.empty() || layers.back().a < 0.99f) return std::nullopt;
  Color c = layers.back();
  // Layers are stored nearest first, so mixing runs backwards from the opaque one. With a single
  // layer i starts at 0 and the loop does not run.
  for (size_t i = layers.size() - 1; i-- > 0;) c = Over(layers[i], c);
  return c;
}

bool Disabled(const GameObject* g) {
  for (const GameObject* p = g; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && !s->interactable) return true;
  return false;
}

float GroupAlpha(const GameObject* g) {
  float a = 1;
  for (const GameObject* p = g; p; p = p->parent())
    if (const CanvasGroup* cg = p->GetComponent<CanvasGroup>()) a *= cg->alpha;
  return a;
}

void CollectTexts(GameObject* g, std::vector<std::string>& out) {
  if (!g->activeSelf() || g->destroyed()) return;
  // Text that is faded to half or less, or that belongs to a control switched off, is not judged.
  if (const Text* t = g->GetComponent<Text>();
      t && t->enabled() && !t->text.empty() && t->color.a > 0.5f && GroupAlpha(g) > 0.5f && !Disabled(g)) {
    if (std::optional<Color> under = Underneath(g)) {
      float ratio = ContrastRatio(t->color, *under);
      // A strong outline separates the letters from any background, so the better of the two
      // ratios counts.
      if (t->outlineColor.a > 0.5f) ratio = std::max(ratio, ContrastRatio(t->color, t->outlineColor));
      float need = t->fontSize >= touch::largeText ? touch::minLargeContrast : touch::minContrast;
      if (ratio + 1e-3f < need) {
        char b[64];
        std::snprintf(b, sizeof b, "%.2f:1 (needs %.1f:1)", ratio, need);
        out.push_back(g->Path() + " \"" + t->text + "\" contrast " + b);
      }
    }
  }
  for (auto& k : g->children()) CollectTexts(k.get(), out);
}

}  // namespace

std::vector<TouchTarget> TouchTargets() {
  std::vector<TouchTarget> out;
  if (GameObject* root = SceneManager::SceneRoot())
    for (auto& k : root->children()) Collect(k.get(), out);
  return out;
}

std::vector<std::string> AuditTouchTargets() {
  std::vector<std::string> faults;
  const std::vector<TouchTarget> targets = TouchTargets();
  for (const TouchTarget& t : targets) {
    float side = std::min(t.rect.width, t.rect.height);
    // The half pixel of slack keeps rounding in the layout from being reported as a fault.
    if (side + 0.5f < touch::minSide)
      faults.push_back(t.object->Path() + " is " + Px(t.rect.width) + " x " + Px(t.rect.height) + " px");
  }
  for (size_t i = 0; i < targets.size(); ++i)
    for (size_t j = i + 1; j < targets.size(); ++j) {
      const Rect &a = targets[i].rect, &b = targets[j].rect;
      // A target inside another (a button on a card) is a part of it, not a neighbour.
      if (Inside(a, b) || Inside(b, a)) continue;
      float gap = Gap(a, b);
      if (gap + 0.5f < touch::minGap)
        faults.push_back(targets[i].object->Path() + " and " + targets[j].object->Path() + " are " + Px(gap) +
                         " px apart");
    }
  return faults;
}

float ContrastRatio(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  // The 0.05 keeps the divisor above 0 on pure black. White on black gives 1.05 / 0.05 = 21, equal
  // colours give 1, and the order of the arguments does not matter.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> AuditTextContrast() {
  std::vector<std::string> out;
  if (GameObject* root = SceneManager::SceneRoot())
    for (auto& k : root->children()) CollectTexts(k.get(), out);
  return out;
}

}  // namespace sprout
