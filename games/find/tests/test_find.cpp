// The Find game through its scene: boards, targets, tips, reminders, dragging, judging, the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "FindGame.h"
#include "headless/TestHarness.h"

namespace sprout {
}

using namespace sprout;

namespace {

const char* kPanel = "Canvas/SetPanel/Panel";

class FindTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    RegisterGame(kFindRecord);
    h.Load("FindGame");
  }
  FindGameManager* M() { return FindGameManager::instance(); }
  CardData* Data() { return M()->GetComponent<CardData>(); }
  // Children of the canvas, shown or hidden.
  GameObject* Canvas(const std::string& path) { return GameObject::FindPath("Canvas")->Find(path); }
  GameObject* Panel(const std::string& path) { return Canvas("SetPanel/Panel/" + path); }
  // Back to the settings panel the way a parent gets there: from the pause or completion panel.
  void ShowPanel() {
    if (Canvas("SetPanel")->activeSelf()) return;
    if (Canvas("CompleteUI")->activeSelf()) {
      ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/SettingsButton"));
      return;
    }
    if (!Canvas("PausePanel")->activeSelf()) ASSERT_TRUE(h.Click("Canvas/PauseButton"));
    ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/SettingsButton"));
  }
  void SetToggle(const std::string& path, bool on) {
    GameObject* g = Panel(path);
    ASSERT_NE(g, nullptr) << path;
    g->GetComponent<Toggle>()->SetIsOn(on);
  }
  // Chooses the settings on the panel as a parent would, then presses start.
  void Start(const std::string& type, int count, int level, bool seq = false, bool con = false, bool tips = false) {
    ShowPanel();
    SetToggle("TypeGroup/Toggle_" + type, true);
    SetToggle("CountGroup/Count_" + std::to_string(count), true);
    SetToggle("LevelGroup/Level_" + std::to_string(level), true);
    SetToggle("Sequence", seq);
    SetToggle("Confound", con);
    SetToggle("Tips", tips);
    ASSERT_TRUE(h.Click(std::string(kPanel) + "/StartButton"));
  }
  GameObject* Target() {
    GameObject* g = M()->playerGroup.Get();
    for (int i = 0; i < g->childCount(); ++i)
      if (!g->GetChild(i)->destroyed()) return g->GetChild(i);
    return nullptr;
  }
  std::vector<GameObject*> Distractors() {
    std::vector<GameObject*> out;
    GameObject* g = M()->cardGroup.Get();
    for (int i = 0; i < g->childCount(); ++i)
      if (!g->GetChild(i)->destroyed()) out.push_back(g->GetChild(i));
    return out;
  }
  static Vector2 Screen(Vector3 world) { return {world.x * 100 + 960, world.y * 100 + 540}; }
  static Vector2 Screen(Vector2 world) { return {world.x * 100 + 960, world.y * 100 + 540}; }
  Vector2 FingerEnd() { return Screen(M()->fingerEnd->position()); }
  // Drags a card from its place onto the finger and lets go there.
  void DragToFinger(GameObject* card, bool touch = false) {
    Vector2 from = Screen(card->position());
    h.Drag(from, FingerEnd(), 30, touch);
  }
  size_t Clips() const { return h.backend.played.size(); }
  int CountClips(size_t from, const std::string& part) {
    int n = 0;
    for (auto& c : h.Clips(from))
      if (c.find(part) != std::string::npos) ++n;
    return n;
  }
  std::string TargetClip() { return Target()->GetComponent<FindCardDisplay>()->cnAudio.path; }
  int CountLog(const std::string& line) {
    return (int)std::count(Debug::Lines().begin(), Debug::Lines().end(), line);
  }
};

int IndexIn(const std::vector<CardPtr>& list, const CardPtr& c) {
  auto it = std::find(list.begin(), list.end(), c);
  return it == list.end() ? -1 : (int)(it - list.begin());
}

}  // namespace

