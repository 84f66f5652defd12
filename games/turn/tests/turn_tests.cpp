// The Turn game through its scene: flow and timings, cells, peeks, hide-empty, overlays, drag bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "TurnScene.h"

namespace sprout {

namespace {

constexpr float kStay = 3;             // memorise time of the scene
constexpr float kCountDown = 3 * 2.2f;  // three numbers
constexpr float kCover = 0.2f;          // per cell
// Checks around a phase change are placed this far to either side of it, so that a frame more or
// less does not decide the result.
constexpr float kEps = 0.05f;

// The object at a path when it is shown, else null.
GameObject* Shown(const std::string& path) {
  // FindPath may return an object that is itself switched off or sits under a parent that is, so
  // finding it does not prove that a player sees it.
  GameObject* g = GameObject::FindPath(path);
  return g && g->activeInHierarchy() ? g : nullptr;
}

// Tests fill this by position, as in Start({3, 2, 1, true}), so the order of the fields matters:
// grid, count, level, fix, type. Fields left out keep the defaults below.
struct Settings {
  int grid = 3;
  int count = 3;
  int level = 1;
  bool fix = false;
  std::string type = "Animal";
};

class TurnTest : public TurnScene {
 protected:
  void SetUp() override {
    TurnScene::SetUp();
    h.Frame();
    m = TurnGameManager::instance();
    ASSERT_NE(m, nullptr);
  }

