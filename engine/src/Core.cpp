/*
 * Keeps the tree of game objects and runs it frame by frame: transforms and layout rectangles,
 * component hooks, routines, scheduled calls, cloning, destruction and scene changes. State is
 * shared through the single World from W(), whose root, templates and survivors objects own their
 * subtrees through child lists, while parent links are raw pointers. Engine::Frame fixes the
 * order: input, physics, Start and Update, routines, invokes, tweens, destruction, scene load,
 * drawing. Destroyed objects and components are parked until late in the frame, so raw pointers
 * taken earlier that frame stay valid. Engine::Init must run first, because it makes the roots.
 */
#include <algorithm>
#include <cmath>
#include <exception>

#include "Internal.h"

namespace sprout {

World& W() {
  static World w;
  return w;
}

namespace detail {
// Set only while Instantiate clones components; null at other times, which turns Remap into a
// plain pass-through.
CloneMap* g_cloneMap = nullptr;

// Redirects a reference during cloning: one that points into the copied tree comes back pointing
// at the matching copy, and one that points outside it, or has expired, comes back unchanged.
std::weak_ptr<GameObject> Remap(const std::weak_ptr<GameObject>& w) {
  if (!g_cloneMap) return w;
  auto sp = w.lock();
  if (!sp) return w;
  auto it = g_cloneMap->map.find(sp.get());
  return it == g_cloneMap->map.end() ? w : it->second;
}
std::weak_ptr<GameObject> WeakOf(const GameObject* go) {
  if (!go) return {};
  return const_cast<GameObject*>(go)->weak_from_this();
}
GameObject* OwnerOf(const Component* c) { return c ? c->gameObject() : nullptr; }
// Empty slots left by removed components still count, so the index of a component does not shift
// when an earlier one is removed. Gives -1 for null or a component without an owner.
int IndexOf(const Component* c) {
  if (!c || !c->gameObject()) return -1;
  auto& v = c->gameObject()->components();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == c) return (int)i;
  return -1;
}
}  // namespace detail

// Rethrows the current exception just to sort it by type for the log. The exception stops here:
// the routine counts as finished, and a routine waiting for it carries on as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogLine("error", std::string("routine failed: ") + e.what());
  } catch (...) {
    LogLine("error", "routine failed");
  }
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)) { id_ = W().nextId++; }
GameObject::~GameObject() = default;

// The parent's child list holds the owning pointer; the returned raw pointer is only borrowed. A
// null parent means the scene root, so the roots must already exist.
static GameObject* AttachNew(std::string name, GameObject* parent) {
  World& w = W();
  auto sp = std::make_shared<GameObject>(std::move(name));
  GameObject* raw = sp.get();
  GameObject* p = parent ? parent : w.root.get();
  EngineAccess::Parent(raw) = p;
  EngineAccess::Kids(p).push_back(std::move(sp));
  return raw;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) { return AttachNew(std::move(name), parent); }

GameObject* GameObject::CreateUI(std::string name, GameObject* parent, Vector2 anchoredPos, Vector2 size) {
  GameObject* g = AttachNew(std::move(name), parent);
  g->MakeRect();
  g->SetSizeDelta(size);
  g->SetAnchoredPosition(anchoredPos);
  return g;
}

// Matches one path segment per level among direct children, inactive ones included. The starting
// object's own name is not part of the path.
static GameObject* FindPathIn(GameObject* root, std::string_view path) {
  if (!root) return nullptr;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& c : root->children()) {
    if (c->name == head && !c->destroyed()) {
      if (slash == std::string_view::npos) return c.get();
      // Siblings may share a name, so a failed search goes on with the next one: for "a/b" with
      // two children called "a", the second is tried when the first has no "b".
      if (GameObject* r = c->Find(path.substr(slash + 1))) return r;
    }
  }
  return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) {
  World& w = W();
  // The scene wins over objects kept across loads when both hold the same path. Templates are not
  // searched.
  if (GameObject* g = FindPathIn(w.root.get(), path)) return g;
  return FindPathIn(w.survivors.get(), path);
}

// Walks parents before children and leaves out a whole subtree as soon as its top is inactive or
// destroyed. With first set, the walk unwinds after one hit.
static void CollectTag(GameObject* g, std::string_view tag, std::vector<GameObject*>& out, bool first) {
  if (!g || !g->activeSelf() || g->destroyed()) return;
  if (g->tag == tag) {
    out.push_back(g);
    if (first) return;
  }
  for (auto& c : g->children()) {
    CollectTag(c.get(), tag, out, first);
    if (first && !out.empty()) return;
  }
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto* r : {W().root.get(), W().survivors.get()}) {
    if (!r) continue;
    for (auto& c : r->children()) CollectTag(c.get(), tag, out, true);
    if (!out.empty()) return out.front();
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto* r : {W().root.get(), W().survivors.get()})
    if (r)
      for (auto& c : r->children()) CollectTag(c.get(), tag, out, false);
  return out;
}

// Leaves out the topmost ancestor, so an object B under A under the scene root gives "A/B", a path
// that FindPath accepts.
std::string GameObject::Path() const {
  std::string p = name;
  for (GameObject* g = parent_; g && g->parent_; g = g->parent_) p = g->name + "/" + p;
  return p;
}

GameObject* GameObject::GetChild(int i) const {
  return (i >= 0 && i < (int)children_.size()) ? children_[i].get() : nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
  return FindPathIn(const_cast<GameObject*>(this), path);
}

