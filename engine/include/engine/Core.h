#pragma once
// Scene tree, components, weak references, events, scenes, time, routines and scheduled calls.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace sprout {

class GameObject;
class Component;
class Collider2D;
struct PointerEventData;
using Transform = GameObject;  // an object is its own transform

namespace detail {
// Set while a tree is copied, so that references inside the copy point at the copy.
struct CloneMap {
  std::unordered_map<const GameObject*, std::weak_ptr<GameObject>> map;
};
// Set while a tree is being copied (scene code runs on one thread).
extern CloneMap* g_cloneMap;
std::weak_ptr<GameObject> Remap(const std::weak_ptr<GameObject>& w);
std::weak_ptr<GameObject> WeakOf(const GameObject* go);
inline GameObject* Live(const std::weak_ptr<GameObject>& w, GameObject* raw);
GameObject* OwnerOf(const Component* c);
int IndexOf(const Component* c);
inline Component* ComponentAt(GameObject* go, int index);
}  // namespace detail

// A weak reference to an object or to a component of an object. It reads as null once the
// object is destroyed, and it is remapped when the tree holding it is copied.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }
  Ref(const Ref& o) { CopyFrom(o); }
  // Moves (a growing list of references) skip the reference counts, except inside a copy.
  Ref(Ref&& o) noexcept { MoveFrom(o); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& o) { Set(o.Get()); }
  Ref& operator=(const Ref& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) MoveFrom(o);
    return *this;
  }
  Ref& operator=(T* p) {
    Set(p);
    return *this;
  }
  T* Get() const {
    GameObject* go = detail::Live(obj_, go_);
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return go;
    } else {
      // A slot holds one component for the object's life (removed ones leave it empty), so the
      // cast is only needed when the slot shows something else than last time.
      Component* c = detail::ComponentAt(go, comp_);
      if (c != seen_) {
        seen_ = c;
        typed_ = dynamic_cast<T*>(c);
      }
      return typed_;
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  void CopyFrom(const Ref& o) {
    comp_ = o.comp_;
    if (detail::g_cloneMap) {
      obj_ = detail::Remap(o.obj_);
      go_ = obj_.lock().get();
      seen_ = nullptr;
      typed_ = nullptr;
    } else {
      obj_ = o.obj_;
      go_ = o.go_;
      seen_ = o.seen_;
      typed_ = o.typed_;
    }
  }
  void MoveFrom(Ref& o) noexcept {
    if (detail::g_cloneMap) return CopyFrom(o);
    obj_ = std::move(o.obj_);
    go_ = o.go_;
    comp_ = o.comp_;
    seen_ = o.seen_;
    typed_ = o.typed_;
  }
  void Set(T* p) {
    seen_ = nullptr;
    typed_ = nullptr;
    if (!p) {
      obj_.reset();
      go_ = nullptr;
      comp_ = -1;
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      obj_ = detail::WeakOf(p);
      go_ = p;
      comp_ = -1;
    } else {
      go_ = detail::OwnerOf(p);
      obj_ = detail::WeakOf(go_);
      comp_ = detail::IndexOf(p);
    }
  }
  std::weak_ptr<GameObject> obj_;
  GameObject* go_ = nullptr;  // what obj_ points at, read only while obj_ has not expired
  int comp_ = -1;
  mutable Component* seen_ = nullptr;
  mutable T* typed_ = nullptr;
};

// A notification list. Persistent listeners name a component and are copied (and remapped)
// with the object, as a scene layout's bindings are; runtime listeners stay with the original.
template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event& o) : persistent_(o.persistent_) {}
  Event& operator=(const Event& o) {
    persistent_ = o.persistent_;
    runtime_.clear();
    return *this;
  }
  void AddListener(std::function<void(Args...)> f) { runtime_.push_back(std::move(f)); }
  template <class T>
  void AddPersistent(T* target, void (T::*fn)(Args...)) {
    persistent_.push_back({Ref<Component>(target), [fn](Component* c, Args... a) { (static_cast<T*>(c)->*fn)(a...); }});
  }
  // Binds a member taking no arguments to an event that has some (a button's call ignores the value).
  template <class T>
  void AddPersistentNoArgs(T* target, void (T::*fn)()) {
    persistent_.push_back({Ref<Component>(target), [fn](Component* c, Args...) { (static_cast<T*>(c)->*fn)(); }});
  }
  void RemoveAllListeners() { runtime_.clear(); }
  void RemoveAllPersistent() { persistent_.clear(); }
  size_t listenerCount() const { return runtime_.size() + persistent_.size(); }
  void Invoke(Args... a) {
    auto persistent = persistent_;
    auto runtime = runtime_;
    for (auto& p : persistent)
      if (Component* c = p.target.Get()) p.call(c, a...);
    for (auto& f : runtime) f(a...);
  }

 private:
  struct Persistent {
    Ref<Component> target;
    std::function<void(Component*, Args...)> call;
  };
  std::vector<Persistent> persistent_;
  std::vector<std::function<void(Args...)>> runtime_;
};

