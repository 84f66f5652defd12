// The frame's pointer records and the pointer hooks of world objects.
#include <gtest/gtest.h>

#include <functional>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {
// Null outside a running test: SetUp points it at the fixture's vector and TearDown clears it. A
// hook that fires later, while the scene goes down, then drops its line instead of writing to a
// vector that is gone.
std::vector<std::string>* g_events = nullptr;

// Writes "<object>:<hook>" for every pointer hook it gets.
struct Hooks : Behaviour<Hooks> {
  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void Note(const char* what, PointerEventData& e) {
    std::string line = gameObject()->name + ":" + what;
    // The mouse has pointer id -1 and gets no suffix, so a mouse press on A reads "A:down" while
    // finger 3 gives "A:down#3".
    if (e.pointerId >= 0) line += "#" + std::to_string(e.pointerId);
    if (g_events) g_events->push_back(line);
  }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
  void OnDrag(PointerEventData&) override {}  // every frame of a drag: not worth a line
  void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

// World to screen at 100 pixels a unit around the centre (960, 540), y growing the same way in
// both: ScreenAt(5, 0) is (1460, 540). The numbers must match the view the harness sets up;
// TheRecordOfTheFrame checks the way back through worldPosition.
Vector2 ScreenAt(float wx, float wy) { return {960 + 100 * wx, 540 + 100 * wy}; }
}  // namespace

struct PointerTest : ::testing::Test {
  Harness h;
  // Declared after the harness and so destroyed before it, which is why TearDown has to clear
  // g_events first.
  std::vector<std::string> events;
  void SetUp() override {
    g_events = &events;
    // The scene is empty, so each table row can load it again and build its own objects without
    // leftovers from the row before.
    SceneManager::RegisterScene("Empty", [] {});
    h.Load("Empty");
  }
  void TearDown() override { g_events = nullptr; }
  // A world object with a 2 x 2 collider at a world point, drawn at a sorting order.
  GameObject* Thing(const char* name, Vector2 at, int order = 0, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->SetPosition({at.x, at.y, 0});
    // The collider reaches one unit to each side: A covers x from -1 to 1 and B from 4 to 6, so a
    // point meant for one can't hit the other.
    g->AddComponent<BoxCollider2D>(Vector2{2, 2});
    g->AddComponent<SpriteRenderer>(Sprite{}, Vector2{2, 2}, order);
    g->AddComponent<Hooks>();
    return g;
  }
};

// Each case builds on two things: A at world (0, 0) and B at world (5, 0), neither overlapping.
struct HookCase {
  const char* name;
  // Runs after the scene is rebuilt and one frame has passed; it drives the input through the
  // fixture's harness.
  std::function<void(PointerTest&)> act;
  // Compared whole and in order, so an extra hook fails a row just as a missing one does.
  std::vector<std::string> expected;
};

