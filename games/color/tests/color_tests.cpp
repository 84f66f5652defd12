// The Color game: the settings panel's alerts, the barrels, judging, shuffling, stars, a whole game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ColorScene.h"

namespace sprout {

namespace {

using C = ColorGameColorElement;
using S = ColorGameShapeElement;
// Colour codes count from zero. The same number is the position in `tuning.colors`, the slot in
// `colorCode` and the child index of the toggle on the panel, so reordering any of these breaks
// the tests. The `colorElement` stored on an item or barrel is one higher; see `Codes`.
constexpr int kRed = 1, kYellow = 3, kBlue = 5, kBlack = 8, kWhite = 0, kGreen = 4;
// Shape codes follow the same rule, as positions in `tuning.shapes`, `shapeCode`, `imgShape` and
// the shape toggles.
constexpr int kFootball = 0, kBasketBall = 1, kRugby = 2, kCap = 3, kBalloon = 5;

class ColorGameTest : public ColorScene {
 protected:
  ColorSetUp* panel() { return m()->setUp(); }
  // The toggles are looked up by child order, not by name, so `i` must be a colour or shape code.
  Toggle* Item(Ref<GameObject>& group, int i) { return group->Find("ChooseItem")->GetChild(i)->GetComponent<Toggle>(); }
  Toggle* ColorToggle(int i) { return Item(panel()->colorGroup, i); }
  Toggle* ShapeToggle(int i) { return Item(panel()->shapeGroup, i); }
  // Child 0 switches colour matching and child 1 shape matching, in the order of `types`.
  Toggle* TypeToggle(int i) { return panel()->typeGroup->GetChild(i)->GetComponent<Toggle>(); }
  GameObject* Alert() { return panel()->alertUI.Get(); }
  std::string AlertText() { return Alert()->Find("Content")->GetComponent<Text>()->text; }
  void CloseAlert() { ASSERT_TRUE(h.Click("Canvas/AlertUI/CloseButton")); }
  // A code list has one slot per code, holding the code itself or `kNotChosen`. This drops the
  // empty slots and keeps the order, so a `colorCode` with only slots 1 and 5 filled becomes {1,
  // 5}.
  std::vector<int> Chosen(const std::vector<int>& codes) {
    std::vector<int> out;
    for (int c : codes)
      if (c != kNotChosen) out.push_back(c);
    return out;
  }
  // Puts the panel in a state without judging it (as a scene layout would).
  void Choose(Ref<GameObject>& group, std::set<int> on) {
    // Every toggle is written, so those missing from `on` are switched off. No listener runs,
    // which lets a test show a state the game would refuse, such as five colours.
    GameObject* items = group->Find("ChooseItem");
    for (int i = 0; i < items->childCount(); ++i) items->GetChild(i)->GetComponent<Toggle>()->SetIsOnWithoutNotify(on.count(i));
  }
  // Brings the panel and the manager to a known accepted state. The colour kind is switched on
  // first so that the two kinds are never both off on the way, which would raise the alert; for
  // {false, true} the steps are colour on, shape on, colour off. The item toggles are then set
  // silently and judged once each, so passing through one or five choices raises nothing. The sets
  // need two to four entries.
  void Accept(std::array<bool, 2> types, std::set<int> colorsOn, std::set<int> shapesOn) {
    TypeToggle(0)->SetIsOn(true);
    TypeToggle(1)->SetIsOn(types[1]);
    TypeToggle(0)->SetIsOn(types[0]);
    Choose(panel()->colorGroup, colorsOn);
    Choose(panel()->shapeGroup, shapesOn);
    panel()->ChooseColor();
    panel()->ChooseShape();
    // A fatal assertion in a helper leaves only the helper. The failure is recorded, but the
    // calling test goes on.
    ASSERT_FALSE(Alert()->activeSelf()) << AlertText();
  }
  void PickLevel(int n) { panel()->levelGroup->Find("Level_" + std::to_string(n))->GetComponent<Toggle>()->SetIsOn(true); }
  void PickCount(int n) { panel()->countGroup->Find("Count_" + std::to_string(n))->GetComponent<Toggle>()->SetIsOn(true); }
  // Checks only that the button took the click, not that a game began, so it also serves the test
  // whose start raises an alert. The wait matters to tests that read the item's rest place
  // straight afterwards.
  void Start() {
    ASSERT_TRUE(h.Click("Canvas/SetUpPanel/StartButton"));
    h.Run(0.7f);  // the item drops in
  }
  // Child order is barrel order: entry k goes with `barrelData[2 * k]`, `barrelData[2 * k + 1]`
  // and `currentBarrelPos[k]`, also after a shuffle.
  std::vector<GameObject*> Barrels() {
    std::vector<GameObject*> out;
    for (int i = 0; i < m()->barrelGroup->childCount(); ++i) out.push_back(m()->barrelGroup->GetChild(i));
    return out;
  }
  GameObject* Player() { return m()->CurrentPlayer(); }
  // Turns a world position into the pointer position the harness takes; the depth is dropped.
  static Vector2 Screen(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Gives the colour and shape codes of an item or barrel. The stored elements are one higher than
  // the codes, so a `colorElement` of 6 gives 5, `kBlue`.
  static std::pair<int, int> Codes(GameObject* g) {
    auto* e = g->GetComponent<ColorElement>();
    return {(int)e->colorElement - 1, (int)e->shapeElement - 1};
  }
  // Both codes must agree, even when the game matches by one kind. That works because the other
  // kind then has a single value shared by all barrels. Gives null if nothing fits, and `DragTo`
  // does not check for that.
  GameObject* BarrelFor(GameObject* item) {
    for (GameObject* b : Barrels())
      if (Codes(b) == Codes(item)) return b;
    return nullptr;
  }
  // The first barrel in child order that differs in colour or shape. Null only if all barrels
  // match the item.
  GameObject* WrongBarrelFor(GameObject* item) {
    for (GameObject* b : Barrels())
      if (Codes(b) != Codes(item)) return b;
    return nullptr;
  }
  // Drags the item from its rest place onto a barrel, as a finger or the mouse would.
  void DragTo(GameObject* item, GameObject* barrel, bool touch = false) {
    // Both positions are read once, before the drag, so the item must be at rest and the barrels
    // must have finished changing places.
    h.Drag(Screen(item->position()), Screen(barrel->position()), 24, touch);
  }
  // Counts the live markers only: a child already marked destroyed may still be listed in the
  // group and adds nothing.
  int ShaderCount() {
    int n = 0;
    for (int i = 0; i < m()->shaderGroup->childCount(); ++i) n += !m()->shaderGroup->GetChild(i)->destroyed();
    return n;
  }
};

// ---------------------------------------------------------------- the settings panel

TEST_F(ColorGameTest, StartsWithAnAcceptedChoiceShownInTheTitleBoxes) {
  // The fixture has loaded the scene and run one frame, so this reads the choice the game makes
  // before anyone touches the panel.
  auto colors = Chosen(m()->colorCode), shapes = Chosen(m()->shapeCode);
  EXPECT_EQ(m()->colorCode.size(), 9u);
  EXPECT_EQ(m()->shapeCode.size(), 8u);
  EXPECT_GE(colors.size(), 2u);
  EXPECT_LE(colors.size(), 4u);
  EXPECT_GE(shapes.size(), 2u);
  EXPECT_LE(shapes.size(), 4u);
  EXPECT_TRUE(m()->types[0] || m()->types[1]);
  GameObject* swatches = panel()->colorGroup->Find("TitleBox/Choose");
  // Swatch k shows the k-th chosen colour, not colour k, and the swatches past the number chosen
  // are hidden. With three colours, swatches 0 to 2 are on and the rest off.
  for (int k = 0; k < swatches->childCount(); ++k) {
    EXPECT_EQ(swatches->GetChild(k)->activeSelf(), k < (int)colors.size());
    if (k < (int)colors.size()) {
      EXPECT_EQ(swatches->GetChild(k)->GetComponent<Image>()->color, m()->tuning.colors[colors[k]]);
    }
  }
  // These pin the tables that the constants above index, so a reordered table fails here first.
  EXPECT_EQ(m()->tuning.colors.size(), 9u);
  EXPECT_EQ(m()->tuning.colors[kBlack], Color(0.08f, 0.08f, 0.10f));
  EXPECT_EQ(m()->tuning.shapes[kFootball], "足球");
  EXPECT_FALSE(Alert()->activeSelf());
}

TEST_F(ColorGameTest, ColourAndShapeLimitsAlertAndClosingRestoresTheLastAcceptedChoice) {
  struct Case {
    const char* what;
    bool shapes;
    std::set<int> accepted;
    int flip;  // the toggle the child switches
    const char* message;
  };
  // Each accepted set sits right at a limit, so a single flip crosses it: four colours plus
  // `kBlack` make five, and {kRed, kBlue} without `kBlue` leaves one.
  const Case cases[] = {
      {"fifth colour", false, {kRed, kYellow, kBlue, kGreen}, kBlack, "最多只能选择四种颜色 \n 请重新选择"},
      {"last but one colour off", false, {kRed, kBlue}, kBlue, "最少需要选择两种颜色 \n 请重新选择"},
      {"fifth shape", true, {kFootball, kBasketBall, kRugby, kCap}, kBalloon, "最多只能选择四种形状 \n 请重新选择"},
      {"last but one shape off", true, {kFootball, kRugby}, kRugby, "最少需要选择两种形状 \n 请重新选择"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The kind not under test gets a plain choice of two, so the alert can only come from the
    // toggle being flipped.
    Accept({true, true}, c.shapes ? std::set<int>{kRed, kBlue} : c.accepted,
           c.shapes ? c.accepted : std::set<int>{kFootball, kRugby});
    // A copy, not a reference: it has to keep the accepted codes while the manager's list is
    // compared with it after the flip and again after closing.
    const auto before = c.shapes ? m()->shapeCode : m()->colorCode;
    Toggle* t = c.shapes ? ShapeToggle(c.flip) : ColorToggle(c.flip);
    // The direction of the flip comes from the toggle's own state, so one loop body serves both
    // the cases that add and the cases that remove.
    const bool was = t->isOn();
    t->SetIsOn(!was);
    ASSERT_TRUE(Alert()->activeSelf());
    EXPECT_EQ(AlertText(), c.message);
    EXPECT_EQ(Alert()->GetSiblingIndex(), Alert()->parent()->childCount() - 1);  // drawn over everything
    // A refused choice must not reach the manager; a game started now would still use the accepted
    // codes.
    EXPECT_EQ(c.shapes ? m()->shapeCode : m()->colorCode, before);
    EXPECT_EQ(t->isOn(), !was);  // the refused state shows until the alert is closed
    h.Frame();
    CloseAlert();
    EXPECT_FALSE(Alert()->activeSelf());
    // Closing puts the toggle back where it was, so panel and manager agree again.
    EXPECT_EQ(t->isOn(), was);
    EXPECT_EQ(c.shapes ? m()->shapeCode : m()->colorCode, before);
  }
}

TEST_F(ColorGameTest, AFourthColourIsAcceptedAndShowsFourSwatches) {
  Accept({true, false}, {kRed, kYellow, kBlue}, {kFootball, kRugby});
  // Switched with notification, unlike `Choose`, so the panel judges the new state at once, as it
  // does for a tap.
  ColorToggle(kBlack)->SetIsOn(true);
  EXPECT_FALSE(Alert()->activeSelf());
  // The codes come out in code order, not in the order of tapping. Slot 8 now holds 8, while the
  // unchosen slot 0 holds `kNotChosen`.
  EXPECT_EQ(Chosen(m()->colorCode), (std::vector<int>{kRed, kYellow, kBlue, kBlack}));
  EXPECT_EQ(m()->colorCode[kBlack], kBlack);
  EXPECT_EQ(m()->colorCode[kWhite], kNotChosen);
  GameObject* swatches = panel()->colorGroup->Find("TitleBox/Choose");
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(swatches->GetChild(k)->activeSelf());
  EXPECT_EQ(swatches->GetChild(3)->GetComponent<Image>()->color, m()->tuning.colors[kBlack]);
}

TEST_F(ColorGameTest, ShapeNamesAndLabelColoursFollowTheAcceptedShapes) {
  // The shapes are named out of order on purpose: the title box lists them by code, 2, 3, 5, so
  // the cap comes before the balloon.
  Accept({false, true}, {kRed, kBlue}, {kRugby, kBalloon, kCap});
  GameObject* names = panel()->shapeGroup->Find("TitleBox/Choose");
  EXPECT_EQ(names->GetChild(0)->GetComponent<Text>()->text, "橄榄球");
  EXPECT_EQ(names->GetChild(1)->GetComponent<Text>()->text, "帽子");
  EXPECT_EQ(names->GetChild(2)->GetComponent<Text>()->text, "气球");
  EXPECT_FALSE(names->GetChild(3)->activeSelf());
  // The label colour tells chosen from unchosen: a chosen shape takes `chipNameOnColor`, an
  // unchosen one `chipOnColor`.
  auto label = [&](int i) { return ShapeToggle(i)->gameObject()->Find("Label")->GetComponent<Text>()->color; };
  EXPECT_EQ(label(kRugby), m()->tuning.chipNameOnColor);
  EXPECT_EQ(label(kFootball), m()->tuning.chipOnColor);
}

TEST_F(ColorGameTest, BothMatchingKindsOffAlertsHidesTheSectionsAndClosingRestoresThem) {
  Accept({true, true}, {kRed, kBlue}, {kFootball, kRugby});
  GameObject* colorSection = panel()->colorGroup->parent();
  GameObject* shapeSection = panel()->shapeGroup->parent();
  EXPECT_TRUE(colorSection->activeSelf());
  EXPECT_TRUE(shapeSection->activeSelf());
  // One kind off is allowed while the other stays on: it is accepted at once and its section
  // disappears.
  TypeToggle(0)->SetIsOn(false);
  EXPECT_FALSE(Alert()->activeSelf());
  EXPECT_EQ(m()->types, (std::array<bool, 2>{false, true}));
  EXPECT_FALSE(colorSection->activeSelf());
  // Now neither kind is on. The section follows the toggle and hides straight away, although the
  // choice is refused and `types` stays at {false, true}.
  TypeToggle(1)->SetIsOn(false);
  ASSERT_TRUE(Alert()->activeSelf());
  EXPECT_EQ(AlertText(), "配对类型最少要选择一种!! \n 请重新选择");
  EXPECT_FALSE(shapeSection->activeSelf());
  EXPECT_EQ(m()->types, (std::array<bool, 2>{false, true}));  // keeps the last accepted kind
  h.Frame();
  CloseAlert();
  // Closing goes back to the last accepted state, not to the one the test began with: colour was
  // switched off validly, so it stays off.
  EXPECT_FALSE(TypeToggle(0)->isOn());
  EXPECT_TRUE(TypeToggle(1)->isOn());
  EXPECT_TRUE(shapeSection->activeSelf());
  EXPECT_FALSE(colorSection->activeSelf());
}

TEST_F(ColorGameTest, ARefusedChoiceStillOnThePanelAtStartIsRefusedAgainAndTheGameUsesTheAcceptedOne) {
  Accept({true, false}, {kRed, kBlue}, {kFootball, kRugby});
  // Set silently, so the press on start is the first time these five colours are judged.
  Choose(panel()->colorGroup, {kWhite, kRed, kYellow, kGreen, kBlue});  // five, never judged
  Start();
  ASSERT_TRUE(Alert()->activeSelf());
  EXPECT_EQ(AlertText(), "最多只能选择四种颜色 \n 请重新选择");
  EXPECT_EQ(Chosen(m()->colorCode), (std::vector<int>{kRed, kBlue}));
  // The refusal does not stop the start. The barrels are built from the accepted red and blue, so
  // white, yellow and green must not appear among them.
  std::set<int> barrelColors;
  for (GameObject* b : Barrels()) barrelColors.insert(Codes(b).first);
  EXPECT_EQ(barrelColors, (std::set<int>{kRed, kBlue}));
  CloseAlert();
  // Closing redraws the toggles from the accepted codes: white goes off, red stays on.
  EXPECT_FALSE(ColorToggle(kWhite)->isOn());
  EXPECT_TRUE(ColorToggle(kRed)->isOn());
}

TEST_F(ColorGameTest, CountIsReadFromTheActiveLabelAndABadCountOrLevelRefusesTheStart) {
  Toggle* first = panel()->countGroup->GetChild(0)->GetComponent<Toggle>();
  first->SetIsOn(true);
  // Rewriting the label shows where the number comes from: `SetCount` reads this text, so the
  // result is 6 whatever the toggle is called.
  first->gameObject()->Find("Label_Active")->GetComponent<Text>()->text = "6";
  EXPECT_EQ(panel()->SetCount(), 6);
  // With no count toggle on, `SetCount` gives 0, which the start button treats as no valid count.
  for (Toggle* t : panel()->countGroup->GetComponentsInChildren<Toggle>()) t->SetIsOnWithoutNotify(false);
  EXPECT_EQ(panel()->SetCount(), 0);
  ASSERT_TRUE(h.Click("Canvas/SetUpPanel/StartButton"));
  EXPECT_TRUE(h.Logged("无法开始"));
  EXPECT_FALSE(m()->isGameStart);
  // The refusal comes before anything is built, so neither barrels nor items are left behind.
  EXPECT_EQ(m()->barrelGroup->childCount(), 0);
  EXPECT_EQ(m()->playerGroup->childCount(), 0);

  // The count is made valid again, so that the level alone is to blame for the second refusal.
  PickCount(10);
  for (Toggle* t : panel()->levelGroup->GetComponentsInChildren<Toggle>()) t->SetIsOnWithoutNotify(false);
  EXPECT_EQ(panel()->SetLevel(), 0);
  // Without this, the message from the first refusal would satisfy the next check.
  Debug::Clear();
  ASSERT_TRUE(h.Click("Canvas/SetUpPanel/StartButton"));
  EXPECT_TRUE(h.Logged("无法开始"));
  EXPECT_FALSE(m()->isGameStart);
  PickLevel(4);
  Start();
  EXPECT_TRUE(m()->isGameStart);
  EXPECT_EQ(m()->total, 10);
  EXPECT_EQ(m()->level, 4);
  EXPECT_TRUE(m()->isRanPos);
}

// ---------------------------------------------------------------- barrels

TEST_F(ColorGameTest, BarrelsFollowTheMatchingKind) {
  struct Case {
    const char* what;
    std::array<bool, 2> types;
    std::set<int> colorsOn, shapesOn;
  };
  const Case cases[] = {
      {"colour", {true, false}, {kRed, kBlue, kBlack}, {kFootball, kBalloon}},
      {"shape", {false, true}, {kRed, kYellow}, {kFootball, kCap, kBalloon}},
      {"both, three colours two shapes", {true, true}, {kRed, kBlue, kBlack}, {kFootball, kBalloon}},
      {"both, two colours four shapes", {true, true}, {kRed, kYellow}, {kFootball, kRugby, kCap, kBalloon}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From the second case on, a game is running and its settings panel is not interactable; go
    // back to the settings before choosing again.
    if (!m()->setUpPanel->GetComponent<CanvasGroup>()->interactable) m()->ShowSetUp();
    Accept(c.types, c.colorsOn, c.shapesOn);
    Start();
    auto barrels = Barrels();
    const auto& cc = m()->currentColors;
    const auto& cs = m()->currentShapes;
    if (c.types[0] && !c.types[1]) {
      EXPECT_EQ(m()->typeChoose, 0);
      EXPECT_EQ(std::set<int>(cc.begin(), cc.end()), c.colorsOn);
      // The kind that is not matched by is cut down to one value, so it cannot tell the barrels
      // apart.
      ASSERT_EQ(cs.size(), 1u);
      ASSERT_EQ(barrels.size(), c.colorsOn.size());
    } else if (!c.types[0]) {
      EXPECT_EQ(m()->typeChoose, 1);
      ASSERT_EQ(cc.size(), 1u);
      EXPECT_EQ(std::set<int>(cs.begin(), cs.end()), c.shapesOn);
      ASSERT_EQ(barrels.size(), c.shapesOn.size());
    } else {
      EXPECT_EQ(m()->typeChoose, 2);
      EXPECT_EQ(std::set<int>(cc.begin(), cc.end()), c.colorsOn);
      EXPECT_EQ(std::set<int>(cs.begin(), cs.end()), c.shapesOn);
      // With both kinds there are as many barrels as the longer list has entries: three colours
      // and two shapes make three.
      ASSERT_EQ(barrels.size(), std::max(c.colorsOn.size(), c.shapesOn.size()));
    }
    // Barrel k carries colour k mod colours and shape k mod shapes, and shows them.
    ASSERT_EQ(m()->barrelData.size(), 2 * barrels.size());
    // `barrelPos` holds the layouts for two, three and four barrels one after another. The layout
    // for n barrels starts at n(n - 1)/2 - 1: 0 for two, 2 for three, 5 for four.
    const size_t first = barrels.size() * (barrels.size() - 1) / 2 - 1;
    for (size_t k = 0; k < barrels.size(); ++k) {
      // The shorter list wraps round. With three colours and two shapes, barrel 2 takes colour 2
      // and shape 2 mod 2 = 0.
      int a = cc[k % cc.size()], b = cs[k % cs.size()];
      EXPECT_EQ(Codes(barrels[k]), std::make_pair(a, b)) << k;
      EXPECT_EQ(m()->barrelData[2 * k], a);
      EXPECT_EQ(m()->barrelData[2 * k + 1], b);
      EXPECT_LT(Vector2::Distance(barrels[k]->position(), m()->tuning.barrelPos[first + k]), 1e-3f);
      auto* body = barrels[k]->Find("Color")->GetComponent<SpriteRenderer>();
      EXPECT_EQ(body->color, m()->tuning.colors[a]);
      EXPECT_EQ(barrels[k]->Find("Shape")->GetComponent<SpriteRenderer>()->sprite, m()->imgShape[b]);
      auto* still = barrels[k]->Find("PrefabPos/ColorProfab_NoControl/Color")->GetComponent<SpriteRenderer>();
      // The still copy of the item on the barrel uses the background picture of the shape, tinted
      // with the barrel's colour.
      EXPECT_EQ(still->sprite, m()->imgShapeBg[b]);
      EXPECT_EQ(still->color, m()->tuning.colors[a]);
      auto* border = barrels[k]->Find("Bolder")->GetComponent<SpriteRenderer>();
      // A dark border would be lost on the black barrel, so that one alone gets the white border,
      // in both tint and sprite.
      EXPECT_EQ(border->color, a == kBlack ? m()->tuning.whiteBolderColor : m()->tuning.blackBolderColor);
      EXPECT_EQ(border->sprite, a == kBlack ? m()->whiteBolder : m()->blackBolder);
    }
    if (c.types[0] && c.types[1] && c.colorsOn.size() == 3) {
      EXPECT_EQ(Codes(barrels[2]).second, Codes(barrels[0]).second);  // the third repeats the first shape
    }
    if (c.types[0] && c.types[1] && c.shapesOn.size() == 4) {
      // Four shapes over two colours: barrels 2 and 3 take up colours 0 and 1 again.
      EXPECT_EQ(Codes(barrels[2]).first, Codes(barrels[0]).first);
      EXPECT_EQ(Codes(barrels[3]).first, Codes(barrels[1]).first);
    }
    // Every item fits one of the barrels.
    ASSERT_NE(Player(), nullptr);
    EXPECT_NE(BarrelFor(Player()), nullptr);
  }
}

TEST_F(ColorGameTest, TheBlackBarrelHasTheWhiteBorderAndTheOthersTheDarkOne) {
  Accept({true, false}, {kRed, kBlue, kBlack}, {kFootball, kBalloon});
  Start();
  // Counted so that the test cannot pass when no black barrel was built at all.
  int white = 0;
  for (GameObject* b : Barrels()) {
    Color c = b->Find("Bolder")->GetComponent<SpriteRenderer>()->color;
    if (Codes(b).first == kBlack) {
      EXPECT_EQ(c, Color::white());
      ++white;
    } else {
      EXPECT_NE(c, Color::white());
    }
  }
  EXPECT_EQ(white, 1);
}

// ---------------------------------------------------------------- dragging and judging

// A press less than one unit from the item in x and in y picks it up (wider than its 1.5 collider:
// a small finger lands beside the shape).
TEST_F(ColorGameTest, APressOneUnitOrMoreFromTheItemDoesNotPickItUp) {
  Accept({true, false}, {kRed, kBlue}, {kFootball, kBalloon});
  Start();
  GameObject* item = Player();
  Vector3 rest = item->position();
  // Each offset is one unit or more off on one axis and inside on the other, so either axis alone
  // is enough to miss.
  for (Vector3 off : {Vector3{1.01f, 0, 0}, Vector3{0, -1.01f, 0}, Vector3{-1.2f, 0.5f, 0}}) {
    h.Press(Screen(rest + off));
    // A further move, which would carry the item along if the press had picked it up.
    h.Move(Screen(rest + off * 1.3f));
    EXPECT_LT(Vector2::Distance(item->position(), rest), 1e-3f) << off.x << "," << off.y;
    EXPECT_FLOAT_EQ(item->localScale().x, 1) << off.x << "," << off.y;
    h.Release(Screen(rest + off));
    h.Run(0.5f);
  }
  EXPECT_EQ(ShaderCount(), 1);  // a let-go without a pick-up leaves no extra marker
  // Inside on both axes although about 1.27 units away in a straight line: the reach is a square,
  // not a circle.
  h.Press(Screen(rest + Vector3{0.9f, 0.9f, 0}));
  EXPECT_EQ(item->localScale(), Vector3(1.2f, 1.2f, 0));
  h.Move(Screen(rest + Vector3{0.9f, 0.5f, 0}));  // 0.4 down: past the drag's start
  // The item centres on the pointer instead of keeping the grip. Pressed 0.9 above the item and
  // moved to 0.5 above, it sits at rest + 0.5; with the grip kept it would be at rest - 0.4.
  EXPECT_NEAR(item->position().y, rest.y + 0.5f, 0.02f);
  h.Release(Screen(rest + Vector3{0.9f, 0.5f, 0}));
  h.Run(0.6f);
  EXPECT_LT(Vector2::Distance(item->position(), rest), 1e-3f);
  EXPECT_EQ(ShaderCount(), 1);
}

TEST_F(ColorGameTest, EveryContactWithAWrongBarrelCountsAndTheItemCanBeDraggedOn) {
  Accept({true, false}, {kRed, kBlue}, {kFootball, kBalloon});
  Start();
  GameObject* item = Player();
  GameObject* wrongBarrel = WrongBarrelFor(item);
  ASSERT_NE(wrongBarrel, nullptr);
  // Remembers how many sounds have played, so that only those of this drag are counted below.
  size_t clips = h.backend.played.size();
  Vector2 rest = Screen(item->position());
  Vector2 over = Screen(wrongBarrel->position());
  // Far enough above the barrel for the item to leave it, so the next approach is a new contact.
  Vector2 away = Screen(wrongBarrel->position() + Vector3{0, 2.6f, 0});
  h.Press(rest);
  // Twenty small moves, so the item passes through the barrel's edge as in a real drag instead of
  // jumping from point to point.
  auto glide = [&](Vector2 a, Vector2 b) {
    for (int i = 1; i <= 20; ++i) h.Move(Vector2::Lerp(a, b, i / 20.f));
  };
  glide(rest, over);
  glide(over, away);
  glide(away, over);
  // In, out and in again is two entries, and staying inside adds nothing.
  EXPECT_EQ(m()->wrong, 2);
  EXPECT_TRUE(h.Logged("错了"));
  auto played = h.Clips(clips);
  EXPECT_EQ(std::count_if(played.begin(), played.end(), [](const std::string& c) { return c.find("wrong") != std::string::npos; }), 2);
  EXPECT_EQ(std::count(played.begin(), played.end(), std::string(sfx::cheer) + ".wav"), 0) << "no cheer for a wrong barrel";
  EXPECT_EQ(m()->messageUI()->messageUI->Find("Wrong")->GetComponent<Text>()->text, "2");
  // A wrong barrel leaves the item under the child's control; a right one switches the control off
  // for the trip in.
  EXPECT_TRUE(item->GetComponent<ColorControl>()->enabled());
  glide(over, away);
  EXPECT_NEAR(item->position().x, wrongBarrel->position().x, 0.05f);  // still follows the pointer
  h.Release(away);
  h.Run(0.5f);
  EXPECT_EQ(Player(), item);
}

TEST_F(ColorGameTest, OnlyTheChildsOwnTouchOfABarrelIsJudged) {
  // Two barrels, at level 1 so that they stay put.
  struct Case {
    const char* what;
    bool overBarrel;  // let go inside the wrong barrel, else beside it, from where the way home crosses it
    bool paused;      // the whole drag and the let-go happen during a pause
    int wrong;
  } cases[] = {
      {"let go beside a wrong barrel: the way home crosses it", false, false, 0},
      {"let go inside a wrong barrel: counted once, on the way in", true, false, 1},
      {"let go inside a wrong barrel during a pause", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A game left over from the previous case has to be closed before the panel can be used again.
    if (m()->isGameStart) m()->ShowSetUp();
    Accept({true, false}, {kRed, kBlue}, {kFootball, kBalloon});
    Start();
    GameObject* item = Player();
    GameObject* wrongBarrel = WrongBarrelFor(item);
    ASSERT_NE(wrongBarrel, nullptr);
    const Vector3 rest = item->position(), b = wrongBarrel->position();
    // Points away from the middle of the board, so the spot beside the barrel lies on its outer
    // side: 2.4 further right for a barrel at the right, 2.4 further left otherwise.
    const float out = b.x > 0 ? 1.f : -1.f;
    // Above the barrels, then down beside (or into) the wrong one, in steps the item follows.
    const Vector3 beside{b.x + out * 2.4f, b.y, 0};
    const Vector3 end = c.overBarrel ? b : beside;
    // First sideways at rest height, then straight down. From the outer spot, the straight way
    // home runs through the wrong barrel.
    std::vector<Vector3> path{rest, {end.x, rest.y, 0}, end};
    if (c.paused) ASSERT_TRUE(h.Click("Canvas/Hud/PauseButton"));
    h.Press(Screen(rest));
    for (size_t leg = 1; leg < path.size(); ++leg)
      for (int i = 1; i <= 20; ++i) h.Move(Screen(Vector3::Lerp(path[leg - 1], path[leg], i / 20.f)));
    // The pause panel covers the board: nothing under it is carried.
    EXPECT_NEAR(item->position().x, c.paused ? rest.x : end.x, 0.05f);
    h.Release(Screen(end));
    if (c.paused) {
      h.Run(0.5f);
      ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/ContinueButton"));
    }
    // Time for the trip home. Any touch on that way must add nothing to `wrong`.
    h.Run(1);
    EXPECT_LT(Vector2::Distance(item->position(), rest), 1e-3f);  // home again, nothing took it
    EXPECT_EQ(m()->wrong, c.wrong);
    EXPECT_EQ(m()->playerIndex, 0);
  }
}

TEST_F(ColorGameTest, PauseDimsTheBoardAndKeepsTheItemFromThePointer) {
  Start();
  GameObject* dim = m()->pauseDim.Get();
  ASSERT_NE(dim, nullptr);
  EXPECT_FALSE(dim->activeInHierarchy());
  ASSERT_TRUE(h.Click("Canvas/Hud/PauseButton"));
  EXPECT_TRUE(dim->activeInHierarchy());
  GameObject* item = Player();
  Vector3 rest = item->position();
  size_t clips = h.backend.played.size();
  h.Press(Screen(rest));
  // Half a unit each way, the same move that does carry the item after the pause ends below.
  h.Move(Screen(rest + Vector3{0.5f, -0.5f, 0}));
  EXPECT_NEAR(item->position().x, rest.x, 0.02f);
  EXPECT_FLOAT_EQ(item->localScale().x, 1);
  h.Release(Screen(rest + Vector3{0.5f, -0.5f, 0}));
  // Not even a pick-up sound: no clip whose path contains "sfx/" may start between press and
  // release.
  for (const std::string& c : h.Clips(clips)) EXPECT_EQ(c.find("sfx/"), std::string::npos) << c;
  ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/ContinueButton"));
  EXPECT_FALSE(dim->activeInHierarchy());
  // Going on, the item is the child's again.
  h.Press(Screen(rest));
  h.Move(Screen(rest + Vector3{0.5f, -0.5f, 0}));
  EXPECT_NEAR(item->position().x, rest.x + 0.5f, 0.02f);
  h.Release(Screen(rest + Vector3{0.5f, -0.5f, 0}));
  // Paused again, then back to the settings from the pause panel: no dim over the settings.
  ASSERT_TRUE(h.Click("Canvas/Hud/PauseButton"));
  ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/SettingsButton"));
  EXPECT_FALSE(dim->activeInHierarchy());
}

TEST_F(ColorGameTest, BarrelsKeepTheirPlacesAtLevelOneAndChangeThemFromLevelTwo) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    if (m()->isGameStart) m()->ShowSetUp();
    Accept({true, false}, {kRed, kYellow, kBlue, kBlack}, {kFootball, kBalloon});
    PickLevel(level);
    Start();
    std::vector<Vector2> start;
    // The places at the start, by barrel, for comparison after each item.
    for (GameObject* b : Barrels()) start.push_back(b->position());
    bool moved = false;
    for (int n = 0; n < 4; ++n) {
      GameObject* item = Player();
      ASSERT_NE(item, nullptr);
      DragTo(item, BarrelFor(item));
      h.Run(2.3f);  // into the barrel, then the shuffle
      auto barrels = Barrels();
      for (size_t k = 0; k < barrels.size(); ++k) {
        Vector2 p = barrels[k]->position();
        // The barrel has arrived where the manager's list says it belongs; a shorter wait could
        // catch it on the way.
        EXPECT_LT(Vector2::Distance(p, m()->currentBarrelPos[k]), 1e-3f);
        // Gathered over all four items, so level 2 needs only one barrel seen away from its first
        // place, while level 1 allows none.
        moved |= Vector2::Distance(p, start[k]) > 1e-3f;
      }
      std::set<std::pair<float, float>> places, layout;
      // Rounds to hundredths so that positions with tiny float errors compare equal in a set:
      // 1.2504 and 1.2499 both give 125.
      auto key = [](Vector2 p) { return std::pair<float, float>{std::round(p.x * 100), std::round(p.y * 100)}; };
      for (Vector2 p : m()->currentBarrelPos) places.insert(key(p));
      for (Vector2 p : start) layout.insert(key(p));
      EXPECT_EQ(places, layout);  // a shuffle only swaps places
    }
    EXPECT_EQ(moved, level != 1);
    EXPECT_EQ(m()->playerIndex, 4);
  }
}

// ---------------------------------------------------------------- stars

TEST_F(ColorGameTest, StarsAtLevelThreeWithTenItems) {
  struct Case {
    float time;
    int wrong;
    int stars;
  };
  // At level 3 with ten items, less than 50 seconds earns one star and fewer than five wrong
  // touches another, on top of the first. Both limits are strict: 50 seconds with 4 wrong gives 2
  // stars, 50 with 5 gives 1.
  for (Case c : {Case{49.9f, 4, 3}, Case{50.f, 5, 1}, Case{50.f, 4, 2}, Case{49.9f, 5, 2}}) {
    SCOPED_TRACE(c.time);
    m()->isGameStart = false;  // the clock stands still so that the time is exactly the case's
    m()->level = 3;
    m()->total = 10;
    m()->gameTime = c.time;
    m()->wrong = c.wrong;
    // Back to one star, so that the count from the case before cannot carry over.
    m()->starCount = 1;
    // The end message of the previous case would otherwise fail the check that nothing is logged
    // yet.
    Debug::Clear();
    m()->StartCoroutine("GameComplete", m()->GameComplete());
    // 0.4 seconds is still inside the half-second wait; the further 0.2 below passes it.
    h.Run(0.4f);
    EXPECT_FALSE(h.Logged("结束游戏"));  // waits half a second first
    h.Run(0.2f);
    EXPECT_TRUE(h.Logged("结束游戏"));
    EXPECT_EQ(m()->starCount, c.stars);
    EXPECT_TRUE(h.Logged("星星数量: " + std::to_string(c.stars)));
    EXPECT_TRUE(m()->completeUI()->completeUI->activeSelf());
  }
}

// ---------------------------------------------------------------- a whole game

TEST_F(ColorGameTest, AChildPlaysAWholeGameByDraggingEveryItemIntoItsBarrel) {
  // Shape and colour matching, picked on the panel with taps.
  ASSERT_EQ(h.Script("click Canvas/SetUpPanel/TypeGroup/ShapeType\nwait 0.1\n"), 0);
  ASSERT_TRUE(m()->types[0] && m()->types[1]);
  ASSERT_EQ(h.Script("click Canvas/SetUpPanel/CountGroup/Count_5\n"
                     "click Canvas/SetUpPanel/LevelGroup/Level_2\n"
                     "click Canvas/SetUpPanel/StartButton\nwait 0.7\n"),
            0);
  ASSERT_TRUE(m()->isGameStart);
  EXPECT_EQ(m()->total, 5);
  EXPECT_TRUE(m()->messageUI()->messageUI->activeSelf());
  size_t clips = h.backend.played.size();
  for (int n = 0; n < 5; ++n) {
    GameObject* item = Player();
    ASSERT_NE(item, nullptr) << n;
    GameObject* barrel = BarrelFor(item);
    ASSERT_NE(barrel, nullptr);
    DragTo(item, barrel, n % 2 == 1);  // mouse and finger in turn
    // Long enough for the item to land and be counted. Together with the second below it makes the
    // 2.3 seconds that landing and shuffle need; after the last item nothing is left to shuffle.
    h.Run(1.3f);
    EXPECT_EQ(m()->playerIndex, n + 1);
    if (n < 4) h.Run(1.0f);  // the barrels change places
  }
  EXPECT_EQ(m()->wrong, 0);
  h.Run(0.7f);
  EXPECT_TRUE(h.Logged("结束游戏"));
  EXPECT_FALSE(m()->isGameStart);
  // A quick game without a wrong touch earns the full three stars.
  EXPECT_EQ(m()->starCount, 3);
  EXPECT_TRUE(h.Logged("星星数量: 3"));
  EXPECT_TRUE(m()->completeUI()->completeUI->activeSelf());
  EXPECT_FALSE(m()->messageUI()->messageUI->activeSelf());
  auto played = h.Clips(clips);
  // Matched on part of the name, so different clips with "great" in their names all count; there
  // must be one per item.
  EXPECT_EQ(std::count_if(played.begin(), played.end(), [](const std::string& c) { return c.find("great") != std::string::npos; }), 5);
  // Each item lifts, lands and is cheered into its barrel.
  for (const char* sound : {sfx::pickUp, sfx::cheer})
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(sound) + ".wav"), 5) << sound;
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const std::string& c) { return c.find("complete") != std::string::npos; }));
  // With the last item used up there is no current player, so code that calls `CurrentPlayer` has
  // to expect null.
  EXPECT_EQ(Player(), nullptr);

  // Replay builds a new game with the same settings.
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  h.Run(0.7f);
  EXPECT_TRUE(m()->isGameStart);
  EXPECT_FALSE(m()->completeUI()->completeUI->activeSelf());
  EXPECT_NE(Player(), nullptr);
  EXPECT_EQ(m()->playerIndex, 0);
}

