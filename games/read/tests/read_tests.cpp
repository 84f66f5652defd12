// The Read game: deck order, the settings readers, spoken names and their timing, the idle
// prompt, the ends of the deck, the click guards, the side masks, a whole deck by pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "ReadGame.h"
#include "headless/TestHarness.h"

namespace sprout {

namespace {

// Drives the Read game through a headless harness and checks what a child would see and hear. Each
// test sets the panel's switches, starts a game, lets simulated time pass and then reads the
// manager's state and the harness's log of played clips. A start, or a press on a side area, sets
// a reference moment, and clip times and counts are taken from there. Settings therefore come
// before the start, and sounds still due must run out before a new reference is set, or they are
// counted with the next step.
constexpr const char* kPanel = "Canvas/SetUpPanel/";

// One played clip, timed against the last mark rather than the beginning of the test, so that a
// test can compare it directly with a delay such as 1.0 or 2.0 seconds.
struct Heard {
  std::string clip;
  double at;  // seconds after the reference moment
};

// gtest builds a new fixture, and with it a new harness, for each test, so switches set in one
// test do not carry over through the fixture. The manager is looked up through its static instance
// each time instead of being kept here.
class ReadGameTest : public ::testing::Test {
 protected:
  Harness h;
  // One frame runs before the checks, so the scene has been updated once when a test begins. A
  // fatal failure here makes gtest skip the test body, which is why the tests use m() and the
  // catalogue without checking them again.
  void SetUp() override {
    RegisterGame(kReadRecord);
    h.Load("ReadGame");
    h.Frame();
    ASSERT_NE(m(), nullptr);
    ASSERT_FALSE(m()->cardData.empty()) << "the catalogue is baked into the content folder";
  }
  ReadGameManager* m() { return ReadGameManager::instance(); }
  // Gives null when the path is not on the panel. The Choose and Switch helpers use the result
  // directly, so the names passed to them must match the scene's object names exactly.
  Toggle* PanelToggle(const std::string& path) {
    GameObject* g = GameObject::FindPath(kPanel + path);
    return g ? g->GetComponent<Toggle>() : nullptr;
  }
  // Sets the toggle directly instead of clicking it, so a type can also be chosen while the panel
  // is closed during a game.
  void ChooseType(const std::string& type) { PanelToggle("TypeGroup/Type_" + type)->SetIsOn(true); }
  void ChooseHide(int seconds) { PanelToggle("HideTimeGroup/Hide_" + std::to_string(seconds))->SetIsOn(true); }
  void Switch(const std::string& name, bool on) { PanelToggle(name)->SetIsOn(on); }
  void Audio(bool zh, bool en) {
    Switch("ShowZhAudio", zh);
    Switch("ShowEnAudio", en);
  }
  std::vector<CardPtr> GetCardsByTypeOf(const std::string& t) { return m()->GetComponent<CardData>()->GetCardsByType(t); }
  // Presses start as a child would (opening the panel first during a game); the reference
  // time is the release that starts the game.
  void Start() {
    // A panel that does not block raycasts is closed, so it is opened first; over a running game
    // that also pauses it. A failed assertion here leaves only this helper, before the mark is
    // moved, and the calling test goes on.
    if (!m()->setUpPanel->GetComponent<CanvasGroup>()->blocksRaycasts) ASSERT_TRUE(h.Click("Canvas/Hud/SetUpButton"));
    ASSERT_TRUE(h.Click(std::string(kPanel) + "StartButton"));
    Mark();
  }
  // Uses the unscaled clock, which goes on while the game is paused, and remembers how many clips
  // were already played. Both values must be taken together, or the clips and their times would
  // refer to different moments.
  void Mark() {
    mark_ = Time::unscaledTime();
    from_ = h.backend.played.size();
  }
  // Walks the log from the remembered position, so the result is in playing order and earlier
  // clips are left out. It builds a new list at each call; a list fetched before more time has
  // passed does not grow.
  std::vector<Heard> HeardSinceMark() const {
    std::vector<Heard> out;
    for (size_t i = from_; i < h.backend.played.size(); ++i)
      out.push_back({h.backend.played[i].path, h.backend.played[i].at - mark_});
    return out;
  }
  // Presses a side area with a click, then marks, so a sound played before the click returns is
  // not counted. The result tells only that the click was delivered: it is true at the ends of the
  // deck and while the areas are locked too, so tests check the current card separately.
  bool Swipe(const char* area) {
    bool ok = h.Click(std::string("Canvas/Stage/") + area);
    Mark();
    return ok;
  }
  bool Right() { return Swipe("ClickImg_Right"); }
  bool Left() { return Swipe("ClickImg_Lift"); }
  // The text is compared as a std::string because comparing two char pointers would compare
  // addresses. Any name other than ClickImg_Right selects the other side.
  Button* Area(const char* name) { return m()->ClickArea(std::string(name) == "ClickImg_Right"); }
  // True if even one mask is up, so a false result proves that both are hidden, while a true
  // result does not prove that both are shown.
  bool MaskShown() { return m()->LiftMask->activeSelf() || m()->RightMask->activeSelf(); }
  CardDisplay* Display(int k) { return m()->cards[k]->GetComponent<CardDisplay>(); }
  // Builds the expected clip path from the card itself: id 3 of type Animal with "cn" gives
  // voice/Animal/cn/3.wav.
  std::string Voice(const CardPtr& c, const char* lang) {
    return "voice/" + c->type + "/" + lang + "/" + std::to_string(c->id) + ".wav";
  }
  std::vector<std::string> Names(const std::vector<CardPtr>& v) {
    std::vector<std::string> out;
    for (auto& c : v) out.push_back(c->name);
    return out;
  }
  GameObject* Finger() { return m()->Figger.Get(); }
  float FingerAlpha() { return Finger()->GetComponent<Image>()->color.a; }
  std::string BarText(const char* child) { return m()->messageUI->Find(child)->GetComponent<Text>()->text; }

