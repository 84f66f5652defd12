#pragma once
// Everything game code uses, and the loop that app and tests drive.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Core.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Pointer.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace sprout {

struct EngineOptions {
  std::string contentDir;  // baked content
  std::string dataDir;     // application and persistent data folders live below it
  uint64_t seed = 1;
};

class Engine {
 public:
  static Engine& Get();
  void Init(Backend* backend, const EngineOptions& opts);
  void Shutdown();  // discards every scene object
  // One frame: input, widget events, physics, components, routines and calls, tweens,
  // destruction and scene loading, drawing. dt is clamped to 0.1 s.
  void Frame(float dt);
  Backend* backend() const { return backend_; }
  // Input that a script or test injects; it is applied with the next frame's snapshot.
  void Inject(const RawInputEvent& e);
  bool drawing = true;  // headless runs may skip drawing

 private:
  Backend* backend_ = nullptr;
  std::vector<RawInputEvent> pendingInput_;
};

// Scene dump as one JSON line (name, path, active, position, rect, text, toggle, sprite, children).
std::string DumpJson(GameObject* root, bool includeInactive = true);

}  // namespace sprout
