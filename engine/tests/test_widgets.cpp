// Pointer routing and the widgets' own behaviour.
#include <gtest/gtest.h>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {
// Drives widgets through simulated mouse and touch input and checks which one reacts and what
// state it ends in. The probe records the pointer events that reach it, in order, so a test can
// compare the whole list. Positions given to widgets are offsets from the canvas centre, which
// lies at screen point (960, 540), while input is given in screen points; hence the sums such as
// 960 + 150.
struct Probe : Behaviour<Probe> {
  std::vector<std::string> got;
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(PointerEventData&) override { got.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { got.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { got.push_back("click"); }
};
}  // namespace

struct WidgetTest : ::testing::Test {
  Harness h;
  GameObject* canvas = nullptr;
  void SetUp() override {
    SceneManager::RegisterScene("Empty", [] {});
    h.Load("Empty");
    canvas = Canvas::Create("Canvas");
  }
  // Without a parent the box goes directly on the canvas. Children of a scrolled content must name
  // it, or they would not move with it.
  GameObject* Box(const char* name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
    GameObject* g = GameObject::CreateUI(name, parent ? parent : canvas, pos, size);
    g->AddComponent<Image>();
    return g;
  }
};

TEST_F(WidgetTest, TopmostTakesThePressAndItsOriginGetsTheRelease) {
  auto* under = Box("Under", {0, 0}, {400, 400})->AddComponent<Probe>();
  auto* over = Box("Over", {0, 0}, {100, 100})->AddComponent<Probe>();
  // Both boxes cover the centre; the one created later is on top and takes the press alone.
  h.Press({960, 540});
  EXPECT_EQ(over->got, std::vector<std::string>{"down"});
  EXPECT_TRUE(under->got.empty());
  // x = 1110 is outside the upper box (910 to 1010) but inside the lower one (760 to 1160).
  h.Move({960 + 150, 540});
  h.Release({960 + 150, 540});  // released over the other widget: no click
  EXPECT_EQ(over->got, (std::vector<std::string>{"down", "up"}));
  EXPECT_TRUE(under->got.empty());
  h.Tap({960 + 150, 540});
  EXPECT_EQ(under->got, (std::vector<std::string>{"down", "up", "click"}));
  // A widget on a later canvas of higher order is on top.
  GameObject* top = Canvas::Create("Top", 10);
  // Spans x 1085 to 1135, so it covers the point that the lower box answered a moment ago.
  auto* cover = Box("Cover", {150, 0}, {50, 50}, top)->AddComponent<Probe>();
  h.Tap({960 + 150, 540});
  EXPECT_EQ(cover->got.size(), 3u);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  h.Move({10, 10});
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(WidgetTest, ButtonsTogglesAndTouches) {
  int clicks = 0;
  GameObject* b = Box("Button", {0, 0}, {200, 100});
  auto* button = b->AddComponent<Button>();
  button->onClick.AddListener([&] { ++clicks; });
  h.Tap({960, 540});
  EXPECT_EQ(clicks, 1);
  h.TouchBegin({960, 540});
  h.TouchEnd({960, 540});
  EXPECT_EQ(clicks, 2) << "a touch presses widgets as the mouse does";
  button->interactable = false;
  h.Tap({960, 540});
  EXPECT_EQ(clicks, 2);

  std::vector<bool> changes;
  GameObject* t = Box("Toggle", {300, 0}, {100, 100});
  auto* toggle = t->AddComponent<Toggle>();
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  h.Tap({960 + 300, 540});
  EXPECT_TRUE(toggle->isOn());
  toggle->SetIsOn(false);  // code setting it notifies too
  toggle->SetIsOn(false);  // no change, no notification
  // One entry for the tap and one for the first SetIsOn(false); the repeated call added nothing.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes.size(), 2u);

  // A group keeps one on.
  auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
  auto* t1 = Box("T1", {-300, 0}, {50, 50})->AddComponent<Toggle>();
  auto* t2 = Box("T2", {-200, 0}, {50, 50})->AddComponent<Toggle>();
  t1->group = group;
  t2->group = group;
  t1->SetIsOn(true);
  // Turning one member on turns the other off.
  t2->SetIsOn(true);
  EXPECT_FALSE(t1->isOn());
  // Refused: switching off the only member that is on would leave the group with none.
  t2->SetIsOn(false);
  EXPECT_TRUE(t2->isOn());
}

TEST_F(WidgetTest, SliderFollowsThePointer) {
  GameObject* s = Box("Slider", {0, 0}, {1000, 40});
  auto* slider = s->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 100;
  slider->wholeNumbers = true;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The track runs from x = 460 to 1460, so 710 is a quarter of the way along: 25 of 100. The
  // press alone sets the value, before any drag.
  h.Press({960 - 250, 540});
  EXPECT_EQ(slider->value(), 25);
  h.Move({960 + 250, 540});
  // x = 1860 is beyond the track's end, so the value is held at 100. The release at the same point
  // reports no further change, which is why only three values are seen.
  h.Move({960 + 900, 540});
  h.Release({960 + 900, 540});
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(seen, (std::vector<float>{25, 75, 100}));
  slider->SetValue(-5);
  EXPECT_EQ(slider->value(), 0);
}

TEST_F(WidgetTest, ScrollViewStaysInBoundsAndCancelsButtonPresses) {
  GameObject* view = Box("View", {0, 0}, {800, 300});
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  // The content must stay where the drag leaves it, or the positions checked below would drift
  // after the release.
  scroll->inertia = false;
  GameObject* content = GameObject::CreateUI("Content", view, {0, 0}, {1600, 300});
  // Anchor and pivot both sit at the left edge, so offset 0 lines the content up with the view's
  // left side, which is normalized position 0.
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetAnchoredPosition({0, 0});
  scroll->content = content;
  int clicks = 0, begins = 0, ends = 0;
  scroll->onDragBegin.AddListener([&] { ++begins; });
  scroll->onDragEnd.AddListener([&] { ++ends; });
  GameObject* b = Box("Item", {-600, 0}, {100, 100}, content);
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
  scroll->SetHorizontalNormalizedPosition(1.5f);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  scroll->SetHorizontalNormalizedPosition(0);
  Vector2 item = Harness::ScreenOf(b);
  // The content is 1600 wide in an 800 wide view, leaving 800 to scroll; dragging 400 to the left
  // gives 0.5. The press starts on the button, yet the scroll view takes over the drag and the
  // button's click is dropped.
  h.Drag(item, item - Vector2{400, 0}, 10);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(clicks, 0) << "a drag is not a click";
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 0.01f);
  h.Drag(Harness::ScreenOf(view), Harness::ScreenOf(view) - Vector2{2000, 0}, 10);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1) << "dragging past the end stops at the end";
  // The item is now outside the mask: it takes no press.
  scroll->SetHorizontalNormalizedPosition(1);
  // Fully scrolled, the item's centre is 800 left of its starting x of 760, at -40, while the mask
  // begins at 560.
  EXPECT_EQ(EventSystem::RaycastWidget(Harness::ScreenOf(b)), nullptr);
}