  double mark_ = 0;
  size_t from_ = 0;
};

// Searching backwards from position 0 can match only at the start, so this is a prefix test. It
// lets a test count every clip of a family, such as audio/common/what_, without knowing which one
// was picked.
int CountClip(const std::vector<Heard>& heard, const std::string& prefix) {
  return (int)std::count_if(heard.begin(), heard.end(), [&](const Heard& x) { return x.clip.rfind(prefix, 0) == 0; });
}

// ---------------------------------------------------------------- the deck and the strip

TEST_F(ReadGameTest, DeckKeepsCatalogueOrderUnlessTheOrderSwitchIsOn) {
  auto catalogue = GetCardsByTypeOf("Animal");
  ChooseType("Animal");
  Switch("RanSeq", false);
  Start();
  EXPECT_EQ(Names(m()->typeCards), Names(catalogue));

  // The second start happens over the running first game, so the shuffled deck must replace the
  // old one rather than be added to it.
  Switch("RanSeq", true);
  Start();
  auto shuffled = Names(m()->typeCards);
  EXPECT_NE(shuffled, Names(catalogue));
  // Sorted copies must be equal, which shows that shuffling only reorders: no card is lost,
  // doubled or taken from another type.
  auto a = shuffled, b = Names(catalogue);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);

  // The strip holds the deck in order, half a screen apart, the first card large.
  GameObject* strip = m()->parent.Get();
  ASSERT_EQ(strip->childCount(), (int)m()->typeCards.size());
  for (int k = 0; k < strip->childCount(); ++k) {
    GameObject* c = strip->GetChild(k);
    EXPECT_EQ(c->GetComponent<CardDisplay>()->card, m()->typeCards[k]);
    // Card 0 stands at 960, card 1 at 1920, card 2 at 2880. The comparison is exact because
    // nothing has moved yet.
    EXPECT_EQ(c->anchoredPosition().x, 960.f * (k + 1));
    EXPECT_EQ(c->anchoredPosition().y, 600.f);
    EXPECT_FLOAT_EQ(c->localScale().x, k == 0 ? 1.f : 0.75f);
  }
  h.Frame();
  EXPECT_EQ(strip->GetChild(0)->Find("TextGroup/Zh")->GetComponent<Text>()->text, m()->typeCards[0]->name);
  EXPECT_EQ(strip->GetChild(0)->Find("TextGroup/En")->GetComponent<Text>()->text, m()->typeCards[0]->nameEn);
}

// A proper game is started first, so that the empty start has a filled strip and a running game to
// clear away. On a fresh scene the same checks could pass without any clearing.
TEST_F(ReadGameTest, ATypeWithoutCardsOrNoTypeLeavesTheStripEmptyAndTheGameNotStarted) {
  ChooseType("Animal");
  Start();
  ASSERT_TRUE(m()->isGameStart);
  ASSERT_GT(m()->parent->childCount(), 0);

  // No type toggle on (a layout could allow it): the empty type has no cards.
  for (Toggle* t : GameObject::FindPath(std::string(kPanel) + "TypeGroup")->GetComponentsInChildren<Toggle>())
    t->SetIsOnWithoutNotify(false);
  Start();
  EXPECT_FALSE(m()->isGameStart);
  EXPECT_EQ(m()->parent->childCount(), 0);
  EXPECT_TRUE(h.Logged("所选类别没有卡片"));
  // Three seconds cover both moments at which a first card would be spoken, one and two seconds
  // after the start.
  h.Run(3);
  EXPECT_TRUE(HeardSinceMark().empty());
  EXPECT_FALSE(m()->messageUI->activeSelf());
  // The panel stays up for another choice, with nothing paused and nothing to go on with.
  EXPECT_GT(m()->setUpPanel->GetComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_FALSE(m()->setUpPanel->Find("CloseButton")->activeSelf());
  // The start helper opened the panel over a running game, which pauses it. The refused start must
  // lift that pause, or time would stand still with no game to continue.
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(m()->panelShade->activeSelf());
}

TEST_F(ReadGameTest, HideTimeTagsMapToSecondsAndAHigherTagChangesNothing) {
  SetGameRan* ran = m()->setGameRan();
  struct Case {
    std::vector<int> tagsOn;
    int seconds;
  };
  // With several tags on, the highest known one counts: 2 and 4 together give 15. Tag 7 has no
  // time of its own, so 3 and 7 stay at 10, and 7 alone gives 0, as does no tag.
  const Case cases[] = {{{1}, 0}, {{2}, 5}, {{3}, 10}, {{4}, 15}, {{5}, 30}, {{}, 0}, {{3, 7}, 10}, {{7}, 0}, {{2, 4}, 15}};
  for (const Case& c : cases) {
    GameObject* group = GameObject::CreateUI("HideFixture", nullptr);
    for (int tag : {1, 2, 3, 4, 5, 7}) {
      GameObject* g = GameObject::CreateUI("T" + std::to_string(tag), group);
      g->AddComponent<CountControlElement>(tag);
      // The toggles are set without notifying, so the fixture brings about exactly the listed
      // combination and the reader is tested on the states alone.
      g->AddComponent<Toggle>()->SetIsOnWithoutNotify(std::count(c.tagsOn.begin(), c.tagsOn.end(), tag) > 0);
    }
    ran->hideTimeGroup = group;
    EXPECT_EQ(ran->SetHideTime(), c.seconds) << "tags on: " << c.tagsOn.size();
    DestroyImmediate(group);
  }
  // The panel's own toggles carry the same tags.
  ran->hideTimeGroup = GameObject::FindPath(std::string(kPanel) + "HideTimeGroup");
  for (int s : {0, 5, 10, 15, 30}) {
    ChooseHide(s);
    EXPECT_EQ(ran->SetHideTime(), s);
  }
}

// ---------------------------------------------------------------- spoken names

TEST_F(ReadGameTest, FirstCardIsSpokenAfterStartByTheAudioSwitches) {
  struct Case {
    bool zh, en;
    std::vector<std::pair<const char*, double>> expected;  // language, seconds after start
  };
  // English comes at two seconds only when it follows Chinese. Alone it moves up to one second, so
  // the child does not wait through a silent gap.
  const Case cases[] = {
      {true, true, {{"cn", 1.0}, {"en", 2.0}}},
      {true, false, {{"cn", 1.0}}},
      {false, true, {{"en", 1.0}}},
      {false, false, {}},
  };
  ChooseType("Animal");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("zh ") + (c.zh ? "on" : "off") + ", en " + (c.en ? "on" : "off"));
    Audio(c.zh, c.en);
    Start();
    // The run goes 1.5 seconds past the last expected name, so a repeated or late clip would show
    // up in the count.
    h.Run(3.5f);
    auto heard = HeardSinceMark();
    // The count must stop the test on a mismatch, because the loop below uses the same index for
    // both lists.
    ASSERT_EQ(heard.size(), c.expected.size());
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].clip, Voice(m()->typeCards[0], c.expected[i].first));
      EXPECT_NEAR(heard[i].at, c.expected[i].second, 0.05);
    }
  }
}

