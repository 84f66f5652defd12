// Lifetime: nothing that outlives its owner ever touches it; templates and scene loads.
#include <gtest/gtest.h>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {
// Counts its own hook calls through pointers to ints that belong to the test, so the totals can
// still be read after the component is destroyed. The three hooks skip a null pointer, so a test
// sets just the ones it watches. Instantiate copies the pointers as they are, so a copy adds to
// the same ints as its source.
struct Counter : Behaviour<Counter> {
  int* awakes = nullptr;
  int* starts = nullptr;
  int* updates = nullptr;
  int* touched = nullptr;
  // What Instantiate does with these depends on the target: one within the copied tree is
  // redirected to its twin in the copy, one beyond the tree is kept.
  Ref<GameObject> inside, outside;
  void Awake() override {
    if (awakes) ++*awakes;
  }
  void Start() override {
    if (starts) ++*starts;
  }
  void Update() override {
    if (updates) ++*updates;
  }
  // Touches once, half a second after the start. Unlike the hooks, neither routine checks for
  // null, so touched must be set before one gets that far.
  Routine Later() {
    co_await WaitForSeconds(0.5f);
    ++*touched;
  }
  // Suspends before each touch and never returns by itself, so it ends only when stopped or when
  // its owner goes.
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      ++*touched;
    }
  }
};
}  // namespace

// gtest builds a new fixture, and with it a new Harness, for each test. SetUp loads a scene that
// creates nothing, so the objects a test finds are its own.
struct LifetimeTest : ::testing::Test {
  Harness h;
  void SetUp() override {
    SceneManager::RegisterScene("Empty", [] {});
    h.Load("Empty");
  }
};

TEST_F(LifetimeTest, RoutineTweenAndCallOfDestroyedObjectNeverRun) {
  int touched = 0;
  GameObject* g = GameObject::Create("Doomed");
  auto* c = g->AddComponent<Counter>();
  c->touched = &touched;
  // The routine, the call and the tween all fall due at 0.5 s. The object is destroyed after 0.2
  // s, and the later Run(1) goes well past the due time, so a survivor would show in touched.
  c->StartCoroutine("later", c->Later());
  c->Invoke("call", 0.5f, [&] { ++touched; });
  DOMove(g, {5, 5, 0}, 0.5f).OnComplete([&] { ++touched; });
  h.Run(0.2f);
  Ref<GameObject> ref(g);
  Destroy(g);
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  h.Frame();
  EXPECT_FALSE(ref);
  h.Run(1);
  EXPECT_EQ(touched, 0);
  // Checked apart from touched: a tween could keep playing without its callback having fired.
  EXPECT_EQ(DOTween::PlayingCount(), 0);
}

TEST_F(LifetimeTest, RoutineOnAnotherObjectEndsWithThatObject) {
  int touched = 0;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* cb = b->AddComponent<Counter>();
  cb->touched = &touched;
  a->AddComponent<Counter>();
  cb->StartCoroutine("forever", cb->Forever());
  h.Frame(3);
  int seen = touched;
  EXPECT_GT(seen, 0);
  Destroy(b);
  h.Frame();  // b lives to the end of this frame
  // The count is taken again here because the routine may still step during the frame in which b
  // dies; only later touches would be wrong.
  seen = touched;
  h.Frame(3);
  EXPECT_EQ(touched, seen);
}

TEST_F(LifetimeTest, StopByNameStopsEveryRoutineOfThatName) {
  int touched = 0;
  auto* c = GameObject::Create("C")->AddComponent<Counter>();
  c->touched = &touched;
  c->StartCoroutine("tick", c->Forever());
  c->StartCoroutine("tick", c->Forever());
  c->StartCoroutine("other", c->Later());
  h.Frame();
  EXPECT_EQ(touched, 2);
  c->StopCoroutine("tick");
  EXPECT_FALSE(c->IsRoutineRunning("tick"));
  EXPECT_TRUE(c->IsRoutineRunning("other"));
  // "other" falls due within this second and adds 1 to the 2 already counted. A "tick" still
  // running would add one on every frame.
  h.Run(1);
  EXPECT_EQ(touched, 3);  // only "other" finished
}

TEST_F(LifetimeTest, DelayedDestroyAndCancelledCalls) {
  GameObject* g = GameObject::Create("Later");
  Ref<GameObject> ref(g);
  Destroy(g, 0.5f);
  h.Run(0.4f);
  EXPECT_TRUE(ref);
  h.Run(0.2f);
  EXPECT_FALSE(ref);
  int calls = 0;
  auto* c = GameObject::Create("C")->AddComponent<Counter>();
  c->Invoke("a", 0.1f, [&] { ++calls; });
  c->Invoke("a", 0.2f, [&] { ++calls; });
  // Adding 10 instead of 1 shows which call ran: the expected total is exactly 10, and a surviving
  // "a" would make it 11 or 12.
  c->Invoke("b", 0.1f, [&] { calls += 10; });
  EXPECT_TRUE(c->IsInvoking("a"));
  c->CancelInvoke("a");
  h.Run(0.5f);
  EXPECT_EQ(calls, 10);
}