// ---------------------------------------------------------------- routines

class Routine {
 public:
  struct promise_type {
    double resumeAt = 0;       // game time at which a timed wait ends
    uint64_t resumeFrame = 0;  // frame after which a frame wait ends
    bool waitingChild = false;
    std::coroutine_handle<promise_type> parent;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;
  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  // Awaiting a routine runs it as a child; the parent goes on when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// Waits this many seconds of game time (frozen while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

// ---------------------------------------------------------------- components

class Component {
 public:
  Component() = default;
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject() const { return go_; }
  Transform* transform() const { return go_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  template <class T>
  T* GetComponent() const;

  // Hooks. Awake runs when the object is created (or first becomes active), Start once
  // before its first frame, Update every frame while active and enabled.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnTriggerStay2D(Collider2D*) {}
  virtual void OnTriggerExit2D(Collider2D*) {}

  // Pointer hooks. Press, release and click go to every component of the first object at or
  // above the hit widget that has a component answering HandlesPointer(); drags likewise
  // with HandlesDrag(). A world object gets them the same way through its collider when no
  // widget is under the press (engine/Pointer.h).
  virtual bool HandlesPointer() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  // A carried thing may take presses in a box wider than its collider (a child's finger lands
  // beside a small card); see Carried in engine/Pointer.h.
  virtual bool ReachesPointer(Vector2) const { return false; }
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}

  // Routines run until they end, are stopped, or their owner is destroyed or deactivated.
  RoutineId StartCoroutine(Routine r);
  RoutineId StartCoroutine(std::string name, Routine r);
  void StopCoroutine(std::string_view name);  // every routine of that name on this component
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  bool IsRoutineRunning(std::string_view name) const;

  // Calls scheduled by name after a delay of game time.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;
  uint64_t instanceId() const { return id_; }

