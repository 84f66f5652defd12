// While the settings menu covers a running game: no hurry-up (the card cannot be dragged), and
// the 设置 pill that opened it does not peek out under it.
#include <gtest/gtest.h>

#include "PairGame.h"
#include "headless/TestHarness.h"

namespace sprout {
namespace {

bool Shown(const char* path) {
  GameObject* g = GameObject::FindPath(path);
  return g && g->activeInHierarchy();
}

int Quicks(const Harness& h, size_t from) {
  int n = 0;
  for (auto& c : h.Clips(from)) n += c.find("audio/common/quick_") != std::string::npos;
  return n;
}

TEST(PairPanels, NoHurryUpWhileTheMenuCoversTheBoardAndThePillIsAway) {
  Harness h;
  RegisterGame(kPairRecord);
  h.Load("PairGame");
  h.Frame();
  EXPECT_TRUE(Shown("Canvas/Menu"));
  EXPECT_FALSE(Shown("Canvas/MenuButton")) << "the first menu has no pill under it";
  ASSERT_TRUE(h.Click("Canvas/Menu/Panel/StartButton"));
  h.Run(1);
  PublicManager* pm = PublicManager::instance();
  ASSERT_TRUE(pm->isGameStart);
  EXPECT_TRUE(Shown("Canvas/MenuButton"));
  // One match by a drag: the prompt waits for the second card.
  GameObject* twin = nullptr;
  for (int i = 0; i < pm->parent->childCount(); ++i)
    if (GameObject* c = pm->parent->GetChild(i); c->name == pm->player->name && c->GetComponent<PairCard>()) twin = c;
  ASSERT_NE(twin, nullptr);
  h.Drag(Harness::ScreenOf(pm->player.Get()), Harness::ScreenOf(twin), 24);
  h.Run(1.2f);
  ASSERT_GT(pm->playerIndex, 0);
  // Idle on the board: the prompt comes every 6 s.
  size_t from = h.backend.played.size();
  h.Run(6.5f);
  EXPECT_EQ(Quicks(h, from), 1);
  // The menu up over the running game for 20 s: silent, and the pill is away.
  ASSERT_TRUE(h.Click("Canvas/MenuButton"));
  EXPECT_FALSE(Shown("Canvas/MenuButton"));
  from = h.backend.played.size();
  h.Run(20);
  EXPECT_EQ(Quicks(h, from), 0);
  // Closed again: the pill is back and the idle count starts over.
  ASSERT_TRUE(h.Click("Canvas/Menu/Panel/CloseButton"));
  EXPECT_TRUE(Shown("Canvas/MenuButton"));
  from = h.backend.played.size();
  h.Run(5);
  EXPECT_EQ(Quicks(h, from), 0);
  h.Run(1.5f);
  EXPECT_EQ(Quicks(h, from), 1);
}

}  // namespace
}  // namespace sprout

namespace sprout {
namespace {

// Gentle mode: three stars shown and no wrong count on the panel, but the row keeps the stars
// the game would have given (a slow game earns one) and says it was gentle.
TEST(PairGentle, TheRowKeepsTheEarnedStarsAndThePanelHidesTheWrongCount) {
  Harness h;
  ParentSettings::SetGentleMode(true);
  std::vector<GameResult> rows;
  FrameResultListener listen([&](const GameResult& r) { rows.push_back(r); });
  RegisterGame(kPairRecord);
  h.Load("PairGame");
  h.Frame();
  GameObject::FindPath("Canvas/Menu/Panel/TypeScroll/Content/TypeToggle_Num")->GetComponent<Toggle>()->SetIsOn(true);
  GameObject::FindPath("Canvas/Menu/Panel/CountGroup/Count_3")->GetComponent<Toggle>()->SetIsOn(true);
  ASSERT_TRUE(h.Click("Canvas/Menu/Panel/StartButton"));
  h.Run(1);
  PublicManager* pm = PublicManager::instance();
  for (int k = 0; k < 30 && pm->isGameStart; ++k) {
    h.Run(10);  // slow: past the time star over the game
    GameObject* player = pm->player.Get();
    if (!player) continue;
    GameObject* twin = nullptr;
    for (int i = 0; i < pm->parent->childCount(); ++i)
      if (GameObject* c = pm->parent->GetChild(i); c->name == player->name && c->GetComponent<PairCard>()) twin = c;
    ASSERT_NE(twin, nullptr);
    h.Drag(Harness::ScreenOf(player), Harness::ScreenOf(twin), 24);
    h.Run(1.2f);
  }
  h.Run(2);
  ParentSettings::SetGentleMode(false);
  ASSERT_EQ(rows.size(), 1u) << pm->playerIndex << " of " << pm->total << (pm->isGameStart ? " running" : "");
  EXPECT_TRUE(rows[0].gentle);
  EXPECT_LT(rows[0].stars, 3) << "a slow game earns fewer than three";
  EXPECT_EQ(pm->starCount, 3) << "the child sees three";
  EXPECT_FALSE(GameObject::FindPath("Canvas/CompleteUI/Content/WrongTimes")->activeSelf());
}

}  // namespace
}  // namespace sprout