  static Toggle* ToggleAt(const std::string& path) {
    GameObject* g = GameObject::FindPath(path);
    return g ? g->GetComponent<Toggle>() : nullptr;
  }
  // Chooses the settings as a parent would, on the open panel.
  void Choose(const Settings& s) {
    const std::string base = "Canvas/Panel/Content/";
    ASSERT_NE(ToggleAt(base + "TypeGroup/Type_" + s.type), nullptr) << s.type;
    ToggleAt(base + "TypeGroup/Type_" + s.type)->SetIsOn(true);
    ASSERT_NE(ToggleAt(base + "GridGroup/Grid_" + std::to_string(s.grid)), nullptr);
    ToggleAt(base + "GridGroup/Grid_" + std::to_string(s.grid))->SetIsOn(true);
    ToggleAt(base + "CountGroup/Count_" + std::to_string(s.count))->SetIsOn(true);
    ToggleAt(base + "LevelGroup/Level_" + std::to_string(s.level))->SetIsOn(true);
    ToggleAt(base + "FixSeq")->SetIsOn(s.fix);
  }
  // The settings panel during a game: through the pause panel's settings button.
  bool OpenSettings() { return h.Click("Canvas/PauseButton") && h.Click("Canvas/PausePanel/Content/SettingsButton"); }
  // Opens the panel when it is closed, chooses, presses start.
  void Start(const Settings& s = {}) {
    if (!m->IsMenuOpen()) ASSERT_TRUE(OpenSettings());
    Choose(s);
    ASSERT_TRUE(h.Click("Canvas/Panel/Content/StartButton"));
  }
  float CoverTime() const { return kStay + kCountDown + m->gridCount * kCover; }
  // From the start press to the first frame with every cover in place.
  void RunToPlay() {
    h.Run(CoverTime() + 0.1f);
    ASSERT_TRUE(m->isGameStart);
  }
  GameObject* Cell(int i) const { return m->downParent->GetChild(i); }
  GameObject* Cover(int i) const { return m->upperParent->GetChild(i); }
  Vector2 CellScreen(int i) const {
    Vector3 s = Camera::main()->WorldToScreenPoint(Cell(i)->position());
    return {s.x, s.y};
  }
  std::vector<int> EmptyCells() const {
    std::vector<int> out;
    for (int i = 0; i < m->gridCount; ++i)
      if (std::find(m->haveCardCount.begin(), m->haveCardCount.end(), i) == m->haveCardCount.end()) out.push_back(i);
    return out;
  }
  int ClipsMatching(size_t from, const std::string& part) const {
    int n = 0;
    for (auto& c : h.Clips(from)) n += c.find(part) != std::string::npos;
    return n;
  }
  float CoverAlpha(int i) const { return Cover(i)->GetComponent<SpriteRenderer>()->color.a; }
  // Where a world sprite may draw, in screen pixels: its box at its present scale.
  static Rect ScreenBox(GameObject* g, Vector2 size) {
    Vector3 c = Camera::main()->WorldToScreenPoint(g->position());
    Vector3 s = g->lossyScale();
    float w = size.x * std::fabs(s.x) * 100, hgt = size.y * std::fabs(s.y) * 100;
    return {c.x - w / 2, c.y - hgt / 2, w, hgt};
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  }
};

// ---------------------------------------------------------------- building the grid

TEST_F(TurnTest, GridSizesAndCountsFitTheBoard) {
  // Grid 1 stands for a row of three cells and any other grid here for a square, so 4 gives 16.
  // The hidden cards are the smaller of the count and cells - 1: ten cards on nine cells become
  // eight.
  struct Case {
    int grid, count, cells, hidden;
  } cases[] = {
      {1, 3, 3, 2},     // a row of three; three cards would leave no empty cell
      {1, 1, 3, 1},
      {3, 10, 9, 8},    // cut to cells - 1
      {4, 3, 16, 3},
      {5, 8, 25, 8},
      {6, 10, 36, 10},
      {8, 10, 64, 10},
  };
  Rect tips = GameObject::FindPath("Canvas/TipsUI")->ScreenRect();
  Rect bar = GameObject::FindPath("Canvas/MessageUI")->ScreenRect();
  for (const Case& c : cases) {
    SCOPED_TRACE("grid " + std::to_string(c.grid) + " count " + std::to_string(c.count));
    // From the second case on, this interrupts a game that is still memorising, so the child count
    // below also proves that the former cells are gone.
    Start({c.grid, c.count});
    h.Frame();
    EXPECT_EQ(m->gridCount, c.cells);
    EXPECT_EQ(m->count, c.hidden);
    ASSERT_EQ(m->downParent->childCount(), c.cells);
    std::set<int> distinct(m->haveCardCount.begin(), m->haveCardCount.end());
    // A cell drawn twice would shrink the set, so its size shows that the cards lie in different
    // cells.
    EXPECT_EQ((int)distinct.size(), c.hidden);
    int holding = 0;
    for (int i = 0; i < c.cells; ++i) {
      TurnDown* d = Cell(i)->GetComponent<TurnDown>();
      EXPECT_EQ(d->index, i);
      holding += d->isHave;
      // Checked for every cell, so a card flag must agree with the list in both directions: no
      // listed cell without a card and no card outside the list.
      EXPECT_EQ(d->isHave, distinct.count(i) == 1);
    }
    EXPECT_EQ(holding, c.hidden);
    // Every cell lies on the screen, left of the target panel and below the bar, apart from its neighbours.
    float edge = Cell(0)->GetComponent<BoxCollider2D>()->size.x * Cell(0)->lossyScale().x * 100;
    for (int i = 0; i < c.cells; ++i) {
      Vector2 p = CellScreen(i);
      EXPECT_GT(p.x - edge / 2, 0);
      EXPECT_LT(p.x + edge / 2, tips.x);
      EXPECT_GT(p.y - edge / 2, 0);
      EXPECT_LT(p.y + edge / 2, bar.y);
      // Centres at least one edge apart. At a row's end the previous cell is on the row above at
      // the far side, which passes easily.
      if (i > 0) EXPECT_GE(Vector2::Distance(p, CellScreen(i - 1)), edge);
    }
    // Reading order: the first cell is top-left.
    EXPECT_LE(CellScreen(0).x, CellScreen(c.cells - 1).x);
    // Not a strict comparison, because in the row of three the first and last cells have the same
    // height.
    EXPECT_GE(CellScreen(0).y, CellScreen(c.cells - 1).y);
  }
}

TEST_F(TurnTest, TargetPanelShowsTheCard) {
  Start({3, 4});
  h.Frame();
  // currentCardData picks the card of this game out of cardData; the panel and the cells must all
  // show that one card.
  const Card& target = *m->cardData[m->currentCardData];
  EXPECT_EQ(target.type, "Animal");
  EXPECT_EQ(m->cardTipsName->text, target.name);
  EXPECT_EQ(m->cardTipsCount->text, "4");
  EXPECT_EQ(m->cardTipsFindCount->text, "0");
  Image* img = m->cardTipsImg->GetComponent<Image>();
  EXPECT_FALSE(img->sprite.empty());
  EXPECT_EQ(img->sprite, m->currentCardImg);
  // Holding cells show the card; empty ones keep the blank face.
  for (int i = 0; i < m->gridCount; ++i) {
    SpriteRenderer* face = Cell(i)->Find("cardImg")->GetComponent<SpriteRenderer>();
    bool have = Cell(i)->GetComponent<TurnDown>()->isHave;
    // Comparing with have tests both cases in one line: a holding cell must have the card's sprite
    // and an empty one must not.
    EXPECT_EQ(face->sprite == m->currentCardImg, have) << i;
    EXPECT_EQ(face->color.a > 0, have) << i;
  }
}

TEST_F(TurnTest, StartRefusesAPanelThatMakesNoGame) {
  Start({3, 3});
  RunToPlay();
  struct Case {
    const char* group;
    const char* log;
  } cases[] = {{"TypeGroup", "开始失败: 请选择一种卡片类型"},
               {"GridGroup", "开始失败: 请选择格子数"},
               {"CountGroup", "开始失败: 请选择要找的数量"},
               {"LevelGroup", "开始失败: 请选择难度"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    ASSERT_TRUE(OpenSettings());
    GameObject* group = GameObject::FindPath(std::string("Canvas/Panel/Content/") + c.group);
    std::vector<std::pair<Toggle*, bool>> saved;
    for (Toggle* t : group->GetComponentsInChildren<Toggle>()) {
      saved.push_back({t, t->isOn()});
      t->SetIsOnWithoutNotify(false);
    }
    const LogMark mark = h.Mark();
    ASSERT_TRUE(h.Click("Canvas/Panel/Content/StartButton"));
    EXPECT_TRUE(h.LoggedSince(mark, c.log));
    // The game under way is untouched and the panel stays open.
    EXPECT_EQ(m->downParent->childCount(), 9);
    EXPECT_EQ(m->upperParent->childCount(), 9);
    EXPECT_TRUE(m->IsMenuOpen());
    for (auto& [t, on] : saved) t->SetIsOnWithoutNotify(on);
    ASSERT_TRUE(h.Click("Canvas/Panel/Content/ContinueButton"));
    EXPECT_TRUE(m->isGameStart);
  }
}

TEST_F(TurnTest, TypeWithoutCardsIsRefused) {
  ASSERT_TRUE(h.Click("Canvas/Panel/Content/StartButton"));
  h.Frame();
  ASSERT_EQ(m->downParent->childCount(), 9);
  ASSERT_TRUE(OpenSettings());
  m->GetComponent<CardData>()->cardData.clear();  // a catalogue with no card of the chosen type
  ASSERT_TRUE(h.Click("Canvas/Panel/Content/StartButton"));
  EXPECT_TRUE(h.Logged("开始失败: 没有这种类型的卡片: Animal"));
  EXPECT_EQ(m->downParent->childCount(), 9);
}

// ---------------------------------------------------------------- phases

TEST_F(TurnTest, PhasesFollowTheirTimes) {
  Start({3, 3});
  h.Frame();
  EXPECT_FALSE(m->isGameStart);
  EXPECT_EQ(m->upperParent->childCount(), 0);
  EXPECT_FALSE(m->TipsBtn->activeSelf());
  // Stops just short of 3 s. The two steps taken off stand for the frames already spent on the
  // start press and on h.Frame().
  h.Run(kStay - kEps - 2 * h.step);
  EXPECT_EQ(GameObject::FindWithTag("CountDown"), nullptr);  // still memorising
  // Now at about 3.05 s, just past the end of memorising.
  h.Run(2 * kEps);
  GameObject* cd = GameObject::FindWithTag("CountDown");
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->Find("Numbers")->childCount(), 3);
  // Now at about 9.55 s, while the count-down ends at 3 + 6.6 = 9.6 s.
  h.Run(kCountDown - 2 * kEps);
  EXPECT_EQ(m->upperParent->childCount(), 0);  // the last number is still fading
  EXPECT_EQ(m->gameTime, 0);
  // Now at about 9.7 s, 0.1 s into the covering: the first cover is growing.
  h.Run(3 * kEps);
  EXPECT_EQ(GameObject::FindWithTag("CountDown"), nullptr);
  EXPECT_EQ(m->upperParent->childCount(), 9);
  EXPECT_FALSE(m->isGameStart);
  // Covers pop in one after another.
  EXPECT_GT(Cover(0)->localScale().x, 0);
  // All nine covers exist from the start of this phase, and those whose turn has not come have
  // scale zero. The child count alone therefore does not tell when covering is done.
  EXPECT_EQ(Cover(8)->localScale().x, 0);
  // Now at about 11.35 s, just before the last cover is due at 11.4 s. The next run ends at about
  // 11.5 s.
  h.Run(9 * kCover - 3 * kEps);
  EXPECT_FALSE(m->isGameStart);
  h.Run(3 * kEps);
  EXPECT_TRUE(m->isGameStart);
  EXPECT_TRUE(m->TipsBtn->activeSelf());
  EXPECT_TRUE(m->toggleHideEmpty->activeSelf());
  EXPECT_TRUE(m->addHide->activeSelf());
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(Cover(i)->localScale().x, 1, 1e-3);
    EXPECT_NEAR(CoverAlpha(i), 1, 1e-3);
  }
  // The clock runs from now.
  float t0 = m->gameTime;
  h.Run(1);
  EXPECT_NEAR(m->gameTime - t0, 1, 0.02);
  EXPECT_EQ(GameObject::FindPath("Canvas/MessageUI/Time")->GetComponent<Text>()->text, "00 : 00 : 01");
}

TEST_F(TurnTest, TheCountDownHidesNoCellAndNoPanel) {
  const Rect tips = GameObject::FindPath("Canvas/TipsUI")->ScreenRect();
  const Rect bar = GameObject::FindPath("Canvas/MessageUI")->ScreenRect();
  for (int grid : {1, 3, 4, 5, 6, 8}) {
    SCOPED_TRACE("grid " + std::to_string(grid));
    Start({grid, 1});
    // Each number at its largest: grown for 1 s, then standing for 1 s.
    for (int number = 0; number < 3; ++number) {
      // The first look comes 1.5 s into the first number, in the middle of its standing second.
      // Each number takes 2.2 s, so adding 2.2 s reaches the same moment of the next one.
      h.Run(number == 0 ? kStay + 1.5f : 2.2f);
      GameObject* cd = GameObject::FindWithTag("CountDown");
      ASSERT_NE(cd, nullptr);
      GameObject* shown = nullptr;
      // At this moment only the number being shown should be more than half opaque. Children
      // already marked as destroyed may still be in the list and must be passed over.
      for (auto& n : cd->Find("Numbers")->children())
        if (!n->destroyed() && n->GetComponent<SpriteRenderer>()->color.a > 0.5f) shown = n.get();
      ASSERT_NE(shown, nullptr) << "number " << number;
      Rect box = ScreenBox(shown, shown->GetComponent<SpriteRenderer>()->size);
      // Without this lower limit a number shrunk to almost nothing would pass all the overlap
      // checks.
      EXPECT_GT(box.height, 250);  // still big
      EXPECT_GE(box.xMin(), 0);
      EXPECT_LE(box.xMax(), 1920);
      EXPECT_GE(box.yMin(), 0);
      EXPECT_FALSE(Overlap(box, tips));
      EXPECT_FALSE(Overlap(box, bar));
      for (int i = 0; i < m->gridCount; ++i)
        EXPECT_FALSE(Overlap(box, ScreenBox(Cell(i), Cell(i)->GetComponent<BoxCollider2D>()->size))) << "cell " << i;
    }
  }
}

TEST_F(TurnTest, ACoverTurningAwayStaysWithinItsCell) {
  Start({3, 2});
  RunToPlay();
  const int empty = EmptyCells()[0];
  // The world height of the cell is the limit for the cover; lossyScale takes the scale of the
  // parents into account on both sides.
  const float cellHeight = Cell(empty)->lossyScale().y;
  h.Tap(CellScreen(empty));  // a wrong press turns its cover away
  float tallest = 0;
  // Measured on every frame, because a cover that swells in the middle of its turn is back to a
  // normal size at the end and would go unnoticed.
  for (int f = 0; f < 40; ++f, h.Frame()) tallest = std::max(tallest, std::fabs(Cover(empty)->lossyScale().y));
  EXPECT_LE(tallest, cellHeight + 1e-4f);
  EXPECT_NEAR(CoverAlpha(empty), 0, 1e-3);
  // The peek turns every cover away the same way.
  h.Run(1.6f);
  // By now the cover from the wrong press is back in place, so the peek turns all nine.
  ASSERT_TRUE(h.Click("Canvas/TipsBtn"));
  tallest = 0;
  for (int f = 0; f < 40; ++f, h.Frame())
    for (int i = 0; i < m->gridCount; ++i) tallest = std::max(tallest, std::fabs(Cover(i)->lossyScale().y));
  EXPECT_LE(tallest, cellHeight + 1e-4f);
}

TEST_F(TurnTest, TheCurtainTabShowsWholeInPlayAndNeverUnderTheSettingsPanel) {
  auto tabShown = [&] { return Shown("Canvas/OnPush/Handle") != nullptr; };
  EXPECT_FALSE(tabShown()) << "the settings panel is up at the start";
  Start({1, 1});
  h.Frame();
  ASSERT_TRUE(tabShown());
  Rect tab = GameObject::FindPath("Canvas/OnPush/Handle")->ScreenRect();
  EXPECT_GE(tab.yMin(), 0);  // the whole tab on the screen
  EXPECT_GE(tab.height, 80);
  // The curtain waits below the screen until it is pulled.
  EXPECT_LE(GameObject::FindPath("Canvas/OnPush/Curtain")->ScreenRect().yMax(), tab.yMin() + 1);
  RunToPlay();
  ASSERT_TRUE(OpenSettings());
  EXPECT_FALSE(tabShown());
  ASSERT_TRUE(h.Click("Canvas/Panel/Content/ContinueButton"));
  EXPECT_TRUE(tabShown());
  // Found out: the completion panel comes without the tab.
  h.Tap(CellScreen(m->haveCardCount[0]));
  h.Run(6);
  ASSERT_TRUE(Shown("Canvas/CompleteUI"));
  EXPECT_FALSE(tabShown());
}

TEST_F(TurnTest, StartDuringTheCountDownCancelsIt) {
  Start({3, 3});
  // One second into the count-down, so there is something to cancel.
  h.Run(kStay + 1);
  ASSERT_NE(GameObject::FindWithTag("CountDown"), nullptr);
  Start({4, 2});
  h.Frame();
  EXPECT_EQ(GameObject::FindWithTag("CountDown"), nullptr);
  EXPECT_EQ(m->downParent->childCount(), 16);
  // When the old count-down would have ended, no covers come.
  h.Run(kCountDown);
  // 6.6 s after the second start the new game is itself still counting down, since its covers come
  // only after 9.6 s. Covers at this point could only come from the old count-down.
  EXPECT_EQ(m->upperParent->childCount(), 0);
  EXPECT_FALSE(m->isGameStart);
  // Completes the 12.8 s of a 16-cell game: 3 + 6.6 + 16 * 0.2.
  h.Run(CoverTime() - kCountDown);
  EXPECT_EQ(m->upperParent->childCount(), 16);
  EXPECT_TRUE(m->isGameStart);
}

TEST_F(TurnTest, PauseOnlyWhileRunning) {
  Start({1, 1});
  h.Run(1);
  m->GamePause();  // memorising
  EXPECT_EQ(Time::timeScale(), 1);
  m->GameContinue();
  EXPECT_FALSE(m->isGameStart);  // continue without a pause starts nothing
  RunToPlay();
  m->TipsBtnClick();
  m->GamePause();  // peeking
  EXPECT_EQ(Time::timeScale(), 1);
  h.Run(2.1f);
  ASSERT_TRUE(m->isGameStart);
  // A real pause through the button: everything stands until continue.
  float t = m->gameTime;
  ASSERT_TRUE(OpenSettings());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(m->isGameStart);
  h.Run(2);
  EXPECT_FLOAT_EQ(m->gameTime, t + h.step);  // the press frame itself counts
  ASSERT_TRUE(h.Click("Canvas/Panel/Content/ContinueButton"));
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(m->isGameStart);
  EXPECT_FALSE(m->IsMenuOpen());
}

TEST_F(TurnTest, MenuOpenedWhileMemorisingPausesOnceCovered) {
  Start({1, 1});
  h.Run(1);
  ASSERT_TRUE(OpenSettings());
  EXPECT_TRUE(m->IsMenuOpen());
  EXPECT_EQ(Time::timeScale(), 1);  // nothing to pause yet: the count-down goes on
  h.Run(CoverTime());
  EXPECT_EQ(m->upperParent->childCount(), 3);
  EXPECT_FALSE(m->isGameStart);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(m->gameTime, 0);
  ASSERT_TRUE(h.Click("Canvas/Panel/Content/ContinueButton"));
  EXPECT_TRUE(m->isGameStart);
  EXPECT_EQ(Time::timeScale(), 1);
}

// ---------------------------------------------------------------- peeks

TEST_F(TurnTest, ThreePeeksThenTheButtonGoes) {
  Start({3, 2});
  RunToPlay();
  int empty = EmptyCells().front();
  for (int peek = 1; peek <= 3; ++peek) {
    SCOPED_TRACE(peek);
    ASSERT_TRUE(h.Click("Canvas/TipsBtn"));
    // The peek is used up at the press, not when it ends.
    EXPECT_EQ(m->btnCount, 3 - peek);
    EXPECT_FALSE(m->isGameStart);
    EXPECT_FALSE(m->TipsBtn->GetComponent<Button>()->interactable);
    h.Run(0.6f);
    EXPECT_NEAR(Cover(0)->localScale().x, 0, 1e-3);
    EXPECT_NEAR(CoverAlpha(0), 0, 1e-3);
    // Presses now count for nothing and the clock stands.
    float t = m->gameTime;
    // An empty cell and a holding one are both pressed, because each would change a different
    // counter.
    h.Tap(CellScreen(empty));
    h.Tap(CellScreen(m->haveCardCount[0]));
    EXPECT_EQ(m->wrong, 0);
    EXPECT_EQ(m->findCount, 0);
    EXPECT_EQ(m->gameTime, t);
    // Together with the 0.6 s above this passes the 2 s of the peek and leaves time for the covers
    // to turn back.
    h.Run(1.4f + 0.6f);
    EXPECT_TRUE(m->isGameStart);
    EXPECT_NEAR(Cover(0)->localScale().x, 1, 1e-3);
    EXPECT_NEAR(CoverAlpha(0), 1, 1e-3);
  }
  EXPECT_FALSE(m->TipsBtn->activeSelf());
  // Called directly because the button is gone. With no peeks left the call must neither stop the
  // game nor take the count below zero.
  m->TipsBtnClick();
  EXPECT_TRUE(m->isGameStart);
  EXPECT_EQ(m->btnCount, 0);
}

TEST_F(TurnTest, FoundCellStaysOpenAfterAPeek) {
  Start({3, 2});
  RunToPlay();
  int have = m->haveCardCount[0];
  h.Tap(CellScreen(have));
  h.Run(0.6f);
  ASSERT_TRUE(h.Click("Canvas/TipsBtn"));
  h.Run(2.7f);
  EXPECT_TRUE(m->isGameStart);
  // The found cover is judged by its renderer, which stays off. The empty cell on the next line is
  // the counter-check that the peek did bring the other covers back.
  EXPECT_FALSE(Cover(have)->GetComponent<SpriteRenderer>()->enabled());
  EXPECT_TRUE(Cover(EmptyCells()[0])->GetComponent<SpriteRenderer>()->enabled());
}

TEST_F(TurnTest, PeekWaitingAtANewStartIsEnded) {
  Start({3, 3});
  RunToPlay();
  ASSERT_TRUE(h.Click("Canvas/TipsBtn"));
  h.Run(1);
  Start({3, 3});
  // The old peek had 1 s left at the new start. Were it still alive, it would set the game running
  // here, in the middle of memorising.
  h.Run(1.5f);  // past the old peek's end
  EXPECT_FALSE(m->isGameStart);
  EXPECT_TRUE(m->TipsBtn->GetComponent<Button>()->interactable);
  // The new game has its full three peeks, not the two left over from the old one.
  EXPECT_EQ(m->btnCount, 3);
  h.Run(CoverTime());
  EXPECT_TRUE(m->isGameStart);
}

// ---------------------------------------------------------------- hide-empty

TEST_F(TurnTest, HideEmptyHidesAndRestores) {
  Start({3, 2});
  RunToPlay();
  std::vector<int> empty = EmptyCells();
  // One empty cell is mid-way through a wrong press when the switch goes on.
  h.Tap(CellScreen(empty[0]));
  ASSERT_EQ(m->wrong, 1);
  ASSERT_TRUE(h.Click("Canvas/ToggleHideEmpty"));
  for (int i : empty) {
    EXPECT_FALSE(Cell(i)->GetComponent<SpriteRenderer>()->enabled()) << i;
    EXPECT_FALSE(Cell(i)->GetComponent<Collider2D>()->enabled()) << i;
    EXPECT_FALSE(Cover(i)->GetComponent<SpriteRenderer>()->enabled()) << i;
  }
  for (int i : m->haveCardCount) {
    EXPECT_TRUE(Cell(i)->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(Cover(i)->GetComponent<SpriteRenderer>()->enabled());
  }
  // A hidden cell cannot be pressed.
  h.Tap(CellScreen(empty[1]));
  EXPECT_EQ(m->wrong, 1);
  // Longer than the 1 s after which a wrong press brings its cover back, so that moment passes
  // while the cell is hidden.
  h.Run(2);
  ASSERT_TRUE(h.Click("Canvas/ToggleHideEmpty"));
  for (int i : empty) {
    EXPECT_TRUE(Cell(i)->GetComponent<SpriteRenderer>()->enabled()) << i;
    EXPECT_TRUE(Cover(i)->GetComponent<SpriteRenderer>()->enabled()) << i;
    EXPECT_NEAR(CoverAlpha(i), 1, 1e-3) << i;
  }
  // The cell that was hidden mid-press came back covered and can be pressed again.
  h.Tap(CellScreen(empty[0]));
  EXPECT_EQ(m->wrong, 2);
}

TEST_F(TurnTest, HideEmptySwitchIgnoredWhileNotRunning) {
  Start({3, 2});
  RunToPlay();
  ASSERT_TRUE(h.Click("Canvas/TipsBtn"));
  ASSERT_TRUE(h.Click("Canvas/ToggleHideEmpty"));
  // The click would have turned the switch on. Outside play it must fall back to off, or it would
  // no longer match what the cells show.
  EXPECT_FALSE(m->toggleHideEmpty->GetComponent<Toggle>()->isOn());
  EXPECT_TRUE(Cell(EmptyCells()[0])->GetComponent<SpriteRenderer>()->enabled());
}

// ---------------------------------------------------------------- presses

TEST_F(TurnTest, WrongPressInFreeModeAndItsGuard) {
  Start({3, 2});
  RunToPlay();
  int empty = EmptyCells()[0];
  size_t clips = h.Clips().size();
  h.Tap(CellScreen(empty));
  EXPECT_EQ(m->wrong, 1);
  EXPECT_EQ(GameObject::FindPath("Canvas/MessageUI/Wrong")->GetComponent<Text>()->text, "1");
  EXPECT_EQ(ClipsMatching(clips, "audio/common/wrong_"), 1);
  EXPECT_EQ(ClipsMatching(clips, sfx::flip), 1) << "the cell turns with a flip";
  EXPECT_EQ(ClipsMatching(clips, sfx::cheer), 0);
  // The disabled component is the guard: while it is off, another press on the open cell is not
  // counted.
  EXPECT_FALSE(Cell(empty)->GetComponent<TurnDown>()->enabled());
  // Pressed again while open: nothing.
  h.Run(0.5f);
  h.Tap(CellScreen(empty));
  EXPECT_EQ(m->wrong, 1);
  EXPECT_NEAR(CoverAlpha(empty), 0, 1e-3);
  // From 1 s on the cover comes back and the cell counts again.
  h.Run(0.5f);
  // About 1 s after the press the cell accepts presses again, though the cover still needs up to
  // half a second to be fully back.
  EXPECT_TRUE(Cell(empty)->GetComponent<TurnDown>()->enabled());
  h.Run(0.5f);
  EXPECT_NEAR(CoverAlpha(empty), 1, 1e-3);
  h.Tap(CellScreen(empty));
  EXPECT_EQ(m->wrong, 2);
  EXPECT_EQ(ClipsMatching(clips, "audio/common/wrong_"), 2);
}

TEST_F(TurnTest, FoundCounterLagsBehindTheAddOne) {
  Start({3, 2});
  RunToPlay();
  size_t clips = h.Clips().size();
  h.Tap(CellScreen(m->haveCardCount[0]));
  EXPECT_EQ(m->findCount, 1);
  EXPECT_EQ(ClipsMatching(clips, "audio/common/great_"), 1);
  EXPECT_EQ(ClipsMatching(clips, sfx::flip), 1);
  EXPECT_EQ(ClipsMatching(clips, sfx::cheer), 1) << "a find is cheered";
  // The count changes at the press, but the number on the panel waits for the flying object tagged
  // AddOne: still 0 after 0.8 s and 1 after 1.1 s.
  EXPECT_EQ(m->cardTipsFindCount->text, "0");
  ASSERT_EQ(GameObject::FindGameObjectsWithTag("AddOne").size(), 1u);
  // A second press on the opening cell is ignored.
  h.Tap(CellScreen(m->haveCardCount[0]));
  EXPECT_EQ(m->findCount, 1);
  h.Run(0.8f);
  EXPECT_EQ(m->cardTipsFindCount->text, "0");
  h.Run(0.3f);
  EXPECT_EQ(m->cardTipsFindCount->text, "1");
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("AddOne").empty());
}

TEST_F(TurnTest, FixedOrderOpensCellsStrictlyInOrder) {
  Start({3, 2, 1, true});
  RunToPlay();
  // Two different cells hold cards, so the last one has index 1 or more and can never be the cell
  // that is due first.
  int last = *std::max_element(m->haveCardCount.begin(), m->haveCardCount.end());
  size_t clips = h.Clips().size();
  // Any cell but the next one does nothing.
  h.Tap(CellScreen(8));
  h.Tap(CellScreen(last));
  EXPECT_EQ(m->playerIndex, 0);
  EXPECT_EQ(m->findCount, 0);
  // With cards in cells 2 and 5 this presses cells 0 to 5 and playerIndex ends at 6. The four
  // empty cells on the way are part of the order and do not count as wrong.
  for (int i = 0; i <= last; ++i) {
    SCOPED_TRACE(i);
    h.Tap(CellScreen(i));
    EXPECT_EQ(m->playerIndex, i + 1);
    h.Run(0.6f);
  }
  EXPECT_EQ(m->wrong, 0);
  EXPECT_EQ(m->findCount, 2);
  EXPECT_TRUE(h.Logged("找到一个"));
  EXPECT_EQ(ClipsMatching(clips, "audio/common/wrong_"), 0);
  EXPECT_EQ(ClipsMatching(clips, "audio/common/great_"), 2);
  EXPECT_FALSE(m->isGameStart);
  // Cells after the last card stay covered until the reveal.
  for (int i = last + 1; i < 9; ++i) EXPECT_NEAR(CoverAlpha(i), 1, 1e-3);
  // The reveal starts after the 0.6 s that followed the last press and is complete by 1.6 s. When
  // the last card lies in cell 8, both loops around this run are empty.
  h.Run(1);
  for (int i = last + 1; i < 9; ++i) EXPECT_NEAR(CoverAlpha(i), 0, 1e-3);
}

TEST_F(TurnTest, FixedOrderStopsAtAHiddenEmptyCell) {
  Start({3, 1, 1, true});
  RunToPlay();
  std::vector<int> empty = EmptyCells();
  // The lowest empty cell is 0 unless the only card lies there, and then it is 1.
  ASSERT_EQ(empty[0], m->haveCardCount[0] == 0 ? 1 : 0);
  ASSERT_TRUE(h.Click("Canvas/ToggleHideEmpty"));
  h.Tap(CellScreen(empty[0]));
  EXPECT_EQ(m->playerIndex, 0);
  h.Tap(CellScreen(m->haveCardCount[0]));
  // A card in cell 0 is next in order and is found. Anywhere else, cell 0 is empty and hidden,
  // cannot be pressed, and so holds up the order for good.
  EXPECT_EQ(m->findCount, m->haveCardCount[0] == 0 ? 1 : 0);
}

TEST_F(TurnTest, PressesOnWidgetsNeverReachCells) {
  Start({3, 2});
  RunToPlay();
  // An overlay at the screen centre covers the middle cell's right part.
  ASSERT_TRUE(h.Click("Canvas/AddHide"));
  ASSERT_EQ(m->hideGroup->childCount(), 1);
  Rect overlay = m->hideGroup->GetChild(0)->ScreenRect();
  int under = -1;
  Vector2 at;
  for (int i = 0; i < 9 && under < 0; ++i) {
    Vector2 c = CellScreen(i);
    for (float dx : {-100.f, 0.f, 100.f}) {
      Vector2 p{c.x + dx, c.y};
      // The overlay must contain the point before the ray is asked, since then there is a widget
      // to hit and the result can be used. Points on the overlay's buttons are left out, because a
      // press there would work the button.
      if (overlay.Contains(p) && !EventSystem::RaycastWidget(p)->GetComponent<Button>()) {
        under = i, at = p;
        break;
      }
    }
  }
  // Stops here if no point was found; otherwise the presses below would land on a default position
  // and prove nothing.
  ASSERT_GE(under, 0);
  // The mouse and the finger are both tried, here and on the bottom row, since each could reach a
  // cell by its own way.
  h.Tap(at);
  h.TouchBegin(at);
  h.TouchEnd(at);
  EXPECT_EQ(m->wrong + m->findCount, 0);
  // The drag bar pulled up over the bottom row hides it from presses too.
  GameObject* handle = m->onPush->Find("Handle");
  Vector2 grip = Harness::ScreenOf(handle) + Vector2{0, 20};
  h.TouchBegin(grip);
  for (int y = 1; y <= 10; ++y) h.TouchMove({grip.x, grip.y + y * 30});
  h.TouchEnd({grip.x, grip.y + 300});
  // The bar takes the finger's own screen height, without keeping the distance between the grip
  // and the handle's centre.
  EXPECT_NEAR(m->onPush->anchoredPosition().y, grip.y + 300, 1e-3);
  for (int i = 6; i < 9; ++i) {
    h.Tap(CellScreen(i));
    h.TouchBegin(CellScreen(i));
    h.TouchEnd(CellScreen(i));
  }
  EXPECT_EQ(m->wrong + m->findCount, 0);
  // A press on the top row, above the bar and beside the overlay, still reaches its cell.
  h.Tap(CellScreen(0));
  // Cell 0 may hold a card or be empty, as the draw is random, so only the sum of the two counters
  // is certain to be 1.
  EXPECT_EQ(m->wrong + m->findCount, 1);
}

TEST_F(TurnTest, DragBarFollowsTouchOnlyAndResetsAtStart) {
  Start({3, 2});
  RunToPlay();
  GameObject* handle = m->onPush->Find("Handle");
  Vector2 grip = Harness::ScreenOf(handle) + Vector2{0, 20};
  float x = m->onPush->anchoredPosition().x;
  // The last argument false makes this a mouse drag, which must leave the bar where it is.
  h.Drag(grip, {grip.x + 200, 500}, 10, false);
  EXPECT_EQ(m->onPush->anchoredPosition().y, 0);
  h.TouchBegin(grip);
  h.TouchMove({grip.x + 200, 450});
  // Only the height follows the finger; the 200 pixels to the side are dropped.
  EXPECT_EQ(m->onPush->anchoredPosition(), (Vector2{x, 450}));
  h.Frame(5);  // a finger held still changes nothing
  EXPECT_EQ(m->onPush->anchoredPosition(), (Vector2{x, 450}));
  h.TouchEnd({grip.x, 450});
  Start({3, 2});
  EXPECT_EQ(m->onPush->anchoredPosition(), (Vector2{0, 0}));
}

// ---------------------------------------------------------------- stars and the end

TEST_F(TurnTest, StarsByTimeAndWrongLimits) {
  // Level 5 on three cells: under 2 * 3 * 3 * 3 = 54 s and fewer than 4 wrong presses.
  struct Case {
    // Each row sits just inside or exactly on a limit. At 54 s or with 4 wrong presses the limit
    // counts as missed, so both comparisons must be strict.
    float time;
    int wrong;
    int stars;
  } cases[] = {{53.9f, 3, 3}, {54, 3, 2}, {53.9f, 4, 2}, {54, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.time) + " s, " + std::to_string(c.wrong) + " wrong");
    Start({1, 1, 5});
    RunToPlay();
    // Set by hand to avoid playing for a minute. The 0.1 s between 53.9 and 54 leaves room for the
    // frame of the press.
    m->gameTime = c.time;
    m->wrong = c.wrong;
    LogMark mark = h.Mark();  // an earlier case's line must not answer for this one
    h.Tap(CellScreen(m->haveCardCount[0]));
    h.Run(5.1f);
    // One star for finishing and one for each limit kept: 54 s with 3 wrong presses misses the
    // time only and gives 2.
    EXPECT_EQ(m->starCount, c.stars);
    EXPECT_TRUE(h.LoggedSince(mark, "星星数量: " + std::to_string(c.stars)));
    ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  }
}

