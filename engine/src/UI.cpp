/*
 * Runs the scene's widgets (buttons, toggles, sliders, a horizontal scroll view and a row layout)
 * and the pointer events that drive them. UiProcessPointers feeds the mouse and the touches to
 * TrackPointer, which finds a target with EventSystem::RaycastWidget, climbs from it to an object
 * with a handler, and sends down, drag, up and click there. The widgets turn those events into
 * state and then invoke their listeners. Pointer tracks and cached pointer-over answers live in
 * function-local statics, which UiReset clears. UiLayoutPass is separate from this and walks the
 * same two object trees, root and survivors.
 */
#include <algorithm>
#include <cmath>

#include "Internal.h"

namespace sprout {

GameObject* Canvas::Create(std::string name, int order, GameObject* parent) {
  GameObject* g = GameObject::Create(std::move(name), parent);
  g->MakeRect();
  // The rect is in pixels and the scale below makes 100 of them one world unit: a 1920 x 1080
  // screen gives a canvas of 19.2 x 10.8 units. The screen size is read once, at creation.
  g->SetSizeDelta({(float)Screen::width(), (float)Screen::height()});
  g->SetLocalScale({0.01f, 0.01f, 1});
  g->SetPosition({0, 0, 0});
  g->AddComponent<Canvas>()->sortingOrder = order;
  return g;
}

// ---------------------------------------------------------------- selectables

static bool GroupAllows(const GameObject* g) {
  // The walk starts at the object itself and does not stop at the nearest group, so one
  // non-interactable group anywhere above overrides interactable ones below it.
  for (const GameObject* p = g; p; p = p->parent())
    if (auto* cg = p->GetComponent<CanvasGroup>())
      if (!cg->interactable) return false;
  return true;
}

bool Selectable::IsInteractable() const { return interactable && GroupAllows(gameObject()); }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// The tint is written again on each update, so a tint set by other code does not last. Disabled
// wins over pressed.
void Selectable::Update() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  if (!IsInteractable())
    g->tint = disabledColor;
  else if (pressed_)
    g->tint = pressedColor;
  else
    g->tint = normalColor;
}

namespace {
AudioClip& PressClip() {
  // One clip is shared by buttons and toggles. It is built on first use and stays empty, hence
  // silent, until SetClip.
  static AudioClip c;
  return c;
}
}  // namespace
void PressFeedback::SetClip(AudioClip clip) { PressClip() = std::move(clip); }
const AudioClip& PressFeedback::clip() { return PressClip(); }
void PressFeedback::Play() {
  if (!PressClip().empty()) AudioSource::PlayClipAtPoint(PressClip(), {});
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  PressFeedback::Play();
  onClick.Invoke();
}

// Shows the initial state without invoking onValueChanged.
void Toggle::Start() { Apply(); }

void Toggle::Apply() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // In a group without allowSwitchOff, the last toggle that is on refuses to go off: no state
  // change and no event.
  if (!on && group) {
    ToggleGroup* tg = group.Get();
    if (tg && !tg->allowSwitchOff) {
      bool other = false;
      for (Toggle* t : tg->Toggles()) other |= (t != this && t->isOn());
      if (!other) return;  // the group keeps one toggle on
    }
  }
  // The state must change before NotifyOn. The others are then switched off through
  // SetIsOn(false), which looks for another toggle that is on and has to find this one, or they
  // would refuse.
  isOn_ = on;
  Apply();
  // The others report first: going from A to B invokes A's listeners with false, then B's with
  // true.
  if (on && group)
    if (ToggleGroup* tg = group.Get()) tg->NotifyOn(this);
  onValueChanged.Invoke(on);
}

// Skips the group as well as the listeners, so a caller that uses it on grouped toggles must
// itself keep one of them on.
void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Apply();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  PressFeedback::Play();
  SetIsOn(!isOn_);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  // Toggles name their group; look through the scene for the ones that name this one.
  for (auto* r : {W().root.get(), W().survivors.get()}) {
    if (!r) continue;
    for (Toggle* t : r->GetComponentsInChildren<Toggle>(true))
      if (t->group.Get() == this) out.push_back(t);
  }
  return out;
}
// Works on the list Toggles() returned, so listeners run by SetIsOn do not disturb this loop.
void ToggleGroup::NotifyOn(Toggle* on) {
  for (Toggle* t : Toggles())
    if (t != on && t->isOn()) t->SetIsOn(false);
}
bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : Toggles())
    if (t->isOn()) return true;
  return false;
}