TEST_F(ReadGameTest, ASwipeSpeaksTheNewCardAfterOneAndTwoSeconds) {
  struct Case {
    bool zh, en;
    std::vector<std::pair<const char*, double>> expected;
  };
  const Case cases[] = {
      {true, true, {{"cn", 1.0}, {"en", 2.0}}},
      {true, false, {{"cn", 1.0}}},
      {false, true, {{"en", 2.0}}},  // not 1 s as at the start
      {false, false, {}},
  };
  ChooseType("Vegetable");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("zh ") + (c.zh ? "on" : "off") + ", en " + (c.en ? "on" : "off"));
    Audio(c.zh, c.en);
    Start();
    // The first card's names are due at one and two seconds. Waiting 2.5 seconds keeps them from
    // being counted after the swipe's mark.
    h.Run(2.5f);
    std::string before = BarText("Wrong");
    ASSERT_TRUE(Right());
    EXPECT_EQ(m()->current, 1);  // at the click
    // The bar changes later than the current index. At 0.9 seconds it still shows the old name and
    // at 1.1 the new one, so the change falls at the moment of the Chinese name, even when that
    // sound is off.
    h.Run(0.9f);
    EXPECT_EQ(BarText("Wrong"), before);
    h.Run(0.2f);
    EXPECT_EQ(BarText("Wrong"), m()->typeCards[1]->name);
    h.Run(1.5f);
    auto heard = HeardSinceMark();
    ASSERT_EQ(heard.size(), c.expected.size());
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].clip, Voice(m()->typeCards[1], c.expected[i].first));
      EXPECT_NEAR(heard[i].at, c.expected[i].second, 0.05);
    }
  }
}