TEST_F(FindTest, EveryLayoutOfTheTableIsSpreadWithoutOverlapsLeftOfTheFinger) {
  const auto& pos = M()->tuning.cardPos;
  ASSERT_EQ(pos.size(), 54u);
  EXPECT_EQ(M()->MaxLayoutCount(), 10);
  float fingerLeft = M()->fingerEnd->position().x - 1.3f;
  for (int n = 2; n <= 10; ++n) {
    int first = FindGameManager::LayoutStart(n);
    for (int i = 0; i < n; ++i) {
      Vector2 a = pos[first + i];
      // A held card (1.8 units) stays clear of the bar at the top, the edges and the finger.
      EXPECT_LT(a.x + 0.9f, fingerLeft) << n << " " << i;
      EXPECT_GT(a.x - 0.9f, -9.6f) << n << " " << i;
      EXPECT_LT(a.y + 0.9f, 4.1f) << n << " " << i;
      EXPECT_GT(a.y - 0.9f, -5.4f) << n << " " << i;
      for (int j = i + 1; j < n; ++j) {
        Vector2 b = pos[first + j];
        EXPECT_TRUE(std::fabs(a.x - b.x) >= 1.8f || std::fabs(a.y - b.y) >= 1.8f) << "board " << n << ": " << i << "/" << j;
      }
    }
  }
}

TEST_F(FindTest, EachBoardSizeTakesItsOwnEntriesOfTheTable) {
  for (int n = 2; n <= 10; ++n) {
    Start("Animal", n, 1);
    h.Frame();
    SCOPED_TRACE(n);
    ASSERT_EQ((int)M()->cardCurrentPos.size(), n);
    std::set<std::pair<float, float>> layout;
    for (int i = 0; i < n; ++i) {
      Vector2 want = M()->tuning.cardPos[n * (n - 1) / 2 - 1 + i];
      EXPECT_EQ(M()->cardCurrentPos[i], want);
      layout.insert({want.x, want.y});
    }
    // Every card of the board stands on its own place of this layout, the target among them.
    std::set<std::pair<float, float>> used;
    std::vector<GameObject*> cards = Distractors();
    ASSERT_EQ((int)cards.size(), n - 1);
    ASSERT_NE(Target(), nullptr);
    cards.push_back(Target());
    for (GameObject* c : cards) {
      Vector2 sp = c->GetComponent<FindCardDisplay>()->startPos;
      EXPECT_TRUE(layout.count({sp.x, sp.y}));
      used.insert({sp.x, sp.y});
    }
    EXPECT_EQ((int)used.size(), n);
    // Back to the panel for the next size.
  }
}

TEST_F(FindTest, TypeAllInCatalogueOrderTakesTheFirstThirtyAndDistractorsFromTheirStrata) {
  Start("All", 5, 1);
  EXPECT_EQ(M()->total, 30);
  const auto& all = Data()->cardAll;
  ASSERT_EQ(M()->cardData.size(), all.size());
  for (int i = 0; i < 30; ++i) EXPECT_EQ(M()->cardData[i], all[i]);
  // Several boards: distractor k (the k-th child of the group) comes from stratum k.
  int s = (int)all.size();
  for (int round = 0; round < 6; ++round) {
    h.Frame();
    CardPtr target = M()->cardData[M()->playerIndex];
    std::vector<GameObject*> d = Distractors();
    ASSERT_EQ(d.size(), 4u);
    for (int k = 1; k <= 4; ++k) {
      int idx = IndexIn(all, d[k - 1]->GetComponent<FindCardDisplay>()->card);
      int lo = s * k / 5, hi = s * (k + 1) / 5;
      bool inStratum = idx >= lo && idx < hi;
      bool mirrored = idx > 0 && all[s - idx]->name == target->name && s - idx >= lo && s - idx < hi;
      EXPECT_TRUE(inStratum || mirrored) << "k " << k << " index " << idx;
    }
    M()->NextCardGroup();
  }
}

TEST_F(FindTest, SequenceSwitchMakesEveryCardOfTheTypeTheTargetOnceInRandomOrder) {
  Start("Animal", 3, 1, /*seq=*/true);
  std::vector<CardPtr> animals = Data()->GetCardsByType("Animal");
  ASSERT_EQ(M()->total, (int)animals.size());
  std::vector<CardPtr> got = M()->cardData;
  EXPECT_NE(got, animals);  // shuffled (the seed is fixed)
  std::sort(got.begin(), got.end());
  std::sort(animals.begin(), animals.end());
  EXPECT_EQ(got, animals);

  // Without the switch the order is the catalogue's.
  Start("Animal", 3, 1, /*seq=*/false);
  EXPECT_EQ(M()->cardData, Data()->GetCardsByType("Animal"));
}