// ---------------------------------------------------------------- slider

float Slider::normalizedValue() const {
  // An empty range would divide by zero below. A reversed range works: from 10 to 0, the value 4
  // gives (4 - 10) / (0 - 10) = 0.6.
  if (maxValue == minValue) return 0;
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}
void Slider::SetValueWithoutNotify(float v) {
  v = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  value_ = v;
  UpdateVisuals();
}
// Compares the stored values, after clamping and rounding. With whole numbers, moving from 3.2 to
// 3.4 stores 3 both times and invokes nothing.
void Slider::SetValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Invoke(value_);
}
void Slider::SetFromPointer(Vector2 screen) {
  if (!IsInteractable()) return;
  Vector3 w = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
  Vector3 l = gameObject()->InverseTransformPoint(w);
  Rect r = gameObject()->rect();
  // r.x is the left edge in local units. With r.x = -100 and width 200, a pointer at local x 50
  // gives t = 0.75, or 7.5 on a range of 0 to 10. Pointers beyond the ends clamp to them, so a
  // drag may leave the slider.
  float t = r.width != 0 ? Mathf::Clamp01((l.x - r.x) / r.width) : 0;
  SetValue(minValue + (maxValue - minValue) * t);
}
void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.position); }
// The anchors carry the value: the fill spans from 0 to t of its parent and the handle sits at t.
// Zeroing size and offset removes whatever would shift them from there.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (GameObject* f = fillRect.Get()) {
    f->SetAnchors({0, 0}, {t, 1});
    f->SetSizeDelta({0, 0});
    f->SetAnchoredPosition({0, 0});
  }
  if (GameObject* h = handleRect.Get()) {
    h->SetAnchors({t, 0.5f}, {t, 0.5f});
    h->SetAnchoredPosition({0, 0});
  }
}

// ---------------------------------------------------------------- scroll view

static float ContentMin(GameObject* content) { return content->localPosition().x + content->rect().x; }

// 0 means the left edges of content and view meet, 1 the right edges. With a view from -100 of
// width 200 and content of width 500, the range is 300, and a content edge at -250 gives 150 / 300
// = 0.5. Content no wider than the view reports 0.
float ScrollRect::horizontalNormalizedPosition() const {
  GameObject* c = content.Get();
  if (!c) return 0;
  Rect view = gameObject()->rect();
  float range = c->rect().width - view.width;
  if (range <= 0) return 0;
  return Mathf::Clamp01((view.x - ContentMin(c)) / range);
}

// The inverse of the getter: 0.5 in the same example puts the content's left edge back at -250.
// Listeners are not called here; the next Update sees the changed position and tells them.
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  GameObject* c = content.Get();
  if (!c) return;
  v = Mathf::Clamp01(v);
  Rect view = gameObject()->rect();
  float range = std::max(0.f, c->rect().width - view.width);
  float minX = view.x - v * range;
  Vector3 lp = c->localPosition();
  lp.x = minX - c->rect().x;
  c->SetLocalPosition(lp);
}

void ScrollRect::ClampContent() {
  GameObject* c = content.Get();
  if (!c) return;
  Rect view = gameObject()->rect();
  float range = c->rect().width - view.width;
  float minX = ContentMin(c);
  // The left edge may lie between view.x - range and view.x, which leaves no gap at either side.
  // Content narrower than the view is pinned to the left.
  float clamped = range <= 0 ? view.x : Mathf::Clamp(minX, view.x - range, view.x);
  if (clamped != minX) {
    Vector3 lp = c->localPosition();
    lp.x += clamped - minX;
    c->SetLocalPosition(lp);
    // Reaching an end stops the inertia instead of pushing against the edge on later frames.
    velocity_ = {};
  }
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  velocity_ = {};
  onDragBegin.Invoke();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  GameObject* c = content.Get();
  if (!c || !horizontal) return;
  // Converts screen pixels to this object's local units, so the content keeps up with the finger
  // at any canvas scale or zoom.
  float scale = gameObject()->lossyScale().x * Camera::main()->PixelsPerUnit();
  float dx = scale != 0 ? e.delta.x / scale : 0;
  Vector3 lp = c->localPosition();
  lp.x += dx;
  c->SetLocalPosition(lp);
  ClampContent();
  // The floor of one millisecond keeps the speed finite on a frame with no elapsed time.
  float udt = std::max(Time::unscaledDeltaTime(), 1e-3f);
  velocity_ = {dx / udt, 0};
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  if (!inertia) velocity_ = {};
  onDragEnd.Invoke();
}

