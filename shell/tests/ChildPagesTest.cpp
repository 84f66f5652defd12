// The corner's children column when a class is longer than the column: which children are in
// sight, with the screen (20 children) and without it (the window rule).
#include <gtest/gtest.h>

#include <set>

#include "ChildPages.h"
#include "Corner.h"
#include "Scenes.h"
#include "common/TouchAudit.h"
#include "headless/TestHarness.h"
#include "store/Uid.h"
#include "sync/StoreTablet.h"

using namespace sprout;
namespace cp = sprout::childpages;

namespace {

TEST(ChildPages, TheWindowKeepsToTheListAndTheChosenChild) {
  struct Case {
    const char* what;
    int entries, slots, first, keep;
    int wantFirst, wantShown;
    bool wantPaged;
  } cases[] = {
      {"no child", 0, 6, 0, -1, 0, 0, false},
      {"a family fits", 6, 6, 3, 5, 0, 6, false},
      {"one more than fits pages", 7, 6, 0, -1, 0, 5, true},
      {"the last entry (the add button) reachable", 7, 6, 9, -1, 2, 5, true},
      {"a class from the top", 20, 6, 0, -1, 0, 5, true},
      {"scrolled past the end stops at the end", 20, 6, 40, -1, 15, 5, true},
      {"scrolled before the start stops at the start", 20, 6, -3, -1, 0, 5, true},
      {"the chosen child below the window comes up", 20, 6, 0, 14, 10, 5, true},
      {"the chosen child above the window comes down", 20, 6, 12, 3, 3, 5, true},
      {"the chosen child in sight moves nothing", 20, 6, 7, 9, 7, 5, true},
      {"the last child chosen", 20, 6, 0, 19, 15, 5, true},
      {"a chosen index past the list is no child", 20, 6, 4, 25, 4, 5, true},
      {"a column of one row still shows a child", 5, 1, 2, 4, 4, 1, true},
  };
  for (const Case& c : cases) {
    cp::Window w = cp::Fit(c.entries, c.slots, c.first, c.keep);
    EXPECT_EQ(w.first, c.wantFirst) << c.what;
    EXPECT_EQ(w.shown, c.wantShown) << c.what;
    EXPECT_EQ(w.paged, c.wantPaged) << c.what;
    if (c.keep >= 0 && c.keep < c.entries) EXPECT_TRUE(w.InSight(c.keep)) << c.what;
  }
}

TEST(ChildPages, ArrowsReachEveryEntryAndStopAtTheEnds) {
  for (int entries : {7, 11, 20, 21, 33}) {
    cp::Window w = cp::Fit(entries, 6, 0);
    EXPECT_FALSE(w.CanGoUp());
    std::set<int> seen;
    for (int guard = 0; guard < 100; ++guard) {
      for (int i = w.first; i < w.first + w.shown; ++i) seen.insert(i);
      if (!w.CanGoDown(entries)) break;
      w = cp::Scroll(w, entries, 6, w.shown);
    }
    EXPECT_EQ((int)seen.size(), entries) << entries;
    EXPECT_EQ(w.first + w.shown, entries) << entries;
    EXPECT_FALSE(w.CanGoDown(entries));
    EXPECT_EQ(cp::Scroll(w, entries, 6, 1).first, w.first);
    EXPECT_EQ(cp::Scroll(w, entries, 6, -1000).first, 0);
  }
}

// A tablet of a class whose roster has `n` children, merged as a sync merges it.
class ClassCorner : public ::testing::Test {
 protected:
  Harness h;
  std::vector<std::string> uids;
  void SetUp() override {
    ResultStore::Reset();
    RegisterAllScenes();
  }
  void TearDown() override { ResultStore::Reset(); }
  void Roster(int n) {
    ResultStore& store = ResultStore::Get();
    sync::StoreTablet tablet(store.path(), store.device());
    ASSERT_TRUE(tablet.ok()) << tablet.why();
    sync::Pull pull;
    for (int i = 0; i < n; ++i) {
      uids.push_back(NewUid());
      pull.roster.push_back({uids.back(), "孩子" + std::to_string(i + 1), "cards/Animal/1/" + std::to_string(i % 4), 1798000000});
    }
    tablet.Merge(pull);
  }
  static bool Shown(const std::string& name) {
    GameObject* g = GameObject::FindPath("Canvas/Children/" + name);
    return g && g->activeInHierarchy() && !g->destroyed();
  }
  static std::set<int> ChildrenInSight() {
    std::set<int> in;
    GameObject* list = GameObject::FindPath("Canvas/Children");
    for (int i = 0; list && i < list->childCount(); ++i) {
      GameObject* k = list->GetChild(i);
      if (!k->destroyed() && k->name.rfind("Child_", 0) == 0) in.insert(std::stoi(k->name.substr(6)));
    }
    return in;
  }
};

// Twenty children (the first start's own profile and a class of nineteen): every one can be
// reached with the arrows and chosen, the chosen one is in sight when the corner opens, and every
// target (the class button under the column among them) is big and apart.
TEST_F(ClassCorner, ATabletOfTwentyReachesAndChoosesEveryChild) {
  Roster(19);
  ResultStore& store = ResultStore::Get();
  auto all = store.Children();
  ASSERT_EQ(all.size(), 20u);
  store.SetCurrentChild(all[16].id);
  h.Load("ParentsCorner");
  h.Frame();
  EXPECT_TRUE(ChildrenInSight().count(17)) << "the chosen child in sight";
  EXPECT_FALSE(Shown("AddChild"));  // a full tablet adds nobody
  for (const std::string& f : AuditTouchTargets()) ADD_FAILURE() << f;
  for (const std::string& f : AuditTextContrast()) ADD_FAILURE() << f;
  ASSERT_NE(GameObject::FindPath("Canvas/Children/ChildrenDown"), nullptr);

  // Up to the top, then down window by window: each child once in sight, and each can be chosen.
  for (int guard = 0; guard < 10 && GameObject::FindPath("Canvas/Children/ChildrenUp")->GetComponent<Button>()->interactable; ++guard)
    ASSERT_TRUE(h.Click("Canvas/Children/ChildrenUp"));
  EXPECT_TRUE(ChildrenInSight().count(1));
  std::set<int> reached;
  for (int guard = 0; guard < 10; ++guard) {
    for (int i : ChildrenInSight()) {
      reached.insert(i);
      ASSERT_TRUE(h.Click("Canvas/Children/Child_" + std::to_string(i))) << i;
      EXPECT_EQ(store.CurrentChild(), all[i - 1].id) << i;
      EXPECT_TRUE(ChildrenInSight().count(i)) << "choosing keeps the window: " << i;
    }
    Button* b = GameObject::FindPath("Canvas/Children/ChildrenDown")->GetComponent<Button>();
    if (!b->interactable) break;
    ASSERT_TRUE(h.Click("Canvas/Children/ChildrenDown"));
  }
  EXPECT_EQ(reached.size(), 20u);
  EXPECT_TRUE(ChildrenInSight().count(20));
  // A press on the greyed arrow at the end moves nothing.
  std::set<int> end = ChildrenInSight();
  ASSERT_TRUE(h.Click("Canvas/Children/ChildrenDown"));
  EXPECT_EQ(ChildrenInSight(), end);
  for (const std::string& f : AuditTouchTargets()) ADD_FAILURE() << "at the end: " << f;
}

// A finger drags the column: pulled up, the later children come into sight, a row for each row's
// length; the drag starts on a child's picture or name without choosing it.
TEST_F(ClassCorner, ADragMovesTheListRowByRow) {
  Roster(19);
  ResultStore& store = ResultStore::Get();
  int64_t chosen = store.Children()[0].id;
  store.SetCurrentChild(chosen);
  h.Load("ParentsCorner");
  h.Frame();
  ASSERT_EQ(*ChildrenInSight().begin(), 1);
  GameObject* second = GameObject::FindPath("Canvas/Children/Child_2");
  ASSERT_NE(second, nullptr);
  Vector2 from = h.ScreenOf(second);
  float row = GameObject::FindPath("Canvas/Children/Child_1")->ScreenRect().center().y - second->ScreenRect().center().y;
  ASSERT_NE(row, 0.f);
  // Screen rows go the way the canvas goes: up the screen is towards Child_1.
  Vector2 up{from.x, from.y + row * 3.2f};
  h.Drag(from, up, 20, true);
  h.Frame();
  EXPECT_EQ(*ChildrenInSight().begin(), 4) << "three rows on";
  EXPECT_EQ(store.CurrentChild(), chosen) << "a drag is not a tap";
  // Back down from a child's name, and a tap on a name chooses that child.
  GameObject* name = GameObject::FindPath("Canvas/Children/Child_5/Name");
  ASSERT_NE(name, nullptr);
  Vector2 at = h.ScreenOf(name);
  h.Drag(at, {at.x, at.y - row * 10}, 20, true);
  h.Frame();
  EXPECT_EQ(*ChildrenInSight().begin(), 1) << "stops at the first child";
  EXPECT_EQ(store.CurrentChild(), chosen);
  ASSERT_TRUE(h.Click("Canvas/Children/Child_3/Name"));
  EXPECT_EQ(store.CurrentChild(), store.Children()[2].id);
}

// Small lists stay as they were: no arrows while everything fits, the add button last.
TEST_F(ClassCorner, AListThatFitsHasNoArrowsAndTheAddButtonLast) {
  struct Case {
    int roster;  // besides the first start's own child
    bool arrows, add;
  } cases[] = {{0, false, true}, {4, false, true}, {5, false, false}, {6, true, false}};
  for (const Case& c : cases) {
    Harness fresh;  // a data folder of its own
    ResultStore::Reset();
    RegisterAllScenes();
    Roster(c.roster);
    fresh.Load("ParentsCorner");
    fresh.Frame();
    EXPECT_EQ(Shown("ChildrenDown"), c.arrows) << c.roster;
    EXPECT_EQ(Shown("AddChild"), c.add) << c.roster;
    EXPECT_EQ((int)ChildrenInSight().size(), c.arrows ? 5 : c.roster + 1) << c.roster;
    for (const std::string& f : AuditTouchTargets()) ADD_FAILURE() << c.roster << ": " << f;
  }
}

}  // namespace