TEST_F(ReadGameTest, WordCardsUseOneClipForBothLanguagesAndFruitSpeaksEnglishToo) {
  ChooseType("Word");
  Start();
  h.Run(2.5f);
  auto heard = HeardSinceMark();
  ASSERT_EQ(heard.size(), 2u);
  // Only the two paths are compared with each other, because word cards do not follow the separate
  // cn and en clips that Voice builds.
  EXPECT_EQ(heard[0].clip, heard[1].clip);

  ChooseType("Fruit");
  Start();
  h.Run(2.5f);
  heard = HeardSinceMark();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].clip, Voice(m()->typeCards[0], "cn"));
  EXPECT_EQ(heard[1].clip, Voice(m()->typeCards[0], "en"));
  EXPECT_TRUE(m()->cards[0]->Find("En")->activeSelf());  // its English can be heard again
}

// ---------------------------------------------------------------- idle prompt

TEST_F(ReadGameTest, IdleFingerRisesAndTheQuestionFollowsButNeverAHurryUp) {
  ChooseType("Animal");
  // With both spoken names off, any clip that is heard must come from the idle prompt.
  Audio(false, false);
  Start();
  h.Run(7.9f);
  EXPECT_LT(Finger()->anchoredPosition().y, 0.f);
  h.Run(1.2f);  // rose at 8 s, over 1 s
  // The finger rests below the screen's lower edge, at a negative height, and rises to 12 percent
  // of 1080, which is 129.6.
  EXPECT_NEAR(Finger()->anchoredPosition().y, 1080 * 0.12f, 1.f);
  EXPECT_NEAR(FingerAlpha(), 1.f, 0.01f);
  h.Run(3.9f);  // 13 s
  auto heard = HeardSinceMark();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(CountClip(heard, "audio/common/what_"), 1);
  EXPECT_NEAR(heard[0].at, 9.0, 0.05);
  // Still idle: the question repeats every eight seconds; browsing has no task to hurry.
  h.Run(12.2f);
  // The run has reached 25.2 seconds, and questions at 9, 17 and 25 seconds make three. A shorter
  // last wait would miss the third.
  EXPECT_EQ(CountClip(HeardSinceMark(), "audio/common/what_"), 3);
  EXPECT_EQ(CountClip(HeardSinceMark(), "audio/common/quick_"), 0);
}

TEST_F(ReadGameTest, ATapDuringTheWaitSendsTheFingerDown) {
  ChooseType("Animal");
  Audio(false, false);
  Start();
  h.Run(8.3f);  // the finger is rising, the question comes at 9 s
  h.Tap({960, 1040});  // a tap on nothing in particular
  h.Run(0.1f);
  // This reaches about 9.6 seconds from the start, past the question due at 9. The tap lowers the
  // finger but does not take back a question that is already on its way.
  h.Run(1.2f);
  EXPECT_LT(Finger()->anchoredPosition().y, 0.f);
  EXPECT_NEAR(FingerAlpha(), 0.f, 0.01f);
  auto heard = HeardSinceMark();
  EXPECT_EQ(CountClip(heard, "audio/common/what_"), 1);  // already scheduled
  h.Run(5);
  EXPECT_EQ(CountClip(HeardSinceMark(), "audio/common/quick_"), 0);
}

TEST_F(ReadGameTest, TapsResetTheIdleCounterAndTheSwitchTurnsThePromptOff) {
  ChooseType("Animal");
  Audio(false, false);
  Start();
  h.Run(6);
  h.Tap({960, 1040});
  h.Run(6);  // 12 s from start, 6 s after the tap
  EXPECT_LT(Finger()->anchoredPosition().y, 0.f);
  // Now ten seconds have passed since the tap: the finger started up at eight and needed one
  // second. Had the tap not reset the counter, it would have been up at the check before.
  h.Run(4);
  EXPECT_GT(Finger()->anchoredPosition().y, 0.f);

  // The switch off: the finger never rises and nothing is said.
  ASSERT_TRUE(h.Click("Canvas/BtnTipsAudio"));
  EXPECT_FALSE(m()->isShowTipsAudio);
  EXPECT_NEAR(m()->btnTipsAudio->Find("Background")->GetComponent<Image>()->color.a, 1.f, 1e-6);
  // Gives the raised finger time to go down before the silent stretch is measured. The 30 seconds
  // that follow are longer than three idle waits of eight seconds.
  h.Run(1.5f);
  Mark();
  h.Run(30);
  EXPECT_LT(Finger()->anchoredPosition().y, 0.f);
  EXPECT_EQ(CountClip(HeardSinceMark(), "audio/common/what_"), 0);
  ASSERT_TRUE(h.Click("Canvas/BtnTipsAudio"));
  EXPECT_TRUE(m()->isShowTipsAudio);
  EXPECT_NEAR(m()->btnTipsAudio->Find("Background")->GetComponent<Image>()->color.a, 0.f, 1e-6);
}

// ---------------------------------------------------------------- ends of the deck, guards

