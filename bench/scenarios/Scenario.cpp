/*
 * Turns planned gestures into raw engine input and drives a scenario with them. The Plan methods
 * only queue steps; RunOne later runs the front one, which sends its events through Send.
 * Runner::Start loads the scene and runs the setup, and Runner::Step then plans, sends input and
 * runs one frame per call. Call Start before the first Step, since Step loads the scene only on a
 * restart.
 */
#include "Scenario.h"

#include <algorithm>
#include <cstdio>

#include "Scenes.h"
#include "engine/Driver.h"

namespace sprout::bench {

void Send(RawInputEvent::Kind k, Vector2 p, int finger) {
  RawInputEvent e{k};
  e.position = p;
  e.finger = finger;
  Engine::Get().Inject(e);
}

// Without an object the point falls back to (960, 540), so a caller that must not hit something
// else there checks for null first, as Click does.
Vector2 ScreenOf(GameObject* g) { return g ? Driver::ScreenPointOf(g) : Vector2{960, 540}; }
Vector2 ScreenOfWorld(Vector3 world) {
  Vector3 s = Camera::main()->WorldToScreenPoint(world);
  return {s.x, s.y};
}

GameObject* Path(const std::string& path) {
  GameObject* g = GameObject::FindPath(path);
  if (!g) std::fprintf(stderr, "bench: no object at %s\n", path.c_str());
  return g;
}

bool SetToggle(const std::string& path, bool on) {
  GameObject* g = Path(path);
  Toggle* t = g ? g->GetComponent<Toggle>() : nullptr;
  if (!t) return false;
  t->SetIsOn(on);
  return true;
}

bool ClickPath(const std::string& path, std::function<void(int)> frame) { return Click(Path(path), frame); }

// Press and release fall in separate frames, so a click takes two calls of frame(1). When it
// returns false, no event was sent and no frame was run.
bool Click(GameObject* g, std::function<void(int)> frame) {
  if (!g || !g->activeInHierarchy()) return false;
  Vector2 p = ScreenOf(g);
  Send(RawInputEvent::MouseMove, p);
  Send(RawInputEvent::MouseDown, p);
  frame(1);
  Send(RawInputEvent::MouseUp, p);
  frame(1);
  return true;
}

void Plan::Wait(int frames) {
  // The count lives behind a shared pointer because the lambda cannot change its own captures and
  // copies of the step must share one count. Wait(3) answers false, false, true and so takes three
  // frames; Wait(0) still takes one.
  auto left = std::make_shared<int>(frames);
  Then([left] { return --*left <= 0; });
}
void Plan::Press(Vector2 p, bool touch) {
  Then([=] {
    if (touch) {
      Send(RawInputEvent::TouchBegin, p);
    } else {
      Send(RawInputEvent::MouseMove, p);
      Send(RawInputEvent::MouseDown, p);
    }
    return true;
  });
}
void Plan::MoveTo(Vector2 p, bool touch) {
  Then([=] {
    Send(touch ? RawInputEvent::TouchMove : RawInputEvent::MouseMove, p);
    return true;
  });
}
void Plan::Release(Vector2 p, bool touch) {
  Then([=] {
    if (touch) {
      Send(RawInputEvent::TouchEnd, p);
    } else {
      Send(RawInputEvent::MouseMove, p);
      Send(RawInputEvent::MouseUp, p);
    }
    return true;
  });
}
void Plan::Drag(Vector2 a, Vector2 b, int frames, bool touch, bool release) {
  Press(a, touch);
  // With frames = 4 the moves land at 0.25, 0.5, 0.75 and 1 of the way, so the last is exactly b;
  // press and release add two more steps.
  for (int i = 1; i <= frames; ++i) MoveTo(Vector2::Lerp(a, b, (float)i / frames), touch);
  if (release) Release(b, touch);
}
void Plan::RunOne() {
  if (steps_.empty()) return;
  // At most one step runs per call; one that returns false is tried again next time.
  if (steps_.front()()) steps_.pop_front();
}

void RegisterScenesOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAllScenes();
}

double Runner::Start(const std::function<double()>& timedFrame) {
  // Steps left over were planned for the old run and must not reach the new one.
  plan_.Clear();
  frames_ = 0;
  // A gesture cut off by the restart lets go first, or the next press would not count.
  if (Input::GetMouseButton(0)) {
    Vector3 m = Input::mousePosition();
    Send(RawInputEvent::MouseUp, {m.x, m.y});
  }
  for (int i = 0; i < Input::touchCount(); ++i) Send(RawInputEvent::TouchEnd, Input::GetTouch(i).position, Input::GetTouch(i).fingerId);
  // The scene is left first, so that the setup always starts from a fresh load.
  SceneManager::LoadScene(s_.scene);
  // Panels open with a short animation; the settings are set once they stand still.
  for (int i = 0; i < 30; ++i) timedFrame();
  double worst = 0;
  s_.Setup([&](int n) {
    for (int i = 0; i < n; ++i) worst = std::max(worst, timedFrame());
  });
  return worst;
}

double Runner::Step(const std::function<double()>& timedFrame) {
  // With cycle = 1800, the 1801st call after a start is the one that restarts.
  if (frames_ >= s_.cycle || s_.Over()) {
    Start(timedFrame);
    ++restarts;
  }
  if (plan_.empty()) s_.Next(plan_);
  plan_.RunOne();
  ++frames_;
  return timedFrame();
}

}  // namespace sprout::bench
