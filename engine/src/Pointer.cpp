// The pointer records of the frame and the pointer hooks of world objects.
#include <algorithm>

#include "Internal.h"

namespace sprout {

namespace {

// records is built anew by each snapshot, while presses lasts across frames so that a release can
// be matched to its press.
struct PointerWorld {
  std::vector<PointerRecord> records;
  std::vector<PointerTrack> presses;  // the mouse's and each finger's, as the widgets keep them
  Vector2 lastMouse{};
  // While false, the mouse delta is zero instead of a jump from (0, 0).
  bool seenMouse = false;
};
PointerWorld& PW() {
  static PointerWorld p;
  return p;
}

bool OnCanvas(const GameObject* g) { return g->GetComponentInParent<Canvas>() != nullptr; }

// The result means something only when found is set, which tells a real order of 0 from having no
// renderer. Inactive, destroyed and disabled parts do not count.
int HighestRendererOrder(const GameObject* g, bool& found) {
  int best = 0;
  if (!g->activeSelf() || g->destroyed()) return best;
  for (auto& c : g->components()) {
    if (!c || !c->enabled()) continue;
    int order;
    if (auto* s = dynamic_cast<SpriteRenderer*>(c.get()))
      order = s->sortingOrder;
    else if (auto* l = dynamic_cast<LineRenderer*>(c.get()))
      order = l->sortingOrder;
    else
      continue;
    // The first renderer sets the value instead of competing with the initial 0, so a lone order
    // of -5 gives -5.
    best = found ? std::max(best, order) : order;
    found = true;
  }
  for (auto& k : g->children()) {
    bool kidFound = false;
    int o = HighestRendererOrder(k.get(), kidFound);
    if (kidFound) {
      best = found ? std::max(best, o) : o;
      found = true;
    }
  }
  return best;
}

// The sorting order an object draws at.
int DrawOrder(const GameObject* g) {
  const Canvas* outer = nullptr;
  // The walk goes on to the root without stopping, so the outermost enabled canvas wins. That
  // matches drawing, where a nested canvas has no place of its own in the order.
  for (const GameObject* p = g; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) outer = c;
  if (outer) return outer->sortingOrder;
  bool found = false;
  return HighestRendererOrder(g, found);
}

// Sibling indices from the scene's roots down: comparing two tells which comes later in tree order.
std::vector<int> TreePlace(const GameObject* g) {
  std::vector<int> place;
  for (const GameObject* p = g; p; p = p->parent()) {
    const GameObject* up = p->parent();
    if (!up) {
      // The main root sorts before another root, as RenderFrame collects it first.
      place.push_back(p == W().root.get() ? 0 : 1);
      break;
    }
    place.push_back(p->GetSiblingIndex());
  }
  std::reverse(place.begin(), place.end());
  return place;
}

std::vector<Component*>& Reachers() {
  static auto* r = new std::vector<Component*>;  // outlives the world's last component
  return *r;
}

Collider2D* Topmost(Vector2 world) {
  Collider2D* best = nullptr;
  int bestOrder = 0;
  std::vector<int> bestPlace;
  std::vector<Collider2D*> hits = Physics2D::OverlapPointAll(world);
  // A carried thing's reach counts as its collider being under the point.
  for (Component* r : Reachers())
    if (r->gameObject() && r->isActiveAndEnabled() && r->ReachesPointer(world))
      if (Collider2D* c = r->GetComponent<Collider2D>(); c && std::find(hits.begin(), hits.end(), c) == hits.end())
        hits.push_back(c);
  for (Collider2D* c : hits) {
    GameObject* g = c ? c->gameObject() : nullptr;
    if (!g || g->destroyed() || !c->isActiveAndEnabled()) continue;
    int order = DrawOrder(g);
    std::vector<int> place = TreePlace(g);
    if (!best || order > bestOrder || (order == bestOrder && place > bestPlace)) {
      best = c;
      bestOrder = order;
      bestPlace = std::move(place);
    }
  }
  return best;
}

PointerRecord Record(int id, bool pressed, bool held, bool released, bool moved, Vector2 screen, Vector2 delta) {
  Vector3 w = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
  PointerRecord r{.pointerId = id, .pressed = pressed, .held = held, .released = released, .moved = moved,
                  .screenPosition = screen, .delta = delta, .worldPosition = {w.x, w.y, 0}, .collider = {}, .overWidget = false};
  // Looked up only where a press or a release needs them: every frame of a held pointer would
  // walk the widgets and sync the bodies for nothing.
  if (pressed || released) {
    r.overWidget = EventSystem::RaycastWidget(screen) != nullptr;
    r.collider = Topmost({w.x, w.y});
  }
  return r;
}

// Finds the pointer's track or starts one. The reference holds only until presses next grows or
// shrinks.
PointerTrack& PressOf(int id) {
  for (auto& p : PW().presses)
    if (p.id == id) return p;
  PointerTrack p;
  p.id = id;
  PW().presses.push_back(p);
  return PW().presses.back();
}

void Deliver(const PointerRecord& r) {
  // The world object hit: none under a widget, and none on a canvas (widgets get widget events).
  auto hit = [&]() -> GameObject* {
    Collider2D* c = r.collider.Get();
    GameObject* g = c && !r.overWidget ? c->gameObject() : nullptr;
    return g && !OnCanvas(g) ? g : nullptr;
  };
  // Adds what this pointer knows about the world to the event data.
  auto fill = [&](PointerEventData& e) {
    e.worldPosition = r.worldPosition;
    e.collider = r.collider.Get();
  };
  TrackPointer(PressOf(r.pointerId), r.pressed, r.held, r.released, r.screenPosition, hit, fill);
}

}  // namespace

namespace detail {
void AddReacher(Component* c) { Reachers().push_back(c); }
void RemoveReacher(Component* c) { std::erase(Reachers(), c); }
}  // namespace detail

// Puts the mouse first with id -1, then one record per touch. References handed out by Current,
// All and Find refer to this vector and do not outlive the next snapshot.
void PointerSnapshot() {
  PointerWorld& pw = PW();
  pw.records.clear();
  Vector3 m3 = Input::mousePosition();
  Vector2 mouse{m3.x, m3.y};
  Vector2 mouseDelta = pw.seenMouse ? mouse - pw.lastMouse : Vector2{};
  pw.lastMouse = mouse;
  pw.seenMouse = true;
  pw.records.push_back(Record(-1, Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                              mouseDelta != Vector2{}, mouse, mouseDelta));
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    // A canceled touch counts as released too, so a press that the system takes away still ends. A
    // touch that just began is both pressed and held.
    bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    pw.records.push_back(
        Record(t.fingerId, t.phase == TouchPhase::Began, !up, up, t.phase == TouchPhase::Moved, t.position, t.deltaPosition));
  }
}