TEST_F(ReadGameTest, NothingHappensBeyondTheFirstAndLastCard) {
  ChooseType("Num");
  Audio(true, true);
  Start();
  h.Run(2.5f);
  // The press is delivered but has no card to go to, so it must not start the usual two-second
  // lock, the masks or a spoken name.
  ASSERT_TRUE(Left());
  h.Run(2.5f);
  EXPECT_EQ(m()->current, 0);
  EXPECT_TRUE(HeardSinceMark().empty());
  EXPECT_FALSE(MaskShown());
  EXPECT_TRUE(Area("ClickImg_Right")->interactable);
  EXPECT_TRUE(Area("ClickImg_Lift")->interactable);
  // Exact, because the card must not have moved at all; after real moves the position is checked
  // with half a pixel of tolerance.
  EXPECT_EQ(m()->cards[0]->anchoredPosition().x, 960.f);

  const int n = (int)m()->cards.size();
  for (int i = 1; i < n; ++i) {
    ASSERT_TRUE(Right());
    // Each step waits slightly over the two seconds for which the side areas are locked. With a
    // shorter wait the next press would be ignored and the loop would end before the last card.
    h.Run(2.1f);
  }
  ASSERT_EQ(m()->current, n - 1);
  EXPECT_NEAR(m()->cards[n - 1]->anchoredPosition().x, 960.f, 0.5f);
  ASSERT_TRUE(Right());
  h.Run(2.5f);
  EXPECT_EQ(m()->current, n - 1);
  EXPECT_TRUE(HeardSinceMark().empty());
  EXPECT_FALSE(MaskShown());
  EXPECT_TRUE(Area("ClickImg_Lift")->interactable);
  EXPECT_NEAR(m()->cards[n - 1]->anchoredPosition().x, 960.f, 0.5f);
}

TEST_F(ReadGameTest, ADeckOfOneCardNeverMoves) {
  // The catalogue is replaced before the start because the deck is built at the start. The only
  // card is then both first and last, so presses on either side meet an end.
  m()->cardData = {std::make_shared<const Card>(3, "老虎", "tiger", "Animal")};
  ChooseType("Animal");
  Start();
  ASSERT_EQ(m()->cards.size(), 1u);
  h.Run(2.5f);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(i == 0 ? Right() : Left());
    h.Run(2.5f);
    EXPECT_EQ(m()->current, 0);
    EXPECT_TRUE(HeardSinceMark().empty());
    EXPECT_FALSE(MaskShown());
  }
}

TEST_F(ReadGameTest, ClicksDuringTheTwoSecondsAfterASwipeDoNothing) {
  ChooseType("Animal");
  Start();
  h.Run(2.5f);
  ASSERT_TRUE(Right());
  EXPECT_FALSE(Area("ClickImg_Right")->interactable);
  EXPECT_FALSE(Area("ClickImg_Lift")->interactable);
  h.Run(1.2f);
  // These two presses land 1.2 seconds after the first, inside the lock. They are neither carried
  // out now nor saved up: the index stays at 1, and after the lock one press leads to 2, not
  // further.
  ASSERT_TRUE(Right());
  ASSERT_TRUE(Left());
  EXPECT_EQ(m()->current, 1);
  h.Run(0.8f);  // past 2 s from the first click
  EXPECT_TRUE(Area("ClickImg_Right")->interactable);
  EXPECT_NEAR(m()->cards[1]->anchoredPosition().x, 960.f, 0.5f);
  ASSERT_TRUE(Right());
  EXPECT_EQ(m()->current, 2);
  // With card 2 in front, card 0 belongs at -960, card 1 at 0, card 2 at 960 and card 3 at 1920. A
  // press accepted in the middle of a move would leave the strip off these places.
  h.Run(2.1f);
  // Cards stay on the half-screen grid.
  for (int k = 0; k < (int)m()->cards.size(); ++k)
    EXPECT_NEAR(m()->cards[k]->anchoredPosition().x, 960.f * (k - 1), 0.5f);
  EXPECT_NEAR(m()->cards[2]->localScale().x, 1.f, 1e-4);
  EXPECT_NEAR(m()->cards[1]->localScale().x, 0.75f, 1e-4);
}

TEST_F(ReadGameTest, ACardSpeaksOncePerSecondAndAnyCardSpeaksTheCurrentOne) {
  ChooseType("Animal");
  Start();
  h.Run(2.5f);
  // The centre card by pointer: twice within a second, once more after it.
  Vector2 card = Harness::ScreenOf(m()->cards[0].Get());
  Mark();
  h.Tap(card);
  // The second tap comes half a second after the first and is swallowed. After another 0.6
  // seconds, 1.1 in all, the card answers again.
  h.Run(0.5f);
  h.Tap(card);
  auto heard = HeardSinceMark();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip, Voice(m()->typeCards[0], "cn"));
  h.Run(0.6f);
  h.Tap(card);
  EXPECT_EQ(HeardSinceMark().size(), 2u);

  // The English button, with its own guard.
  h.Run(1.1f);
  Mark();
  ASSERT_TRUE(h.Click("Canvas/Stage/CardGroup/Card(Clone)/En"));
  ASSERT_TRUE(h.Click("Canvas/Stage/CardGroup/Card(Clone)/En"));
  heard = HeardSinceMark();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip, Voice(m()->typeCards[0], "en"));

  // Another card's button speaks the current card and guards the current card's button.
  h.Run(1.1f);
  Mark();
  // Card 3 stands at 3840, far off the screen where no pointer reaches it, so its click event is
  // raised directly. The clip and the guard must both belong to card 0, since a card's button acts
  // on the current card.
  m()->cards[3]->GetComponent<Button>()->onClick.Invoke();
  heard = HeardSinceMark();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip, Voice(m()->typeCards[0], "cn"));
  EXPECT_FALSE(m()->cards[0]->GetComponent<Button>()->interactable);
  EXPECT_TRUE(m()->cards[3]->GetComponent<Button>()->interactable);

  // With the Chinese sound off a tap says nothing and guards nothing.
  h.Run(1.1f);
  // Changed on the manager during the game, without a new start, so the tap must look at the
  // switch when it happens. No sound means no rest either, and the button stays usable.
  m()->isShowZhAudio = false;
  Mark();
  h.Tap(card);
  EXPECT_TRUE(HeardSinceMark().empty());
  EXPECT_TRUE(m()->cards[0]->GetComponent<Button>()->interactable);
}