bool GameObject::IsChildOf(const GameObject* p) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == p) return true;
  return false;
}

// Moves the object to the end of another parent's child list; null means the scene root. Enable
// and disable hooks run only when the move changes whether the object is active in the hierarchy,
// and they run last, when the new links and transform are in place.
void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  World& w = W();
  if (!p) p = w.root.get();
  // IsChildOf also answers true for the object itself, so this refuses both self-parenting and a
  // move below one's own descendant, which would close a loop in the tree.
  if (p == parent_ || p->IsChildOf(this)) return;
  bool wasActive = activeInHierarchy();
  // The world values must be read before the parent changes, since they are computed through the
  // old chain of parents.
  Vector3 wp = position();
  Vector3 ls = lossyScale();
  float wz = eulerAngles().z;
  std::shared_ptr<GameObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& s) { return s.get() == this; });
    if (it != sib.end()) {
      // Holds a strong reference across the erase; the child list may be the only owner, and
      // without this copy the object would be freed in the middle of its own method.
      self = *it;
      sib.erase(it);
    }
  }
  if (!self) self = shared_from_this();
  parent_ = p;
  p->children_.push_back(self);
  MarkDirty();
  if (worldPositionStays) {
    Vector3 ps = p->lossyScale();
    // Divides the parent's scale out: a world scale of 2 under a parent scaled by 4 becomes a
    // local 0.5. A parent scale of zero cannot be divided out, so the world value is taken as it
    // is. Scale along z and rotation about x and y stay local.
    localScale_ = {ps.x != 0 ? ls.x / ps.x : ls.x, ps.y != 0 ? ls.y / ps.y : ls.y, localScale_.z};
    localEuler_.z = wz - p->eulerAngles().z;
    MarkDirty();
    // Comes after scale and rotation, and converts the saved point through the new parent's
    // matrix.
    SetPosition(wp);
  }
  bool nowActive = activeInHierarchy();
  if (wasActive && !nowActive) ComponentsDeactivated(this);
  if (!wasActive && nowActive) ComponentsActivated(this);
}

int GameObject::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return (int)i;
  return 0;
}

// The index counts positions after the object has been taken out, and is clamped, so any value is
// accepted; SetAsLastSibling relies on this by passing a huge number.
void GameObject::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = GetSiblingIndex();
  auto self = sib[cur];
  sib.erase(sib.begin() + cur);
  i = std::clamp(i, 0, (int)sib.size());
  sib.insert(sib.begin() + i, self);
}
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// One inactive ancestor is enough to make the object inactive. Only the object's own dead flag is
// tested, which suffices because DestroyNow marks the whole subtree.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return !dead_;
}

// Under an inactive parent only the flag changes and no hook runs; the walk in Activate picks the
// object up once the parent is switched on.
void GameObject::SetActive(bool a) {
  if (a == activeSelf_) return;
  bool was = activeInHierarchy();
  activeSelf_ = a;
  bool now = activeInHierarchy();
  if (was && !now) ComponentsDeactivated(this);
  if (!was && now) ComponentsActivated(this);
}

// ---- transform math