TEST_F(TurnTest, ClockStopsAtTheLastFind) {
  Start({3, 2});
  RunToPlay();
  h.Run(2);
  h.Tap(CellScreen(m->haveCardCount[0]));
  h.Run(1);
  h.Tap(CellScreen(m->haveCardCount[1]));
  // Read straight after the last find and compared for exact equality at the end, so even one more
  // counted frame would show.
  float t = m->gameTime;
  EXPECT_FALSE(m->isGameStart);
  // Together with the 0.2 s further down this brackets the 5 s between the last find and the
  // completion panel.
  h.Run(4.9f);
  EXPECT_FALSE(Shown("Canvas/CompleteUI"));
  EXPECT_FALSE(h.Logged("结束游戏"));
  h.Run(0.2f);
  EXPECT_TRUE(h.Logged("结束游戏"));
  EXPECT_EQ(m->gameTime, t);
  EXPECT_EQ(GameObject::FindPath("Canvas/CompleteUI/Content/TimeBox/TimeText")->GetComponent<Text>()->text,
            GetTime(t).timeFormat());
  // Nothing more can be added or pressed after the last find.
  m->CreateHide();
  // The last find has already ended play, so even a direct call must add no overlay.
  EXPECT_EQ(m->hideGroup->childCount(), 0);
}