TEST_F(WidgetTest, LayoutRectanglesAndHorizontalLayout) {
  GameObject* panel = GameObject::CreateUI("Panel", canvas, {0, 0}, {1000, 500});
  GameObject* corner = GameObject::CreateUI("Corner", panel, {0, 0}, {100, 100});
  corner->SetAnchors({0, 1}, {0, 1});
  corner->SetPivot({0, 1});
  corner->SetAnchoredPosition({10, -10});
  // Screen y grows upwards. The panel's left edge is at 460 and its top at 790, so the corner's
  // left is 470 and its top 780.
  Rect r = corner->ScreenRect();
  EXPECT_FLOAT_EQ(r.x, 960 - 500 + 10);
  EXPECT_FLOAT_EQ(r.yMax(), 540 + 250 - 10);
  GameObject* fill = GameObject::CreateUI("Fill", panel);
  // A margin of 20 on both sides leaves 1000 - 40 = 960.
  fill->Stretch(20, 20, 20, 20);
  EXPECT_FLOAT_EQ(fill->ScreenRect().width, 960);
  GameObject* row = GameObject::CreateUI("Row", canvas, {0, 0}, {10, 100});
  auto* lay = row->AddComponent<HorizontalLayoutGroup>();
  lay->spacing = 10;
  for (int i = 0; i < 3; ++i) GameObject::CreateUI("C" + std::to_string(i), row, {}, {100, 100});
  // The sizes are read only after a frame, which gives the layout group its chance to place the
  // children and resize the row.
  h.Frame();
  // Three children of 100 and two gaps of 10 replace the row's initial width of 10.
  EXPECT_FLOAT_EQ(row->sizeDelta().x, 320);
  // Two steps of child width plus spacing: 2 × (100 + 10).
  EXPECT_FLOAT_EQ(row->GetChild(2)->ScreenRect().x - row->GetChild(0)->ScreenRect().x, 220);
}
