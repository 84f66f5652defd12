// The parents' gate: a grown-up gets in within seconds, a child tapping at random does not.
#include <gtest/gtest.h>

#include <random>

#include "Corner.h"
#include "GateRules.h"
#include "Scenes.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

TEST(GateRules, ThePadTypesAndOnlyTheAnswerPasses) {
  using gate::Key;
  struct Case {
    const char* field;
    Key key;
    char digit;
    const char* after;
  } cases[] = {
      {"", Key::Digit, '7', "7"},      {"12", Key::Digit, '0', "120"}, {"12345", Key::Digit, '6', "12345"},  // full
      {"12", Key::Erase, 0, "1"},      {"", Key::Erase, 0, ""},        {"12", Key::Enter, 0, "12"},
      {"1", Key::Digit, 'x', "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(gate::Type(c.field, c.key, c.digit), c.after) << c.field << " " << (int)c.key;

  gate::Sum s{3047, 58};
  struct Answer {
    const char* typed;
    bool passes;
  } answers[] = {{"3105", true}, {"03105", false}, {"310", false}, {"31050", false}, {"", false}, {"5013", false}};
  for (const Answer& a : answers) EXPECT_EQ(gate::Accepts(a.typed, s), a.passes) << a.typed;

  float waits[][2] = {{0, 0}, {1, 10}, {2, 30}, {3, 60}, {9, 60}};
  for (auto& w : waits) EXPECT_EQ(gate::LockoutSeconds((int)w[0]), w[1]) << w[0];
}

// Every sum has a four-digit answer: typing it takes a grown-up seconds, and a guess of four
// digits is right less than once in eight thousand.
TEST(GateRules, EverySumHasAFourDigitAnswer) {
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) {
    gate::Sum s = gate::MakeSum([&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); });
    ASSERT_GE(s.answer(), 1000) << s.a << "+" << s.b;
    ASSERT_LE(s.answer(), 9999) << s.a << "+" << s.b;
    ASSERT_GE(s.b, 10) << s.a << "+" << s.b;
  }
}

class Gate : public ::testing::Test {
 protected:
  Harness h;
  ParentGate* gate = nullptr;
  void SetUp() override {
    ResultStore::Reset();
    ParentGate::ResetLockout();
    RegisterAllScenes();
    Home();
  }
  void TearDown() override {
    ParentGate::ResetLockout();
    ResultStore::Reset();
  }
  void Home() {
    h.Load("HomePage");
    h.Frame();
    gate = GameObject::FindPath("Canvas")->GetComponent<ParentGate>();
    ASSERT_NE(gate, nullptr);
  }
  static std::string Step() {
    for (const char* s : {"Hold", "Question", "Wait"})
      if (ShownAt(std::string("Canvas/ParentGate/Content/") + s)) return s;
    return ShownAt("Canvas/ParentGate") ? "?" : "closed";
  }
  // Holds the lock for the given seconds, then lets go.
  void Hold(float seconds) {
    Vector2 lock = Harness::ScreenOf(GameObject::FindPath("Canvas/ParentGate/Content/Hold/Lock"));
    h.Press(lock);
    h.Run(seconds);
    h.Release(lock);
  }
  // Types on the pad as a finger would, then presses enter.
  void Type(const std::string& digits) {
    for (char d : digits) ASSERT_TRUE(h.Click(std::string("Canvas/ParentGate/Content/Question/Pad/Key_") + d)) << d;
    ASSERT_TRUE(h.Click("Canvas/ParentGate/Content/Question/Pad/Key_Enter"));
  }
  // The answer as a grown-up reads it off the panel.
  static std::string Solve() {
    std::string sum = GameObject::FindPath("Canvas/ParentGate/Content/Question/Sum")->GetComponent<Text>()->text;
    int a = 0, b = 0;
    if (std::sscanf(sum.c_str(), "%d + %d", &a, &b) != 2) return "?";
    return std::to_string(a + b);
  }
  std::string Scene() { return SceneManager::ActiveSceneName(); }
};

TEST_F(Gate, AGrownUpGetsInWithinTenSeconds) {
  double start = Time::unscaledTime();
  ASSERT_TRUE(h.Click("Canvas/ParentsButton"));
  EXPECT_EQ(Step(), "Hold");
  Hold(3.2f);
  ASSERT_EQ(Step(), "Question");
  std::string answer = Solve();
  ASSERT_EQ(answer.size(), 4u) << answer;
  // A slip is taken back with the erase key.
  ASSERT_TRUE(h.Click("Canvas/ParentGate/Content/Question/Pad/Key_9"));
  ASSERT_TRUE(h.Click("Canvas/ParentGate/Content/Question/Pad/Key_Erase"));
  Type(answer);
  h.Frame();
  EXPECT_EQ(Scene(), "ParentsCorner");
  EXPECT_TRUE(h.Logged("家长验证通过"));
  EXPECT_LT(Time::unscaledTime() - start, 10.0);
}