TEST_F(TurnTest, WholeGameByTouchToTheCompletionPanel) {
  // A child chooses a 16-cell grid with three cards, by finger.
  ASSERT_EQ(h.Script("touch-click Canvas/Panel/Content/GridGroup/Grid_4\n"
                     "touch-click Canvas/Panel/Content/CountGroup/Count_3\n"
                     "touch-click Canvas/Panel/Content/TypeGroup/Type_Fruit\n"
                     "touch-click Canvas/Panel/Content/StartButton\n"),
            0);
  EXPECT_EQ(m->gameType, "Fruit");
  EXPECT_EQ(m->gridCount, 16);
  h.Run(CoverTime() + 0.1f);
  ASSERT_TRUE(m->isGameStart);
  size_t clips = h.Clips().size();
  // One wrong try, then every card.
  int empty = EmptyCells()[0];
  h.TouchBegin(CellScreen(empty));
  h.TouchEnd(CellScreen(empty));
  h.Run(1.6f);
  for (int i : m->haveCardCount) {
    h.TouchBegin(CellScreen(i));
    h.TouchEnd(CellScreen(i));
    // Time for the opened cell to finish turning before the finger goes to the next one.
    h.Run(0.7f);
  }
  EXPECT_EQ(m->findCount, 3);
  EXPECT_EQ(m->wrong, 1);
  h.Run(5);
  GameObject* panel = Shown("Canvas/CompleteUI");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(h.Logged("结束游戏"));
  EXPECT_TRUE(h.Logged("星星数量: 3"));
  EXPECT_EQ(GameObject::FindPath("Canvas/CompleteUI/Content/WrongTimes/Times")->GetComponent<Text>()->text, "1");
  EXPECT_EQ(ClipsMatching(clips, "audio/common/complete_"), 1);
  EXPECT_FALSE(m->tipsUI->activeSelf());
  EXPECT_FALSE(m->TipsBtn->activeSelf());
  EXPECT_FALSE(Shown("Canvas/MessageUI"));
  // The star pictures fade in after the panel has appeared, so they are looked at only after this
  // wait.
  h.Run(1.6f);
  for (int n = 1; n <= 3; ++n)
    EXPECT_NEAR(panel->Find("Content/Star/Star_" + std::to_string(n) + "_Active")->GetComponent<Image>()->color.a, 1,
                1e-3);
}

