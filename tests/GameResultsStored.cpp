// A finished game reaches the results store through the frame's hook, as the app connects it.
#include <gtest/gtest.h>

#include "Scenes.h"
#include "TurnGame.h"
#include "common/Results.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

TEST(GameResults, AFinishedTurnGameIsStoredForTheCurrentChild) {
  Harness h;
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
  for (int i = 0; i < 1200 && !m->isGameStart; ++i) h.Frame();  // memorise, count down, covers
  ASSERT_TRUE(m->isGameStart);
  GameObject* target = m->downParent->GetChild(m->haveCardCount[0]);
  Vector3 s = Camera::main()->WorldToScreenPoint(target->position());
  h.Tap({s.x, s.y});
  h.Run(5.5f);
  ASSERT_TRUE(h.Logged("星星数量: 3"));

  ResultStore& store = ResultStore::Get();
  std::vector<ResultRow> rows = store.Rows(store.CurrentChild(), "TurnGame");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "game");
  EXPECT_EQ(rows[0].type, m->gameType);
  EXPECT_EQ(rows[0].count, 1);
  EXPECT_EQ(rows[0].level, m->level);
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
  EXPECT_GT(rows[0].seconds, 9.f);
  EXPECT_FALSE(rows[0].type.empty());
  // A visit that shows no card leaves nothing.
  ASSERT_EQ(h.Script("scene ReadGame\nwait 1\nscene HomePage\nwait 0.5\n"), 0);
  EXPECT_EQ(store.Rows(store.CurrentChild(), "ReadGame").size(), 1u);
  ResultStore::Reset();
}

}  // namespace