GameObject::Affine GameObject::Affine::Inverse() const {
  float det = a * d - b * c;
  // A matrix squeezed flat, for instance by a zero scale, has no inverse; a default Affine is
  // returned instead of dividing by almost nothing.
  if (std::fabs(det) < 1e-12f) return {};
  Affine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The offset has to pass through the inverted axes. With scale 2 and tx 10, r.a is 0.5 and r.tx
  // is -5, so the world x 14 maps back to 14 * 0.5 - 5 = 2.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// The right-hand operand is applied first, so parent * local takes a local point into the parent's
// space and then into the world.
GameObject::Affine GameObject::Affine::operator*(const Affine& o) const {
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

// Computed on demand and cached until MarkDirty. Reading a dirty object also refreshes its dirty
// ancestors through the recursive call, and worldZ_ is brought up to date together with the
// matrix.
const GameObject::Affine& GameObject::WorldMatrix() const {
  if (dirty_) {
    // Rotations about x and y (card flips) show as a squeeze of the other axis.
    float rz = localEuler_.z * Mathf::Deg2Rad;
    // At scale 1, a turn of 60 degrees about y shows half the width, 90 degrees shows practically
    // none, and beyond that the value turns negative and mirrors the object.
    float sx = localScale_.x * std::cos(localEuler_.y * Mathf::Deg2Rad);
    float sy = localScale_.y * std::cos(localEuler_.x * Mathf::Deg2Rad);
    float cz = std::cos(rz), sz = std::sin(rz);
    Affine local{cz * sx, sz * sx, -sz * sy, cz * sy, localPos_.x, localPos_.y};
    if (parent_) {
      world_ = parent_->WorldMatrix() * local;
      worldZ_ = parent_->WorldZ() + localPos_.z;
    } else {
      world_ = local;
      worldZ_ = localPos_.z;
    }
    dirty_ = false;
  }
  return world_;
}

float GameObject::WorldZ() const {
  WorldMatrix();
  return worldZ_;
}

// Goes through the whole subtree, since every descendant's cached matrix contains this object's
// transform. The cost grows with the number of descendants.
void GameObject::MarkDirty() {
  if (dirty_) {
    // Children may still be clean when this one was dirtied before they were read.
  }
  dirty_ = true;
  W().changes++;
  for (auto& c : children_) c->MarkDirty();
}

Vector3 GameObject::position() const {
  // This call must come before worldZ_ is read, because it is what refreshes that field.
  const Affine& m = WorldMatrix();
  return {m.tx, m.ty, worldZ_};
}

// Turns the world point into the parent's space before storing it, as only the local position is
// kept.
void GameObject::SetPosition(Vector3 p) {
  if (parent_) {
    Vector2 l = parent_->WorldMatrix().Inverse().Apply({p.x, p.y});
    localPos_ = {l.x, l.y, p.z - parent_->WorldZ()};
  } else {
    localPos_ = p;
  }
  MarkDirty();
}

void GameObject::SetLocalPosition(Vector3 p) {
  localPos_ = p;
  MarkDirty();
}
void GameObject::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}
// Multiplies scales axis by axis up the chain and takes no account of rotation, so it can differ
// from what the world matrix shows under a rotated, unevenly scaled parent.
Vector3 GameObject::lossyScale() const {
  Vector3 s = localScale_;
  for (GameObject* g = parent_; g; g = g->parent_) s = Vector3::Scale(s, g->localScale_);
  return s;
}
void GameObject::SetLocalEulerAngles(Vector3 e) {
  localEuler_ = e;
  MarkDirty();
}
// Adds the angles per axis instead of composing rotations. SetEulerAngles subtracts the parent's
// sum, so the two agree with each other.
Vector3 GameObject::eulerAngles() const {
  Vector3 e = localEuler_;
  for (GameObject* g = parent_; g; g = g->parent_) e = e + g->localEuler_;
  return e;
}
void GameObject::SetEulerAngles(Vector3 e) {
  Vector3 pe = parent_ ? parent_->eulerAngles() : Vector3{};
  SetLocalEulerAngles(e - pe);
}
Vector3 GameObject::TransformPoint(Vector3 l) const {
  Vector2 p = WorldMatrix().Apply({l.x, l.y});
  return {p.x, p.y, worldZ_ + l.z};
}
Vector3 GameObject::InverseTransformPoint(Vector3 w) const {
  Vector2 p = WorldMatrix().Inverse().Apply({w.x, w.y});
  return {p.x, p.y, w.z - worldZ_};
}

// ---- layout rectangle

void GameObject::MakeRect() { isRect_ = true; }

// Recurses upwards through rect() while the parents are layout rectangles. A parent without a
// rectangle counts as size zero, so anchors then add nothing.
Vector2 GameObject::ParentRectSize() const {
  if (!parent_ || !parent_->isRect_) return {0, 0};
  Rect r = parent_->rect();
  return {r.width, r.height};
}

// Where the anchors put the pivot before anchoredPosition, in the parent's local pixels.
Vector2 GameObject::AnchorReference() const {
  if (!parent_ || !parent_->isRect_) return {0, 0};
  Rect pr = parent_->rect();
  // A parent of 200 by 100 with a centred pivot has a rect starting at (-100, -50), so an anchor
  // at (1, 1) lands on its corner (100, 50). When the two anchors differ, the pivot picks the
  // point between them.
  Vector2 amin{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
  Vector2 amax{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
  return {amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

// The anchored position is stored only implicitly, as the local position minus the anchor
// reference. It must be read before the anchors change and written back afterwards; the object
// then moves while its anchored position stays. SetPivot works the same way.
void GameObject::SetAnchors(Vector2 mn, Vector2 mx) {
  Vector2 ap = anchoredPosition();
  anchorMin_ = mn;
  anchorMax_ = mx;
  SetAnchoredPosition(ap);
}
void GameObject::SetPivot(Vector2 p) {
  Vector2 ap = anchoredPosition();
  pivot_ = p;
  SetAnchoredPosition(ap);
}
void GameObject::SetSizeDelta(Vector2 s) {
  Vector2 ap = anchoredPosition();
  sizeDelta_ = s;
  SetAnchoredPosition(ap);
  for (auto& c : children_)
    if (c->isRect_) {
      // Children keep their anchored positions when the parent changes size.
      c->MarkDirty();
    }
}
Vector2 GameObject::anchoredPosition() const {
  Vector2 ref = AnchorReference();
  return {localPos_.x - ref.x, localPos_.y - ref.y};
}
void GameObject::SetAnchoredPosition(Vector2 p) {
  Vector2 ref = AnchorReference();
  localPos_.x = ref.x + p.x;
  localPos_.y = ref.y + p.y;
  MarkDirty();
}
// The size is the anchor span's share of the parent plus sizeDelta. The origin is the pivot, so a
// 100 wide rectangle with pivot 0.5 runs from -50 to 50.
Rect GameObject::rect() const {
  Vector2 ps = ParentRectSize();
  float w = (anchorMax_.x - anchorMin_.x) * ps.x + sizeDelta_.x;
  float h = (anchorMax_.y - anchorMin_.y) * ps.y + sizeDelta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}
// Takes margins from the parent's edges. With left 10 and right 20 in a parent 200 wide,
// sizeDelta.x is -30 and the offset -5, so the width is 170 and the span -90 to 80 inside -100 to
// 100.
void GameObject::Stretch(float left, float bottom, float right, float top) {
  isRect_ = true;
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  sizeDelta_ = {-(left + right), -(bottom + top)};
  SetAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
}
// Corners go round from minimum x and y, first along y. An object without a layout rectangle
// yields its own position four times.
void GameObject::GetWorldCorners(Vector3 out[4]) const {
  Rect r = isRect_ ? rect() : Rect{0, 0, 0, 0};
  Vector2 pts[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  const Affine& m = WorldMatrix();
  for (int i = 0; i < 4; ++i) {
    Vector2 p = m.Apply(pts[i]);
    out[i] = {p.x, p.y, worldZ_};
  }
}
// Gives the upright box round the projected corners, so a rotated object reports an area larger
// than itself.
Rect GameObject::ScreenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  Camera* cam = Camera::main();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& p : c) {
    Vector3 s = cam->WorldToScreenPoint(p);
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- components

static void StopRoutinesOf(const Component* c);

// The flag is set before the hook runs, so a hook that activates its own object again cannot cause
// a second Awake.
static void CallAwake(Component* c) {
  if (EngineAccess::Awoken(c)) return;
  EngineAccess::SetAwoken(c, true);
  c->Awake();
}

// Together with CallDisable this keeps the hooks in pairs: OnEnable cannot repeat without an
// OnDisable between, and OnDisable does not run for a component that was never enabled.
static void CallEnable(Component* c) {
  bool& called = EngineAccess::EnabledCalled(c);
  if (called || !c->enabled()) return;
  called = true;
  c->OnEnable();
}

static void CallDisable(Component* c) {
  bool& called = EngineAccess::EnabledCalled(c);
  if (!called) return;
  called = false;
  c->OnDisable();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  EngineAccess::SetOwner(raw, this);
  EngineAccess::SetId(raw, W().nextId++);
  components_.push_back(std::move(c));
  W().changes++;
  // While a scene is being built the hooks are held back; DoLoadScene activates the finished tree
  // in one go.
  if (!W().building && activeInHierarchy() && !destroyed()) {
    CallAwake(raw);
    // Awake may have removed this component or destroyed the object, so both are checked again
    // before OnEnable.
    if (raw->gameObject() && !destroyed()) CallEnable(raw);
  }
}

void GameObject::RemoveComponent(Component* c) {
  for (auto& slot : components_)
    if (slot.get() == c) {
      W().changes++;
      // The hooks run while the owner is still set, so they can reach their object. Routines are
      // stopped after OnDestroy, which also catches one started inside it.
      CallDisable(c);
      if (EngineAccess::Awoken(c)) c->OnDestroy();
      StopRoutinesOf(c);
      // The slot stays empty so that references to later components keep their index; the
      // component itself lives until the end of the frame.
      EngineAccess::SetOwner(c, nullptr);
      W().deadComponents.push_back(std::move(slot));
      return;
    }
}

void Component::SetEnabled(bool e) {
  if (e == enabled_) return;
  // Has to be stored before CallEnable, which tests it.
  enabled_ = e;
  if (!go_ || !go_->activeInHierarchy()) return;
  if (e) {
    CallAwake(this);
    CallEnable(this);
  } else {
    CallDisable(this);
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy(); }

// Within one object all Awake calls come before the first OnEnable, and a parent is handled before
// its children. Disabled components are awoken too, but not enabled.
static void Activate(GameObject* g) {
  if (!g->activeSelf() || g->destroyed()) return;
  // Copy: hooks may add components or children.
  std::vector<Component*> comps;
  for (auto& c : g->components())
    if (c) comps.push_back(c.get());
  for (auto* c : comps) CallAwake(c);
  for (auto* c : comps) CallEnable(c);
  auto kids = g->children();
  for (auto& k : kids) Activate(k.get());
}

// A child that is switched off itself is passed over with its subtree, since its hooks already ran
// when it went inactive. Routines are killed here, not paused, so they do not continue on
// reactivation.
static void Deactivate(GameObject* g) {
  if (!g->activeSelf()) return;
  for (auto& c : g->components())
    if (c) {
      CallDisable(c.get());
      StopRoutinesOf(c.get());
    }
  auto kids = g->children();
  for (auto& k : kids) Deactivate(k.get());
}

void ComponentsActivated(GameObject* go) {
  if (W().building) return;
  Activate(go);
}
void ComponentsDeactivated(GameObject* go) {
  // Deactivate walks by activeSelf; the subtree root itself may have just been switched off.
  for (auto& c : go->components())
    if (c) {
      CallDisable(c.get());
      StopRoutinesOf(c.get());
    }
  auto kids = go->children();
  for (auto& k : kids) Deactivate(k.get());
}

// ---------------------------------------------------------------- routines

static RoutineEntry* EntryOf(Routine::Handle h) {
  for (auto& e : W().routines)
    if (e->h == h) return e.get();
  return nullptr;
}

static void FinishEntry(RoutineEntry* e);

// Runs a routine up to its next wait. The previous current routine is saved because one routine
// can start another in the middle of its own run. The running flag tells KillEntry and FinishEntry
// that the frame is executing and must not be destroyed yet.
static void ResumeEntry(RoutineEntry* e) {
  if (e->dead || !e->h || e->h.done()) return;
  World& w = W();
  RoutineEntry* prev = w.currentRoutine;
  w.currentRoutine = e;
  e->running = true;
  e->h.resume();
  e->running = false;
  w.currentRoutine = prev;
  if (e->h.done() || e->dead) FinishEntry(e);
}

static void FinishEntry(RoutineEntry* e) {
  if (!e->h) return;
  // Both values live in the coroutine frame and must be copied before destroy() frees it.
  bool done = e->h.done();
  Routine::Handle parent = e->h.promise().parent;
  if (e->running) {
    e->dead = true;  // destroyed when it returns control
    return;
  }
  e->h.destroy();
  e->h = {};
  e->dead = true;
  // A child that ran to its end wakes its parent at once, in the same frame. One that was stopped
  // does not.
  if (done && parent) {
    if (RoutineEntry* p = EntryOf(parent)) {
      parent.promise().waitingChild = false;
      p->waitFrame = 0;
      ResumeEntry(p);
    }
  }
}

// Waiting for another routine makes it an entry of its own, started immediately. It inherits owner
// and name from the current routine, so stopping by name or by owner ends both.
void Routine::await_suspend(Handle parent) {
  World& w = W();
  RoutineEntry* cur = w.currentRoutine;
  auto e = std::make_unique<RoutineEntry>();
  e->h = Release();
  e->h.promise().parent = parent;
  e->owner = cur ? cur->owner : Ref<Component>();
  e->ownerPtr = cur ? cur->ownerPtr : nullptr;
  e->name = cur ? cur->name : "";
  e->id = w.nextRoutine++;
  // Set before the child runs, because a child that finishes clears it through FinishEntry.
  parent.promise().waitingChild = true;
  RoutineEntry* raw = e.get();
  w.routines.push_back(std::move(e));
  ResumeEntry(raw);
}

// Counts scaled time, so a time scale of zero holds the wait. Recording the frame means that even
// a wait of 0 seconds lasts until the next frame.
void WaitForSeconds::await_suspend(Routine::Handle h) const {
  h.promise().resumeAt = W().time + seconds;
  if (RoutineEntry* e = W().currentRoutine) e->waitFrame = W().frame;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  // A negative time means no clock condition. Called during frame 10, the routine is skipped by
  // RunRoutines in frame 10 and goes on in frame 11.
  h.promise().resumeAt = -1;
  if (RoutineEntry* e = W().currentRoutine) e->waitFrame = W().frame;
}

RoutineId Component::StartCoroutine(Routine r) { return StartCoroutine("", std::move(r)); }

// Runs the routine up to its first wait before returning. An empty routine or an inactive object
// gives 0; in the second case the released handle is destroyed here, as nothing else owns it any
// more.
RoutineId Component::StartCoroutine(std::string name, Routine r) {
  World& w = W();
  Routine::Handle h = r.Release();
  if (!h) return 0;
  if (!go_ || !go_->activeInHierarchy()) {
    LogLine("warning", "routine \"" + name + "\" not started: its object is inactive");
    h.destroy();
    return 0;
  }
  auto e = std::make_unique<RoutineEntry>();
  e->h = h;
  e->owner = Ref<Component>(this);
  e->ownerPtr = this;
  e->name = std::move(name);
  e->id = w.nextRoutine++;
  RoutineEntry* raw = e.get();
  RoutineId id = raw->id;
  w.routines.push_back(std::move(e));
  ResumeEntry(raw);
  return id;
}

// A routine that stops itself is still executing, so it is only marked, and ResumeEntry cleans up
// when control returns. Otherwise the frame is destroyed at once, which also destroys its local
// variables.
static void KillEntry(RoutineEntry* e) {
  if (e->dead) return;
  if (e->running) {
    e->dead = true;
    return;
  }
  if (e->h) e->h.destroy();
  e->h = {};
  e->dead = true;
}

void Component::StopCoroutine(std::string_view name) {
  for (auto& e : W().routines)
    if (!e->dead && e->ownerPtr == this && e->name == name) KillEntry(e.get());
}
void Component::StopCoroutine(RoutineId id) {
  for (auto& e : W().routines)
    if (!e->dead && e->ownerPtr == this && e->id == id) KillEntry(e.get());
}
void Component::StopAllCoroutines() { StopRoutinesOf(this); }
static void StopRoutinesOf(const Component* c) {
  for (auto& e : W().routines)
    if (!e->dead && e->ownerPtr == c) KillEntry(e.get());
}
bool Component::IsRoutineRunning(std::string_view name) const {
  for (auto& e : W().routines)
    if (!e->dead && e->ownerPtr == this && e->name == name && e->owner.Get()) return true;
  return false;
}

static void RunRoutines() {
  World& w = W();
  // Only entries present at the start are visited; those started during the pass have already run
  // their first stretch. Access goes by index because the vector may grow while a routine runs.
  size_t n = w.routines.size();
  for (size_t i = 0; i < n && i < w.routines.size(); ++i) {
    RoutineEntry* e = w.routines[i].get();
    if (e->dead) continue;
    Component* owner = e->owner.Get();
    if (!owner || !owner->gameObject()->activeInHierarchy()) {
      KillEntry(e);
      continue;
    }
    auto& pr = e->h.promise();
    // Woken by FinishEntry of its child, not by this loop.
    if (pr.waitingChild) continue;
    if (w.frame <= e->waitFrame) continue;
    // The tolerance lets a wait end in the frame where the summed-up time falls short only by
    // rounding.
    if (pr.resumeAt >= 0 && w.time + kTimeEps < pr.resumeAt) continue;
    ResumeEntry(e);
  }
  // Finished entries whose frames were left for later (they stopped themselves).
  for (auto& e : w.routines)
    if (e->dead && e->h && !e->running) {
      e->h.destroy();
      e->h = {};
    }
  std::erase_if(w.routines, [](auto& e) { return e->dead && !e->h; });
}

// ---------------------------------------------------------------- scheduled calls

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  World& w = W();
  // A rate of -1 marks a single call. The frame number keeps the call out of the current frame
  // even with no delay, and a negative delay counts as zero.
  w.invokes.push_back({Ref<Component>(this), this, std::move(name), w.time + std::max(0.f, delay), -1, w.frame, std::move(fn), false});
}
void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
  World& w = W();
  w.invokes.push_back({Ref<Component>(this), this, std::move(name), w.time + std::max(0.f, delay), std::max(rate, 0.001f), w.frame, std::move(fn), false});
}
void Component::CancelInvoke(std::string_view name) {
  for (auto& i : W().invokes)
    if (i.ownerPtr == this && i.name == name) i.dead = true;
}
void Component::CancelInvoke() {
  for (auto& i : W().invokes)
    if (i.ownerPtr == this) i.dead = true;
}
bool Component::IsInvoking(std::string_view name) const {
  for (auto& i : W().invokes)
    if (!i.dead && i.ownerPtr == this && i.name == name && i.owner.Get()) return true;
  return false;
}

// Needs a living owner but does not test whether it is active, unlike RunRoutines. An entry fires
// at most once per frame.
static void RunInvokes() {
  World& w = W();
  size_t n = w.invokes.size();
  for (size_t k = 0; k < n && k < w.invokes.size(); ++k) {
    InvokeEntry& i = w.invokes[k];
    if (i.dead) continue;
    if (!i.owner.Get()) {
      i.dead = true;
      continue;
    }
    if (w.frame <= i.frame || w.time + kTimeEps < i.due) continue;
    std::function<void()> fn = i.fn;  // the vector may grow inside the call
    // Updated before the call, so that the function sees its own single call as finished and may
    // schedule the same name again. A repeat is counted from the due time: due 2.0 with rate 0.5
    // gives 2.5 even if the call came at 2.03, so delays do not add up.
    if (w.invokes[k].rate > 0)
      w.invokes[k].due += w.invokes[k].rate;
    else
      w.invokes[k].dead = true;
    fn();
  }
  std::erase_if(w.invokes, [](auto& i) { return i.dead; });
}

// ---------------------------------------------------------------- instantiate and destroy

static void AwakeTree(GameObject* g) {
  if (W().building || !g->activeInHierarchy()) return;
  Activate(g);
}

// First pass of cloning: makes the objects without their components and records each original with
// its copy. Every object must be in the map before the first component is cloned, or a reference
// to a later sibling would keep pointing at the original.
static std::shared_ptr<GameObject> CopyStructure(const GameObject* src, GameObject* parent, detail::CloneMap& map,
                                                 std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  auto dst = std::make_shared<GameObject>(src->name);
  EngineAccess::CopyState(dst.get(), src);
  EngineAccess::Parent(dst.get()) = parent;
  map.map[src] = dst;
  pairs.push_back({src, dst.get()});
  for (auto& c : src->children())
    if (!c->destroyed()) EngineAccess::Kids(dst.get()).push_back(CopyStructure(c.get(), dst.get(), map, pairs));
  return dst;
}

GameObject* Instantiate(GameObject* original, GameObject* parent, bool worldPositionStays) {
  World& w = W();
  if (!original || original->destroyed()) {
    LogLine("warning", "Instantiate: the original is missing or destroyed");
    return nullptr;
  }
  if (!parent) parent = w.root.get();
  detail::CloneMap map;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  auto copy = CopyStructure(original, parent, map, pairs);
  detail::g_cloneMap = &map;
  for (auto& [src, dst] : pairs) {
    auto& comps = EngineAccess::Comps(dst);
    for (auto& c : src->components()) {
      if (!c) {
        // Empty slots are copied too, so a component has the same index in the copy as in the
        // original.
        comps.push_back(nullptr);
        continue;
      }
      auto cc = c->Clone();
      EngineAccess::SetOwner(cc.get(), dst);
      EngineAccess::SetId(cc.get(), w.nextId++);
      comps.push_back(std::move(cc));
    }
  }
  detail::g_cloneMap = nullptr;
  GameObject* raw = copy.get();
  raw->name = original->name + "(Clone)";
  Vector3 wp = original->position();
  EngineAccess::Kids(parent).push_back(std::move(copy));
  if (worldPositionStays) raw->SetPosition(wp);
  // Runs last, so the hooks see the whole copy attached and in place. Under an inactive parent
  // such as the template root nothing is awoken.
  AwakeTree(raw);
  return raw;
}

GameObject* Instantiate(GameObject* original, Vector3 position, GameObject* parent) {
  // Awake and OnEnable have already run by the time the position below is set.
  GameObject* g = Instantiate(original, parent, false);
  if (g) g->SetPosition(position);
  return g;
}

// Runs the hooks for the whole subtree, marks it dead, then detaches its top. Descendants stay
// attached to that top, so parking it alone in the graveyard keeps them all in memory until the
// frame clears it.
static void DestroyNow(GameObject* g) {
  if (EngineAccess::Dead(g)) return;
  // Hooks first, children before their parent is detached.
  bool wasActive = g->activeInHierarchy();
  std::vector<GameObject*> all;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    all.push_back(o);
    for (auto& c : o->children()) collect(c.get());
  };
  collect(g);
  for (GameObject* o : all)
    for (auto& c : o->components())
      if (c) {
        if (wasActive) CallDisable(c.get());
        StopRoutinesOf(c.get());
        if (EngineAccess::Awoken(c.get())) c->OnDestroy();
      }
  // Marked only after all hooks are done, because a dead object no longer counts as active in the
  // hierarchy.
  for (GameObject* o : all) EngineAccess::Dead(o) = true;
  GameObject* p = g->parent();
  if (p) {
    auto& sib = EngineAccess::Kids(p);
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& s) { return s.get() == g; });
    if (it != sib.end()) {
      W().graveyard.push_back(*it);
      sib.erase(it);
    }
  }
}

// Only queues the object; its hooks run in ProcessDestroys at the end of the frame. A delay is
// measured in scaled time. The three root objects are refused, as the engine depends on them.
void Destroy(GameObject* go, float delay) {
  if (!go || go->destroyed()) return;
  World& w = W();
  if (go == w.root.get() || go == w.templates.get() || go == w.survivors.get()) return;
  if (delay > 0) {
    w.delayed.push_back({Ref<GameObject>(go), w.time + delay});
    return;
  }
  EngineAccess::PendingDestroy(go) = true;
  w.destroyQueue.push_back(Ref<GameObject>(go));
}

void Destroy(Component* c) {
  if (!c || !c->gameObject()) return;
  c->gameObject()->RemoveComponent(c);
}

void DestroyImmediate(GameObject* go) {
  if (!go || EngineAccess::Dead(go)) return;
  DestroyNow(go);
}

void GameObject::DestroyChildren() {
  while (childCount() > 0) DestroyImmediate(GetChild(childCount() - 1));
}

// Applies to the whole top-level tree: the loop climbs from the given object to the ancestor
// directly below the scene root, and that ancestor moves to the survivors. No hooks run, since
// both roots are active.
void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  while (go->parent() && go->parent() != W().root.get() && go->parent() != W().survivors.get()) go = go->parent();
  EngineAccess::Survives(go) = true;
  if (go->parent() == W().root.get()) {
    auto& sib = EngineAccess::Kids(W().root.get());
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& s) { return s.get() == go; });
    if (it != sib.end()) {
      auto sp = *it;
      sib.erase(it);
      EngineAccess::Parent(go) = W().survivors.get();
      EngineAccess::Kids(W().survivors.get()).push_back(sp);
    }
  }
}

