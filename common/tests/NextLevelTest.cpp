// The completion panel suggests the next level after three three-star games in a row.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

TEST(NextLevel, HintAfterThreeThreeStarGamesAtOneLevel) {
  struct Case {
    const char* what;
    int level;
    std::vector<float> seconds;  // one game each; under the limit earns the time star
    int hint;                    // the level offered after the last game, 0 for none
  } cases[] = {
      {"three fast games", 2, {5, 5, 5}, 3},
      {"two are not enough", 2, {5, 5}, 0},
      {"a slow one breaks the run", 2, {5, 5, 50, 5, 5}, 0},
      {"and a new run earns it again", 2, {5, 50, 5, 5, 5}, 3},
      {"nothing above the top level", 5, {5, 5, 5}, 0},
  };
  for (const Case& c : cases) {
    Harness h;
    ResultStore::Reset();
    FrameResultListener store([](const GameResult& r) { RecordResult(r); });
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* owner = GameObject::Create("Manager");
    auto* complete = owner->AddComponent<CompleteUI>();
    complete->completeUI = BuildCompletePanel(canvas, {});
    GameObject* hint = complete->completeUI->Find("Content/NextLevel");
    ASSERT_NE(hint, nullptr);
    for (float secs : c.seconds) {
      GameFrameState s;
      s.level = c.level;
      FrameStart(s, nullptr);
      complete->ResetCompleteUI();
      s.gameTime = secs;
      FrameClose(s, nullptr, complete, StarLimits::TimeAndWrong(10, 1));
    }
    EXPECT_EQ(hint->activeSelf(), c.hint != 0) << c.what;
    if (c.hint)
      EXPECT_NE(hint->Find("Text")->GetComponent<Text>()->text.find("第 " + std::to_string(c.hint) + " 关"),
                std::string::npos)
          << c.what;
    // A replay puts the hint away.
    complete->ResetCompleteUI();
    EXPECT_FALSE(hint->activeSelf()) << c.what;
    ResultStore::Reset();
  }
}

}  // namespace