void ScrollRect::Update() {
  GameObject* c = content.Get();
  if (!c) return;
  float udt = Time::unscaledDeltaTime();
  // Inertia runs after release and ends once the speed drops to one unit per second.
  if (!dragging_ && std::fabs(velocity_.x) > 1) {
    Vector3 lp = c->localPosition();
    lp.x += velocity_.x * udt;
    c->SetLocalPosition(lp);
    // The rate is the share of speed left after a full second, whatever the frame rate: at 0.135,
    // two frames of half a second each multiply by about 0.367, which again makes 0.135.
    velocity_.x *= std::pow(decelerationRate, udt);
    ClampContent();
  } else if (!dragging_) {
    velocity_ = {};
  }
  // Comparing positions here catches movement from drags, inertia, the setter and size changes
  // alike, with at most one event per update.
  float n = horizontalNormalizedPosition();
  if (n != lastNormalized_) {
    lastNormalized_ = n;
    onValueChanged.Invoke({n, 0});
  }
}

// ---------------------------------------------------------------- layout

void HorizontalLayoutGroup::Layout() {
  GameObject* g = gameObject();
  float x = paddingLeft;
  std::vector<GameObject*> kids;
  for (auto& k : g->children())
    if (k->activeSelf() && k->isRect() && !k->destroyed()) kids.push_back(k.get());
  float total = paddingLeft + paddingRight;
  // Spacing goes between children, not before the first: widths 100 and 50, spacing 10 and padding
  // 5 on both sides give 170.
  for (size_t i = 0; i < kids.size(); ++i) total += kids[i]->rect().width + (i ? spacing : 0);
  // sizeDelta stands for the width only while both anchors share the same x, so a stretched group
  // keeps its size.
  if (fitWidth && g->anchorMin().x == g->anchorMax().x && g->sizeDelta().x != total)
    g->SetSizeDelta({total, g->sizeDelta().y});
  // Read after the resize, because a new width can move the left edge that the children are placed
  // from.
  Rect pr = g->rect();
  for (GameObject* k : kids) {
    float w = k->rect().width;
    Vector3 lp = k->localPosition();
    // A child's position is that of its pivot: a child of width 100 with pivot 0.5 lies 50 to the
    // right of its left edge.
    lp.x = pr.x + x + w * k->pivot().x;
    if (lp.x != k->localPosition().x) k->SetLocalPosition(lp);
    x += w + spacing;
  }
}

static void LayoutTree(GameObject* g) {
  if (!g->activeSelf() || g->destroyed()) return;
  // Children first, so that a nested group has fitted its width before the parent measures it.
  for (auto& k : g->children()) LayoutTree(k.get());
  if (auto* h = g->GetComponent<HorizontalLayoutGroup>(); h && h->enabled()) h->Layout();
}

void UiLayoutPass() {
  for (auto* r : {W().root.get(), W().survivors.get()})
    if (r) LayoutTree(r);
}

// ---------------------------------------------------------------- event system