TEST_F(PointerTest, HooksReachTheWorldObjectUnderThePointer) {
  const Vector2 a = ScreenAt(0, 0), b = ScreenAt(5, 0), empty = ScreenAt(-5, 3);
  // Finger 1 on A and finger 2 on B in one frame, both lifted in the next.
  auto twoFingers = [&](PointerTest& t) {
    // Both touches are sent before the one Frame call, so they begin together; a Frame between
    // them would test two separate presses.
    t.h.Send(RawInputEvent::TouchBegin, a, 1);
    t.h.Send(RawInputEvent::TouchBegin, b, 2);
    t.h.Frame();
    t.h.Send(RawInputEvent::TouchEnd, a, 1);
    t.h.Send(RawInputEvent::TouchEnd, b, 2);
    t.h.Frame();
  };
  const std::vector<HookCase> cases = {
      {"mouse tap", [&](PointerTest& t) { t.h.Tap(a); }, {"A:down", "A:up", "A:click"}},
      {"finger tap", [&](PointerTest& t) { t.h.TouchBegin(a, 3), t.h.TouchEnd(a, 3); }, {"A:down#3", "A:up#3", "A:click#3"}},
      {"press on nothing", [&](PointerTest& t) { t.h.Tap(empty); }, {}},
      {"release elsewhere goes to the press origin, without a click",
       [&](PointerTest& t) { t.h.Press(a), t.h.Move(b), t.h.Release(b); },
       {"A:down", "A:begin", "A:up", "A:end"}},
      {"a small move is no drag", [&](PointerTest& t) { t.h.Press(a), t.h.Move(a + Vector2{5, 0}), t.h.Release(a); },
       {"A:down", "A:up", "A:click"}},
      {"paused time still delivers",
       [&](PointerTest& t) {
         // Left at 0 on purpose: the loop sets the scale back to 1 before the next row.
         Time::SetTimeScale(0);
         t.h.Tap(b);
       },
       {"B:down", "B:up", "B:click"}},
      {"two fingers with multi-touch on",
       [&](PointerTest& t) {
         Input::SetMultiTouchEnabled(true);
         twoFingers(t);
       },
       {"A:down#1", "B:down#2", "A:up#1", "A:click#1", "B:up#2", "B:click#2"}},
      {"two fingers with multi-touch off: only the first counts", twoFingers, {"A:down#1", "A:up#1", "A:click#1"}},
      {"a widget over the object takes the press",
       [&](PointerTest& t) {
         GameObject* canvas = Canvas::Create("Canvas");
         // The panel reaches 150 pixels from the centre, which covers A's middle but not B, 500
         // pixels to the right. The tap on B shows that only the covered object loses its press.
         GameObject::CreateUI("Panel", canvas, {0, 0}, {300, 300})->AddComponent<Image>();
         t.h.Tap(a);
         t.h.Tap(b);
       },
       {"B:down", "B:up", "B:click"}},
      {"a widget that takes no rays lets it through",
       [&](PointerTest& t) {
         GameObject* canvas = Canvas::Create("Canvas");
         // Same rectangle as the panel above, but with a Text in place of the Image, so the
         // component alone decides whether the press reaches A.
         GameObject::CreateUI("Label", canvas, {0, 0}, {300, 300})->AddComponent<Text>("hi", 40);
         t.h.Tap(a);
       },
       {"A:down", "A:up", "A:click"}},
      {"a disabled handler gets nothing",
       [&](PointerTest& t) {
         GameObject::FindPath("A")->GetComponent<Hooks>()->SetEnabled(false);
         t.h.Tap(a);
       },
       {}},
      {"a collider without a handler passes the press to its parent",
       [&](PointerTest& t) {
         GameObject* kid = GameObject::Create("Kid", GameObject::FindPath("B"));
         // Kid's collider spans y from 2.5 to 3.5 while B's own stops at 1. The tap can hit only
         // Kid, so the B lines can come only by way of the parent.
         kid->SetPosition({5, 3, 0});
         kid->AddComponent<BoxCollider2D>(Vector2{1, 1});
         t.h.Tap(ScreenAt(5, 3));
       },
       {"B:down", "B:up", "B:click"}},
      {"the press origin destroyed before the release",
       [&](PointerTest& t) {
         t.h.Press(a);
         Destroy(GameObject::FindPath("A"));
         // Lets the destruction take effect before the pointer moves on. The release over B must
         // then give B nothing; its three lines come from the fresh tap, which also shows that the
         // lost press leaves no state behind.
         t.h.Frame();
         t.h.Move(b);
         t.h.Release(b);
         t.h.Tap(b);
       },
       {"A:down", "B:down", "B:up", "B:click"}},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.name);
    h.Load("Empty");
    // Time scale and multi-touch are not part of the scene, so a row that changes them would
    // otherwise leak into the next.
    Time::SetTimeScale(1);
    Input::SetMultiTouchEnabled(false);
    // Cleared after the load, so nothing the old scene wrote while going away counts for this row.
    events.clear();
    Thing("A", {0, 0});
    Thing("B", {5, 0});
    h.Frame();
    c.act(*this);
    EXPECT_EQ(events, c.expected);
  }
}

