// A child's taps around the edges of a Turn game: on the pictures it is told to remember, and on
// pause once the last card is found.
#include <gtest/gtest.h>

#include "TurnScene.h"

namespace sprout {
namespace {

class TurnPlay : public TurnScene {
 protected:
  void SetUp() override {
    TurnScene::SetUp();
    std::string out;
    // Nine cells, one hidden card: the defaults of the panel but the count.
    ASSERT_EQ(h.Script("wait 0.5\nclick Canvas/Panel/Content/GridGroup/Grid_3\n"
                       "click Canvas/Panel/Content/CountGroup/Count_1\nclick Canvas/Panel/Content/StartButton\n",
                       &out),
              0)
        << out;
    m = TurnGameManager::instance();
    ASSERT_TRUE(m->hasGame);
  }
  Vector2 CellScreen(int i) const {
    Vector3 s = Camera::main()->WorldToScreenPoint(m->downParent->GetChild(i)->position());
    return {s.x, s.y};
  }
  int Count(size_t from, const char* clip) const {
    int n = 0;
    for (auto& c : h.Clips(from)) n += c == std::string(clip) + ".wav";
    return n;
  }
};

TEST_F(TurnPlay, TapsOnThePicturesShownToRememberAreHeardAndSeenButNotCounted) {
  // Memorise (1 s in), the count-down (5 s in): both show the pictures.
  for (float at : {1.f, 4.f}) {
    SCOPED_TRACE("at " + std::to_string(at) + " s");
    h.Run(at);
    ASSERT_FALSE(m->isGameStart);
    const int cell = m->haveCardCount[0];
    GameObject* g = m->downParent->GetChild(cell);
    const Vector3 home = g->position();
    size_t clips = h.backend.played.size();
    h.Tap(CellScreen(cell));
    h.Run(0.1f);
    EXPECT_EQ(Count(clips, sfx::click), 1);
    EXPECT_GT(std::fabs(g->position().x - home.x), 0.005f) << "the cell shakes";
    h.Run(0.5f);
    EXPECT_NEAR(g->position().x, home.x, 1e-3) << "and comes back to its place";
    EXPECT_EQ(m->findCount, 0);
    EXPECT_EQ(m->wrong, 0);
  }
}

TEST_F(TurnPlay, OnceTheLastCardIsFoundPauseDoesNothing) {
  for (int i = 0; i < 1200 && !m->isGameStart; ++i) h.Frame();
  ASSERT_TRUE(m->isGameStart);
  h.Tap(CellScreen(m->haveCardCount[0]));
  ASSERT_TRUE(m->Decided());
  // Right after the find, during the reveal, and just before the completion panel.
  for (float wait : {0.f, 1.5f, 3.f}) {
    SCOPED_TRACE("after " + std::to_string(wait) + " s");
    h.Run(wait);
    EXPECT_FALSE(GameObject::FindPath("Canvas/PauseButton")->activeInHierarchy());
    h.Click("Canvas/PauseButton");
    EXPECT_FALSE(m->IsMenuOpen());
    EXPECT_EQ(Time::timeScale(), 1.f);
  }
  h.Run(2);
  EXPECT_TRUE(GameObject::FindPath("Canvas/CompleteUI")->activeSelf());
  EXPECT_FALSE(m->IsMenuOpen());
  // Replay: a new game, and pause is there again.
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  EXPECT_TRUE(m->hasGame);
  EXPECT_TRUE(GameObject::FindPath("Canvas/PauseButton")->activeInHierarchy());
}

}  // namespace
}  // namespace sprout