TEST_F(ReadGameTest, ATappedCardRestsOneSecondEvenWhenTheStripMovesAtOnce) {
  ChooseType("Animal");
  Start();
  h.Run(2.5f);
  h.Tap(Harness::ScreenOf(m()->cards[0].Get()));
  Button* tapped = m()->cards[0]->GetComponent<Button>();
  ASSERT_FALSE(tapped->interactable);
  // Swiping straight after the tap must neither cut the rest short nor stretch it to the swipe's
  // own two seconds: the old card is still resting at 0.8 seconds and free at 1.1, while the new
  // card never rested.
  ASSERT_TRUE(Right());
  h.Run(0.8f);
  EXPECT_FALSE(tapped->interactable);
  h.Run(0.3f);
  EXPECT_TRUE(tapped->interactable);
  EXPECT_TRUE(m()->cards[1]->GetComponent<Button>()->interactable);
}

// ---------------------------------------------------------------- side masks

TEST_F(ReadGameTest, SideMasksShowFromPointThreeSecondsForTheHideTime) {
  ChooseType("Animal");
  ChooseHide(5);
  Start();
  h.Run(2.5f);
  ASSERT_TRUE(Right());
  // The masks come up 0.3 seconds after the press and stay for the hide time, here from 0.3 to 5.3
  // seconds. The checks at 0.25, 0.35, 5.2 and 5.4 enclose both edges closely.
  h.Run(0.25f);
  EXPECT_FALSE(MaskShown());
  h.Run(0.1f);
  EXPECT_TRUE(m()->LiftMask->activeSelf());
  EXPECT_TRUE(m()->RightMask->activeSelf());
  h.Run(4.85f);  // 5.2 s
  EXPECT_TRUE(MaskShown());
  h.Run(0.2f);  // 5.4 s
  EXPECT_FALSE(MaskShown());

  // With no hide time the masks never stay to a frame's end.
  ChooseHide(0);
  Start();
  h.Run(2.5f);
  ASSERT_TRUE(Right());
  for (int i = 0; i < 60; ++i) {
    h.Frame();
    ASSERT_FALSE(MaskShown()) << "frame " << i;
  }
}

TEST_F(ReadGameTest, TheFirstOfOverlappingMaskTimersHidesTheMasks) {
  ChooseType("Animal");
  ChooseHide(30);
  Start();
  h.Run(2.5f);
  ASSERT_TRUE(Right());
  // The second press moves the mark, so the time of the first one is kept here; the following
  // checks are measured from it.
  double first = mark_;
  h.Run(2.05f);
  ASSERT_TRUE(Right());
  EXPECT_EQ(m()->current, 2);
  auto since = [&] { return Time::unscaledTime() - first; };
  while (since() < 30.2) h.Frame();
  // The first press hides the masks at 30 + 0.3 = 30.3 seconds, although the second press, about
  // two seconds later, would by itself keep them until about 32.4. Watching up to 32.6 shows that
  // the second timer does not bring them back.
  EXPECT_TRUE(MaskShown());
  while (since() < 30.4) h.Frame();
  EXPECT_FALSE(MaskShown());
  while (since() < 32.6) {
    h.Frame();
    ASSERT_FALSE(MaskShown());
  }
}

// ---------------------------------------------------------------- panel, styles, pause