TEST_F(PointerTest, TopmostIsTheOneDrawnLast) {
  struct Case {
    const char* name;
    int firstOrder, secondOrder;
    const char* expected;
  };
  // Two overlapping things, made in this order.
  const std::vector<Case> cases = {
      {"higher order wins though made first", 5, 1, "First"},
      {"higher order wins when made later", 1, 5, "Second"},
      {"equal order: later in tree order", 2, 2, "Second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.Load("Empty");
    events.clear();
    Thing("First", {0, 0}, c.firstOrder);
    // Second covers x from -0.5 to 1.5 and First from -1 to 1, so the press at 0.25 lies inside
    // both and only the drawing order can decide.
    Thing("Second", {0.5f, 0}, c.secondOrder);
    h.Frame();
    h.Press(ScreenAt(0.25f, 0));
    ASSERT_TRUE(Pointer::Current().collider);
    EXPECT_EQ(Pointer::Current().collider->gameObject()->name, c.expected);
    h.Release(ScreenAt(0.25f, 0));
    EXPECT_EQ(events, (std::vector<std::string>{std::string(c.expected) + ":down", std::string(c.expected) + ":up",
                                                 std::string(c.expected) + ":click"}));
  }
  // An object drawn by its children draws at their highest order.
  h.Load("Empty");
  events.clear();
  Thing("Flat", {0, 0}, 3);
  GameObject* card = GameObject::Create("Card");
  card->SetPosition({0.5f, 0, 0});
  card->AddComponent<BoxCollider2D>(Vector2{2, 2});
  card->AddComponent<Hooks>();
  GameObject::Create("Face", card)->AddComponent<SpriteRenderer>(Sprite{}, Vector2{2, 2}, 1);
  // Card has no renderer of its own. Its children draw at 1 and 4, and only the 4 beats Flat's 3;
  // going by Face alone, Flat would win.
  GameObject::Create("Glyph", card)->AddComponent<SpriteRenderer>(Sprite{}, Vector2{1, 1}, 4);
  h.Frame();
  h.Tap(ScreenAt(0.25f, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"Card:down", "Card:up", "Card:click"}));
}

TEST_F(PointerTest, TheRecordOfTheFrame) {
  Thing("A", {0, 0});
  h.Frame();
  // Before any press: the mouse, resting, with nothing looked up under it.
  EXPECT_EQ(Pointer::All().size(), 1u);
  EXPECT_FALSE(Pointer::Current().active());
  EXPECT_FALSE(Pointer::Current().collider);

  h.Press(ScreenAt(0.5f, -0.5f));
  // Read only until the next input; the checks after that ask for Current() again.
  const PointerRecord& r = Pointer::Current();
  EXPECT_EQ(r.pointerId, -1);
  EXPECT_TRUE(r.pressed && r.held && !r.released);
  EXPECT_EQ(r.screenPosition, ScreenAt(0.5f, -0.5f));
  EXPECT_NEAR(r.worldPosition.x, 0.5f, 1e-4f);
  EXPECT_NEAR(r.worldPosition.y, -0.5f, 1e-4f);
  ASSERT_TRUE(r.collider);
  EXPECT_EQ(r.collider->gameObject()->name, "A");
  EXPECT_FALSE(r.overWidget);

  h.Move(ScreenAt(3, 0));
  EXPECT_TRUE(Pointer::Current().held && Pointer::Current().moved && !Pointer::Current().pressed);
  // From (1010, 490) to (1260, 540), so the delta is (250, 50) in screen pixels. The collider is
  // gone because x = 3 lies outside A: the record follows the pointer, not the press origin.
  EXPECT_EQ(Pointer::Current().delta, ScreenAt(3, 0) - ScreenAt(0.5f, -0.5f));
  EXPECT_FALSE(Pointer::Current().collider);
  // A frame without input clears moved even though the button is still down.
  h.Frame();
  EXPECT_FALSE(Pointer::Current().moved);

  h.Release(ScreenAt(3, 0));
  EXPECT_TRUE(Pointer::Current().released && !Pointer::Current().held);
  h.Frame();
  EXPECT_FALSE(Pointer::Current().active());

  // A finger on the screen is the current pointer, while the mouse keeps its own record.
  h.TouchBegin(ScreenAt(0, 0), 7);
  EXPECT_EQ(Pointer::Current().pointerId, 7);
  EXPECT_TRUE(Pointer::Current().pressed);
  EXPECT_TRUE(Pointer::Current().isTouch());
  ASSERT_NE(Pointer::Find(-1), nullptr);
  EXPECT_FALSE(Pointer::Find(-1)->active());
  EXPECT_EQ(Pointer::Find(8), nullptr);
  h.TouchMove(ScreenAt(1, 0), 7);
  EXPECT_TRUE(Pointer::Current().moved && Pointer::Current().held);
  h.TouchEnd(ScreenAt(1, 0), 7);
  EXPECT_TRUE(Pointer::Current().released);
  h.Frame();
  EXPECT_EQ(Pointer::Current().pointerId, -1);

  // Over a widget the record says so, and still names the collider under it.
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject::CreateUI("Panel", canvas, {0, 0}, {300, 300})->AddComponent<Image>();
  // Earlier presses on A have already written lines, so the check is that the count stays the
  // same, not that the list is empty.
  const size_t before = events.size();
  h.Press(ScreenAt(0, 0));
  EXPECT_TRUE(Pointer::Current().overWidget);
  ASSERT_TRUE(Pointer::Current().collider);
  h.Release(ScreenAt(0, 0));
  EXPECT_EQ(events.size(), before);
}