TEST_F(Gate, TheScreenAndAVoiceAskAGrownUpToHoldTheLock) {
  auto said = [&](const char* clip) {
    for (const auto& c : h.backend.played)
      if (c.path.find(clip) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(h.Click("Canvas/ParentsButton"));
  EXPECT_TRUE(said("audio/say/gate_cn"));
  EXPECT_FALSE(said("audio/say/gate_en"));
  h.Run(AudioClip::Load("audio/say/gate_cn").length + 0.5f);
  EXPECT_TRUE(said("audio/say/gate_en")) << "then the same in English";
  EXPECT_NE(GameObject::FindPath("Canvas/ParentGate/Content/Hold/Hint")->GetComponent<Text>()->text.find("hold the lock"),
            std::string::npos);
  EXPECT_TRUE(ShownAt("Canvas/ParentGate/Content/Hold/Finger"));
}

TEST_F(Gate, AWrongAnswerKeepsItShutForAGrowingWhile) {
  struct Try {
    float wait;  // seconds shut after this wrong answer
  } tries[] = {{10}, {30}, {60}, {60}};
  for (const Try& t : tries) {
    if (Step() == "closed") ASSERT_TRUE(h.Click("Canvas/ParentsButton"));
    ASSERT_EQ(Step(), "Hold") << t.wait;
    Hold(3.2f);
    ASSERT_EQ(Step(), "Question");
    std::string wrong = Solve() == "100" ? "101" : "100";
    Type(wrong);
    h.Frame();
    EXPECT_EQ(Scene(), "HomePage");
    ASSERT_EQ(Step(), "Wait") << t.wait;
    EXPECT_EQ(GameObject::FindPath("Canvas/ParentGate/Content/Wait/Seconds")->GetComponent<Text>()->text,
              std::to_string((int)t.wait));
    // Closing and opening again, or a trip to a game and back, does not shorten it.
    ASSERT_TRUE(h.Click("Canvas/ParentGate/Content/CloseButton"));
    h.Load("ReadGame");
    h.Run(t.wait / 2);
    Home();
    ASSERT_TRUE(h.Click("Canvas/ParentsButton"));
    EXPECT_EQ(Step(), "Wait") << t.wait;
    Hold(t.wait / 2 - 1);  // holding the clock does nothing either
    EXPECT_EQ(Step(), "Wait") << t.wait;
    h.Run(1.2f);
    EXPECT_EQ(Step(), "Hold") << t.wait;
  }
  // The right answer at last opens it, and forgets the wrong ones.
  Hold(3.2f);
  Type(Solve());
  h.Frame();
  EXPECT_EQ(Scene(), "ParentsCorner");
  EXPECT_EQ(ParentGate::LockedFor(), 0);
}

TEST_F(Gate, WhatAChildDoesKeepsItShut) {
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* step;  // where the gate is after it
  } cases[] = {
      {"a short hold", [&] { Hold(1.5f); }, "Hold"},
      {"two short holds add up to nothing", [&] { Hold(1.6f), Hold(1.6f); }, "Hold"},
      {"enter with nothing typed", [&] { Hold(3.2f), Type(""); }, "Question"},
      {"the close button", [&] { h.Click("Canvas/ParentGate/Content/CloseButton"); }, "closed"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(h.Click("Canvas/ParentsButton")) << c.what;
    c.act();
    h.Frame();
    EXPECT_EQ(Scene(), "HomePage") << c.what;
    EXPECT_EQ(Step(), c.step) << c.what;
    if (ShownAt("Canvas/ParentGate")) h.Click("Canvas/ParentGate/Content/CloseButton");
  }
}

TEST_F(Gate, OpensWhileAGameLeftTheTimeStopped) {
  Time::SetTimeScale(0);
  ASSERT_TRUE(h.Click("Canvas/ParentsButton"));
  Hold(3.2f);
  EXPECT_EQ(Step(), "Question");
}

// A child who holds the lock and then taps anywhere on the panel, again and again, waiting out
// every lock-out: the tries that got in are counted. A try ends with the enter key, a closed gate,
// or forty taps.
TEST_F(Gate, GuessingGetsInLessThanOnceInAThousandTries) {
  constexpr int kTries = 2000, kTapsATry = 40;
  h.step = 0.1f;  // the longest frame the engine takes: the lock-outs are waited out quickly
  std::mt19937 rng(31);
  GameObject* panel = GameObject::FindPath("Canvas/ParentGate/Content");
  ASSERT_NE(panel, nullptr);
  Vector2 c = Harness::ScreenOf(panel);
  Rect r = panel->rect();
  std::uniform_real_distribution<float> X(c.x - r.width / 2, c.x + r.width / 2), Y(c.y - r.height / 2, c.y + r.height / 2);
  int passes = 0, wrong = 0;
  for (int t = 0; t < kTries; ++t) {
    if (Step() == "closed") ASSERT_TRUE(h.Click("Canvas/ParentsButton"));
    while (Step() == "Wait") h.Frame();
    ASSERT_EQ(Step(), "Hold") << t;
    Hold(3.2f);
    ASSERT_EQ(Step(), "Question") << t;
    for (int k = 0; k < kTapsATry && Step() == "Question"; ++k) {
      h.Tap({X(rng), Y(rng)});
    }
    if (Scene() == "ParentsCorner") {
      ++passes;
      Home();
      continue;
    }
    wrong += Step() == "Wait";
    if (Step() == "Question") h.Click("Canvas/ParentGate/Content/CloseButton");
  }
  // The tries were real: many ended on the enter key with a wrong answer.
  EXPECT_GT(wrong, kTries / 3);
  EXPECT_LT(passes * 1000, kTries) << passes << " of " << kTries << " tries got in";
  std::printf("guessing: %d of %d tries got in (%d wrong answers)\n", passes, kTries, wrong);
}

}  // namespace