GameObject* MakeTemplate(std::string name) { return AttachNew(std::move(name), W().templates.get()); }

static void ProcessDestroys() {
  World& w = W();
  for (auto& d : w.delayed)
    if (GameObject* g = d.first.Get())
      if (w.time + kTimeEps >= d.second) Destroy(g, 0);
  std::erase_if(w.delayed, [&](auto& d) { return !d.first.Get() || d.first.Get()->destroyed(); });
  // The queue is taken out first, so an object that a hook destroys meanwhile lands in the fresh
  // queue and is handled in the next frame.
  auto q = std::move(w.destroyQueue);
  w.destroyQueue.clear();
  for (auto& r : q)
    if (GameObject* g = r.Get()) DestroyNow(g);
}

// ---------------------------------------------------------------- scenes

void SceneManager::RegisterScene(std::string name, Builder builder) { W().scenes[std::move(name)] = std::move(builder); }
bool SceneManager::HasScene(std::string_view name) { return W().scenes.find(name) != W().scenes.end(); }
std::vector<std::string> SceneManager::SceneNames() {
  std::vector<std::string> v;
  for (auto& [k, _] : W().scenes) v.push_back(k);
  return v;
}
// Records the request only; the switch happens at the end of the frame. With several calls in one
// frame the last registered name wins.
void SceneManager::LoadScene(std::string name) {
  if (!HasScene(name)) {
    LogLine("warning", "scene \"" + name + "\" is not registered");
    return;
  }
  W().pendingScene = std::move(name);
  W().hasPending = true;
}
const std::string& SceneManager::ActiveSceneName() { return W().sceneName; }
GameObject* SceneManager::SceneRoot() { return W().root.get(); }
GameObject* SceneManager::TemplateRoot() { return W().templates.get(); }