TEST_F(PointerTest, HooksComeAfterTheWidgetEventsAndBeforeTheFrameHooks) {
  std::vector<std::string> order;
  struct Widget : Behaviour<Widget> {
    std::vector<std::string>* out = nullptr;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(PointerEventData&) override { out->push_back("widget"); }
  };
  struct OnWorld : Behaviour<OnWorld> {
    std::vector<std::string>* out = nullptr;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(PointerEventData& e) override {
      out->push_back("world");
      EXPECT_NE(e.collider, nullptr);
      EXPECT_NEAR(e.worldPosition.x, 4, 1e-4f);
    }
    void Update() override {
      // pressed holds only in the frame of the press, so the frame run before the input adds no
      // line.
      if (Pointer::Current().pressed) out->push_back("update");
    }
  };
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* button = GameObject::CreateUI("Button", canvas, {-400, 0}, {100, 100});
  button->AddComponent<Image>();
  button->AddComponent<Widget>()->out = &order;
  GameObject* thing = GameObject::Create("Thing");
  thing->SetPosition({4, 0, 0});
  thing->AddComponent<BoxCollider2D>(Vector2{1, 1});
  thing->AddComponent<OnWorld>()->out = &order;
  h.Frame();
  // The mouse on the world object, a finger on the widget, in one frame.
  h.Send(RawInputEvent::MouseMove, ScreenAt(4, 0));
  // The mouse goes in before the finger, yet "widget" is expected first: the order comes from the
  // kind of target, not from the order of the input.
  h.Send(RawInputEvent::MouseDown, ScreenAt(4, 0));
  h.Send(RawInputEvent::TouchBegin, {960 - 400, 540}, 1);
  h.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"widget", "world", "update"}));
}

// The carry rule: a finger carries as it moves (a finger resting on the screen does not drag
// what it holds back under itself), the mouse the whole time its button is down.
TEST(PointerCarry, FingerAsItMovesMouseWhileHeld) {
  struct Case {
    int pointerId;
    bool held, moved, carries;
  } cases[] = {
      {3, true, true, true},     // a finger sliding
      {3, true, false, false},   // a finger resting
      {3, false, true, true},    // a finger's last move, the frame it lifts
      {-1, true, false, true},   // the mouse held still
      {-1, true, true, true},    // the mouse dragging
      {-1, false, true, false},  // the mouse passing over, no button
      {-1, false, false, false},
  };
  // The records are filled by hand, with no harness or scene. For a finger only moved decides and
  // for the mouse only held, as the rows that differ in just one flag show.
  for (const Case& c : cases) {
    PointerRecord r;
    r.pointerId = c.pointerId;
    r.held = c.held;
    r.moved = c.moved;
    EXPECT_EQ(r.Carries(), c.carries) << c.pointerId << " held " << c.held << " moved " << c.moved;
  }
}
