// Gentle mode shows every star, but the row keeps the stars the game would have given and the
// gentle flag, so the level hint is not fooled by slow games full of mistakes.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/Learning.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

struct Played {
  float seconds;
  int wrong;
};

TEST(GentleStore, RowsKeepTheEarnedStarsAndTheHintReadsThem) {
  struct Case {
    const char* what;
    bool gentle;
    std::vector<Played> games;  // limits: 10 s and 2 wrong
    int shown, stored;          // the last game's stars on the panel and in the row
    bool hint;                  // the level moves up after the last game
  } cases[] = {
      {"gentle, slow and wrong", true, {{50, 6}, {50, 6}, {50, 6}}, 3, 1, false},
      {"gentle, fast but wrong", true, {{5, 6}, {5, 6}, {5, 6}}, 3, 2, false},
      {"gentle, slow but right", true, {{50, 0}, {50, 0}, {50, 0}}, 3, 2, false},
      {"gentle, earned anyway", true, {{5, 0}, {5, 0}, {5, 0}}, 3, 3, true},
      {"not gentle, slow", false, {{50, 0}, {50, 0}, {50, 0}}, 2, 2, false},
      {"not gentle, earned", false, {{5, 0}, {5, 0}, {5, 0}}, 3, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    ResultStore::Reset();
    ForgetLearner();
    ParentSettings::SetGentleMode(c.gentle);
    std::vector<GameResult> rows;
    FrameResultListener store([&](const GameResult& r) {
      rows.push_back(r);
      RecordResult(r);
    });
    GameObject* canvas = Canvas::Create("Canvas");
    auto* complete = GameObject::Create("Manager")->AddComponent<CompleteUI>();
    complete->completeUI = BuildCompletePanel(canvas, {});
    GameFrameState s;
    for (const Played& p : c.games) {
      s.level = 1;
      FrameStart(s, nullptr);
      complete->ResetCompleteUI();
      // The answers behind the game: five right, and each wrong one.
      for (int i = 0; i < 5; ++i) Answered("Animal", std::to_string(i), true, 1);
      for (int i = 0; i < p.wrong; ++i) Answered("Animal", std::to_string(i), false, 1);
      s.gameTime = p.seconds;
      s.wrong = p.wrong;
      FrameClose(s, nullptr, complete, StarLimits::TimeAndWrong(10, 2));
    }
    ASSERT_EQ(rows.size(), c.games.size());
    EXPECT_EQ(s.starCount, c.shown);
    EXPECT_EQ(rows.back().stars, c.stored);
    EXPECT_EQ(rows.back().gentle, c.gentle);
    EXPECT_EQ(rows.back().wrong, c.games.back().wrong) << "the parents still see the mistakes";
    GameObject* move = complete->completeUI->Find("Content/LevelMove");
    const bool up = move->activeSelf() && move->Find("Level")->GetComponent<Text>()->text.rfind("↑", 0) == 0;
    EXPECT_EQ(up, c.hint) << "the level moves up only on stars the game's rule gives";
    // The panel shows no wrong count in gentle mode, the time box then in the middle.
    EXPECT_EQ(complete->completeUI->Find("Content/WrongTimes")->activeSelf(), !c.gentle);
    if (c.gentle) EXPECT_EQ(complete->completeUI->Find("Content/TimeBox")->anchoredPosition().x, 0.f);
    ParentSettings::SetGentleMode(false);
    ResultStore::Reset();
  }
}

}  // namespace