TEST_F(LifetimeTest, TemplateCopiesRemapInsideReferences) {
  int awakes = 0, starts = 0, updates = 0;
  GameObject* outside = GameObject::Create("Outside");
  GameObject* t = MakeTemplate("Card");
  GameObject* face = GameObject::Create("Face", t);
  auto* c = t->AddComponent<Counter>();
  c->awakes = &awakes;
  c->starts = &starts;
  c->updates = &updates;
  // Face is a child of the template, while Outside is not part of its tree, so the two references
  // cover both cases of copying.
  c->inside = face;
  c->outside = outside;
  h.Frame(3);
  EXPECT_EQ(awakes + starts + updates, 0) << "a template is never updated";
  GameObject* parent = GameObject::Create("Board");
  GameObject* copy = Instantiate(t, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Card(Clone)");
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(awakes, 1) << "created hooks run at once";
  EXPECT_EQ(starts, 0);
  auto* cc = copy->GetComponent<Counter>();
  EXPECT_EQ(cc->inside.Get(), copy->Find("Face"));
  EXPECT_NE(cc->inside.Get(), face);
  EXPECT_EQ(cc->outside.Get(), outside);
  // Start waited for this frame, and the first Update follows within the same one.
  h.Frame();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(updates, 1);
  // A live object can be copied too, and the copy of the copy keeps its own references.
  GameObject* again = Instantiate(copy, parent);
  EXPECT_EQ(again->name, "Card(Clone)(Clone)");
  EXPECT_EQ(again->GetComponent<Counter>()->inside.Get(), again->Find("Face"));
  // Given a component, Instantiate copies the whole object and returns the matching component of
  // the copy. The parent's name proves the remapping: a reference still aimed at the source's Face
  // would give "Card(Clone)".
  EXPECT_EQ(Instantiate(cc, nullptr)->inside.Get()->parent()->name, "Card(Clone)(Clone)");
}

// A reference that was read keeps no stale answer: a removed component, a destroyed object, a
// moved-from or reassigned reference all read as they would the first time.
TEST_F(LifetimeTest, ReferencesReadAgainAfterRemovalDestructionAndMoves) {
  struct Other : Behaviour<Other> {};
  GameObject* g = GameObject::Create("Holder");
  auto* first = g->AddComponent<Counter>();
  auto* second = g->AddComponent<Other>();
  Ref<Counter> rc(first);
  Ref<Other> ro(second);
  Ref<Component> any(first);
  ASSERT_EQ(rc.Get(), first);
  ASSERT_EQ(ro.Get(), second);
  ASSERT_EQ(any.Get(), first);
  Destroy(first);  // its slot stays empty; the later component keeps its place
  // A removed component reads as null at once, before any frame has run, whereas a reference to a
  // destroyed GameObject holds until the frame ends.
  EXPECT_EQ(rc.Get(), nullptr);
  EXPECT_EQ(any.Get(), nullptr);
  EXPECT_EQ(ro.Get(), second);
  h.Frame();
  EXPECT_EQ(rc.Get(), nullptr) << "the component itself is gone now";
  auto* fresh = g->AddComponent<Counter>();
  EXPECT_EQ(g->GetComponent<Counter>(), fresh);
  EXPECT_EQ(rc.Get(), nullptr) << "a new component is not the removed one";

  std::vector<Ref<Other>> many;
  for (int i = 0; i < 100; ++i) many.push_back(ro);  // grows by moves
  for (auto& r : many) EXPECT_EQ(r.Get(), second);
  // many[0] is read again after the move on purpose, to pin down the moved-from state.
  Ref<Other> moved = std::move(many[0]);
  EXPECT_EQ(moved.Get(), second);
  EXPECT_EQ(many[0].Get(), nullptr) << "a moved-from reference is empty";
  many[1] = nullptr;
  EXPECT_EQ(many[1].Get(), nullptr);
  many[1] = std::move(moved);
  EXPECT_EQ(many[1].Get(), second);

  GameObject* other = GameObject::Create("Other");
  Ref<GameObject> rg(g);
  // The copy is independent: pointing rg at another object leaves it on g.
  Ref<GameObject> copy = rg;
  rg = other;
  EXPECT_EQ(rg.Get(), other);
  EXPECT_EQ(copy.Get(), g);
  Destroy(g);
  h.Frame();
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_EQ(many[1].Get(), nullptr) << "a component of a destroyed object";
  EXPECT_EQ(rg.Get(), other);
}

TEST_F(LifetimeTest, InactiveObjectsGetNoHooksUntilActivated) {
  int awakes = 0, updates = 0;
  GameObject* g = GameObject::Create("Sleeper");
  // Deactivating before AddComponent holds Awake back, so the counters can be attached before it
  // runs. SetActive(true) then calls it directly, without waiting for a frame.
  g->SetActive(false);
  auto* c = g->AddComponent<Counter>();
  c->awakes = &awakes;
  c->updates = &updates;
  h.Frame(2);
  EXPECT_EQ(awakes + updates, 0);
  g->SetActive(true);
  EXPECT_EQ(awakes, 1);
  h.Frame(2);
  EXPECT_EQ(updates, 2);
  // The object stays active here; disabling the component alone is enough to stop Update.
  c->SetEnabled(false);
  h.Frame(2);
  EXPECT_EQ(updates, 2);
}

TEST_F(LifetimeTest, SceneLoadKeepsSurvivorsAndTimeScale) {
  int built = 0;
  SceneManager::RegisterScene("Counted", [&] {
    ++built;
    GameObject::Create("Fresh");
  });
  GameObject* keep = GameObject::Create("Keeper");
  DontDestroyOnLoad(keep);
  GameObject* drop = GameObject::Create("Dropped");
  Ref<GameObject> k(keep), d(drop);
  // With time stopped the load must still go through, and the new scene must not reset the scale.
  Time::SetTimeScale(0);
  SceneManager::LoadScene("Counted");
  EXPECT_EQ(built, 0) << "loading waits for the end of the frame";
  h.Frame();
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(k);
  EXPECT_FALSE(d);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_NE(GameObject::FindPath("Fresh"), nullptr);
  EXPECT_EQ(GameObject::FindPath("Keeper"), keep);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Counted");
  // An unknown name leaves the current scene active and puts a line with that name in the log.
  SceneManager::LoadScene("NoSuchScene");
  h.Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Counted");
  EXPECT_TRUE(h.Logged("NoSuchScene"));
}

TEST_F(LifetimeTest, PathsTagsAndSiblings) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root);
  GameObject* b = GameObject::Create("B", root);
  GameObject* leaf = GameObject::Create("Leaf", b);
  leaf->tag = "Player";
  EXPECT_EQ(GameObject::FindPath("Root/B/Leaf"), leaf);
  EXPECT_EQ(root->Find("B/Leaf"), leaf);
  EXPECT_EQ(leaf->Path(), "Root/B/Leaf");
  EXPECT_EQ(GameObject::FindWithTag("Player"), leaf);
  EXPECT_EQ(root->GetChild(0), a);
  a->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(root->GetChild(1), a);
  // Leaf itself stays active, but the tag search also passes over objects under an inactive
  // parent.
  b->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  // World positions follow the parent's transform.
  root->SetPosition({1, 2, 0});
  root->SetLocalScale({2, 2, 1});
  // World x is 1 + 2 * 1 = 3: the parent's position plus its scale times the local x.
  a->SetLocalPosition({1, 0, 0});
  EXPECT_FLOAT_EQ(a->position().x, 3);
  // Setting a world position solves for the local one: (0 - 1) / 2 = -0.5 for x and (0 - 2) / 2 =
  // -1 for y.
  a->SetPosition({0, 0, 0});
  EXPECT_FLOAT_EQ(a->localPosition().x, -0.5f);
  EXPECT_FLOAT_EQ(a->localPosition().y, -1);
}

