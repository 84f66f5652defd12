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