TEST_F(TurnTest, WholeGameByMouse) {
  ASSERT_TRUE(h.Click("Canvas/Panel/Content/StartButton"));
  h.Run(CoverTime() + 0.1f);
  for (int i : m->haveCardCount) {
    h.Tap(CellScreen(i));
    // Shorter than a cell's turn: the next find does not have to wait until the last one has
    // finished opening.
    h.Run(0.3f);
  }
  h.Run(5.5f);
  EXPECT_NE(Shown("Canvas/CompleteUI"), nullptr);
  EXPECT_TRUE(h.Logged("星星数量: 3"));
  // Replay starts a fresh game from the panel.
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  EXPECT_EQ(Shown("Canvas/CompleteUI"), nullptr);
  EXPECT_EQ(m->findCount, 0);
  EXPECT_TRUE(m->tipsUI->activeSelf());
}

// ---------------------------------------------------------------- overlays

TEST_F(TurnTest, AddOverlayOnlyWhileRunningAndOncePerSecond) {
  Start({3, 2});
  h.Run(1);
  m->CreateHide();  // memorising
  h.Run(kStay + 1);
  m->CreateHide();  // counting down
  EXPECT_EQ(m->hideGroup->childCount(), 0);
  // 1 + kStay + 1 = 5 s have been used above, so this runs the rest of the covering time and 0.1 s
  // more.
  h.Run(CoverTime() - kStay - 2 + 0.1f);
  ASSERT_TRUE(m->isGameStart);
  ASSERT_TRUE(h.Click("Canvas/AddHide"));
  ASSERT_EQ(m->hideGroup->childCount(), 1);
  EXPECT_EQ(m->hideGroup->GetChild(0)->ScreenRect().center(), (Vector2{960, 540}));
  h.Run(0.5f);
  ASSERT_TRUE(h.Click("Canvas/AddHide"));
  EXPECT_EQ(m->hideGroup->childCount(), 1);
  // 1.1 s after the overlay that was added but only 0.6 s after the refused press, so a refused
  // press must not start the second anew.
  h.Run(0.6f);
  ASSERT_TRUE(h.Click("Canvas/AddHide"));
  EXPECT_EQ(m->hideGroup->childCount(), 2);
  // Waits out the one-second limit, so that only the peek can be the reason for the refusal that
  // follows.
  h.Run(1.1f);
  m->TipsBtnClick();
  m->CreateHide();  // peeking
  EXPECT_EQ(m->hideGroup->childCount(), 2);
  h.Run(2.2f);
  m->GamePause();
  m->CreateHide();  // paused
  EXPECT_EQ(m->hideGroup->childCount(), 2);
  m->GameContinue();
  // A new game removes them.
  Start({3, 2});
  EXPECT_EQ(m->hideGroup->childCount(), 0);
}

