// A finished game reaches the results store through the frame's hook, as the app connects it.
#include <gtest/gtest.h>

#include "Scenes.h"
#include "Corner.h"
#include "TurnGame.h"
#include "common/Results.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// A scripted one-cell game is played to its end with a single right tap, then the row read back
// from the store is compared with the fields the game's manager still holds.
TEST(GameResults, AFinishedTurnGameIsStoredForTheCurrentChild) {
  Harness h;
  // The store is reached through a static Get, so what it holds can outlast a test; the exact row
  // counts below need it reset first, and the reset at the end leaves nothing for the next test.
  ResultStore::Reset();
  RegisterAllScenes();
  RecordEveryGameResult();
  RecordEveryGameResult();  // a second call adds no second hook
  ASSERT_EQ(h.Script("scene TurnGame\nwait 1\n"
                     "click Canvas/Panel/Content/GridGroup/Grid_1\n"
                     "click Canvas/Panel/Content/CountGroup/Count_1\n"
                     "click Canvas/Panel/Content/StartButton\n"),
            0);
  TurnGameManager* m = TurnGameManager::instance();
  ASSERT_NE(m, nullptr);
  // The wait is bounded at 1200 frames, so a game that never starts fails at the next assertion
  // instead of hanging the run.
  for (int i = 0; i < 1200 && !m->isGameStart; ++i) h.Frame();  // memorise, count down, covers
  ASSERT_TRUE(m->isGameStart);
  // The first entry of haveCardCount serves as a child index under downParent. Its world position
  // is projected to the screen because Tap takes screen coordinates.
  GameObject* target = m->downParent->GetChild(m->haveCardCount[0]);
  Vector3 s = Camera::main()->WorldToScreenPoint(target->position());
  h.Tap({s.x, s.y});
  h.Run(5.5f);
  ASSERT_TRUE(h.Logged("星星数量: 3"));

  ResultStore& store = ResultStore::Get();
  std::vector<ResultRow> rows = store.Rows(store.CurrentChild(), "TurnGame");
  // A second hook would have stored the same game twice, so exactly one row also checks the
  // repeated registration above.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "game");
  EXPECT_EQ(rows[0].type, m->gameType);
  EXPECT_EQ(rows[0].count, 1);
  EXPECT_EQ(rows[0].level, m->level);
  // The button's suffix is not the grid value: Grid_1 was clicked and grid=3 is expected.
  EXPECT_EQ(rows[0].switches, "grid=3;fixed=0");
  EXPECT_EQ(rows[0].stars, 3);
  EXPECT_NEAR(rows[0].seconds, m->gameTime, 0.01f);
  EXPECT_EQ(rows[0].wrong, 0);
  ResultStore::Reset();
}

}  // namespace

namespace {

// A Read session is stored when the child leaves it: the cards shown and the minutes.
TEST(GameResults, ABrowsingSessionIsStoredWhenTheChildLeaves) {
  Harness h;
  ResultStore::Reset();
  RegisterAllScenes();
  RecordEveryGameResult();
  std::string out;
  // Loading HomePage at the end is what leaves the session; without it there would be no row to
  // read.
  ASSERT_EQ(h.Script("scene ReadGame\nwait 1\n"
                     "click Canvas/SetUpPanel/StartButton\nwait 2.5\n"
                     "click Canvas/Stage/ClickImg_Right\nwait 2.5\n"
                     "click Canvas/Stage/ClickImg_Right\nwait 2.5\n"
                     "click Canvas/Stage/ClickImg_Lift\nwait 2.5\n"
                     "scene HomePage\nwait 0.5\n",
                     &out),
            0)
      << out;
  ResultStore& store = ResultStore::Get();
  std::vector<ResultRow> rows = store.Rows(store.CurrentChild(), "ReadGame");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "browse");
  EXPECT_EQ(rows[0].cardsSeen, 3);  // the first, second and third card; going back shows no new one
  // The four waits of 2.5 s after the start add up to 10 s, so the bound of 9 leaves a second of
  // slack.
  EXPECT_GT(rows[0].seconds, 9.f);
  EXPECT_FALSE(rows[0].type.empty());
  // A visit that shows no card leaves nothing.
  ASSERT_EQ(h.Script("scene ReadGame\nwait 1\nscene HomePage\nwait 0.5\n"), 0);
  // Still the one row of the first visit, as the second never clicked StartButton.
  EXPECT_EQ(store.Rows(store.CurrentChild(), "ReadGame").size(), 1u);
  ResultStore::Reset();
}

}  // namespace