TEST_F(FindTest, ConfoundSwitchTakesDistractorsFromTheWholeCatalogue) {
  struct Case {
    bool con;
    bool otherTypes;
  } cases[] = {{false, false}, {true, true}};
  for (auto c : cases) {
    Start("Num", 6, 1, false, c.con);
    std::set<std::string> types;
    for (int round = 0; round < 8; ++round) {
      h.Frame();
      for (GameObject* d : Distractors()) types.insert(d->GetComponent<FindCardDisplay>()->card->type);
      M()->NextCardGroup();
    }
    EXPECT_EQ(types.size() > 1, c.otherTypes) << "confound " << c.con;
  }
}

TEST_F(FindTest, TipsButtonSaysTheNameThreeTimesAtMostOncePerSecondThenHides) {
  Start("Animal", 3, 1, false, false, /*tips=*/true);
  h.Run(1);
  const std::string tipsPath = "Canvas/TipsButton";
  GameObject* tips = GameObject::FindPath(tipsPath);
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(M()->btnTimes, 3);
  std::string name = TargetClip();

  size_t from = Clips();
  ASSERT_TRUE(h.Click(tipsPath));
  EXPECT_EQ(M()->btnTimes, 2);
  ASSERT_TRUE(h.Click(tipsPath));  // within the second: the button does not take it
  EXPECT_EQ(M()->btnTimes, 2);
  h.Run(1.1f);
  ASSERT_TRUE(h.Click(tipsPath));
  h.Run(1.1f);
  ASSERT_TRUE(h.Click(tipsPath));
  EXPECT_EQ(M()->btnTimes, 0);
  EXPECT_FALSE(tips->activeSelf());
  EXPECT_EQ(CountClips(from, name), 3);

  // The next board brings it back with three presses.
  M()->NextCardGroup();
  EXPECT_TRUE(tips->activeSelf());
  EXPECT_EQ(M()->btnTimes, 3);

  // Without the switch there is no button.
  Start("Animal", 3, 1);
  EXPECT_FALSE(tips->activeSelf());
}

TEST_F(FindTest, IdleReminderOnlyFromTheSecondTargetOnThenTheNameFourSecondsLater) {
  Start("Animal", 3, 1);
  size_t from = Clips();
  h.Run(21);
  EXPECT_EQ(CountClips(from, "audio/common/quick_"), 0) << "the first target has no reminder";

  DragToFinger(Target());
  h.Run(4);
  EXPECT_EQ(M()->playerIndex, 1);
  std::string name = TargetClip();
  h.Run(0.2f);
  from = Clips();
  // Holding a card keeps the reminder away.
  Vector2 at = Screen(Distractors()[0]->position());
  h.Press(at);
  h.Run(12);
  EXPECT_EQ(CountClips(from, "audio/common/quick_"), 0);
  h.Release(at);
  // The reminder comes just over 10 s after the release, the name 4 s after it.
  int frames = 0;
  while (CountClips(from, "audio/common/quick_") == 0 && frames < 60 * 12) h.Frame(), ++frames;
  EXPECT_NEAR(frames / 60.f, 10.0f, 0.1f);
  size_t afterQuick = Clips();
  h.Run(3.9f);
  EXPECT_EQ(CountClips(afterQuick, name), 0);
  h.Run(0.2f);
  EXPECT_EQ(CountClips(afterQuick, name), 1);
}

TEST_F(FindTest, PicturesChangeAfterTheLevelPeriodExceptAtLevelOne) {
  struct Case {
    int level;
    float period;  // 0: never
  } cases[] = {{1, 0}, {2, 6}, {3, 5}, {4, 3}, {5, 2}};
  for (auto c : cases) {
    SCOPED_TRACE(c.level);
    Start("Animal", 2, c.level);
    h.Frame();
    FindCardDisplay* d = Target()->GetComponent<FindCardDisplay>();
    EXPECT_EQ(M()->isPlay, c.level != 1);
    if (c.period == 0) {
      h.Run(20);
      EXPECT_EQ(d->time, 0);
    } else {
      h.Run(c.period - 0.2f);
      EXPECT_GT(d->time, c.period - 0.4f);
      h.Run(0.4f);
      EXPECT_LT(d->time, 0.4f) << "the picture was changed and the time restarted";
    }
  }
}