static void MakeRoots() {
  World& w = W();
  w.root = std::make_shared<GameObject>("__scene");
  w.templates = std::make_shared<GameObject>("__templates");
  // Being inactive keeps Awake and Update away from everything below it. Survivors are created
  // once and reused by later scene loads.
  w.templates->SetActive(false);
  if (!w.survivors) w.survivors = std::make_shared<GameObject>("__survivors");
}

static void DoLoadScene() {
  World& w = W();
  std::string name = w.pendingScene;
  // Cleared before any hook or builder runs, so a LoadScene call from one of them is kept for the
  // next frame.
  w.hasPending = false;
  if (w.root) {
    // A copy, because DestroyNow removes each child from the list being walked.
    auto kids = w.root->children();
    for (auto& k : kids) DestroyNow(k.get());
    EngineAccess::Dead(w.root.get()) = true;
    w.graveyard.push_back(w.root);
  }
  if (w.templates) {
    auto kids = w.templates->children();
    for (auto& k : kids) DestroyNow(k.get());
    w.graveyard.push_back(w.templates);
  }
  PictureJobsReset();
  TweensReset();
  UiReset();
  PhysicsReset();
  VoiceSceneChanged();
  if (w.backend) w.backend->SceneChanged();
  MakeRoots();
  w.sceneName = name;
  auto it = w.scenes.find(name);
  // Holds back hooks while the builder adds objects. If it throws a standard exception, the part
  // already built is kept and activated below.
  w.building = true;
  try {
    it->second();
  } catch (const std::exception& e) {
    LogLine("error", "scene \"" + name + "\" failed to build: " + e.what());
  }
  w.building = false;
  Activate(w.root.get());
}

