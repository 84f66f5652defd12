// The checks for small hands and young eyes on small fixtures: each shows one fault.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/TouchAudit.h"
#include "common/Widgets.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// True when at least one fault contains the part. An empty list gives false, whatever the part is.
bool Names(const std::vector<std::string>& faults, const std::string& part) {
  return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

TEST(ContrastRatio, KnownPairs) {
  struct Case {
    Color a, b;
    float ratio;
  } cases[] = {
      {Color::black(), Color::white(), 21.f},
      {Color::white(), Color::white(), 1.f},
      {Color::Hex(0x767676), Color::white(), 4.54f},  // the lightest grey that reads on white
      {Color::white(), Color::Hex(0x767676), 4.54f},  // order does not matter
  };
  // Both orders of the grey and white pair must give the same figure, so a caller need not know
  // which colour is lighter. The tolerance covers ratios given to two decimals.
  for (const Case& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.02f);
}

// One scene per case: a canvas with a few widgets built by the case.
struct TargetCase {
  const char* what;
  // A plain function pointer, so the lambdas of the table cannot capture anything; all they need
  // comes in through the canvas.
  void (*build)(GameObject* canvas);
  const char* fault;  // a part of the expected fault line, or empty when none is expected
};

// Sizes and positions are in canvas pixels. One short side is enough for a fault: the toggle is
// 300 wide but only 80 high. Every case expects one fault or none, so a new one should break a
// single rule.
const TargetCase kTargetCases[] = {
    {"a big button alone", [](GameObject* c) { MakeIconButton(c, "Big", "ui/icon_home", {0, 0}, 120, palette::blue); }, ""},
    {"a small button",
     [](GameObject* c) { MakeIconButton(c, "Small", "ui/icon_home", {0, 0}, 72, palette::blue); },
     "Canvas/Small is 72 x 72 px"},
    {"a low toggle",
     [](GameObject* c) { MakeToggle(c, "Low", "很低", {0, 0}, {300, 80}); },
     "Canvas/Low is 300 x 80 px"},
    {"two buttons 4 px apart",
     [](GameObject* c) {
       // The centres are 124 apart and each button reaches 60 to either side, which leaves a gap
       // of 4.
       MakeIconButton(c, "A", "ui/icon_home", {-62, 0}, 120, palette::blue);
       MakeIconButton(c, "B", "ui/icon_home", {62, 0}, 120, palette::blue);
     },
     "Canvas/A and Canvas/B are 4 px apart"},
    {"two buttons 10 px apart",
     [](GameObject* c) {
       // Here the centres are 130 apart, so the gap is 10, which is enough.
       MakeIconButton(c, "A", "ui/icon_home", {-65, 0}, 120, palette::blue);
       MakeIconButton(c, "B", "ui/icon_home", {65, 0}, 120, palette::blue);
     },
     ""},
    {"a small button under a panel's backdrop is out of reach",
     [](GameObject* c) {
       // The backdrop is made after the small button and so lies over it. The big button comes
       // after the backdrop and stays within reach, so the audit still has a target.
       MakeIconButton(c, "Small", "ui/icon_home", {0, 0}, 60, palette::blue);
       MakeBackdrop(c, "Shade");
       MakeIconButton(c, "Big", "ui/icon_home", {300, 0}, 120, palette::blue);
     },
     ""},
    {"a small button on a faded panel is out of reach",
     [](GameObject* c) {
       GameObject* panel = MakePanel(c, "Panel", {0, 0}, {600, 400});
       MakeIconButton(panel, "Small", "ui/icon_home", {0, 0}, 60, palette::blue);
       // Hiding the panel must take its button out of the audit as well, though the button object
       // still exists.
       SetPanelShown(panel, false);
       MakeIconButton(c, "Big", "ui/icon_home", {600, 0}, 120, palette::blue);
     },
     ""},
};

TEST(TouchAudit, TargetsBelowTheSideOrCloserThanTheGapAreNamed) {
  for (const TargetCase& c : kTargetCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    SceneManager::RegisterScene("Fixture", [&c] { c.build(Canvas::Create("Canvas")); });
    h.Load("Fixture");
    h.Frame();
    // Without a target the audit would find no fault for the wrong reason, so each scene must
    // offer at least one.
    EXPECT_FALSE(TouchTargets().empty());
    std::vector<std::string> faults = AuditTouchTargets();
    if (*c.fault) {
      EXPECT_TRUE(Names(faults, c.fault)) << (faults.empty() ? "no fault" : faults[0]);
      // Exactly one fault, so a small button is not reported a second time for something else.
      EXPECT_EQ(faults.size(), 1u);
    } else {
      EXPECT_TRUE(faults.empty()) << faults[0];
    }
  }
}

TEST(TouchAudit, AWorldColliderWithAPointerHookIsATarget) {
  // A card 0.6 world units (60 px) wide that takes presses: too small.
  struct Tap : Behaviour<Tap> {
    bool HandlesPointer() const override { return true; }
  };
  Harness h;
  SceneManager::RegisterScene("Fixture", [] {
    GameObject* card = GameObject::Create("Card");
    card->AddComponent<BoxCollider2D>(Vector2{0.6f, 1.2f});
    card->AddComponent<Tap>();
    GameObject::Create("Still")->AddComponent<BoxCollider2D>(Vector2{0.3f, 0.3f});  // nothing takes its presses
  });
  h.Load("Fixture");
  h.Frame();
  std::vector<std::string> faults = AuditTouchTargets();
  // One fault only: the smaller object without a pointer hook must not appear.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "Card is 60 x 120 px");
}

struct TextCase {
  const char* what;
  Color text, panel;
  int fontSize;
  // A clear colour stands for no outline.
  Color outline;
  bool fault;
};

TEST(TouchAudit, TextBelowItsContrastIsNamed) {
  const Color none = Color::clear();
  // The two greys of 3.5:1 show that the limit depends on size: the same colours pass at 40 and
  // fail at 30. The plain orange fails even at 64. The white text on light blue passes with its
  // dark outline.
  const TextCase cases[] = {
      {"ink on paper", palette::ink, palette::paper, 30, none, false},
      {"pale grey on paper", Color::Hex(0xA0A4B8), palette::paper, 30, none, true},
      {"orange on paper, small", palette::orange, palette::paper, 30, none, true},
      {"orange on paper, large", palette::orange, palette::paper, 64, none, true},
      {"the deep orange on paper, large", palette::orangeText, palette::paper, 64, none, false},
      {"grey of 3.5:1, large", Color::Hex(0x8C8C8C), Color::white(), 40, none, false},
      {"grey of 3.5:1, small", Color::Hex(0x8C8C8C), Color::white(), 30, none, true},
      {"white on light blue with a dark outline", Color::white(), Color::Hex(0x49B0FF), 40, palette::ink, false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    SceneManager::RegisterScene("Fixture", [&c] {
      // The panel gives the label one flat colour behind it, which is what the contrast is worked
      // out against.
      GameObject* panel = MakePanel(Canvas::Create("Canvas"), "Panel", {0, 0}, {800, 300}, c.panel);
      MakeLabel(panel, "Label", "你好", {0, 0}, {700, 100}, c.fontSize, c.text)->GetComponent<Text>()->outlineColor =
          c.outline;
    });
    h.Load("Fixture");
    std::vector<std::string> faults = AuditTextContrast();
    EXPECT_EQ(!faults.empty(), c.fault) << (faults.empty() ? "" : faults[0]);
    // The fault line must give the path of the label and its text, so that it can be found in a
    // full scene.
    if (c.fault && !faults.empty()) EXPECT_TRUE(Names(faults, "Canvas/Panel/Label \"你好\" contrast"));
  }
}

TEST(TouchAudit, TextOnAPictureIsLeftUnjudged) {
  Harness h;
  SceneManager::RegisterScene("Fixture", [] {
    GameObject* c = Canvas::Create("Canvas");
    // The label lies on an image instead of a flat panel, so there is no single background colour
    // to compare with. The audit must pass over it, not guess.
    GameObject* pic = GameObject::CreateUI("Picture", c, {0, 0}, {800, 300});
    pic->AddComponent<Image>(Sprite::Load("bg/pair"));
    MakeLabel(pic, "Label", "你好", {0, 0}, {700, 100}, 30, Color::Hex(0xFFFFF0));
  });
  h.Load("Fixture");
  EXPECT_TRUE(AuditTextContrast().empty());
}

}  // namespace