TEST_F(FindTest, ACardIsPickedUpOnlyWithinPointSixOfItsCentreAndFliesBackOnRelease) {
  Start("Animal", 2, 1);
  h.Run(0.6f);
  GameObject* card = Distractors()[0];
  Vector3 home = card->position();
  // Table of press offsets (world units) and whether they pick the card up.
  struct Case {
    Vector2 offset;
    bool picks;
  } cases[] = {{{0.55f, 0}, true}, {{0, -0.55f}, true}, {{0.65f, 0}, false}, {{0.4f, 0.65f}, false}};
  for (auto c : cases) {
    Vector2 p = Screen(Vector3{home.x + c.offset.x, home.y + c.offset.y, 0});
    h.Press(p);
    EXPECT_EQ(M()->isTouch, c.picks) << c.offset.x << "," << c.offset.y;
    EXPECT_FLOAT_EQ(card->localScale().x, c.picks ? 1.2f : 1.0f);
    h.Release(p);
    h.Run(0.4f);
  }
  // Dragged away and let go: back home in 0.3 s, back to size in 0.2 s.
  h.Drag(Screen(home), Screen(Vector3{home.x, home.y - 2, 0}), 20);
  EXPECT_GT(std::fabs(card->position().y - home.y), 1.5f);
  h.Run(0.2f);
  EXPECT_NEAR(card->localScale().x, 1.0f, 1e-3f);
  h.Run(0.12f);
  EXPECT_NEAR(card->position().y, home.y, 1e-3f);
  EXPECT_NEAR(card->position().x, home.x, 1e-3f);
  EXPECT_FALSE(M()->isTouch);
}

TEST_F(FindTest, TouchDragsACardLikeTheMouse) {
  Start("Animal", 2, 1);
  h.Run(0.6f);
  GameObject* card = Distractors()[0];
  Vector3 home = card->position();
  h.TouchBegin(Screen(home));
  EXPECT_TRUE(M()->isTouch);
  for (int i = 1; i <= 10; ++i) h.TouchMove(Screen(Vector3{home.x, home.y - 0.1f * i, 0}));
  EXPECT_NEAR(card->position().y, home.y - 1, 1e-3f);
  h.Run(0.2f);  // held still
  // The finger slid into view while the card was held.
  EXPECT_NEAR(M()->finger->position().x, M()->fingerEnd->position().x, 1e-3f);
  h.TouchEnd(Screen(Vector3{home.x, home.y - 1, 0}));
  h.Run(0.4f);
  EXPECT_NEAR(card->position().y, home.y, 1e-3f);
  EXPECT_NEAR(M()->finger->position().x, M()->fingerStart->position().x, 1e-3f);
}

TEST_F(FindTest, ADistractorDraggedIntoTheFingerOutAndInAgainCountsTwice) {
  Start("Animal", 2, 1);
  h.Run(0.6f);
  GameObject* card = Distractors()[0];
  Vector2 from = Screen(card->position());
  Vector2 in = FingerEnd();
  Vector2 out{in.x - 300, in.y};
  h.Press(from);
  for (int i = 1; i <= 30; ++i) h.Move(Vector2::Lerp(from, in, i / 30.f));
  h.Run(0.1f);
  for (int i = 1; i <= 10; ++i) h.Move(Vector2::Lerp(in, out, i / 10.f));
  h.Run(0.1f);
  for (int i = 1; i <= 10; ++i) h.Move(Vector2::Lerp(out, in, i / 10.f));
  h.Run(0.1f);
  EXPECT_EQ(M()->wrong, 2);
  EXPECT_EQ(CountLog("错了"), 2);
  EXPECT_EQ(GameObject::FindPath("Canvas/MessageUI/Wrong")->GetComponent<Text>()->text, "2");
  // The wrong card stays held and follows the pointer.
  EXPECT_TRUE(M()->isTouch);
  EXPECT_NEAR(card->position().x, M()->fingerEnd->position().x, 0.05f);
  h.Release(in);
  EXPECT_EQ(M()->playerIndex, 0);
}

