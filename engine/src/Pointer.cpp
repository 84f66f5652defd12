// The pointer records of the frame and the pointer hooks of world objects.
#include <algorithm>

#include "Internal.h"

namespace sprout {

namespace {

// A press on a world object, followed until its release.
struct WorldPress {
  int id = -1;
  Ref<GameObject> press, drag;
  Vector2 pressPos{}, lastPos{};
  bool eligibleForClick = false;
  bool dragging = false;
  bool upSent = false;
};

struct PointerWorld {
  std::vector<PointerRecord> records;
  std::vector<WorldPress> presses;
  Vector2 lastMouse{};
  bool seenMouse = false;
};
PointerWorld& PW() {
  static PointerWorld p;
  return p;
}

bool OnCanvas(const GameObject* g) { return g->GetComponentInParent<Canvas>() != nullptr; }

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
      place.push_back(p == W().root.get() ? 0 : 1);
      break;
    }
    place.push_back(p->GetSiblingIndex());
  }
  std::reverse(place.begin(), place.end());
  return place;
}

Collider2D* Topmost(Vector2 world) {
  Collider2D* best = nullptr;
  int bestOrder = 0;
  std::vector<int> bestPlace;
  for (Collider2D* c : Physics2D::OverlapPointAll(world)) {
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
  PointerRecord r;
  r.pointerId = id;
  r.pressed = pressed;
  r.held = held;
  r.released = released;
  r.moved = moved;
  r.screenPosition = screen;
  r.delta = delta;
  Vector3 w = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
  r.worldPosition = {w.x, w.y, 0};
  if (r.active()) {
    r.overWidget = EventSystem::RaycastWidget(screen) != nullptr;
    r.collider = Topmost({w.x, w.y});
  }
  return r;
}

// The first object at or above a world collider's object with a component taking these hooks.
GameObject* HandlerFor(Collider2D* hit, bool drag) {
  GameObject* g = hit ? hit->gameObject() : nullptr;
  if (!g || OnCanvas(g)) return nullptr;
  for (; g; g = g->parent())
    for (auto& c : g->components())
      if (c && c->enabled() && (drag ? c->HandlesDrag() : c->HandlesPointer())) return g;
  return nullptr;
}

template <class F>
void SendTo(GameObject* g, bool drag, F f) {
  if (!g || g->destroyed() || !g->activeInHierarchy()) return;
  std::vector<Ref<Component>> targets;
  for (auto& c : g->components())
    if (c && c->enabled() && (drag ? c->HandlesDrag() : c->HandlesPointer())) targets.emplace_back(c.get());
  for (auto& t : targets)
    if (Component* c = t.Get(); c && c->isActiveAndEnabled()) f(c);
}

WorldPress* PressOf(int id) {
  for (auto& p : PW().presses)
    if (p.id == id) return &p;
  return nullptr;
}

void Deliver(const PointerRecord& r) {
  PointerEventData e;
  e.pointerId = r.pointerId;
  e.position = r.screenPosition;
  e.worldPosition = r.worldPosition;
  e.collider = r.collider.Get();
  e.pointerCurrentRaycast = e.collider ? e.collider->gameObject() : nullptr;
  if (r.pressed && !r.overWidget) {
    GameObject* press = HandlerFor(e.collider, false);
    GameObject* drag = HandlerFor(e.collider, true);
    if (press || drag) {
      std::erase_if(PW().presses, [&](const WorldPress& p) { return p.id == r.pointerId; });
      WorldPress wp;
      wp.id = r.pointerId;
      wp.press = press;
      wp.drag = drag;
      wp.pressPos = wp.lastPos = r.screenPosition;
      wp.eligibleForClick = press != nullptr;
      PW().presses.push_back(wp);
      e.pressPosition = r.screenPosition;
      e.pointerPress = press;
      SendTo(press, false, [&](Component* c) { c->OnPointerDown(e); });
    }
  }
  // Hooks above may have pressed again or ended a press: look the press up afresh.
  WorldPress* wp = PressOf(r.pointerId);
  if (!wp) return;
  e.pressPosition = wp->pressPos;
  e.pointerPress = wp->press.Get();
  e.delta = r.screenPosition - wp->lastPos;
  if (r.held && !r.pressed && r.screenPosition != wp->lastPos) {
    GameObject* drag = wp->drag.Get();
    if (drag && !wp->dragging && Vector2::Distance(r.screenPosition, wp->pressPos) >= 10) {
      wp->dragging = true;
      e.dragging = true;
      SendTo(drag, true, [&](Component* c) { c->OnBeginDrag(e); });
      if ((wp = PressOf(r.pointerId)) == nullptr) return;
      // A drag taken by an object other than the pressed one cancels the press, as on widgets.
      if (GameObject* press = wp->press.Get(); press && press != drag) {
        SendTo(press, false, [&](Component* c) { c->OnPointerUp(e); });
        if ((wp = PressOf(r.pointerId)) == nullptr) return;
        wp->upSent = true;
        wp->eligibleForClick = false;
      }
    }
    if (wp->dragging)
      if (GameObject* d = wp->drag.Get()) {
        e.dragging = true;
        SendTo(d, true, [&](Component* c) { c->OnDrag(e); });
        if ((wp = PressOf(r.pointerId)) == nullptr) return;
      }
    wp->lastPos = r.screenPosition;
  }
  if (r.released) {
    WorldPress done = *wp;
    std::erase_if(PW().presses, [&](const WorldPress& p) { return p.id == r.pointerId; });
    GameObject* press = done.press.Get();
    if (press && !done.upSent) SendTo(press, false, [&](Component* c) { c->OnPointerUp(e); });
    GameObject* over = r.overWidget ? nullptr : HandlerFor(e.collider, false);
    if (press && done.eligibleForClick && over == press && !press->destroyed())
      SendTo(press, false, [&](Component* c) { c->OnPointerClick(e); });
    if (done.dragging)
      if (GameObject* d = done.drag.Get()) {
        e.dragging = true;
        SendTo(d, true, [&](Component* c) { c->OnEndDrag(e); });
      }
  }
}

}  // namespace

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
    bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    pw.records.push_back(
        Record(t.fingerId, t.phase == TouchPhase::Began, !up, up, t.phase == TouchPhase::Moved, t.position, t.deltaPosition));
  }
}

void PointerDeliver() {
  // Hooks run game code: walk a copy.
  std::vector<PointerRecord> records = PW().records;
  for (const PointerRecord& r : records) Deliver(r);
  // A finger that is no longer reported has no press left to end.
  std::erase_if(PW().presses, [&](const WorldPress& p) {
    return p.id >= 0 && std::none_of(records.begin(), records.end(), [&](const PointerRecord& r) { return r.pointerId == p.id; });
  });
}

void PointerReset() {
  PW() = PointerWorld{};
}

const PointerRecord& Pointer::Current() {
  static const PointerRecord none;
  auto& r = PW().records;
  if (r.size() > 1) return r[1];
  return r.empty() ? none : r[0];
}

const std::vector<PointerRecord>& Pointer::All() { return PW().records; }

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
