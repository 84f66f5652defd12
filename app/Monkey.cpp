// A monkey: random presses, drags, multi-finger touches, keys and waits over every scene, walking
// between scenes through the home buttons and the tiles, as a busy child does. It starts where the
// program starts (the intro, unless told otherwise) and every few hundred events starts again in
// the next scene in turn, so each scene is also entered fresh; file dialogs get random answers.
#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <set>

#include "engine/Driver.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

constexpr long kEventsPerStart = 400;

struct Monkey {
  Engine& engine;
  std::mt19937_64 rng;
  float step;
  long frames = 0;
  std::map<std::string, long> visits;

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  bool Chance(float p) { return Float(0, 1) < p; }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      std::string before = SceneManager::ActiveSceneName();
      engine.Frame(step);
      ++frames;
      if (SceneManager::ActiveSceneName() != before) visits[SceneManager::ActiveSceneName()]++;
    }
  }
  void Send(RawInputEvent::Kind k, Vector2 p, int finger = 0, int key = 0) {
    RawInputEvent e{k};
    e.position = p;
    e.finger = finger;
    e.key = key;
    engine.Inject(e);
  }
  Vector2 RandomPoint() { return {Float(0, 1920), Float(0, 1080)}; }

  // Every active widget a child could press, and every world object with a collider.
  std::vector<GameObject*> Targets(bool widgets) {
    std::vector<GameObject*> out;
    for (GameObject* root : {SceneManager::SceneRoot()}) {
      if (!root) continue;
      if (widgets) {
        for (auto* s : root->GetComponentsInChildren<Selectable>(false))
          if (s->isActiveAndEnabled()) out.push_back(s->gameObject());
      } else {
        for (auto* c : root->GetComponentsInChildren<Collider2D>(false))
          if (c->isActiveAndEnabled()) out.push_back(c->gameObject());
      }
    }
    return out;
  }
  GameObject* Named(const std::string& part) {
    for (GameObject* g : Targets(true))
      if (g->name.find(part) != std::string::npos) return g;
    return nullptr;
  }

  void Tap(Vector2 p, bool touch) {
    if (touch) {
      Send(RawInputEvent::TouchBegin, p, 0);
      Frame(Int(1, 3));
      Send(RawInputEvent::TouchEnd, p, 0);
    } else {
      Send(RawInputEvent::MouseMove, p);
      Send(RawInputEvent::MouseDown, p);
      Frame(Int(1, 3));
      Send(RawInputEvent::MouseUp, p);
    }
    Frame();
  }
  void Drag(Vector2 a, Vector2 b, bool touch) {
    int n = Int(3, 40);
    if (touch)
      Send(RawInputEvent::TouchBegin, a, 0);
    else {
      Send(RawInputEvent::MouseMove, a);
      Send(RawInputEvent::MouseDown, a);
    }
    Frame();
    for (int i = 1; i <= n; ++i) {
      Vector2 p = Vector2::Lerp(a, b, (float)i / n);
      Send(touch ? RawInputEvent::TouchMove : RawInputEvent::MouseMove, p, 0);
      Frame();
    }
    Send(touch ? RawInputEvent::TouchEnd : RawInputEvent::MouseUp, b, 0);
    Frame();
  }
  void Fingers() {
    int n = Int(2, 4);
    std::vector<Vector2> at(n);
    for (int f = 0; f < n; ++f) {
      at[f] = RandomPoint();
      Send(RawInputEvent::TouchBegin, at[f], f);
    }
    Frame();
    for (int k = 0; k < Int(1, 10); ++k) {
      for (int f = 0; f < n; ++f) {
        at[f] += Vector2{Float(-60, 60), Float(-60, 60)};
        Send(RawInputEvent::TouchMove, at[f], f);
      }
      Frame();
    }
    for (int f = 0; f < n; ++f) Send(RawInputEvent::TouchEnd, at[f], Int(0, 1) ? f : (n - 1 - f));
    Frame();
  }

  // A widget scrolled out of its strip is first brought into view with the drag a child makes (the
  // home page's strip snaps to an end when let go), so its last tiles are pressed as often as its
  // first. False when the widget is gone meanwhile.
  bool Reveal(const Ref<GameObject>& target, bool touch) {
    for (int tries = 0; tries < 3; ++tries) {
      GameObject* g = target.Get();
      if (!g || !g->activeInHierarchy()) return false;
      ScrollRect* s = g->parent() ? g->parent()->GetComponentInParent<ScrollRect>() : nullptr;
      if (!s || !s->isActiveAndEnabled()) return true;
      Rect view = s->gameObject()->ScreenRect();
      Vector2 p = Driver::ScreenPointOf(g);
      Vector2 d{};
      if (s->horizontal && (p.x < view.xMin() || p.x > view.xMax())) d.x = view.center().x - p.x;
      if (s->vertical && (p.y < view.yMin() || p.y > view.yMax())) d.y = view.center().y - p.y;
      if (d.x == 0 && d.y == 0) return true;
      d.x = Mathf::Clamp(d.x, -view.width * 0.9f, view.width * 0.9f);
      d.y = Mathf::Clamp(d.y, -view.height * 0.9f, view.height * 0.9f);
      Drag(view.center() - d / 2, view.center() + d / 2, touch);
      Frame(Int(5, 20));
    }
    GameObject* g = target.Get();
    return g && g->activeInHierarchy();
  }

  // The next file dialog's answer: nothing chosen, a picture, a file that is not there, a folder.
  void KeepADialogAnswerWaiting() {
    Backend* b = engine.backend();
    if (!b || b->DialogAnswersWaiting() > 0) return;
    static const char* const kPictures[] = {"bg/home.png", "tiles/pair.png", "cards/Animal/1/0.png", "ui/button.png"};
    switch (Int(0, 3)) {
      case 0: b->QueueDialogAnswer(std::nullopt); break;
      case 1: b->QueueDialogAnswer(Files::ContentFile(kPictures[Int(0, 3)])); break;
      case 2: b->QueueDialogAnswer(Files::ContentFile("no such picture.jpg")); break;
      default: b->QueueDialogAnswer(Files::ContentFile("")); break;
    }
  }

  std::string Event() {
    KeepADialogAnswerWaiting();
    int kind = Int(0, 99);
    bool touch = Chance(0.4f);
    if (kind < 40) {
      auto t = Targets(true);
      if (t.empty()) return Event0(touch);
      Ref<GameObject> target = t[Int(0, (int)t.size() - 1)];
      if (!Reveal(target, touch)) return "drag";
      GameObject* g = target.Get();
      Vector2 p = Driver::ScreenPointOf(g) + Vector2{Float(-10, 10), Float(-10, 10)};
      std::string name = g->name;  // the press may end the scene that holds it
      Tap(p, touch);
      return "press " + name;
    }
    if (kind < 55) return Event0(touch);
    if (kind < 65) {
      Drag(RandomPoint(), RandomPoint(), touch);
      return "drag";
    }
    if (kind < 75) {
      auto t = Targets(false);
      Vector2 a = t.empty() ? RandomPoint() : Driver::ScreenPointOf(t[Int(0, (int)t.size() - 1)]);
      Drag(a, RandomPoint(), touch);
      return "drag object";
    }
    if (kind < 82) {
      Input::SetMultiTouchEnabled(Chance(0.3f));
      Fingers();
      return "fingers";
    }
    if (kind < 86) {
      Send(RawInputEvent::KeyDown, {}, 0, (int)KeyCode::Space);
      Frame();
      Send(RawInputEvent::KeyUp, {}, 0, (int)KeyCode::Space);
      Frame();
      return "space";
    }
    if (kind < 94) {
      Frame(Int(1, 150));
      return "wait";
    }
    // Leave the game (mid-animation as often as not), or open a tile from the home page.
    if (GameObject* home = Named("Home")) {
      Tap(Driver::ScreenPointOf(home), touch);
      return "home";
    }
    return Event0(touch);
  }
  std::string Event0(bool touch) {
    Tap(RandomPoint(), touch);
    return "tap";
  }
};

}  // namespace