 private:
  friend class GameObject;
  friend struct EngineAccess;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  uint64_t id_ = 0;
};

// Base for every component: gives it copying for templates.
template <class D>
class Behaviour : public Component {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<D>(static_cast<const D&>(*this)); }
  const char* TypeName() const override { return typeid(D).name(); }
};

// ---------------------------------------------------------------- objects

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string n);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  // Creation: a new active object in the running scene, under parent when given.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // The same with a layout rectangle (a widget object).
  static GameObject* CreateUI(std::string name, GameObject* parent, Vector2 anchoredPos = {}, Vector2 size = {100, 100});

  // Lookup across the running scene (active objects only).
  static GameObject* FindPath(std::string_view path);  // "Root/Child/Leaf"
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  Transform* transform() { return this; }
  GameObject* gameObject() { return this; }
  uint64_t instanceId() const { return id_; }
  bool destroyed() const { return dead_ || pendingDestroy_; }
  bool CompareTag(std::string_view t) const { return tag == t; }
  std::string Path() const;

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  int childCount() const { return (int)children_.size(); }
  GameObject* GetChild(int i) const;
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  GameObject* Find(std::string_view path) const;  // child path "a/b", empty parts ignored
  void SetParent(GameObject* p, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const GameObject* p) const;
  // Destroys every child (last first) as DestroyImmediate does: gone from the tree at once, so
  // what is made next are the only children; memory goes at the end of the frame.
  void DestroyChildren();

  // Activation.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool a);

  // Transform (world units; rotation as Euler angles in degrees).
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Vector3 localPosition() const { return localPos_; }
  void SetLocalPosition(Vector3 p);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 lossyScale() const;
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e);
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 e);
  void Translate(Vector3 d) { SetPosition(position() + d); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Layout rectangle (widgets). Pixels in the parent's rectangle.
  bool isRect() const { return isRect_; }
  void MakeRect();
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 p);
  void SetSizeDelta(Vector2 s);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  Rect rect() const;  // in local pixels, relative to the pivot
  // Stretch to fill the parent with the given insets.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Corners of the rectangle in world units (lower-left, upper-left, upper-right, lower-right).
  void GetWorldCorners(Vector3 out[4]) const;
  Rect ScreenRect() const;  // bounds in logical screen pixels

  // Components.
  template <class T, class... A>
  T* AddComponent(A&&... a) {
    auto c = std::make_unique<T>(std::forward<A>(a)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (c)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Engine internals (used by the engine's own systems).
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx ; y' = b x + d y + ty
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine Inverse() const;
    Affine operator*(const Affine& o) const;
  };
  const Affine& WorldMatrix() const;
  float WorldZ() const;
  void AttachComponent(std::unique_ptr<Component> c);
  void RemoveComponent(Component* c);

 private:
  friend struct EngineAccess;
  friend GameObject* detail::Live(const std::weak_ptr<GameObject>& w, GameObject* raw);
  friend Component* detail::ComponentAt(GameObject* go, int index);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (c)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void MarkDirty();
  Vector2 ParentRectSize() const;
  Vector2 AnchorReference() const;

  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool dead_ = false;
  bool pendingDestroy_ = false;
  bool survives_ = false;
  bool isTemplateRoot_ = false;
  uint64_t id_ = 0;
  Vector3 localPos_{}, localScale_{1, 1, 1}, localEuler_{};
  bool isRect_ = false;
  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
  mutable bool dirty_ = true;
  mutable Affine world_;
  mutable float worldZ_ = 0;
};

namespace detail {
// Inline: every reference read goes through these.
inline GameObject* Live(const std::weak_ptr<GameObject>& w, GameObject* raw) {
  // While the weak pointer has not expired, raw (the object it names) is alive; objects are only
  // freed at the end of a frame, so the pointer stays valid for the caller.
  if (!raw || w.expired() || raw->dead_) return nullptr;
  return raw;
}
inline Component* ComponentAt(GameObject* go, int index) {
  if (!go || index < 0) return nullptr;
  auto& v = go->components_;
  return index < (int)v.size() ? v[index].get() : nullptr;
}
}  // namespace detail

template <class T>
T* Component::GetComponent() const {
  return go_ ? go_->GetComponent<T>() : nullptr;
}

// ---------------------------------------------------------------- scene operations

// Copies an object tree (a template or a live object). The copy is named "<name>(Clone)",
// references inside the copied tree point into the copy, Awake runs at once, Start before
// the copy's first frame.
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, Vector3 position, GameObject* parent = nullptr);
template <class T>
T* Instantiate(T* component, GameObject* parent = nullptr) {
  if (!component) return nullptr;
  int index = detail::IndexOf(component);
  GameObject* copy = Instantiate(component->gameObject(), parent);
  return copy ? dynamic_cast<T*>(detail::ComponentAt(copy, index)) : nullptr;
}
// Destruction takes effect at the end of the frame (or after delay seconds of game time).
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c);
// Detaches at once; memory is released at the end of the frame.
void DestroyImmediate(GameObject* go);
void DontDestroyOnLoad(GameObject* go);
// A template: an inactive tree that the scene holds but never updates or draws.
GameObject* MakeTemplate(std::string name);

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void RegisterScene(std::string name, Builder builder);
  static bool HasScene(std::string_view name);
  static std::vector<std::string> SceneNames();
  // Takes effect at the end of the frame; an unknown name writes a log line and does nothing.
  static void LoadScene(std::string name);
  static const std::string& ActiveSceneName();
  static GameObject* SceneRoot();  // roots of the running scene are its children
  static GameObject* TemplateRoot();  // the running scene's templates are its children
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();          // game time since start
  static double unscaledTime();
  static float timeScale();
  static void SetTimeScale(float s);
  static uint64_t frameCount();
  static constexpr float fixedDeltaTime = 0.02f;
};

}  // namespace sprout
