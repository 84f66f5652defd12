// scene_tree SCRIPT [SEED]: runs the driver script headless (its own output goes to stderr), then
// prints the scene tree, its templates and the surviving objects, one line per object and one per
// component, with the values a scene builder sets: layout rectangle, sorting orders, colours,
// sprites, text looks, collider sizes. Two builds of one scene diff line by line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "Scenes.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Values closer to zero than half the last printed digit become plain 0, so -0.00003 prints as
// 0.0000 and not -0.0000. Without this, a tiny sign change between two builds would show up as a
// difference.
std::string F(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 0.00005f ? 0.f : v);
  return b;
}
std::string V(Vector2 v) { return "(" + F(v.x) + "," + F(v.y) + ")"; }
std::string V(Vector3 v) { return "(" + F(v.x) + "," + F(v.y) + "," + F(v.z) + ")"; }
std::string C(Color c) { return "rgba(" + F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a) + ")"; }
// An empty sprite prints as "-", so the field keeps its place in the line. Only border[0] is
// looked at: at 12 it adds "/slice12.0000", and a change in another border alone does not show.
std::string S(const Sprite& s) {
  if (s.empty()) return "-";
  std::string out = s.path;
  if (s.border[0] > 0) out += "/slice" + F(s.border[0]);
  return out;
}

void Graphic_(std::ostream& o, const Graphic* g) {
  o << " color=" << C(g->color) << " ray=" << g->raycastTarget;
}

// The first matching cast in the chain decides the fields, so a derived type must be tested before
// its base: Image and Text come before Graphic, which would otherwise take them and print just
// colour and raycast flag. A type with no branch still gets its name and disabled mark.
void Comp(std::ostream& o, const Component* c, const std::string& pad) {
  o << pad << "+ " << c->TypeName() << (c->enabled() ? "" : " disabled");
  if (auto* i = dynamic_cast<const Image*>(c)) {
    // Enums are printed as their integer values, so reordering an enum changes the dump even when
    // the scene looks the same.
    o << " sprite=" << S(i->sprite) << " type=" << (int)i->type << " aspect=" << i->preserveAspect
      << " fill=" << F(i->fillAmount);
    Graphic_(o, i);
  } else if (auto* t = dynamic_cast<const Text*>(c)) {
    o << " text=\"" << t->text << "\" size=" << t->fontSize << " bold=" << t->bold << " align=" << (int)t->alignment
      << " outline=" << C(t->outlineColor);
    Graphic_(o, t);
  } else if (auto* g = dynamic_cast<const Graphic*>(c)) {
    Graphic_(o, g);
  } else if (auto* s = dynamic_cast<const SpriteRenderer*>(c)) {
    // The two flips are printed side by side as digits: flip=10 is flipped in x only, flip=01 in y
    // only.
    o << " sprite=" << S(s->sprite) << " size=" << V(s->size) << " order=" << s->sortingOrder << " color=" << C(s->color)
      << " aspect=" << s->preserveAspect << " flip=" << s->flipX << s->flipY;
  } else if (auto* l = dynamic_cast<const LineRenderer*>(c)) {
    o << " width=" << F(l->startWidth) << "," << F(l->endWidth) << " color=" << C(l->startColor) << ","
      << C(l->endColor) << " order=" << l->sortingOrder << " world=" << l->useWorldSpace;
  } else if (auto* cv = dynamic_cast<const Canvas*>(c)) {
    o << " order=" << cv->sortingOrder;
  } else if (auto* g = dynamic_cast<const CanvasGroup*>(c)) {
    o << " alpha=" << F(g->alpha) << " interactable=" << g->interactable << " blocks=" << g->blocksRaycasts;
  } else if (auto* b = dynamic_cast<const BoxCollider2D*>(c)) {
    o << " size=" << V(b->size) << " trigger=" << b->isTrigger;
  } else if (auto* r = dynamic_cast<const CircleCollider2D*>(c)) {
    o << " radius=" << F(r->radius) << " trigger=" << r->isTrigger;
  } else if (auto* h = dynamic_cast<const HorizontalLayoutGroup*>(c)) {
    o << " spacing=" << F(h->spacing) << " pad=" << F(h->paddingLeft) << "," << F(h->paddingRight)
      << " fit=" << h->fitWidth;
  } else if (auto* sl = dynamic_cast<const Slider*>(c)) {
    o << " range=" << F(sl->minValue) << ".." << F(sl->maxValue) << " whole=" << sl->wholeNumbers
      << " value=" << F(sl->value());
  } else if (auto* g = dynamic_cast<const ToggleGroup*>(c)) {
    o << " switchOff=" << g->allowSwitchOff;
  } else if (auto* sr = dynamic_cast<const ScrollRect*>(c)) {
    o << " h=" << sr->horizontal << " v=" << sr->vertical << " inertia=" << sr->inertia;
  }
  // These two tests stand outside the chain, so they add their fields whichever branch was taken,
  // and a component that is both kinds gets both. For the group only its presence is printed, not
  // which one it is.
  if (auto* t = dynamic_cast<const Toggle*>(c)) o << " on=" << t->isOn() << " grouped=" << (t->group.Get() != nullptr);
  if (auto* s = dynamic_cast<const Selectable*>(c)) o << " interactable=" << s->interactable;
  o << "\n";
}

