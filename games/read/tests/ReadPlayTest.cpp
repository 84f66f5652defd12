// What a child meets browsing cards: each session is stored with its own type, and a swipe across
// the card turns it the way the voice says.
#include <gtest/gtest.h>

#include <cmath>

#include "ReadGame.h"
#include "headless/TestHarness.h"

namespace sprout {
namespace {

class ReadPlay : public ::testing::Test {
 protected:
  Harness h{3};
  void SetUp() override {
    RegisterGame(kReadRecord);
    h.Load("ReadGame");
  }
  ReadGameManager* m() { return ReadGameManager::instance(); }
  int Run(const std::string& script) {
    std::string out;
    int rc = h.Script(script, &out);
    EXPECT_EQ(rc, 0) << out;
    return rc;
  }
};

TEST_F(ReadPlay, EachSessionIsStoredWithItsOwnTypeAndDeck) {
  std::vector<GameResult> rows;
  FrameResultListener listen([&](const GameResult& r) { rows.push_back(r); });
  Run("wait 0.5\nclick Canvas/SetUpPanel/TypeGroup/Type_Transport\nclick Canvas/SetUpPanel/StartButton\nwait 3\n"
      "click Canvas/Hud/SetUpButton\nwait 0.3\nclick Canvas/SetUpPanel/TypeGroup/Type_Animal\n"
      "click Canvas/SetUpPanel/StartButton\nwait 2\n");
  const int animals = (int)m()->cards.size();
  Run("scene ReadGame\nwait 0.5\n");  // leaving the scene ends the session (home is not registered here)
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].type, "Transport");
  EXPECT_EQ(rows[0].count, 14);
  EXPECT_EQ(rows[1].type, "Animal");
  EXPECT_EQ(rows[1].count, animals);
  EXPECT_NE(animals, 14);
}

TEST_F(ReadPlay, ASwipeAcrossTheCardTurnsIt) {
  Run("wait 0.5\nclick Canvas/SetUpPanel/TypeGroup/Type_Animal\nclick Canvas/SetUpPanel/StartButton\nwait 2.5\n");
  ASSERT_TRUE(m()->isGameStart);
  const Vector2 c{960, 600};  // the current card's middle
  struct Case {
    const char* what;
    Vector2 by;  // from the press to the release, screen pixels
    bool touch;
    int to;      // the current card afterwards, from the one before
  } cases[] = {
      {"finger swipes left: next", {-300, 20}, true, +1},
      {"mouse drags left: next", {-300, -30}, false, +1},
      {"finger swipes right: back", {300, 0}, true, -1},
      {"short drag: stays", {-50, 0}, true, 0},
      {"mostly up and down: stays", {-120, 200}, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int before = m()->current;
    const size_t clips = h.backend.played.size();
    h.Drag(c, c + k.by, 15, k.touch);
    EXPECT_EQ(m()->current, before + k.to);
    if (k.to != 0) {
      // No tap on the old card: its name is not said on the release.
      CardDisplay* old = m()->cards[before]->GetComponent<CardDisplay>();
      for (const std::string& clip : h.Clips(clips)) EXPECT_NE(clip, old->cnAudio.path);
    }
    h.Run(2.5f);  // the move, the names and the arrows' rest
  }
  // A tap on the card still says its name.
  const size_t clips = h.backend.played.size();
  h.Tap(c);
  CardDisplay* d = m()->CurrentDisplay();
  auto heard = h.Clips(clips);
  EXPECT_NE(std::find(heard.begin(), heard.end(), d->cnAudio.path), heard.end());
}

}  // namespace
}  // namespace sprout