int RunMonkey(Engine& engine, long events, uint64_t seed, float step, std::ostream& out) {
  Monkey m{engine, std::mt19937_64(seed), step, 0, {}};
  const std::string start = SceneManager::ActiveSceneName();
  m.visits[start]++;
  std::map<std::string, long> kinds;
  out << "monkey: seed " << seed << ", " << events << " events from " << start << std::endl;
  // Now and then the child gets bored and starts again, in the next scene in turn.
  std::vector<std::string> scenes = SceneManager::SceneNames();
  for (const std::string& name : scenes) m.visits[name] += 0;  // a scene never reached shows as 0
  size_t next = std::find(scenes.begin(), scenes.end(), start) - scenes.begin();
  long played = 0;  // fewer than asked when the program is told to quit
  for (; played < events && !Application::quitRequested(); ++played) {
    if (played % kEventsPerStart == kEventsPerStart - 1 && !scenes.empty())
      SceneManager::LoadScene(scenes[++next % scenes.size()]);
    kinds[m.Event()]++;
  }
  out << "monkey: events " << played << ", frames " << m.frames << ", scenes";
  for (auto& [name, n] : m.visits) out << " " << name << "=" << n;
  out << "\nmonkey: kinds";
  for (auto& [name, n] : kinds)
    if (name.rfind("press ", 0) != 0) out << " " << name << "=" << n;
  long presses = 0;
  for (auto& [name, n] : kinds)
    if (name.rfind("press ", 0) == 0) presses += n;
  out << " press=" << presses << "\nmonkey: replay with --monkey " << events << " --seed " << seed << " --scene " << start
      << std::endl;
  return 0;
}

}  // namespace sprout