// Acts on the records of the last PointerSnapshot, so the snapshot has to come first in a frame.
void PointerDeliver() {
  // Hooks run game code: walk a copy.
  std::vector<PointerRecord> records = PW().records;
  for (const PointerRecord& r : records) Deliver(r);
  // Finger tracks go once they are inactive, or they would pile up as new finger ids appear. The
  // mouse, with its negative id, keeps its track.
  std::erase_if(PW().presses, [](const PointerTrack& p) { return p.id >= 0 && !p.active; });
}

void PointerReset() {
  PW() = PointerWorld{};
}

// The first touch takes precedence over the mouse, which is record 0. Before the first snapshot an
// empty static record keeps the reference valid.
const PointerRecord& Pointer::Current() {
  static const PointerRecord none;
  auto& r = PW().records;
  if (r.size() > 1) return r[1];
  return r.empty() ? none : r[0];
}

const std::vector<PointerRecord>& Pointer::All() { return PW().records; }

// Null when no such pointer exists this frame, as for a finger that is not touching.
const PointerRecord* Pointer::Find(int pointerId) {
  for (auto& r : PW().records)
    if (r.pointerId == pointerId) return &r;
  return nullptr;
}

bool Pointer::AnyReleased() {
  auto& r = PW().records;
  return std::any_of(r.begin(), r.end(), [](const PointerRecord& p) { return p.released; });
}

}  // namespace sprout