namespace {

// Two children each play a game; a parent opens the corner through the gate and sees each
// child's own row.
TEST(GameResults, TwoChildrenPlayAndTheCornerShowsEach) {
  Harness h;
  ResultStore::Reset();
  RegisterAllScenes();
  RecordEveryGameResult();
  ResultStore& store = ResultStore::Get();
  // Called for its effect, with the result dropped: a current child exists before 小明 is added, so
  // the first game goes to that child.
  store.CurrentChild();
  store.AddChild("小明", "cards/Animal/1/3");
  // A failed ASSERT in here returns from the lambda only, and the test goes on to its next step.
  auto playTurn = [&h] {
    ASSERT_EQ(h.Script("scene TurnGame\nwait 1\n"
                       "click Canvas/Panel/Content/GridGroup/Grid_1\n"
                       "click Canvas/Panel/Content/CountGroup/Count_1\n"
                       "click Canvas/Panel/Content/StartButton\n"),
              0);
    TurnGameManager* m = TurnGameManager::instance();
    for (int i = 0; i < 1200 && !m->isGameStart; ++i) h.Frame();
    ASSERT_TRUE(m->isGameStart);
    Vector3 s = Camera::main()->WorldToScreenPoint(m->downParent->GetChild(m->haveCardCount[0])->position());
    h.Tap({s.x, s.y});
    h.Run(5.5f);
  };
  playTurn();
  ASSERT_EQ(h.Script("scene HomePage\nwait 1\nclick Canvas/ChildBadge\nwait 0.2\n"), 0);
  EXPECT_EQ(store.Child(store.CurrentChild())->name, "小明");
  playTurn();
  playTurn();

  ASSERT_EQ(h.Script("scene HomePage\nwait 1\nclick Canvas/ParentsButton\n"
                     "press 960 540\nwait 3.2\nrelease 960 540\nwait 0.1\n"),
            0);
  auto* gate = GameObject::FindPath("Canvas")->GetComponent<ParentGate>();
  // Digits are typed one key at a time, so an answer of 12 clicks Key_1, then Key_2, before Enter.
  for (char d : std::to_string(gate->sum.answer()))
    ASSERT_TRUE(h.Click(std::string("Canvas/ParentGate/Content/Question/Pad/Key_") + d));
  ASSERT_TRUE(h.Click("Canvas/ParentGate/Content/Question/Pad/Key_Enter"));
  h.Run(0.5f);
  ASSERT_EQ(SceneManager::ActiveSceneName(), "ParentsCorner");
  // The text is looked up anew on each call, so no pointer is kept across the change of child.
  auto games = [] { return GameObject::FindPath("Canvas/Totals/Total_1/Value")->GetComponent<Text>()->text; };
  EXPECT_EQ(games(), "2");  // 小明's turn: two games
  ASSERT_TRUE(h.Click("Canvas/Children/Child_1"));
  h.Frame();
  EXPECT_EQ(games(), "1");
  // Rows count from 1: one game gives Row_1 and no Row_2.
  EXPECT_NE(GameObject::FindPath("Canvas/LastGames/Row_1"), nullptr);
  EXPECT_EQ(GameObject::FindPath("Canvas/LastGames/Row_2"), nullptr);
  ResultStore::Reset();
}

}  // namespace
