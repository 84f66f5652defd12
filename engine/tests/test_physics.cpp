// Triggers, bodies and point queries on Box2D.
#include <gtest/gtest.h>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {
// Counts trigger reports for the one object it sits on, so a test can check each side of a pair by
// itself.
struct Events : Behaviour<Events> {
  int enter = 0, stay = 0, exit = 0;
  void OnTriggerEnter2D(Collider2D*) override { ++enter; }
  void OnTriggerStay2D(Collider2D*) override { ++stay; }
  void OnTriggerExit2D(Collider2D*) override { ++exit; }
};
}  // namespace

struct PhysicsTest : ::testing::Test {
  Harness h;
  void SetUp() override {
    // With this step a frame makes one physics step, so the reports can be counted frame by frame.
    h.step = 0.02f;
    SceneManager::RegisterScene("Empty", [] {});
    h.Load("Empty");
  }
  // Makes a collider without a body; a test that needs reports or motion adds a Rigidbody2D
  // itself.
  GameObject* Box(const char* name, Vector2 pos, Vector2 size, bool trigger) {
    GameObject* g = GameObject::Create(name);
    g->SetPosition(pos);
    g->AddComponent<BoxCollider2D>(size, trigger);
    return g;
  }
};

TEST_F(PhysicsTest, TriggerEnterStayExitAndRemoval) {
  GameObject* zone = Box("Zone", {0, 0}, {2, 2}, true);
  auto* ze = zone->AddComponent<Events>();
  GameObject* card = Box("Card", {5, 0}, {0.5f, 0.5f}, false);
  card->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  auto* ce = card->AddComponent<Events>();
  h.Frame(2);
  EXPECT_EQ(ze->enter, 0);
  card->SetPosition({0.5f, 0});
  h.Frame();
  EXPECT_EQ(ze->enter, 1);
  EXPECT_EQ(ce->enter, 1) << "both sides hear of it";
  h.Frame(3);
  // Four frames of overlap give one enter and three stays: the entering frame does not count as a
  // stay.
  EXPECT_EQ(ze->stay, 3);
  card->SetPosition({5, 0});
  h.Frame();
  EXPECT_EQ(ze->exit, 1);
  card->SetPosition({0, 0});
  h.Frame();
  EXPECT_EQ(ze->enter, 2);
  // The card is back inside the zone and does not move, so the exit can come from nothing but the
  // removal.
  Destroy(card->GetComponent<BoxCollider2D>());
  h.Frame();
  EXPECT_EQ(ze->exit, 2) << "a removed collider ends its contacts";
  h.Frame(3);
  EXPECT_EQ(ze->enter, 2);
}

TEST_F(PhysicsTest, NoReportWithoutARigidbodyOrATrigger) {
  auto* a = Box("A", {0, 0}, {1, 1}, true)->AddComponent<Events>();
  auto* b = Box("B", {0.2f, 0}, {1, 1}, false)->AddComponent<Events>();
  h.Frame(3);
  EXPECT_EQ(a->enter + b->enter, 0) << "two static colliders never report";
  GameObject* c = Box("C", {3, 0}, {1, 1}, false);
  GameObject* d = Box("D", {3.2f, 0}, {1, 1}, false);
  c->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  auto* ce = c->AddComponent<Events>();
  (void)d;
  h.Frame(3);
  EXPECT_EQ(ce->enter, 0) << "two solid colliders are no trigger pair";
}

TEST_F(PhysicsTest, DynamicBodyIsStoppedByWalls) {
  Box("Wall", {2, 0}, {0.2f, 4}, false);
  GameObject* ball = GameObject::Create("Ball");
  ball->AddComponent<CircleCollider2D>(0.25f);
  auto* rb = ball->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
  rb->SetVelocity({3, 0});
  // At 3 units a second the ball would travel 6 units in this time. The wall's near face is at 1.9
  // and the radius is 0.25, so the ball's centre must stop near 1.65.
  h.Run(2);
  EXPECT_LT(ball->position().x, 2 - 0.1f - 0.25f + 0.02f);
  EXPECT_GT(ball->position().x, 1.5f);
  EXPECT_NEAR(ball->position().y, 0, 1e-3);
}

TEST_F(PhysicsTest, ColliderAtAPointFollowsMovesAndScale) {
  GameObject* a = Box("A", {0, 0}, {1, 1}, false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 0.4f}), a->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 0}), nullptr);
  // Half the side grows from 0.5 to 1, so 0.9 is now inside. No frame runs in between: point
  // queries see a new scale, position or active state at once.
  a->SetLocalScale({2, 2, 1});
  EXPECT_NE(Physics2D::OverlapPoint({0.9f, 0}), nullptr);
  a->SetPosition({5, 5});
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).collider, nullptr);
  EXPECT_TRUE(Physics2D::Raycast({5, 5}, {0, 0}));
  // A widget's collider is in pixels scaled by the canvas.
  GameObject* canvas = Canvas::Create("Canvas");
  // At 100 pixels a unit the widget spans 0.5 to 1.5 in x, so 1.3 is inside it.
  GameObject* w = GameObject::CreateUI("W", canvas, {100, 0}, {100, 100});
  w->AddComponent<BoxCollider2D>(Vector2{100, 100});
  EXPECT_EQ(Physics2D::OverlapPoint({1.3f, 0}), w->GetComponent<Collider2D>());
  a->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
}

TEST_F(PhysicsTest, FreeDistanceStopsAtSolidsAndLetsATouchingBodySlideOrLeave) {
  Box("Wall", {2, 0}, {0.2f, 4}, false);
  Box("Thin", {-2, 0}, {0.02f, 4}, false);
  Box("Zone", {0, 2}, {4, 0.5f}, true);
  GameObject* ball = GameObject::Create("Ball");
  ball->AddComponent<CircleCollider2D>(0.25f);
  auto* rb = ball->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
  const float contact = 2 - 0.1f - 0.25f;  // the ball's centre when it touches the wall
  struct Case {
    const char* what;
    Vector2 from, direction;
    float distance, expect;
  } cases[] = {
      {"into the wall", {0, 0}, {1, 0}, 5, contact},
      {"short of the wall", {0, 0}, {1, 0}, 1, 1},
      {"through a thin wall at one go", {0, 0}, {-1, 0}, 10, 2 - 0.01f - 0.25f},
      {"a trigger is no obstacle", {0, 0}, {0, 1}, 3, 3},
      {"along the wall while touching it", {contact, 0}, {0, 1}, 1, 1},
      {"away from the wall while touching it", {contact, 0}, {-1, 0}, 1, 1},
      {"deeper into the wall it touches", {contact, 0}, {1, 0}, 1, 0},
      {"no move", {0, 0}, {1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The start is passed in and the ball itself stays where it was made. For the thin wall 10 is
    // asked for and 2 - 0.01 - 0.25 = 1.74 is free.
    EXPECT_NEAR(rb->FreeDistance(c.from, c.direction, c.distance), c.expect, 0.015f);
  }
  // The body's own place does not matter, only where it is asked to stand.
  ball->SetPosition({1.6f, 0});
  // The ball now stands 0.05 short of contact; measured from there the answer would be about 0.05,
  // not 1.65.
  EXPECT_NEAR(rb->FreeDistance({0, 0}, {1, 0}, 5), contact, 0.015f);
}