namespace {

std::vector<PointerTrack>& Pointers() {
  static std::vector<PointerTrack> p;
  return p;
}

// Starts at the parent: a mask clips what is below it, not its own object. The point must lie
// inside each enabled mask on the way up.
bool InsideMasks(const GameObject* g, Vector2 screen) {
  for (const GameObject* p = g->parent(); p; p = p->parent())
    if (auto* m = p->GetComponent<RectMask2D>(); m && m->enabled())
      if (!p->ScreenRect().Contains(screen)) return false;
  return true;
}

// Depth first, last child first, and children before their parent, which finds the topmost
// graphic. An inactive object or a group that does not block raycasts hides its whole subtree. A
// parent without a rect is still searched for children.
GameObject* HitIn(GameObject* g, Vector2 screen, Vector2 world) {
  if (!g->activeSelf() || g->destroyed()) return nullptr;
  if (auto* cg = g->GetComponent<CanvasGroup>(); cg && !cg->blocksRaycasts) return nullptr;
  auto& kids = g->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (GameObject* h = HitIn(it->get(), screen, world)) return h;
  if (!g->isRect()) return nullptr;
  for (auto& c : g->components()) {
    auto* gr = dynamic_cast<Graphic*>(c.get());
    if (!gr || !gr->enabled() || !gr->raycastTarget) continue;
    Vector3 l = g->InverseTransformPoint({world.x, world.y, 0});
    if (g->rect().Contains({l.x, l.y}) && InsideMasks(g, screen)) return g;
  }
  return nullptr;
}

// Lets a graphic without handlers, such as a label in a button, pass the event to the closest
// ancestor that takes it.
GameObject* HandlerFor(GameObject* hit, bool drag) {
  for (GameObject* g = hit; g; g = g->parent())
    for (auto& c : g->components())
      if (c && c->enabled() && (drag ? c->HandlesDrag() : c->HandlesPointer())) return g;
  return nullptr;
}

template <class F>
void SendTo(GameObject* g, bool drag, F f) {
  if (!g || g->destroyed()) return;
  // The targets are gathered before the first call, since a handler may add or destroy components.
  // Each is looked up again just before its turn.
  std::vector<Ref<Component>> targets;
  for (auto& c : g->components())
    if (c && c->enabled() && (drag ? c->HandlesDrag() : c->HandlesPointer())) targets.emplace_back(c.get());
  for (auto& t : targets)
    if (Component* c = t.Get()) f(c);
}

}  // namespace

// Carries one pointer through press, drag and release. The hit test runs on down and up only; in
// between, events go to the objects chosen at the press. Down and up in the same call give a full
// click. fill, if given, runs before the fields set below.
void TrackPointer(PointerTrack& ps, bool down, bool held, bool up, Vector2 pos, const std::function<GameObject*()>& hitNow,
                  const std::function<void(PointerEventData&)>& fill) {
  PointerEventData e;
  e.pointerId = ps.id;
  e.position = pos;
  e.delta = pos - ps.lastPos;
  if (fill) fill(e);
  if (down) {
    GameObject* hit = hitNow();
    GameObject* press = hit ? HandlerFor(hit, false) : nullptr;
    GameObject* drag = hit ? HandlerFor(hit, true) : nullptr;
    ps.active = true;
    ps.press = press;
    ps.drag = drag;
    ps.pressPos = pos;
    ps.lastPos = pos;
    ps.eligibleForClick = true;
    ps.dragging = false;
    ps.upSent = false;
    e.delta = {};
    e.pressPosition = pos;
    e.pointerPress = press;
    e.pointerCurrentRaycast = hit;
    SendTo(press, false, [&](Component* c) { c->OnPointerDown(e); });
  }
  // A release or move whose press was not seen ends here.
  if (!ps.active) return;
  e.pressPosition = ps.pressPos;
  e.pointerPress = ps.press.Get();
  if (held && !down && pos != ps.lastPos) {
    GameObject* drag = ps.drag.Get();
    // Movement under 10 pixels from the press point counts as a shaky click, not a drag.
    if (drag && !ps.dragging && Vector2::Distance(pos, ps.pressPos) >= 10) {
      ps.dragging = true;
      e.dragging = true;
      SendTo(drag, true, [&](Component* c) { c->OnBeginDrag(e); });
      // A drag taken by another object (a scroll view around a button) cancels the press.
      if (ps.press.Get() && ps.press.Get() != drag) {
        SendTo(ps.press.Get(), false, [&](Component* c) { c->OnPointerUp(e); });
        ps.upSent = true;
        ps.eligibleForClick = false;
      }
    }
    if (ps.dragging && drag) {
      e.dragging = true;
      SendTo(drag, true, [&](Component* c) { c->OnDrag(e); });
    }
    // Also updated below the threshold, so the first OnDrag carries the last step and not the
    // whole way from the press.
    ps.lastPos = pos;
  }
  if (up) {
    e.delta = pos - ps.lastPos;
    GameObject* press = ps.press.Get();
    GameObject* hit = hitNow();
    e.pointerCurrentRaycast = hit;
    if (press && !ps.upSent) SendTo(press, false, [&](Component* c) { c->OnPointerUp(e); });
    GameObject* releaseHandler = hit ? HandlerFor(hit, false) : nullptr;
    // A click needs the release to resolve to the same handler as the press. Sliding off a button
    // and letting go gives an up without a click, while moving within it still clicks.
    if (press && ps.eligibleForClick && releaseHandler == press)
      SendTo(press, false, [&](Component* c) { c->OnPointerClick(e); });
    if (ps.dragging)
      if (GameObject* drag = ps.drag.Get()) {
        e.dragging = true;
        SendTo(drag, true, [&](Component* c) { c->OnEndDrag(e); });
      }
    // The id must survive the reset, as StateFor finds the track by it.
    int id = ps.id;
    ps = PointerTrack{};
    ps.id = id;
  }
}