TEST_F(ReadGameTest, PanelSwitchesShapeTheCardsAndTheBar) {
  struct Case {
    const char* type;
    const char* label;
  };
  const Case cases[] = {{"Num", "数字"},     {"Animal", "动物"}, {"Word", "字母"},     {"Vegetable", "蔬菜"},
                        {"Transport", "交通"}, {"Clothes", "衣服"}, {"Article", "物品"}, {"Appliances", "电器"},
                        {"Fruit", "水果"},   {"People", "人物"}};
  for (const Case& c : cases) {
    ChooseType(c.type);
    Start();
    EXPECT_EQ(BarText("Level"), c.label);
    // At a start the bar names the first card at once, without the one-second delay it has after a
    // swipe.
    EXPECT_EQ(BarText("Wrong"), m()->typeCards[0]->name);
    EXPECT_EQ(m()->cards.size(), GetCardsByTypeOf(c.type).size());
  }
  EXPECT_EQ(ReadGameManager::TypeLabel("Nothing"), "");

  for (auto [zh, en] : {std::pair{true, false}, {false, true}, {false, false}, {true, true}}) {
    Switch("ShowZh", zh);
    Switch("ShowEn", en);
    Start();
    h.Frame();
    GameObject* card = m()->cards[0].Get();
    EXPECT_EQ(card->Find("TextGroup/Zh")->activeSelf(), zh);
    EXPECT_EQ(card->Find("TextGroup/En")->activeSelf(), en);
  }

  // The language switches' labels: white on blue while on, blue while off.
  auto* fun = m()->GetComponent<SetBtnFun>();
  Switch("ShowEnAudio", false);
  EXPECT_EQ(GameObject::FindPath(std::string(kPanel) + "ShowEnAudio/Label")->GetComponent<Text>()->color, fun->textColor);
  Switch("ShowEnAudio", true);
  EXPECT_EQ(GameObject::FindPath(std::string(kPanel) + "ShowEnAudio/Label")->GetComponent<Text>()->color,
            fun->textActiveColor);
}

TEST_F(ReadGameTest, PictureStylesSwitchEveryCardAndTheResetSwitchBringsBackTheFirst) {
  ChooseType("Animal");
  Switch("CardFix", true);
  Start();
  h.Run(2.5f);
  GameObject* styles = m()->toggleImgBtn.Get();
  // Style names count from one and picture indexes from zero, so Style_3 must show picture 2 and
  // Style_2 picture 1.
  ASSERT_TRUE(h.Click("Canvas/ToggleImgBtn/Style_3"));
  for (int k = 0; k < (int)m()->cards.size(); ++k)
    EXPECT_EQ(Display(k)->cardImg->sprite, Display(k)->cardImgs[2]) << k;
  ASSERT_TRUE(Right());
  // The style buttons are hidden as soon as the swipe begins and are back by 1.1 seconds, already
  // reset. The toggles and the pictures are both checked, since they could disagree.
  EXPECT_FALSE(styles->activeSelf());
  h.Run(1.1f);
  EXPECT_TRUE(styles->activeSelf());
  EXPECT_TRUE(styles->GetChild(0)->GetComponent<Toggle>()->isOn());
  EXPECT_FALSE(styles->GetChild(2)->GetComponent<Toggle>()->isOn());
  for (int k = 0; k < (int)m()->cards.size(); ++k) EXPECT_EQ(Display(k)->cardImg->sprite, Display(k)->cardImgs[0]);

  // Without the reset switch the chosen style stays, also for the cards of a new start.
  Switch("CardFix", false);
  Start();
  h.Run(2.5f);
  ASSERT_TRUE(h.Click("Canvas/ToggleImgBtn/Style_2"));
  ASSERT_TRUE(Right());
  h.Run(2.1f);
  EXPECT_TRUE(styles->GetChild(1)->GetComponent<Toggle>()->isOn());
  EXPECT_EQ(Display(1)->cardImg->sprite, Display(1)->cardImgs[1]);
  Start();
  h.Frame(2);
  EXPECT_EQ(Display(0)->cardImg->sprite, Display(0)->cardImgs[1]);

  // Number glyphs are tinted black; letters only in their glyph style.
  ChooseType("Num");
  Start();
  h.Frame(2);
  EXPECT_EQ(Display(0)->cardImg->color, Color(0, 0, 0, 1));
  ChooseType("Word");
  Start();
  h.Frame(2);
  EXPECT_EQ(Display(0)->ImgColor(0), Color(0, 0, 0, 1));
  // White is the neutral tint that leaves a picture's own colours unchanged.
  EXPECT_EQ(Display(0)->ImgColor(2), Color::white());
}