TEST_F(FindTest, ASecondCopyOfTheTargetIsAcceptedAndCelebratesOnlyOnce) {
  Start("Animal", 3, 1);
  h.Run(0.6f);
  // The mirrored draw can put the target among the distractors: place one there.
  CardPtr target = M()->cardData[0];
  Vector2 spot = M()->cardCurrentPos[0];
  GameObject* copy = M()->CreateCard(target, {spot.x, -3.6f}, M()->cardGroup.Get());
  h.Run(0.6f);
  DragToFinger(copy);
  h.Run(0.1f);
  EXPECT_TRUE(M()->isCelebrate);
  EXPECT_EQ(M()->wrong, 0);
  // The other copy entering during the celebration is neither wrong nor a second advance;
  // a faded distractor dropped in meanwhile still counts.
  DragToFinger(Target());
  EXPECT_EQ(M()->wrong, 0);
  GameObject* other = nullptr;
  for (GameObject* d : Distractors())
    if (d != copy) other = d;
  ASSERT_NE(other, nullptr);
  DragToFinger(other);
  EXPECT_EQ(M()->wrong, 1);
  h.Run(3);
  EXPECT_EQ(M()->playerIndex, 1);
  EXPECT_EQ(CountLog("下一轮"), 1);
}

TEST_F(FindTest, RightCardCelebratesOnTheTimelineAndTheNextBoardFollows) {
  Start("Animal", 4, 2, false, false, true);
  h.Run(0.6f);
  GameObject* card = Target();
  std::vector<GameObject*> others = Distractors();
  size_t from = Clips();
  Vector2 p = Screen(card->position());
  h.Press(p);
  // Move in; the judgement comes with the physics step after the card reaches the finger.
  Vector2 in = FingerEnd();
  int frames = 0;
  for (int i = 1; i <= 30 && !M()->isCelebrate; ++i, ++frames) h.Move(Vector2::Lerp(p, in, i / 30.f));
  h.Release(in);
  ASSERT_TRUE(M()->isCelebrate);
  EXPECT_EQ(CountClips(from, "audio/common/great_"), 1);
  EXPECT_FALSE(M()->btnTips->gameObject()->activeSelf());
  EXPECT_FALSE(M()->isPlay);
  EXPECT_FALSE(card->GetComponent<FindCardControl>()->enabled());
  EXPECT_EQ(card->GetComponent<Rigidbody2D>(), nullptr);
  // t is measured from the judgement (about one frame ago).
  h.Run(0.25f);
  EXPECT_GT(card->position().magnitude(), 1.0f) << "still waiting";
  h.Run(0.6f);  // 0.85: at the centre, 2.5 times its size; distractors faded
  EXPECT_NEAR(card->position().x, 0, 1e-3f);
  EXPECT_NEAR(card->position().y, 0, 1e-3f);
  for (GameObject* o : others)
    EXPECT_NEAR(o->Find("Image")->GetComponent<SpriteRenderer>()->color.a, 0, 1e-3f);
  h.Run(1.35f);  // 2.2: the finger's clip not yet
  EXPECT_EQ(CountClips(from, "audio/sfx/cheer"), 0);
  h.Run(0.15f);  // 2.35
  EXPECT_EQ(CountClips(from, "audio/sfx/cheer"), 1);
  h.Run(1.4f);  // 3.75: moving down, board not yet cleared
  EXPECT_EQ(M()->playerIndex, 0);
  EXPECT_LT(card->position().y, -5);
  h.Run(0.1f);  // 3.85
  EXPECT_EQ(M()->playerIndex, 1);
  EXPECT_TRUE(Debug::Contains("下一轮"));
  h.Frame();
  EXPECT_EQ(Target()->GetComponent<FindCardDisplay>()->card, M()->cardData[1]);
  EXPECT_TRUE(M()->btnTips->gameObject()->activeSelf());
  EXPECT_TRUE(M()->isPlay);
}

