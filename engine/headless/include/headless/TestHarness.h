#pragma once
// A headless engine for tests: fixed 1/60 s frames, a fixed seed, a fresh data folder,
// input injected at screen pixels, played clips and log lines to assert on.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Driver.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"

#ifndef SPROUT_TEST_CONTENT_DIR
#define SPROUT_TEST_CONTENT_DIR ""
#endif

namespace sprout {

// The first object of that name that is active in the tree under g (depth first), or null: one a
// child can see and press.
inline GameObject* FindActive(GameObject* g, const std::string& name) {
  if (!g || !g->activeInHierarchy()) return nullptr;
  if (g->name == name) return g;
  for (auto& k : g->children())
    if (GameObject* f = FindActive(k.get(), name)) return f;
  return nullptr;
}
// The same in the whole scene.
inline GameObject* FindActive(const std::string& name) { return FindActive(SceneManager::SceneRoot(), name); }
// The last active one in drawing order: the one on top when several are shown.
inline GameObject* TopActive(GameObject* g, const std::string& name) {
  if (!g || !g->activeInHierarchy()) return nullptr;
  GameObject* found = g->name == name ? g : nullptr;
  for (auto& k : g->children())
    if (GameObject* f = TopActive(k.get(), name)) found = f;
  return found;
}

// The text of the Text at that path, or "<missing PATH>" (a message that names what is not there).
inline std::string TextAt(const std::string& path) {
  GameObject* g = GameObject::FindPath(path);
  Text* t = g ? g->GetComponent<Text>() : nullptr;
  return t ? t->text : "<missing " + path + ">";
}
// Whether the object at that path is there and shown.
inline bool ShownAt(const std::string& path) {
  GameObject* g = GameObject::FindPath(path);
  return g && g->activeInHierarchy();
}

class Harness {
 public:
  HeadlessBackend backend;
  std::string dataDir;
  float step = 1.f / 60.f;

  explicit Harness(uint64_t seed = 1, bool draw = false) {
    char tmpl[] = "/tmp/sprout-test-XXXXXX";
    char* d = mkdtemp(tmpl);
    dataDir = d ? d : "/tmp";
    Debug::SetEcho(std::getenv("SPROUT_TEST_ECHO") != nullptr);
    Debug::Clear();
    Engine::Get().Shutdown();
    Engine::Get().drawing = draw;
    Engine::Get().Init(&backend, {SPROUT_TEST_CONTENT_DIR, dataDir, seed});
    Time::SetTimeScale(1);
    Input::SetMultiTouchEnabled(false);
    Application::SetAndroid(false);
  }
  ~Harness() {
    Engine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(step);
  }
  void Run(float seconds) { Frame((int)(seconds / step + 0.5f)); }
  // Loads a registered scene and runs the frame that builds it.
  void Load(const std::string& scene) {
    SceneManager::LoadScene(scene);
    Frame();
  }
  void Send(RawInputEvent::Kind k, Vector2 p, int finger = 0) {
    RawInputEvent e{k};
    e.position = p;
    e.finger = finger;
    Engine::Get().Inject(e);
  }
  void Press(Vector2 p) {
    Send(RawInputEvent::MouseMove, p);
    Send(RawInputEvent::MouseDown, p);
    Frame();
  }
  void Move(Vector2 p) {
    Send(RawInputEvent::MouseMove, p);
    Frame();
  }
  void Release(Vector2 p) {
    Send(RawInputEvent::MouseUp, p);
    Frame();
  }
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }
  void TouchBegin(Vector2 p, int id = 0) { Send(RawInputEvent::TouchBegin, p, id), Frame(); }
  void TouchMove(Vector2 p, int id = 0) { Send(RawInputEvent::TouchMove, p, id), Frame(); }
  void TouchEnd(Vector2 p, int id = 0) { Send(RawInputEvent::TouchEnd, p, id), Frame(); }
  // Presses at a, moves to b in frames steps, releases at b.
  void Drag(Vector2 a, Vector2 b, int frames = 20, bool touch = false) {
    if (touch)
      TouchBegin(a);
    else
      Press(a);
    for (int i = 1; i <= frames; ++i) {
      Vector2 p = Vector2::Lerp(a, b, (float)i / frames);
      if (touch)
        TouchMove(p);
      else
        Move(p);
    }
    if (touch)
      TouchEnd(b);
    else
      Release(b);
  }
  static Vector2 ScreenOf(GameObject* g) { return Driver::ScreenPointOf(g); }
  // Taps the object at a scene path; false when nothing active is there.
  bool Click(const std::string& path) {
    GameObject* g = GameObject::FindPath(path);
    if (!g || !g->activeInHierarchy()) return false;
    Tap(ScreenOf(g));
    return true;
  }
  // Runs driver commands; returns the exit code, output in out.
  int Script(const std::string& text, std::string* out = nullptr) {
    std::ostringstream o;
    Driver d(Engine::Get(), o, step);
    d.SetScript(text, "test");
    while (d.Next() == Driver::Status::Frame) Engine::Get().Frame(step);
    if (out) *out = o.str();
    return d.exitCode();
  }
  bool Logged(const std::string& text) const { return Debug::Contains(text); }
  // Only the lines written since the mark: a case's check cannot pass on an earlier case's line.
  LogMark Mark() const { return Debug::Mark(); }
  bool LoggedSince(LogMark mark, const std::string& text) const { return Debug::ContainsSince(mark, text); }
  std::vector<std::string> Clips(size_t from = 0) const { return backend.ClipsSince(from); }
};

}  // namespace sprout