// Clearing a group: its children (with theirs) go at once, hooks run, the group itself stays and
// what is made next is its only child; a child already waiting for destruction is no trouble.
TEST_F(LifetimeTest, DestroyChildrenEmptiesTheGroupAtOnce) {
  // OnDestroy has no null check, so destroyed is set as soon as the component is added.
  struct Gone : Behaviour<Gone> {
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
  };
  int destroyed = 0;
  GameObject* group = GameObject::Create("Group");
  Ref<GameObject> a(GameObject::Create("A", group));
  Ref<GameObject> b(GameObject::Create("B", group));
  Ref<GameObject> inner(GameObject::Create("Inner", b.Get()));
  inner->AddComponent<Gone>()->destroyed = &destroyed;
  a->AddComponent<Gone>()->destroyed = &destroyed;
  Destroy(a.Get());  // already on its way out
  // A goes in this frame and counts 1. Inner, which goes with B in DestroyChildren, brings the
  // total to 2.
  h.Frame();
  Destroy(b.Get(), 5);  // and one that would have gone later
  group->DestroyChildren();
  EXPECT_EQ(group->childCount(), 0);
  EXPECT_FALSE(b) << "gone at once, not at the end of the frame";
  EXPECT_FALSE(inner);
  EXPECT_EQ(destroyed, 2);
  GameObject* fresh = GameObject::Create("Fresh", group);
  EXPECT_EQ(group->GetChild(0), fresh);
  // Runs past the 5 s set for B, whose delayed destruction must neither count again nor touch
  // Fresh.
  h.Run(6);
  EXPECT_EQ(group->childCount(), 1);
  EXPECT_EQ(destroyed, 2) << "nothing is destroyed twice";
  group->DestroyChildren();  // an empty group
  EXPECT_EQ(group->childCount(), 0);
  EXPECT_EQ(GameObject::FindPath("Group"), group);
}