TEST_F(TurnTest, OverlayHandlesMoveResizeLockAndDelete) {
  Start({3, 2});
  RunToPlay();
  ASSERT_TRUE(h.Click("Canvas/AddHide"));
  GameObject* overlay = m->hideGroup->GetChild(0);
  GameObject* move = overlay->Find("BtnMove");
  GameObject* scale = overlay->Find("BtnScale");
  Vector2 size0 = overlay->sizeDelta();

  // The mouse moves and resizes nothing.
  h.Drag(Harness::ScreenOf(move), {300, 300}, 10, false);
  h.Drag(Harness::ScreenOf(scale), {1900, 1070}, 10, false);
  EXPECT_EQ(overlay->anchoredPosition(), (Vector2{0, 0}));
  EXPECT_EQ(overlay->sizeDelta(), size0);

  // A finger on the move handle carries the overlay's centre.
  h.TouchBegin(Harness::ScreenOf(move));
  h.TouchMove({700, 400});
  // The anchored position is counted from the screen centre at (960, 540), so a finger at (700,
  // 400) gives (-260, -140).
  EXPECT_EQ(overlay->anchoredPosition(), (Vector2{700 - 960, 400 - 540}));
  h.TouchEnd({700, 400});

  // The scale handle: each moving frame adds a sixtieth of the distance from the press point.
  Vector2 p = Harness::ScreenOf(scale);
  h.TouchBegin(p);
  h.TouchMove(p + Vector2{120, 60});
  // 120 / 60 = 2 in width and 60 / 60 = 1 in height, from a single moving frame.
  EXPECT_NEAR(overlay->sizeDelta().x, size0.x + 2, 1e-3);
  EXPECT_NEAR(overlay->sizeDelta().y, size0.y + 1, 1e-3);
  h.Frame(10);  // held still
  EXPECT_NEAR(overlay->sizeDelta().x, size0.x + 2, 1e-3);
  // Shifting by one pixel back and forth makes every frame a moving one, as a still finger adds
  // nothing. About 16 pixels a frame over 200 frames would go far past the screen, so the size
  // must stop at 1920 by 1080.
  for (int i = 0; i < 200; ++i) h.TouchMove(p + Vector2{1000.f + (i % 2), 900});
  EXPECT_EQ(overlay->sizeDelta(), (Vector2{1920, 1080}));
  // Far to the lower left of the press point the distance is negative and the overlay shrinks
  // until it reaches its smallest size.
  for (int i = 0; i < 200; ++i) h.TouchMove(Vector2{0.f + (i % 2), 0});
  EXPECT_EQ(overlay->sizeDelta(), (Vector2{320, 322}));
  h.TouchEnd({0, 0});

  // Locked: only the lock stays; unlocked: the handles come back.
  TurnHideControl* control = overlay->GetComponent<TurnHideControl>();
  ASSERT_TRUE(h.Click(overlay->Find("BtnClock")->Path()));
  EXPECT_FALSE(control->isShow);
  EXPECT_FALSE(move->activeSelf());
  EXPECT_FALSE(scale->activeSelf());
  EXPECT_FALSE(overlay->Find("BtnDelete")->activeSelf());
  EXPECT_EQ(control->btnClock->GetComponent<Image>()->sprite, Sprite::Load("ui/icon_lock"));
  ASSERT_TRUE(h.Click(overlay->Find("BtnClock")->Path()));
  EXPECT_TRUE(move->activeSelf());
  EXPECT_EQ(control->btnClock->GetComponent<Image>()->sprite, Sprite::Load("ui/icon_unlock"));
  ASSERT_TRUE(h.Click(overlay->Find("BtnDelete")->Path()));
  h.Frame();
  EXPECT_EQ(m->hideGroup->childCount(), 0);
}