namespace {

// The reference holds until the next new id, when push_back may move the tracks.
PointerTrack& StateFor(int id) {
  for (auto& p : Pointers())
    if (p.id == id) return p;
  PointerTrack p;
  p.id = id;
  Pointers().push_back(p);
  return Pointers().back();
}

}  // namespace

namespace {
// Answers by exact position, kept while a hook phase is on. A widget that appears or goes during
// the phase does not change an answer already given.
struct OverCache {
  bool on = false;
  std::vector<std::pair<Vector2, bool>> answers;
};
OverCache& Over() {
  static OverCache c;
  return c;
}
// Every cell of a board asking in its own Update would otherwise walk the whole scene each.
bool PointerOver(Vector2 p) {
  OverCache& c = Over();
  if (!c.on) return EventSystem::RaycastWidget(p) != nullptr;
  for (auto& [q, over] : c.answers)
    if (q == p) return over;
  bool over = EventSystem::RaycastWidget(p) != nullptr;
  c.answers.push_back({p, over});
  return over;
}
}  // namespace

// Clears at both ends of the phase, so no answer outlives the scene state it was computed from.
void UiHookPhase(bool on) {
  Over().on = on;
  Over().answers.clear();
}

void UiReset() {
  Pointers().clear();
  UiHookPhase(false);
}

void UiProcessPointers() {
  Vector3 m = Input::mousePosition();
  Vector2 mouse{m.x, m.y};
  TrackPointer(StateFor(-1), Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), mouse,
               [&] { return EventSystem::RaycastWidget(mouse); }, nullptr);
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    bool down = t.phase == TouchPhase::Began;
    bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    TrackPointer(StateFor(t.fingerId), down, !up, up, t.position, [&] { return EventSystem::RaycastWidget(t.position); }, nullptr);
  }
  // Finished touches are dropped so that finger ids do not pile up. The mouse, id -1, keeps its
  // track.
  std::erase_if(Pointers(), [](const PointerTrack& p) { return p.id >= 0 && !p.active; });
}

GameObject* EventSystem::RaycastWidget(Vector2 screen) {
  World& w = W();
  Vector3 world = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
  std::vector<std::pair<int, GameObject*>> canvases;
  for (auto* r : {w.root.get(), w.survivors.get()}) {
    if (!r) continue;
    // Canvases below another canvas are left out: HitIn reaches them through the outer one, so
    // their own sortingOrder plays no part here.
    for (Canvas* c : r->GetComponentsInChildren<Canvas>(false))
      if (c->enabled() && !c->gameObject()->parent()->GetComponentInParent<Canvas>())
        canvases.push_back({c->sortingOrder, c->gameObject()});
  }
  // Later canvases of equal order draw on top, so they are tried first.
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first > b.first; });
  // Reverses each run of equal order while keeping higher orders in front: A and B at 0 and C at 5
  // sort to C, A, B and are tried as C, B, A.
  std::vector<std::pair<int, GameObject*>> ordered;
  for (size_t i = 0; i < canvases.size();) {
    size_t j = i;
    while (j < canvases.size() && canvases[j].first == canvases[i].first) ++j;
    for (size_t k = j; k-- > i;) ordered.push_back(canvases[k]);
    i = j;
  }
  for (auto& [_, g] : ordered)
    if (GameObject* h = HitIn(g, screen, {world.x, world.y})) return h;
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  if (pointerId < 0) {
    Vector3 m = Input::mousePosition();
    return PointerOver({m.x, m.y});
  }
  // A finger that is not currently touching is over nothing.
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId == pointerId) return PointerOver(t.position);
  }
  return false;
}

}  // namespace sprout