// ---------------------------------------------------------------- time

float Time::deltaTime() { return W().dt; }
float Time::unscaledDeltaTime() { return W().udt; }
double Time::time() { return W().time; }
double Time::unscaledTime() { return W().unscaledTime; }
float Time::timeScale() { return W().timeScale; }
void Time::SetTimeScale(float s) { W().timeScale = std::max(0.f, s); }
uint64_t Time::frameCount() { return W().frame; }

// ---------------------------------------------------------------- the frame

Engine& Engine::Get() {
  static Engine e;
  return e;
}

void Engine::Init(Backend* backend, const EngineOptions& opts) {
  backend_ = backend;
  World& w = W();
  w.backend = backend;
  MakeRoots();
  Random::InitState(opts.seed);
  std::string data = opts.dataDir;
  Application::SetPaths(data.empty() ? "" : data + "/data", data.empty() ? "" : data + "/persistent", opts.contentDir);
}

// Destroys the trees first, while the backend is still set and hooks can use it, then clears what
// is left in the World. Fresh roots are made at the end.
void Engine::Shutdown() {
  World& w = W();
  if (w.root) {
    auto kids = w.root->children();
    for (auto& k : kids) DestroyNow(k.get());
  }
  if (w.survivors) {
    auto kids = w.survivors->children();
    for (auto& k : kids) DestroyNow(k.get());
  }
  if (w.templates) {
    auto kids = w.templates->children();
    for (auto& k : kids) DestroyNow(k.get());
  }
  TweensReset();
  UiReset();
  PointerReset();
  PhysicsReset();
  InputReset();
  VoiceReset();
  for (auto& e : w.routines)
    if (e->h && !e->running) e->h.destroy();
  w.routines.clear();
  w.invokes.clear();
  w.delayed.clear();
  w.destroyQueue.clear();
  w.graveyard.clear();
  w.root.reset();
  w.templates.reset();
  w.survivors.reset();
  w.sceneName.clear();
  w.hasPending = false;
  w.time = w.unscaledTime = 0;
  w.frame = 0;
  w.timeScale = 1;
  // The backend may go with the caller (a test's harness); a store flushing at exit must not reach it.
  w.backend = nullptr;
  MakeRoots();
}