TEST_F(FindTest, StarsByTimeAndWrongDropsAtLevelFive) {
  // Ten targets at level 5: the time star under 60 s, the accuracy star with at most one wrong drop.
  struct Case {
    float time;
    int wrong;
    int stars;
  } cases[] = {{59.9f, 1, 3}, {60.0f, 1, 2}, {59.9f, 2, 2}, {75, 4, 1}};
  for (auto c : cases) {
    Start("Num", 2, 5);
    M()->DestroyCardGroup();
    M()->DestroyPlayerGroup();
    M()->isGameStart = false;  // hold the clock at the chosen time
    M()->gameTime = c.time;
    M()->wrong = c.wrong;
    ASSERT_EQ(M()->total, 10);
    LogMark mark = Debug::Mark();  // an earlier case's line must not answer for this one
    M()->StartCoroutine("GameComplete", M()->GameComplete());
    h.Run(0.6f);
    EXPECT_EQ(M()->starCount, c.stars) << c.time << " s, " << c.wrong << " wrong";
    EXPECT_TRUE(Debug::ContainsSince(mark, "星星数量: " + std::to_string(c.stars)));
  }
}

TEST_F(FindTest, StartRefusesOrClampsSettingsThatCannotMakeAGame) {
  // No content type chosen: refused, the panel stays and says why.
  Panel("TypeGroup/Toggle_Animal")->GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
  ASSERT_TRUE(h.Click(std::string(kPanel) + "/StartButton"));
  EXPECT_FALSE(M()->isGameStart);
  EXPECT_TRUE(Debug::Contains("没有选择内容类型"));
  EXPECT_TRUE(Canvas("SetPanel")->activeSelf());
  EXPECT_FALSE(Panel("Hint")->GetComponent<Text>()->text.empty());

  // A tiny catalogue: the count is cut to the cards there are, "All" to the cards there are.
  Data()->cardData = ParseCatalogue("Num,0,一,one\nNum,1,二,two\nNum,2,三,three");
  Data()->cardAll = Data()->cardData;
  Start("All", 10, 1);
  EXPECT_TRUE(M()->isGameStart);
  EXPECT_EQ(M()->count, 3);
  EXPECT_EQ(M()->total, 3);
  h.Frame();
  EXPECT_EQ(Distractors().size(), 2u);

  // No count chosen (a board of one card has no layout): refused, the paused game stays paused.
  ShowPanel();
  ASSERT_EQ(Time::timeScale(), 0);
  for (int n = 2; n <= 10; ++n) Panel("CountGroup/Count_" + std::to_string(n))->GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
  ASSERT_TRUE(h.Click(std::string(kPanel) + "/StartButton"));
  EXPECT_FALSE(M()->isGameStart);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Debug::Contains("卡片数量至少为 2"));
}

TEST_F(FindTest, PauseFreezesTheClockAndTheBoardIgnoresPressesThroughThePanel) {
  Start("Animal", 4, 1);
  h.Run(1);
  ASSERT_TRUE(h.Click("Canvas/PauseButton"));
  EXPECT_EQ(Time::timeScale(), 0);
  float t = M()->gameTime;
  h.Run(2);
  EXPECT_EQ(M()->gameTime, t);
  EXPECT_TRUE(GameObject::FindPath("Canvas/PausePanel")->activeSelf());
  // A card in the upper row lies behind the pause box, clear of its buttons.
  Vector2 behind = Screen(M()->cardCurrentPos[0]);
  ASSERT_EQ(EventSystem::RaycastWidget(behind), Canvas("PausePanel/Content"));
  h.Press(behind);
  EXPECT_FALSE(M()->isTouch) << "the press belongs to the pause panel";
  h.Release(behind);
  ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/ContinueButton"));
  EXPECT_EQ(Time::timeScale(), 1);
  h.Run(1);
  EXPECT_GT(M()->gameTime, t + 0.9f);
}

TEST_F(FindTest, AWholeGamePlayedByDraggingEachTargetOntoTheFinger) {
  Start("Num", 3, 2);
  ASSERT_TRUE(M()->isGameStart);
  EXPECT_FALSE(Canvas("SetPanel")->activeInHierarchy());
  EXPECT_TRUE(GameObject::FindPath("Canvas/MessageUI")->activeInHierarchy());
  int total = M()->total;
  ASSERT_EQ(total, 10);
  for (int i = 0; i < total; ++i) {
    h.Run(0.7f);
    GameObject* target = Target();
    ASSERT_NE(target, nullptr) << "board " << i;
    EXPECT_EQ(target->GetComponent<FindCardDisplay>()->card, M()->cardData[i]);
    // Every other board by touch.
    DragToFinger(target, i % 2 == 1);
    h.Run(4);
  }
  h.Run(0.6f);
  EXPECT_TRUE(Debug::Contains("游戏结束"));
  EXPECT_TRUE(Debug::Contains("结束游戏"));
  EXPECT_FALSE(M()->isGameStart);
  EXPECT_EQ(M()->wrong, 0);
  EXPECT_EQ(M()->starCount, 3);
  EXPECT_TRUE(GameObject::FindPath("Canvas/CompleteUI")->activeInHierarchy());
  EXPECT_FALSE(Canvas("MessageUI")->activeSelf());
  EXPECT_FALSE(Canvas("PauseButton")->activeSelf());
  EXPECT_EQ(M()->cardGroup->childCount(), 0);
  EXPECT_EQ(M()->playerGroup->childCount(), 0);
}