TEST_F(ColorGameTest, ANewStartDuringTheTripIntoABarrelLeavesOneItemAndCountsAfresh) {
  Accept({true, false}, {kRed, kBlue}, {kFootball, kBalloon});
  PickCount(5);
  Start();
  GameObject* item = Player();
  DragTo(item, BarrelFor(item));
  h.Run(0.3f);  // on its way in
  // A disabled control shows that the barrel took the item and the trip has begun; without this
  // the test could miss the moment it is about.
  ASSERT_FALSE(item->GetComponent<ColorControl>()->enabled());
  ASSERT_TRUE(h.Click("Canvas/Hud/SetUpButton"));
  EXPECT_EQ(m()->barrelGroup->childCount(), 0);
  Start();
  // Longer than the old trip had left. If it were still running, it would show up here as a second
  // item or as a `playerIndex` of 1.
  h.Run(1.5f);
  EXPECT_EQ(m()->playerGroup->childCount(), 1);
  EXPECT_EQ(m()->playerIndex, 0);
  EXPECT_EQ(ShaderCount(), 1);
}

TEST_F(ColorGameTest, PauseFreezesTheClockAndContinueRunsItAgain) {
  Start();
  h.Run(1.0f);
  ASSERT_TRUE(h.Click("Canvas/Hud/PauseButton"));
  // Read after the pause has begun, so the comparison below can be exact.
  float t = m()->gameTime;
  EXPECT_EQ(Time::timeScale(), 0);
  h.Run(1.0f);
  EXPECT_EQ(m()->gameTime, t);
  ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/ContinueButton"));
  h.Run(1.0f);
  // One second has run since; the margin of 0.1 leaves room for the frame in which the game goes
  // on.
  EXPECT_GT(m()->gameTime, t + 0.9f);
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace sprout
