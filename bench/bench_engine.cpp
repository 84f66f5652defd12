// Frame cost of the engine alone: 1000 active objects, 200 running tweens, 100 colliders.
#include <benchmark/benchmark.h>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {
struct Spinner : Behaviour<Spinner> {
  float speed = 10;
  void Update() override {
    Vector3 e = transform()->localEulerAngles();
    e.z += speed * Time::deltaTime();
    transform()->SetLocalEulerAngles(e);
  }
};

void BuildBusyScene() {
  SceneManager::RegisterScene("Busy", [] {
    GameObject* canvas = Canvas::Create("Canvas");
    for (int i = 0; i < 100; ++i) {
      GameObject* w = GameObject::CreateUI("W" + std::to_string(i), canvas, {(float)(i % 10) * 150 - 700, (float)(i / 10) * 90 - 400}, {120, 60});
      w->AddComponent<Image>();
    }
    for (int i = 0; i < 900; ++i) {
      GameObject* g = GameObject::Create("O" + std::to_string(i));
      g->SetPosition({(float)(i % 30) * 0.6f - 9, (float)(i / 30) * 0.3f - 4.5f, 0});
      g->AddComponent<SpriteRenderer>();
      if (i < 300) g->AddComponent<Spinner>();
      if (i < 100) {
        g->AddComponent<BoxCollider2D>(Vector2{0.4f, 0.2f}, i % 2 == 0);
        if (i % 4 == 1) g->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
      }
    }
  });
}

void KeepTweens() {
  // 200 tweens running at all times: each one restarts when it ends.
  GameObject* root = SceneManager::SceneRoot();
  for (int i = 0; i < 200; ++i) {
    GameObject* g = root->GetChild(1 + 100 + i);
    if (!g) g = root->GetChild(1 + i);
    DOMove(g, g->position() + Vector3{0.2f, 0.1f, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);
  }
}
}  // namespace

static void BM_EngineFrame(benchmark::State& state) {
  Harness h(1, state.range(0) != 0);
  BuildBusyScene();
  h.Load("Busy");
  KeepTweens();
  h.Frame(10);
  for (auto _ : state) Engine::Get().Frame(1.f / 60.f);
  state.counters["tweens"] = DOTween::PlayingCount();
  state.counters["bodies"] = Physics2D::BodyCount();
}
// 0: update only (headless); 1: with the draw-command pass into the null renderer.
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same frame with the mouse held down and moving over the colliders (the pointer records and
// the press followed every frame).
static void BM_EngineFramePointerHeld(benchmark::State& state) {
  Harness h(1, false);
  BuildBusyScene();
  h.Load("Busy");
  KeepTweens();
  h.Frame(10);
  h.Press({960 - 800, 540 - 400});
  int i = 0;
  for (auto _ : state) {
    h.Send(RawInputEvent::MouseMove, {960 - 800 + (float)(i++ % 200), 540 - 400});
    Engine::Get().Frame(1.f / 60.f);
  }
  state.counters["pointerActive"] = Pointer::Current().held;
}
BENCHMARK(BM_EngineFramePointerHeld)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
