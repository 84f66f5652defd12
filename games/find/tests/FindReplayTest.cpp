// Replay from the completion panel starts a new game with the settings just played, whether the
// stars are still coming in or have settled.
#include <gtest/gtest.h>

#include "FindGame.h"
#include "headless/TestHarness.h"

namespace sprout {
namespace {

TEST(FindReplay, ReplayStartsANewGameWithTheSettingsJustPlayed) {
  // Seconds after the panel comes up: at once (stars animating), and after they settle.
  for (const char* wait : {"0", "0.3", "3"}) {
    SCOPED_TRACE(std::string("replay after ") + wait + " s");
    Harness h;
    RegisterGame(kFindRecord);
    h.Load("FindGame");
    std::string out;
    ASSERT_EQ(h.Script("wait 1\nclick Canvas/SetPanel/Panel/StartButton\nwait 1\nshow Canvas/CompleteUI\nwait " +
                           std::string(wait) + "\n",
                       &out),
              0)
        << out;
    FindGameManager* m = FindGameManager::instance();
    const std::string type = m->gameType;
    const int count = m->count, level = m->level;
    LogMark mark = h.Mark();
    ASSERT_EQ(h.Script("click Canvas/CompleteUI/Content/ReplayButton\nwait 1\n", &out), 0) << out;
    EXPECT_FALSE(h.LoggedSince(mark, "没有选择内容类型"));
    EXPECT_FALSE(GameObject::FindPath("Canvas/CompleteUI")->activeSelf());
    EXPECT_TRUE(m->isGameStart);
    EXPECT_EQ(m->gameType, type);
    EXPECT_EQ(m->count, count);
    EXPECT_EQ(m->level, level);
  }
}

}  // namespace
}  // namespace sprout