void Engine::Inject(const RawInputEvent& e) { pendingInput_.push_back(e); }

static void CollectUpdatables(GameObject* g, std::vector<Component*>& out) {
  if (!g->activeSelf() || g->destroyed()) return;
  for (auto& c : g->components())
    if (c && c->enabled()) out.push_back(c.get());
  for (auto& k : g->children()) CollectUpdatables(k.get(), out);
}

void Engine::Frame(float dt) {
  World& w = W();
  // A long stall counts as 0.1 seconds at most: after a 2 second pause both clocks advance by no
  // more than that, before the time scale is applied.
  w.udt = std::clamp(dt, 0.f, 0.1f);
  w.dt = w.udt * w.timeScale;
  w.time += w.dt;
  w.unscaledTime += w.udt;
  w.frame++;

  // 1. input snapshot
  std::vector<RawInputEvent> events;
  if (backend_) {
    backend_->Update(w.udt);
    backend_->PollInput(events);
  }
  // Injected events follow those of the backend and are used in one frame only.
  events.insert(events.end(), pendingInput_.begin(), pendingInput_.end());
  pendingInput_.clear();
  InputBeginFrame(events);

  // 2. widget events, then the pointer hooks of world objects
  UiLayoutPass();
  PointerSnapshot();
  UiProcessPointers();
  PointerDeliver();

  // 3. physics
  PhysicsStep(w.dt);

  // 4. start, then every-frame hooks, in tree order
  std::vector<Component*> comps;
  comps.reserve(1024);
  // The list is fixed before any hook runs, so components added by a hook get Start and Update
  // from the next frame on. All pending Start calls finish before the first Update.
  for (auto* r : {w.root.get(), w.survivors.get()})
    if (r) CollectUpdatables(r, comps);
  UiHookPhase(true);
  for (Component* c : comps)
    if (!EngineAccess::Started(c)) {
      if (!c->gameObject() || !c->isActiveAndEnabled() || c->gameObject()->destroyed()) continue;
      EngineAccess::SetStarted(c);
      c->Start();
    }
  for (Component* c : comps) {
    // Hooks may deactivate or destroy objects later in the list; those are skipped.
    if (!c->gameObject() || EngineAccess::Dead(c->gameObject()) || !EngineAccess::Started(c) || !c->isActiveAndEnabled()) continue;
    c->Update();
  }
  UiHookPhase(false);

  // 5. routines, then scheduled calls
  RunRoutines();
  RunInvokes();
  PictureJobsRun();
  VoiceTick();

  // 6. tweens
  TweensAdvance(w.dt);

  // 7. destruction, then a pending scene load
  ProcessDestroys();
  if (w.hasPending) DoLoadScene();
  // Memory is released here, after the last step that may hold pointers to destroyed objects from
  // this frame.
  w.graveyard.clear();
  w.deadComponents.clear();

  // 8. render
  if (drawing && backend_) {
    // Laid out a second time, as hooks, routines and tweens may have moved things since the pass
    // before input.
    UiLayoutPass();
    RenderFrame(*backend_);
  }
}

}  // namespace sprout
