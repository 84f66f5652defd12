// Tweens and sequences: values, easing, timelines, stopping.
#include <gtest/gtest.h>

#include "headless/TestHarness.h"

using namespace sprout;

// Checks tweens by running a headless harness for a counted number of frames and comparing the
// object with values worked out by hand. Every test starts in a freshly loaded empty scene with
// one new object. A frame lasts 0.02 s, so durations become whole frame counts: 0.2 s is 10
// frames. Some tests run past the end on purpose, so that only the settled value counts.
struct TweenTest : ::testing::Test {
  Harness h;
  GameObject* g = nullptr;
  void SetUp() override {
    h.step = 0.02f;
    SceneManager::RegisterScene("Empty", [] {});
    h.Load("Empty");
    g = GameObject::Create("T");
  }
};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  DOMove(g, {4, 0, 0}, 1);
  // Half of the second has passed: OutQuad gives 1 - (1 - 0.5)² = 0.75, so x is 3, where a linear
  // ease would give 2.
  h.Frame(25);  // made between frames: counts from the next frame
  EXPECT_NEAR(g->position().x, 4 * 0.75f, 1e-3);
  h.Frame(25);
  EXPECT_FLOAT_EQ(g->position().x, 4);
  EXPECT_EQ(DOTween::PlayingCount(), 0);
}

TEST_F(TweenTest, SequenceAppendJoinIntervalCallback) {
  std::vector<std::pair<std::string, int>> at;
  GameObject* other = GameObject::Create("O");
  Sequence s;
  s.Append(DOMoveX(g, 1, 0.2f).SetEase(Ease::Linear));
  s.Join(DOScale(other, 2, 0.2f).SetEase(Ease::Linear));
  s.AppendInterval(0.2f);
  s.AppendCallback([&] { at.push_back({"cb", (int)Time::frameCount()}); });
  s.Append(DOMoveY(g, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { at.push_back({"y", (int)Time::frameCount()}); }));
  s.OnComplete([&] { at.push_back({"done", (int)Time::frameCount()}); });
  // Read before the first frame the sequence counts, so 0.4 s falls on f0 + 20 and 0.6 s on f0 +
  // 30.
  int f0 = (int)Time::frameCount();
  h.Frame(5);  // 0.1 s: half of the first step
  EXPECT_NEAR(g->position().x, 0.5f, 1e-3);
  EXPECT_NEAR(other->localScale().x, 1.5f, 1e-3) << "a joined tween runs alongside";
  EXPECT_NEAR(g->position().y, 0, 1e-6);
  h.Frame(25);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0], std::make_pair(std::string("cb"), f0 + 20)) << "callback after 0.2 + 0.2 s";
  EXPECT_EQ(at[1], std::make_pair(std::string("y"), f0 + 30));
  // The last step's own OnComplete runs before the sequence's, although both fall in the same
  // frame.
  EXPECT_EQ(at[2], std::make_pair(std::string("done"), f0 + 30));
  EXPECT_FLOAT_EQ(g->position().x, 1);
  EXPECT_FLOAT_EQ(g->position().y, 1);
}

TEST_F(TweenTest, ShortestRotationAndRelativeMoves) {
  g->SetLocalEulerAngles({0, 0, 350});
  DOLocalRotate(g, {0, 0, 10}, 0.2f, RotateMode::Fast).SetEase(Ease::Linear);
  h.Frame(5);
  EXPECT_NEAR(g->localEulerAngles().z, 360, 1e-2) << "350 to 10 goes forward through 360";
  h.Frame(10);
  EXPECT_NEAR(Mathf::Repeat(g->localEulerAngles().z, 360), 10, 1e-2);
  g->SetPosition({1, 1, 0});
  // The target is an offset from the current position: x ends at 1 + 2 = 3, not at 2.
  DOMove(g, {2, 0, 0}, 0.1f).SetRelative();
  h.Frame(10);
  EXPECT_FLOAT_EQ(g->position().x, 3);
}

TEST_F(TweenTest, PunchReturnsAndPathKeepsSpeed) {
  DOPunchScale(g, {0.5f, 0.5f, 0}, 0.4f, 6, 0.5f);
  h.Frame(6);
  EXPECT_NE(g->localScale().x, 1);
  h.Frame(20);
  EXPECT_FLOAT_EQ(g->localScale().x, 1);
  g->SetPosition({0, 0, 0});
  // Progress follows length, not waypoints: two units are the whole first leg plus one up the
  // second, (1, 1). An OutQuad ease would already be at y = 2.
  DOPath(g, {{1, 0, 0}, {1, 3, 0}}, 0.4f);  // four units in all
  h.Frame(10);                              // 0.2 s: halfway, two units along
  EXPECT_NEAR(g->position().x, 1, 1e-3);
  EXPECT_NEAR(g->position().y, 1, 1e-3);
  h.Frame(15);
  EXPECT_NEAR(g->position().y, 3, 1e-5);
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndFadesStop) {
  int done = 0;
  auto t = DOMoveX(g, 10, 1).OnComplete([&] { ++done; });
  h.Frame(10);
  float x = g->position().x;
  t.Kill();
  h.Frame(60);
  EXPECT_EQ(g->position().x, x);
  EXPECT_EQ(done, 0);
  auto t2 = DOMoveX(g, 10, 1).OnComplete([&] { ++done; });
  // Completing kill: the end value and the callback both arrive at once, with no frame run in
  // between.
  t2.Kill(true);
  EXPECT_FLOAT_EQ(g->position().x, 10);
  EXPECT_EQ(done, 1);
  auto* sr = g->AddComponent<SpriteRenderer>();
  DOFade(sr, 0, 0.2f);
  DOScale(g, 3, 0.2f);
  // 0.06 s of 0.2 s, so the fade is still under way when everything is killed; the last check
  // proves it had not reached 0.
  h.Frame(3);
  DOTween::KillAll();
  float a = sr->color.a;
  h.Frame(20);
  EXPECT_EQ(sr->color.a, a);
  EXPECT_GT(a, 0);
}

TEST_F(TweenTest, YoyoLoopsComeBack) {
  // Each loop lasts 0.2 s: 10 frames out to 2, then 10 back to 0.
  DOMoveX(g, 2, 0.2f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  h.Frame(10);
  EXPECT_NEAR(g->position().x, 2, 1e-4);
  h.Frame(10);
  EXPECT_NEAR(g->position().x, 0, 1e-4);
}