// A handle put away while a finger holds it (the overlay locked under the finger) hears no
// release: it lets go then, so the finger does not carry it once it is back.
TEST_F(TurnTest, AHandlePutAwayWhileHeldLetsGo) {
  Start({3, 2});
  RunToPlay();
  ASSERT_TRUE(h.Click("Canvas/AddHide"));
  GameObject* overlay = m->hideGroup->GetChild(0);
  const std::string lock = overlay->Find("BtnClock")->Path();
  for (const char* name : {"BtnMove", "BtnScale"}) {
    SCOPED_TRACE(name);
    GameObject* handle = overlay->Find(name);
    auto held = [&] {
      if (auto* mv = handle->GetComponent<TurnHideMove>()) return mv->canMove;
      return handle->GetComponent<TurnHideScale>()->canScale;
    };
    const Vector2 at = overlay->anchoredPosition(), size = overlay->sizeDelta();
    const Vector2 p = Harness::ScreenOf(handle);
    h.TouchBegin(p);
    ASSERT_TRUE(held());
    ASSERT_TRUE(h.Click(lock));  // locked: the handle goes away
    ASSERT_FALSE(handle->activeSelf());
    ASSERT_TRUE(h.Click(lock));  // and comes back
    ASSERT_TRUE(handle->activeSelf());
    EXPECT_FALSE(held());
    h.TouchMove(p + Vector2{-260, -140});
    h.TouchMove(p + Vector2{-240, -120});
    EXPECT_EQ(overlay->anchoredPosition(), at);
    EXPECT_EQ(overlay->sizeDelta(), size);
    h.TouchEnd(p + Vector2{-240, -120});
  }
}

