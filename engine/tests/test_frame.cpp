// The frame order, pinned down: every kind of callback lands in one frame and must come in
// the documented order.
#include <gtest/gtest.h>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {
// The one log that every hook and callback below appends to, so its final order is the order of
// the frame's phases. It is a global and outlives a test, hence the clear before use.
std::vector<std::string> g_events;

// Added by the click handler in the middle of the target frame, so the expected list shows that
// its Start still runs in that same frame, after the physics step and before Update.
struct Starter : Behaviour<Starter> {
  void Start() override { g_events.push_back("start"); }
};

struct Sensor : Behaviour<Sensor> {
  void OnTriggerEnter2D(Collider2D*) override { g_events.push_back("trigger"); }
};

struct Victim : Behaviour<Victim> {
  void OnDestroy() override { g_events.push_back("destroy"); }
};

struct Recorder : Behaviour<Recorder> {
  Ref<GameObject> mover, victim;
  int targetFrame = 0;
  Routine Wait() {
    co_await WaitForSeconds(0.5f);
    g_events.push_back("routine");
  }
  void Start() override {
    // The three waits begin in the same Start and last the same 0.5 s, so they end in one frame
    // and the order of the phases decides which is logged first.
    StartCoroutine("wait", Wait());
    Invoke("call", 0.5f, [] { g_events.push_back("invoke"); });
    DOMove(gameObject(), {1, 0, 0}, 0.5f).OnComplete([] { g_events.push_back("tween"); });
  }
  void Update() override {
    if ((int)Time::frameCount() == targetFrame - 1) mover->SetPosition({5, 0, 0});  // into the trigger next step
    if ((int)Time::frameCount() == targetFrame) {
      g_events.push_back("update");
      // Both requests are made in Update but carried out at the end of the frame: routine, invoke
      // and tween are logged before destroy, and load comes last.
      Destroy(victim.Get());
      SceneManager::LoadScene("Next");
    }
  }
};
}  // namespace

TEST(FrameOrder, EveryPhaseInItsPlace) {
  Harness h;
  h.step = 0.02f;  // one physics step a frame
  g_events.clear();
  SceneManager::RegisterScene("Next", [] { g_events.push_back("load"); });
  SceneManager::RegisterScene("Order", [] {
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* b = GameObject::CreateUI("Button", canvas, {0, 0}, {200, 200});
    b->AddComponent<Image>();
    // b is captured by value because the click comes long after the scene builder has returned and
    // its locals are gone.
    b->AddComponent<Button>()->onClick.AddListener([b] {
      g_events.push_back("click");
      b->AddComponent<Starter>();
    });
    GameObject* zone = GameObject::Create("Zone");
    zone->SetPosition({5, 0, 0});
    zone->AddComponent<BoxCollider2D>(Vector2{1, 1}, true);
    zone->AddComponent<Sensor>();
    GameObject* mover = GameObject::Create("Mover");
    mover->SetPosition({-5, 0, 0});
    mover->AddComponent<BoxCollider2D>(Vector2{0.5f, 0.5f});
    mover->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<Victim>();
    auto* r = GameObject::Create("Recorder")->AddComponent<Recorder>();
    r->mover = mover;
    r->victim = victim;
  });
  h.Load("Order");  // frame 1 builds the scene
  auto* rec = GameObject::FindPath("Recorder")->GetComponent<Recorder>();
  // Started in frame 2 at t = 0.04: the waits of 0.5 s end in the frame where t reaches 0.54.
  rec->targetFrame = 2 + 25;
  while ((int)Time::frameCount() < rec->targetFrame - 2) h.Frame();
  h.Press({960, 540});  // frame target-1
  // The loop stops at frame 25 and the press runs frame 26, so anything logged by now came too
  // early.
  ASSERT_TRUE(g_events.empty()) << g_events.front();
  h.Release({960, 540});  // frame target: click in the widget phase
  std::vector<std::string> want{"click", "trigger", "start", "update", "routine", "invoke", "tween", "destroy", "load"};
  EXPECT_EQ(g_events, want);
}

TEST(FrameOrder, TimeScaleZeroFreezesGameTimeButNotPointers) {
  Harness h;
  int clicks = 0, resumed = 0;
  struct Waiter : Behaviour<Waiter> {
    int* resumed = nullptr;
    Routine Run() {
      co_await WaitForSeconds(0.2f);
      ++*resumed;
    }
  };
  SceneManager::RegisterScene("Freeze", [&] {
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* b = GameObject::CreateUI("Button", canvas, {0, 0}, {200, 200});
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<CircleCollider2D>(0.2f);
    body->AddComponent<Rigidbody2D>()->SetVelocity({1, 0});
    GameObject::Create("Waiter")->AddComponent<Waiter>()->resumed = &resumed;
  });
  h.Load("Freeze");
  auto* w = GameObject::FindPath("Waiter")->GetComponent<Waiter>();
  w->StartCoroutine("run", w->Run());
  GameObject* tweened = GameObject::Create("Tweened");
  DOMove(tweened, {3, 0, 0}, 0.2f);
  // Time stops after the routine, tween and body have all been set going, so the next second would
  // finish the 0.2 s waits and move the body if they ran on unscaled time.
  Time::SetTimeScale(0);
  h.Run(1);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(tweened->position().x, 0);
  EXPECT_EQ(GameObject::FindPath("Body")->position().x, 0);
  h.Tap({960, 540});
  EXPECT_EQ(clicks, 1);
  Time::SetTimeScale(1);
  h.Run(0.5f);
  EXPECT_EQ(resumed, 1);
  EXPECT_FLOAT_EQ(tweened->position().x, 3);
  EXPECT_GT(GameObject::FindPath("Body")->position().x, 0.3f);
}

TEST(FrameOrder, StepIsClampedAndScaled) {
  Harness h;
  // Five seconds is cut to 0.1. The later step of 0.02 is under that bound and is just scaled:
  // 0.02 * 0.5 = 0.01, while the unscaled value stays 0.02.
  Engine::Get().Frame(5.f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
  Time::SetTimeScale(0.5f);
  Engine::Get().Frame(0.02f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
}