TEST_F(FindTest, GentleModeHidesClockAndWrongCountLeavesOutHurryUpAndGivesEveryStar) {
  // A slow game with many wrong drops: one star normally, all three in gentle mode.
  struct Case {
    bool gentle;
    bool barShowsClock;
    int hurryUps;
    int stars;
  } cases[] = {{false, true, 1, 1}, {true, false, 0, 3}};
  for (auto c : cases) {
    ParentSettings::SetGentleMode(c.gentle);
    h.Load("FindGame");
    Start("Animal", 3, 1);
    GameObject* bar = Canvas("MessageUI");
    ASSERT_TRUE(bar->activeSelf());
    for (const char* piece : {"Time", "TimeTitle", "Wrong", "WrongTitle", "WrongUnit"})
      EXPECT_EQ(bar->Find(piece)->activeSelf(), c.barShowsClock) << piece << " gentle " << c.gentle;
    EXPECT_TRUE(bar->Find("Level")->activeSelf());

    DragToFinger(Target());
    h.Run(4);
    ASSERT_EQ(M()->playerIndex, 1);
    size_t from = Clips();
    h.Run(11);
    EXPECT_EQ(CountClips(from, "audio/common/quick_"), c.hurryUps) << "gentle " << c.gentle;

    M()->DestroyCardGroup();
    M()->DestroyPlayerGroup();
    M()->isGameStart = false;
    M()->gameTime = 5000;
    M()->wrong = 500;
    M()->StartCoroutine("GameComplete", M()->GameComplete());
    h.Run(0.6f);
    EXPECT_EQ(M()->starCount, c.stars) << "gentle " << c.gentle;
  }
  ParentSettings::SetGentleMode(false);
}

// The target's small picture waits for its name and shows what the target card wears, up to
// level 3; from level 4 the child finds the card by listening alone.
TEST_F(FindTest, TargetPictureFollowsTheNameUpToTheListeningLevels) {
  struct Case {
    int level;
    bool shown;
  };
  for (Case c : {Case{1, true}, Case{3, true}, Case{4, false}, Case{5, false}}) {
    SCOPED_TRACE(c.level);
    Start("Animal", 3, c.level);
    GameObject* picture = Canvas("MessageUI/TargetPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->activeInHierarchy()) << "not before the name";
    size_t from = Clips();
    h.Run(0.6f);
    ASSERT_EQ(CountClips(from, TargetClip()), 1) << "the name";
    EXPECT_EQ(picture->activeInHierarchy(), c.shown);
    if (c.shown) {
      auto* face = Target()->Find("Image")->GetComponent<SpriteRenderer>();
      auto* img = picture->Find("Image")->GetComponent<Image>();
      EXPECT_FALSE(img->sprite.empty());
      EXPECT_EQ(img->sprite.path, face->sprite.path);
    }
  }
}

// A held card lifts with a pop and lands with a tick, once however many cards react; a press
// beside every card makes neither.
TEST_F(FindTest, PickUpAndDropSoundOncePerHold) {
  Start("Animal", 4, 1);
  h.Run(1);
  GameObject* card = Distractors().front();
  Vector2 at = Screen(card->position());
  size_t from = Clips();
  h.Press(at);
  EXPECT_EQ(CountClips(from, sfx::pickUp), 1);
  h.Move(at + Vector2{200, 0});
  h.Release(at + Vector2{200, 0});
  EXPECT_EQ(CountClips(from, sfx::drop), 1);
  from = Clips();
  h.Tap({60, 60});
  EXPECT_EQ(CountClips(from, sfx::pickUp), 0);
  EXPECT_EQ(CountClips(from, sfx::drop), 0);
}
