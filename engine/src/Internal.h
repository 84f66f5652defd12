#pragma once
// Engine-internal state shared by the engine's own modules.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace sprout {

// Frame steps are floats: waits and tweens count as done within this much of their end.
constexpr double kTimeEps = 1e-5;

struct RoutineEntry {
  Routine::Handle h;
  Ref<Component> owner;
  const Component* ownerPtr = nullptr;
  std::string name;
  RoutineId id = 0;
  bool dead = false;
  bool running = false;
  uint64_t waitFrame = 0;
};

struct InvokeEntry {
  Ref<Component> owner;
  const Component* ownerPtr = nullptr;
  std::string name;
  double due = 0;
  float rate = -1;
  uint64_t frame = 0;
  std::function<void()> fn;
  bool dead = false;
};

struct World {
  std::shared_ptr<GameObject> root, templates, survivors;
  std::string sceneName;
  std::string pendingScene;
  bool hasPending = false;
  bool building = false;
  std::map<std::string, SceneManager::Builder, std::less<>> scenes;
  std::vector<std::unique_ptr<RoutineEntry>> routines;
  RoutineEntry* currentRoutine = nullptr;
  std::vector<InvokeEntry> invokes;
  std::vector<std::pair<Ref<GameObject>, double>> delayed;
  std::vector<Ref<GameObject>> destroyQueue;
  std::vector<std::shared_ptr<GameObject>> graveyard;
  std::vector<std::unique_ptr<Component>> deadComponents;
  double time = 0, unscaledTime = 0;
  float dt = 0, udt = 0, timeScale = 1;
  uint64_t frame = 0;
  uint64_t nextId = 1;
  // Bumped by every transform, parent or component change: physics queries between two such
  // changes reuse the last sync of the bodies.
  uint64_t changes = 0;
  RoutineId nextRoutine = 1;
  Backend* backend = nullptr;
};

World& W();

struct EngineAccess {
  static void SetAwoken(Component* c, bool v) { c->awoken_ = v; }
  static bool Awoken(Component* c) { return c->awoken_; }
  static bool Started(Component* c) { return c->started_; }
  static void SetStarted(Component* c) { c->started_ = true; }
  static bool& EnabledCalled(Component* c) { return c->enabledCalled_; }
  static void SetOwner(Component* c, GameObject* g) { c->go_ = g; }
  static void SetId(Component* c, uint64_t id) { c->id_ = id; }
  static std::vector<std::unique_ptr<Component>>& Comps(GameObject* g) { return g->components_; }
  static std::vector<std::shared_ptr<GameObject>>& Kids(GameObject* g) { return g->children_; }
  static GameObject*& Parent(GameObject* g) { return g->parent_; }
  static bool& Dead(GameObject* g) { return g->dead_; }
  static bool& PendingDestroy(GameObject* g) { return g->pendingDestroy_; }
  static bool& Survives(GameObject* g) { return g->survives_; }
  static void SetId(GameObject* g, uint64_t id) { g->id_ = id; }
  static void CopyState(GameObject* dst, const GameObject* src) {
    dst->tag = src->tag;
    dst->activeSelf_ = src->activeSelf_;
    dst->localPos_ = src->localPos_;
    dst->localScale_ = src->localScale_;
    dst->localEuler_ = src->localEuler_;
    dst->isRect_ = src->isRect_;
    dst->anchorMin_ = src->anchorMin_;
    dst->anchorMax_ = src->anchorMax_;
    dst->pivot_ = src->pivot_;
    dst->sizeDelta_ = src->sizeDelta_;
  }
  static Vector2& Velocity(Rigidbody2D* r) { return r->velocity_; }
};

// Module hooks called by the frame loop.
void InputBeginFrame(std::vector<RawInputEvent>& events);
void InputReset();
void UiProcessPointers();
// One pointer followed from its press to its release, for widgets and world objects alike: the
// press goes to the first object at or above the hit with a component taking pointer hooks, the
// release to that object, a click when the release hits it again, drags after 10 pixels.
struct PointerTrack {
  int id = -1;
  bool active = false;
  Ref<GameObject> press, drag;
  Vector2 pressPos{}, lastPos{};
  bool eligibleForClick = false;
  bool dragging = false;
  bool upSent = false;
};
// hitNow is asked only on the press and release frames; fill adds to every event.
void TrackPointer(PointerTrack& ps, bool down, bool held, bool up, Vector2 pos, const std::function<GameObject*()>& hitNow,
                  const std::function<void(PointerEventData&)>& fill);
// The frame's pointer records (after the input snapshot), then the hooks of world objects
// (after the widget events).
void PointerSnapshot();
void PointerDeliver();
void PointerReset();
void UiLayoutPass();
void UiReset();
// While the start and update hooks run, IsPointerOverGameObject answers from one raycast per
// pointer position, as an event system that raycasts once a frame does.
void UiHookPhase(bool on);
void PhysicsStep(float scaledDt);
void PhysicsReset();
void PhysicsSync();
void TweensAdvance(float scaledDt);
void TweensReset();
// Pictures decoding off the frame (Images::DecodeLater): finished ones reach their callbacks.
void PictureJobsRun();
void PictureJobsReset();
// The voice channel (Audio.cpp): its frame step, a scene change, a new engine.
void VoiceTick();
void VoiceSceneChanged();
void VoiceReset();
void RenderFrame(Backend& b);
void ComponentsActivated(GameObject* go);    // subtree became active
void ComponentsDeactivated(GameObject* go);  // subtree became inactive
void LogLine(const char* level, std::string_view line);

}  // namespace sprout