TEST_F(ReadGameTest, PauseFreezesTheGameAndStartingWhilePausedGoesOn) {
  ChooseType("Animal");
  Audio(true, false);
  Start();
  h.Run(0.5f);
  ASSERT_TRUE(h.Click("Canvas/Hud/PauseButton"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_FALSE(m()->isGameStart);
  EXPECT_FALSE(m()->btnTipsAudio->activeSelf());
  float frozen = m()->gameTime;
  // Twenty seconds would be enough for the first name and for two idle prompts. Their absence
  // shows that these waits follow game time, although the harness clock runs on.
  h.Run(20);
  EXPECT_EQ(m()->gameTime, frozen);
  EXPECT_TRUE(HeardSinceMark().empty());  // the first name waits too
  EXPECT_LT(Finger()->anchoredPosition().y, 0.f);
  ASSERT_TRUE(h.Click("Canvas/PauseUI/Box/ContinueButton"));
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(m()->btnTipsAudio->activeSelf());
  // Half a second was played before the pause, so 0.6 more reaches 1.1 seconds of game time and
  // the name due at 1.0 is heard once.
  h.Run(0.6f);
  EXPECT_EQ(CountClip(HeardSinceMark(), "voice/"), 1);

  // The settings button pauses; "继续" on the panel goes on with the same game.
  ASSERT_TRUE(h.Click("Canvas/Hud/SetUpButton"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_TRUE(m()->panelShade->activeSelf());
  ASSERT_TRUE(h.Click(std::string(kPanel) + "CloseButton"));
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(m()->isGameStart);
  EXPECT_FALSE(m()->setUpPanel->GetComponent<CanvasGroup>()->blocksRaycasts);
  EXPECT_FALSE(m()->panelShade->activeSelf());
  // Continuing keeps the time already played. Starting from the panel, checked further down, sets
  // it back to zero.
  EXPECT_GT(m()->gameTime, 0.5f);

  // Start from the panel over a paused game goes on at once.
  ASSERT_TRUE(h.Click("Canvas/Hud/SetUpButton"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  // The panel is already open, so the helper presses only the start button, and that press must
  // both end the pause and begin a new game.
  Start();
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(m()->isGameStart);
  EXPECT_EQ(m()->gameTime, 0.f);
  h.Run(1.1f);
  EXPECT_EQ(CountClip(HeardSinceMark(), "voice/"), 1);
}

TEST_F(ReadGameTest, StartingAgainDuringASwipeLeavesNothingOfTheOldGame) {
  ChooseType("Animal");
  ChooseHide(5);
  Start();
  h.Run(2.5f);
  ASSERT_TRUE(Right());
  // Half a second into the swipe the side areas are locked, the masks are up and both names of the
  // new card are still due, so the restart has all of these to cancel.
  h.Run(0.5f);
  ASSERT_TRUE(h.Click("Canvas/Hud/SetUpButton"));
  ChooseType("Transport");
  Start();
  EXPECT_TRUE(Area("ClickImg_Right")->interactable);
  EXPECT_FALSE(MaskShown());
  // Long enough for the old swipe's names to be heard if they had survived, so exactly two clips
  // means that they were dropped.
  h.Run(3);
  auto heard = HeardSinceMark();
  ASSERT_EQ(heard.size(), 2u);  // the new first card, once in each language
  EXPECT_EQ(heard[0].clip, Voice(m()->typeCards[0], "cn"));
  EXPECT_EQ(heard[1].clip, Voice(m()->typeCards[0], "en"));
}

// ---------------------------------------------------------------- a whole deck

TEST_F(ReadGameTest, AChildBrowsesAWholeDeckByMouseAndTouch) {
  ASSERT_TRUE(h.Click(std::string(kPanel) + "TypeGroup/Type_Transport"));
  // A click flips the switch instead of setting it, so the deck is shuffled here only because the
  // switch starts off.
  ASSERT_TRUE(h.Click(std::string(kPanel) + "RanSeq"));
  Start();
  double startMark = mark_;
  size_t startFrom = from_;
  h.Run(2.5f);
  const int n = (int)m()->cards.size();
  ASSERT_EQ(n, (int)GetCardsByTypeOf("Transport").size());
  Vector2 right = Harness::ScreenOf(GameObject::FindPath("Canvas/Stage/ClickImg_Right"));
  for (int i = 1; i < n; ++i) {
    // Odd steps use a tap and even steps a touch, so the two kinds of input alternate within one
    // deck and must be treated alike.
    if (i % 2) {
      h.Tap(right);
    } else {
      h.TouchBegin(right);
      h.TouchEnd(right);
    }
    // Outlasts both the two-second lock and the English name due at two seconds, so each card is
    // fully spoken before the next step.
    h.Run(2.2f);
    EXPECT_EQ(m()->current, i);
    EXPECT_EQ(BarText("Wrong"), m()->typeCards[i]->name);
  }
  // Past the end nothing more is said.
  h.Tap(right);
  h.Run(2.5f);
  mark_ = startMark;
  from_ = startFrom;
  // Each card is expected exactly once in each language, Chinese first, in deck order. The
  // comparison covers the whole game, so a skipped, repeated or swapped name anywhere fails, and
  // so does a name after the last card.
  std::vector<std::string> expected;
  for (auto& c : m()->typeCards) {
    expected.push_back(Voice(c, "cn"));
    expected.push_back(Voice(c, "en"));
  }
  std::vector<std::string> voices;
  for (auto& x : HeardSinceMark())
    if (x.clip.rfind("voice/", 0) == 0) voices.push_back(x.clip);
  EXPECT_EQ(voices, expected);
  auto catalogue = GetCardsByTypeOf("Transport");
  // The shared pointers themselves are compared, so the deck must hold the catalogue's own card
  // objects, not merely cards with equal names.
  EXPECT_TRUE(std::is_permutation(m()->typeCards.begin(), m()->typeCards.end(), catalogue.begin(), catalogue.end()));
  EXPECT_NE(m()->typeCards, catalogue);  // the order switch was on
}

}  // namespace
}  // namespace sprout