// Depth first: the object's own line, its components, then its children one level deeper.
// Components and children share the same indent, and the "+ " tells them apart. Skipping a
// destroyed child drops its whole subtree.
void Obj(std::ostream& o, const GameObject* g, int depth) {
  std::string pad(depth * 2, ' ');
  o << pad << g->name << (g->activeSelf() ? "" : " [off]") << (g->tag.empty() ? "" : " tag=" + g->tag)
    << " local=" << V(g->localPosition()) << " scale=" << V(g->localScale()) << " rot=" << V(g->localEulerAngles());
  if (g->isRect())
    o << " anchors=" << V(g->anchorMin()) << V(g->anchorMax()) << " pivot=" << V(g->pivot())
      << " size=" << V(g->sizeDelta()) << " at=" << V(g->anchoredPosition());
  o << "\n";
  for (auto& c : g->components())
    if (c) Comp(o, c.get(), pad + "  ");
  for (auto& k : g->children())
    if (!k->destroyed()) Obj(o, k.get(), depth + 1);
}

// The title is written even when root is null, so both sections appear in each dump. The root
// itself is not printed; its children start at depth 0.
void Roots(std::ostream& o, const char* title, const GameObject* root) {
  o << "## " << title << "\n";
  if (!root) return;
  for (auto& k : root->children())
    if (!k->destroyed()) Obj(o, k.get(), 0);
}

}  // namespace

// Returns 2 when the script is not given or cannot be read, otherwise the driver's exit code.
// Messages go to stderr, leaving stdout to the dump.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: scene_tree SCRIPT|- [SEED]\n";
    return 2;
  }
  std::string path = argv[1], text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(path);
    if (!in) {
      std::cerr << "scene_tree: cannot read " << path << "\n";
      return 2;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  Harness h(argc > 2 ? std::stoull(argv[2]) : 1);
  RegisterAllScenes();
  Driver driver(Engine::Get(), std::cerr, h.step);
  // Each Frame status from Next is answered with one engine frame of the harness's step; any other
  // status ends the loop.
  driver.SetScript(text, path);
  while (driver.Next() == Driver::Status::Frame) Engine::Get().Frame(h.step);
  // Read after the script has ended, so this names the scene it finished in. The dump is printed
  // whatever the exit code is.
  std::cout << "# scene " << SceneManager::ActiveSceneName() << "\n";
  Roots(std::cout, "objects", SceneManager::SceneRoot());
  Roots(std::cout, "templates", SceneManager::TemplateRoot());
  return driver.exitCode();
}