// ---------------------------------------------------------------- card face

TEST_F(TurnTest, CardDisplayShowsTheChosenDrawing) {
  CardPtr num;
  // Any card of type Num will do; the first one is taken from the whole catalogue, whatever type
  // the current game uses.
  for (auto& c : m->GetComponent<CardData>()->cardAll)
    if (c->type == "Num") {
      num = c;
      break;
    }
  ASSERT_TRUE(num);
  // Built straight from the prefab without starting a game, so that ShowCard alone decides what
  // the cell shows.
  GameObject* cell = Instantiate(m->downPrefab.Get(), m->downParent.Get());
  TurnCardDisplay* d = cell->GetComponent<TurnCardDisplay>();
  d->card = num;
  // The argument is an index into the card's drawings, so 2 must bring up cardImgs[2].
  d->ShowCard(2);
  CardFace face;
  ASSERT_TRUE(LookupCardFace(*num, face));
  GameObject* img = d->cardImg.Get();
  EXPECT_EQ(img->GetComponent<SpriteRenderer>()->sprite, face.cardImgs[2]);
  EXPECT_EQ(img->localScale(), (Vector3{0.5f, 0.5f, 0}));
  EXPECT_EQ(d->name, num->name);
  EXPECT_EQ(d->cnAudio, face.cnAudio);
}

}  // namespace
}  // namespace sprout

// ---------------------------------------------------------------- the level moves by itself

namespace sprout {
namespace {

// Whole games by mouse with no tap on a level chip: a child who finds every card at once climbs,
// one who turns many empty cells first is brought down.
TEST_F(TurnTest, TheLevelMovesByItselfWithTheChild) {
  ForgetLearner();
  struct Case {
    const char* what;
    int start, misses, games;
    int level;
  } cases[] = {
      {"always right, quick", 1, 0, 4, 3},
      {"many misses", 3, 5, 1, 2},
  };
  for (const Case& c : cases) {
    // Each case a child of its own.
    ResultStore::Get().SetCurrentChild(ResultStore::Get().AddChild(c.what, ""));
    ForgetLearner();
    SetUp();
    Start({.level = c.start});
    GameObject* levels = GameObject::FindPath("Canvas/Panel/Content/LevelGroup");
    for (int g = 0; g < c.games; ++g) {
      // Each game shows its own stars, not the last game's line.
      const LogMark mark = h.Mark();
      if (g > 0) ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton")) << c.what;
      RunToPlay();
      std::vector<int> empty = EmptyCells();
      for (int i = 0; i < c.misses && i < (int)empty.size(); ++i) {
        h.Tap(CellScreen(empty[i]));
        h.Run(1.2f);
      }
      for (int i : m->haveCardCount) {
        h.Tap(CellScreen(i));
        h.Run(0.3f);
      }
      h.Run(5.5f);
      ASSERT_TRUE(h.LoggedSince(mark, "星星数量")) << c.what;
    }
    EXPECT_EQ(ReadLevelChip(levels), c.level) << c.what;
    EXPECT_EQ(ResultStore::Get().Answers(ResultStore::Get().CurrentChild(), "TurnGame").empty(), false) << c.what;
  }
  ResultStore::Reset();
  ForgetLearner();
}

}  // namespace
}  // namespace sprout
