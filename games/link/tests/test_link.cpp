// The Link game through its scene: groups and columns, drawing and judging links, a whole game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Link.h"
#include "headless/TestHarness.h"

namespace sprout {

namespace {

using CardPos = CardLinkControl::CardPos;

// Drives the Link game through a headless scene that is loaded anew for each fixture test. A test
// usually calls Start, which sets the panel's toggles and presses the start button, then reads the
// dealt cards through Grid and CardIn. From there it either drags between cards with Link or sets
// the group's link counter to its maximum, and steps frames so that the manager reacts. Results
// are read from the manager, the children of its parent and lineParent, the log and the played
// clips. The line and arrow tests need no scene and build their objects on a bare Harness.
struct LinkFixture : ::testing::Test {
  Harness h;
  void SetUp() override {
    RegisterGame(kLinkRecord);
    h.Load("LinkGame");
    h.Frame();
  }
  // Looked up on every call, because a test may load the scene again in its middle and a kept
  // pointer could then belong to the earlier scene.
  LinkGameManager* manager() { return LinkGameManager::instance(); }
  // Keeps only the first n cards of a type, so a game has exactly that many to choose from.
  void KeepCards(const std::string& type, int n) {
    auto* data = manager()->GetComponent<CardData>();
    std::vector<CardPtr> kept;
    for (auto& c : data->cardData)
      if (c->type == type && (int)kept.size() < n) kept.push_back(c);
    // A fatal assertion leaves only this helper, not the calling test. With too few cards the
    // catalogue therefore stays uncut and the test runs on, already marked as failed.
    ASSERT_EQ((int)kept.size(), n) << "the catalogue has too few " << type << " cards";
    // This replaces the whole catalogue, so the cards of the other types are gone too until
    // GetCardData fills it again.
    data->cardData = kept;
  }
  static GameObject* Panel() { return GameObject::FindPath("Canvas")->Find("Panel"); }
  // Switches the toggle on directly instead of clicking it. The path is relative to the panel, and
  // a path that is not found ends Choose alone, so Start would still press the button with the
  // earlier choice.
  void Choose(const std::string& path) {
    GameObject* g = Panel()->Find(path);
    ASSERT_NE(g, nullptr) << path;
    g->GetComponent<Toggle>()->SetIsOn(true);
  }
  // Sets up and starts a game the way a player does. Start("Animal", 3, 2, 1) switches on
  // TypeGroup/Animal, ColumnGroup/Column3, CardsGroup/Group2 and LevelGroup/Level1, so each number
  // must have a toggle of that name. It can be called again in the same test to begin another
  // game.
  void Start(const std::string& type, int columns, int groups, int level) {
    // As the settings button of the tool bar or of the completion panel opens it.
    GameObject::FindPath("Canvas")->Find("CompleteUI")->SetActive(false);
    Panel()->GetComponent<LinkPanel>()->Show(true);
    Choose("TypeGroup/" + type);
    Choose("ColumnGroup/Column" + std::to_string(columns));
    Choose("CardsGroup/Group" + std::to_string(groups));
    Choose("LevelGroup/Level" + std::to_string(level));
    ASSERT_TRUE(h.Click("Canvas/Panel/StartButton"));
    h.Frame();
  }
  // Lists the groups in child order, oldest first. Finished groups that were moved out of view are
  // still among them, while children already marked destroyed are skipped.
  std::vector<GameObject*> Groups() {
    std::vector<GameObject*> out;
    for (auto& k : manager()->parent->children())
      if (!k->destroyed() && k->name == "CardGroup(Clone)") out.push_back(k.get());
    return out;
  }
  // Relies on a new group being added behind the older ones. Once the game is cleared there is no
  // group and the result is null.
  GameObject* CurrentGroup() {
    auto g = Groups();
    return g.empty() ? nullptr : g.back();
  }
  // cards[row][column] of the newest group.
  std::vector<std::vector<GameObject*>> Grid() {
    std::vector<std::vector<GameObject*>> out;
    GameObject* g = CurrentGroup();
    if (!g) return out;
    // The grid holds plain pointers as dealt at this moment, so it has to be fetched again after a
    // new group or a new game.
    for (auto& row : g->children()) {
      out.emplace_back();
      for (auto& card : row->children()) out.back().push_back(card.get());
    }
    return out;
  }
  static LinkCardDisplay* Face(GameObject* card) { return card->GetComponent<LinkCardDisplay>(); }
  static CardLinkControl* Control(GameObject* card) { return card->GetComponent<CardLinkControl>(); }
  // The card of column c whose name is name.
  GameObject* CardIn(int column, const std::string& name) {
    // The same name can sit in a different row in each column, so all rows are searched. A name
    // occurs once per column within a group, so the first hit is the right one. The column must
    // exist in the current game.
    for (auto& row : Grid())
      if (Face(row[column])->name == name) return row[column];
    return nullptr;
  }
  // Counts the lines of all groups of the game, and leaves out a removed line that is still listed
  // as a child.
  int LineCount() {
    int n = 0;
    for (auto& k : manager()->lineParent->children())
      if (!k->destroyed() && k->name == "Line(Clone)") ++n;
    return n;
  }
  // Both screen positions are taken before the drag begins, so the cards must be at rest: after a
  // change of group, let the slide finish first. More frames over the same distance make a slower
  // pointer.
  void Link(GameObject* a, GameObject* b, bool touch = false, int frames = 12) {
    h.Drag(h.ScreenOf(a), h.ScreenOf(b), frames, touch);
  }
  std::string WrongText() { return GameObject::FindPath("Canvas/MessageUI/Wrong")->GetComponent<Text>()->text; }
};

// ------------------------------------------------------------ groups, totals, columns

struct CountCase {
  int cards, groups, columns;
  // The cards the game takes: the smaller of the catalogue size and three per group. 20 cards in 2
  // groups give 6, and 4 cards give 4, although the fourth is then not dealt.
  int total;
  std::vector<int> rowsPerGroup;
  // A row needs one link fewer than it has columns, so 3 rows of 3 columns make 6 links, 3 rows of
  // 2 columns make 3, and 2 rows of 3 columns make 4.
  std::vector<int> linksPerGroup;
};

TEST_F(LinkFixture, CardsAreSplitIntoGroupsOfThreeAndALoneLastCardIsNeverShown) {
  const CountCase cases[] = {
      {20, 2, 3, 6, {3, 3}, {6, 6}},
      {20, 2, 2, 6, {3, 3}, {3, 3}},
      {5, 2, 3, 5, {3, 2}, {6, 4}},
      {4, 2, 3, 4, {3}, {6}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.cards) + " cards, " + std::to_string(c.columns) + " columns");
    // The cases share one log and the first two have the same total, so each must look only at
    // lines written after its own mark.
    const LogMark mark = h.Mark();
    KeepCards("Animal", c.cards);
    std::set<std::string> firstNames;
    for (auto& card : manager()->GetComponent<CardData>()->cardData)
      if ((int)firstNames.size() < c.total) firstNames.insert(card->name);
    Start("Animal", c.columns, c.groups, 1);
    EXPECT_EQ(manager()->total, c.total);
    EXPECT_TRUE(h.LoggedSince(mark, "total:" + std::to_string(c.total)));
    std::set<std::string> shown;
    for (size_t g = 0; g < c.rowsPerGroup.size(); ++g) {
      auto grid = Grid();
      ASSERT_EQ((int)grid.size(), c.rowsPerGroup[g]);
      EXPECT_EQ(manager()->everyGroupCountMax, c.linksPerGroup[g]);
      // Every column holds each card of the group once.
      for (int col = 0; col < c.columns; ++col) {
        std::set<std::string> names;
        for (auto& row : grid) {
          ASSERT_EQ((int)row.size(), c.columns);
          names.insert(Face(row[col])->name);
        }
        EXPECT_EQ((int)names.size(), c.rowsPerGroup[g]);
      }
      // One column is enough to collect the names, since the check above found every card of the
      // group in each column.
      for (auto& row : grid) shown.insert(Face(row[0])->name);
      // Stands in for drawing all the links: the manager compares the two counters in the next
      // frame and moves on. The 1.2 s after it let the next group finish sliding in.
      manager()->everyGroupCurrentCount = manager()->everyGroupCountMax;
      h.Frame();
      h.Run(1.2f);
    }
    // The game uses the first cards of the type; a lone last card is never shown.
    int rows = 0;
    for (int r : c.rowsPerGroup) rows += r;
    // For 4 cards this expects 3 names although the total was 4, which is how the lone last card
    // shows up as left out.
    EXPECT_EQ((int)shown.size(), rows);
    for (auto& n : shown) EXPECT_TRUE(firstNames.count(n)) << n;
    EXPECT_TRUE(h.Logged("游戏结束"));
    h.Run(1.2f);
    EXPECT_TRUE(h.Logged("结束游戏"));
    EXPECT_FALSE(manager()->isGameStart);
    EXPECT_TRUE(Groups().empty());
    // Back to the full catalogue for the next case.
    auto* data = manager()->GetComponent<CardData>();
    data->cardData.clear();
    data->GetCardData();
  }
}

TEST_F(LinkFixture, ColumnsGetTheirPositionsAndOuterMarksAreHidden) {
  for (int columns : {3, 2}) {
    Start("Animal", columns, 1, 1);
    for (auto& row : Grid()) {
      ASSERT_EQ((int)row.size(), columns);
      EXPECT_EQ(Control(row[0])->cardPosition, CardPos::One);
      EXPECT_FALSE(row[0]->Find("Lift")->activeSelf());
      EXPECT_TRUE(row[0]->Find("Right")->activeSelf());
      if (columns == 3) {
        EXPECT_EQ(Control(row[1])->cardPosition, CardPos::Two);
        EXPECT_TRUE(row[1]->Find("Lift")->activeSelf());
        EXPECT_TRUE(row[1]->Find("Right")->activeSelf());
      }
      GameObject* last = row[columns - 1];
      // The last column is Three even when there are only two columns. No card is Two in that
      // case, and the judging of a One to Three link depends on this.
      EXPECT_EQ(Control(last)->cardPosition, CardPos::Three);
      EXPECT_TRUE(last->Find("Lift")->activeSelf());
      EXPECT_FALSE(last->Find("Right")->activeSelf());
      // First column at the left.
      EXPECT_LT(h.ScreenOf(row[0]).x, h.ScreenOf(last).x);
    }
  }
}

// The picture style of a card is its group folder: cards/Animal/<group>/<id>.png.
std::string StyleOf(GameObject* card) {
  // Takes the folder between the last two slashes: for "cards/Animal/a/7.png" they are at 14 and
  // 12, so the one character from 13 is returned. An empty path gives an empty string, because
  // both searches fail and the arithmetic wraps round to the start.
  const std::string& p = card->Find("mask/Content")->GetComponent<Image>()->sprite.path;
  auto end = p.rfind('/');
  auto begin = p.rfind('/', end - 1);
  return p.substr(begin + 1, end - begin - 1);
}

TEST_F(LinkFixture, LevelOneShowsOnePictureStyleHigherLevelsOneStylePerColumn) {
  for (int level : {1, 2, 5}) {
    // Several deals per level, so that the rule is not judged by a single choice of pictures.
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE("level " + std::to_string(level));
      Start("Animal", 3, 1, level);
      auto grid = Grid();
      ASSERT_FALSE(grid.empty());
      // Without this check level 1 would also pass with no pictures at all, as every style would
      // be the same empty string.
      ASSERT_FALSE(StyleOf(grid[0][0]).empty()) << "pictures come from the baked content";
      std::set<std::string> styles;
      for (int c = 0; c < 3; ++c) {
        for (auto& row : grid) EXPECT_EQ(StyleOf(row[c]), StyleOf(grid[0][c])) << "one style per column";
        styles.insert(StyleOf(grid[0][c]));
      }
      EXPECT_EQ(styles.size(), level == 1 ? 1u : 3u);
    }
  }
}

// From level 2 a number is linked to its quantity: the first column shows digits, the later ones
// the counting face of the same number (in that column's style).
TEST_F(LinkFixture, NumbersFromLevelTwoShowThingsToCountInTheLaterColumns) {
  for (int level : {1, 2, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Start("Num", 3, 1, level);
    auto grid = Grid();
    ASSERT_FALSE(grid.empty());
    for (auto& row : grid)
      for (int c = 0; c < 3; ++c) {
        const std::string path = Face(row[c])->cardImg.Get()->sprite.path;
        const std::string id = std::to_string(Face(row[c])->id);
        // At level 2 this is false for column 0 and true for columns 1 and 2; at level 1 it is
        // false for all three.
        bool counted = level >= 2 && c > 0;
        // Searching backwards from position 0 tests for a prefix. "cards/Num/" is also a prefix of
        // the counting faces, so the next check is needed to keep those out of the digit columns.
        EXPECT_EQ(path.rfind(counted ? "cards/Num/count/" : "cards/Num/", 0), 0u) << path;
        EXPECT_EQ(path.find("/count/") != std::string::npos, counted) << path;
        EXPECT_EQ(path.substr(path.rfind('/') + 1), id + ".png") << "the face of the card's own number";
      }
  }
}

TEST_F(LinkFixture, NextGroupStartsAtTheIntegerScreenWidthAndSlidesByTheExactOne) {
  struct Case {
    int width;
    // In units of 100 pixels. At 1920 the start is 1920 / 100 cut to 19, but the slide is the full
    // 19.2, so the new group rests at 19 - 19.2 = -0.2 and the old one at -19.2. At 2000 both are
    // 20 and the new group rests at 0.
    float startX, restX, oldX;
  };
  for (Case c : {Case{1920, 19, -0.2f, -19.2f}, Case{2000, 20, 0, -20}}) {
    SCOPED_TRACE(c.width);
    Start("Animal", 3, 3, 1);
    // Set after Start, so the first group is already in place and only the change to the second
    // group uses this width.
    manager()->screenX = c.width;
    GameObject* first = CurrentGroup();
    EXPECT_NEAR(first->position().x, 0, 1e-4);
    EXPECT_NEAR(first->position().y, -0.28f, 1e-4);
    manager()->everyGroupCurrentCount = manager()->everyGroupCountMax;
    // A single frame, because the new group must be caught close to its starting place; at a width
    // of 1920 anything between 18.5 and 19.001 is accepted.
    h.Frame();
    GameObject* second = CurrentGroup();
    ASSERT_NE(second, first);
    EXPECT_LT(second->position().x, c.startX + 1e-3f);
    EXPECT_GT(second->position().x, c.startX - 0.5f) << "it has just begun to move in";
    h.Run(1.2f);
    EXPECT_NEAR(second->position().x, c.restX, 1e-3);
    EXPECT_NEAR(second->position().y, -0.28f, 1e-4);
    EXPECT_NEAR(first->position().x, c.oldX, 1e-3) << "the old group is moved out, not destroyed";
  }
}

TEST_F(LinkFixture, StartRefusesOneColumnAndALevelOutsideOneToFive) {
  struct Case {
    const char* group;
    int value;
    const char* log;
  };
  for (Case c : {Case{"ColumnGroup", 1, "列数必须是2或3"}, Case{"ColumnGroup", 4, "列数必须是2或3"},
                 Case{"LevelGroup", 0, "难度必须是1到5"}, Case{"LevelGroup", 6, "难度必须是1到5"}}) {
    SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.value));
    // Two cases share each message: each reads only its own lines.
    const LogMark mark = h.Mark();
    // A fresh scene for each case removes the extra toggle of the case before, which would
    // otherwise still take part in the choice.
    h.Load("LinkGame");
    h.Frame();
    GameObject* group = GameObject::FindPath(std::string("Canvas/Panel/") + c.group);
    // Builds a toggle that carries the refused value, as Start can only choose what the panel
    // offers by name.
    GameObject* extra = GameObject::CreateUI("Extra", group, {0, 0}, {10, 10});
    extra->AddComponent<Image>();
    auto* t = extra->AddComponent<Toggle>();
    extra->AddComponent<CountControlElement>(c.value);
    t->SetIsOn(true);  // the last toggle on wins
    manager()->GameStart();
    h.Run(0.5f);
    EXPECT_TRUE(h.LoggedSince(mark, c.log));
    EXPECT_FALSE(manager()->isGameStart);
    EXPECT_TRUE(Groups().empty());
    // The refusal has to come before the cards are counted, so not even the total is logged.
    EXPECT_FALSE(h.LoggedSince(mark, "total:"));
  }
}

TEST_F(LinkFixture, NoTypeChosenCompletesAfterOneSecondWithoutCards) {
  for (auto* t : GameObject::FindPath("Canvas/Panel/TypeGroup")->GetComponentsInChildren<Toggle>()) {
    // The toggle leaves its group before it is switched off, so that the group cannot keep one of
    // its members on.
    t->group = nullptr;
    t->SetIsOn(false);
  }
  manager()->GameStart();
  EXPECT_TRUE(h.Logged("total:0"));
  EXPECT_TRUE(h.Logged("游戏结束"));
  // The two runs bracket the wait of one second: nothing at 0.9 s, and the completion by 1.1 s.
  h.Run(0.9f);
  EXPECT_FALSE(h.Logged("结束游戏"));
  h.Run(0.2f);
  EXPECT_TRUE(h.Logged("结束游戏"));
  EXPECT_TRUE(Groups().empty());
}

TEST_F(LinkFixture, ReplayDuringTheCompletionWaitIsNotClosedByTheOldGame) {
  KeepCards("Animal", 3);
  Start("Animal", 2, 1, 1);
  manager()->everyGroupCurrentCount = manager()->everyGroupCountMax;
  h.Frame();
  EXPECT_TRUE(h.Logged("游戏结束"));
  // Half of the completion wait has passed. The old game's wait would end about 0.5 s into the 1.5
  // s run below, well inside the time being watched.
  h.Run(0.5f);
  // Emptying the log makes sure that a completion message found later was written after the
  // restart.
  Debug::Clear();
  manager()->GameStart();
  h.Run(1.5f);
  EXPECT_FALSE(h.Logged("结束游戏"));
  EXPECT_TRUE(manager()->isGameStart);
  EXPECT_EQ((int)Grid().size(), 3);
}

TEST_F(LinkFixture, ReplayFromTheCompletionPanelKeepsTheSettings) {
  KeepCards("Animal", 3);
  Start("Animal", 2, 1, 4);
  manager()->everyGroupCurrentCount = manager()->everyGroupCountMax;
  h.Frame();
  h.Run(1.2f);
  GameObject* complete = GameObject::FindPath("Canvas")->Find("CompleteUI");
  ASSERT_TRUE(complete->activeSelf());
  // Wiped on purpose: the 2 and the 4 expected below can then come only from the restart setting
  // them again, not from values left over by the first game.
  manager()->everyCount = 0;
  manager()->level = 0;
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  EXPECT_TRUE(manager()->isGameStart);
  EXPECT_EQ(manager()->everyCount, 2);
  EXPECT_EQ(manager()->level, 4);
  EXPECT_EQ((int)Grid().size(), 3);
  EXPECT_FALSE(complete->activeSelf());
}

TEST_F(LinkFixture, PauseFreezesTheClockAndHideDeactivatesTheBoard) {
  Start("Animal", 3, 2, 1);
  h.Run(1);
  ASSERT_TRUE(h.Click("Canvas/ToolBar/PauseButton"));
  float frozen = manager()->gameTime;
  h.Run(1);
  // Exact equality is right here, since a stopped clock adds nothing, not even a rounding error.
  EXPECT_EQ(manager()->gameTime, frozen);
  EXPECT_EQ(Time::timeScale(), 0);
  // The pause overlay keeps the child from drawing while the clock stands.
  auto grid = Grid();
  // This link would be a right one, One to Two with the same name, so a count of 0 shows that the
  // drag was blocked and not judged wrong.
  Link(grid[0][0], CardIn(1, Face(grid[0][0])->name));
  EXPECT_EQ(manager()->everyGroupCurrentCount, 0);
  ASSERT_TRUE(h.Click("Canvas/ToolBar/ContinueButton"));
  h.Run(0.5f);
  EXPECT_GT(manager()->gameTime, frozen);

  ASSERT_TRUE(h.Click("Canvas/ToolBar/HideButton"));
  EXPECT_TRUE(h.Logged("隐藏游戏内容"));
  EXPECT_FALSE(CurrentGroup()->activeSelf());
  EXPECT_FALSE(manager()->lineParent->activeSelf());
  ASSERT_TRUE(h.Click("Canvas/ToolBar/ShowButton"));
  EXPECT_TRUE(h.Logged("显示游戏内容"));
  EXPECT_TRUE(CurrentGroup()->activeSelf());
  EXPECT_TRUE(manager()->lineParent->activeSelf());
}

// ------------------------------------------------------------ pressing, drawing, judging

TEST_F(LinkFixture, TapSaysTheNamePulsesAndLeavesNoLine) {
  Start("Animal", 3, 1, 1);
  GameObject* card = Grid()[0][1];
  // Clips are compared from this count on, which leaves out whatever was played while the game
  // started.
  size_t before = h.backend.played.size();
  h.Press(h.ScreenOf(card));
  h.Release(h.ScreenOf(card));
  auto clips = h.Clips(before);
  // The line's start sound, then the name; a line back on its own card ends without a drop.
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0], std::string(sfx::pickUp) + ".wav");
  EXPECT_EQ(clips[1], Face(card)->cnAudio.path);
  EXPECT_NE(clips[1].find("voice/Animal/cn/"), std::string::npos);
  h.Run(0.1f);
  EXPECT_GT(card->localScale().x, 1.05f) << "pulse";
  h.Run(0.5f);
  EXPECT_NEAR(card->localScale().x, 1, 1e-3);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(manager()->everyGroupCurrentCount, 0);
  EXPECT_EQ(manager()->wrong, 0);
}

TEST_F(LinkFixture, ReleaseOverNothingOrAnotherColliderRemovesTheLineAndCountsNothing) {
  Start("Animal", 3, 1, 1);
  // A collider that is not a card, away from the board.
  GameObject* other = GameObject::CreateUI("NotACard", manager()->parent.Get(), {0, 0}, {80, 80});
  other->SetPosition({-8.5f, 3.5f, 0});
  other->AddComponent<BoxCollider2D>(Vector2{80, 80});
  for (Vector2 end : {Vector2{960, 380}, h.ScreenOf(other)}) {
    GameObject* card = Grid()[1][0];
    // The second round presses the same card again, and a repeat within one second is ignored. The
    // wait makes sure that a line is really begun.
    h.Run(1.1f);
    h.Drag(h.ScreenOf(card), end, 15);
    EXPECT_EQ(LineCount(), 0);
    EXPECT_EQ(manager()->everyGroupCurrentCount, 0);
    EXPECT_EQ(manager()->wrong, 0);
    EXPECT_FALSE(Face(card)->isPair);
  }
}

TEST_F(LinkFixture, WrongNameCountsFlashesTheEndCardAndShowsOnTheBar) {
  Start("Animal", 3, 1, 1);
  auto grid = Grid();
  GameObject* a = grid[0][0];
  GameObject* b = nullptr;
  // Picks a card of the middle column with another name, so the positions One and Two fit and the
  // name alone makes the link wrong.
  for (auto& row : grid)
    if (Face(row[1])->name != Face(a)->name) b = row[1];
  size_t before = h.backend.played.size();
  Link(a, b);
  EXPECT_EQ(manager()->wrong, 1);
  EXPECT_EQ(WrongText(), "1");
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(LinkLine::instance()->startCard.Get(), nullptr);
  auto clips = h.Clips(before);
  // Looked up by prefix, so the test does not depend on which of the numbered wrong clips is
  // played.
  EXPECT_NE(std::find_if(clips.begin(), clips.end(), [](auto& c) { return c.find("audio/common/wrong_") == 0; }),
            clips.end());
  // Not by colour alone: the card shudders as it flashes, and is its own size again after.
  float smallest = 1;
  // The shudder is short and its lowest point can fall on any frame, so the smallest scale over 15
  // frames is kept.
  for (int f = 0; f < 15; ++f) {
    h.Frame();
    smallest = std::min(smallest, b->localScale().x);
  }
  EXPECT_LT(smallest, 0.97f) << "the wrong card shudders";
  Color c = b->GetComponent<Image>()->color;
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.2f) << "the card under the pointer flashes red";
  EXPECT_EQ(a->GetComponent<Image>()->color.g, 1);
  // Pressing the flashing card does not leave it red.
  h.Tap(h.ScreenOf(b));
  h.Run(0.6f);
  EXPECT_NEAR(b->GetComponent<Image>()->color.g, 1, 1e-3);
  EXPECT_NEAR(b->localScale().x, 1, 1e-3);
}

TEST_F(LinkFixture, OneToThreeIsWrongWithThreeColumnsAndRightWithTwo) {
  for (int columns : {3, 2}) {
    SCOPED_TRACE(columns);
    Start("Animal", columns, 1, 1);
    GameObject* a = Grid()[0][0];
    // The last column in both rounds: index 2 of three columns and index 1 of two. Both are Three
    // cards, so the same kind of link is judged by the number of columns alone.
    GameObject* b = CardIn(columns - 1, Face(a)->name);
    size_t before = h.backend.played.size();
    Link(a, b);
    auto clips = h.Clips(before);
    if (columns == 3) {
      EXPECT_EQ(manager()->wrong, 1);
      EXPECT_EQ(manager()->everyGroupCurrentCount, 0);
      EXPECT_EQ(LineCount(), 0);
      EXPECT_FALSE(Face(a)->isPair);
      h.Run(0.25f);
      EXPECT_LT(b->GetComponent<Image>()->color.g, 0.2f) << "the Three card flashes";
    } else {
      EXPECT_EQ(manager()->wrong, 0);
      EXPECT_EQ(manager()->everyGroupCurrentCount, 1);
      EXPECT_EQ(LineCount(), 1);
      EXPECT_TRUE(Face(a)->isPair);
      EXPECT_TRUE(Face(b)->isPair);
      ASSERT_FALSE(clips.empty());
      // The line's end, the second clip of the greats, then the cheer.
      ASSERT_GE(clips.size(), 3u);
      // Counted from the back, because the line's start sound and the spoken name come before
      // these three.
      EXPECT_EQ(clips[clips.size() - 3], std::string(sfx::drop) + ".wav");
      EXPECT_EQ(clips[clips.size() - 2], "audio/common/great_2.wav") << "the second clip of the greats";
      EXPECT_EQ(clips.back(), std::string(sfx::cheer) + ".wav");
    }
    h.Run(1.1f);
  }
}

TEST_F(LinkFixture, BackOntoTheStartCardCancelsSilently) {
  Start("Animal", 3, 1, 1);
  GameObject* card = Grid()[1][0];
  size_t before = h.backend.played.size();
  h.Press(h.ScreenOf(card));
  // The pointer goes 350 pixels out and comes back, so a real line exists by the time it returns
  // to its own card.
  for (float dx : {60.f, 200.f, 350.f, 200.f, 0.f}) h.Move(h.ScreenOf(card) + Vector2{dx, 40});
  h.Move(h.ScreenOf(card));
  h.Release(h.ScreenOf(card));
  EXPECT_EQ(manager()->wrong, 0);
  EXPECT_EQ(manager()->everyGroupCurrentCount, 0);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(h.Clips(before), (std::vector<std::string>{std::string(sfx::pickUp) + ".wav", Face(card)->cnAudio.path}))
      << "only the line's start and the name";
  EXPECT_EQ(LinkLine::instance()->startCard.Get(), nullptr);
}

TEST_F(LinkFixture, ATwoCardTakesTwoLinksAndTheSameLinkTwiceCountsOnce) {
  Start("Animal", 3, 1, 1);
  const std::string name = Face(Grid()[0][1])->name;
  GameObject* one = CardIn(0, name);
  GameObject* two = CardIn(1, name);
  GameObject* three = CardIn(2, name);

  // Drawn from the Two card to the One card. One link completes a One card, while a Two card stays
  // open until it is linked on both sides.
  Link(two, one);
  EXPECT_EQ(manager()->everyGroupCurrentCount, 1);
  EXPECT_EQ(Face(two)->TwoLinkNum, 1);
  EXPECT_FALSE(Face(two)->isPair);
  EXPECT_TRUE(Face(one)->isPair);

  // A paired One card takes no press: no name, no line.
  h.Run(1.1f);
  // More than a second has passed since the last press, so the silence comes from the card being
  // paired and not from the guard against quick repeats.
  size_t before = h.backend.played.size();
  Link(one, two);
  EXPECT_TRUE(h.Clips(before).empty());
  EXPECT_EQ(manager()->everyGroupCurrentCount, 1);

  // The Two card can draw the same link again, but it is not counted twice.
  Link(two, one);
  EXPECT_EQ(manager()->everyGroupCurrentCount, 1);
  EXPECT_EQ(Face(two)->TwoLinkNum, 1);
  // The line of the repeated link is taken away again, so one line remains for one counted link.
  EXPECT_EQ(LineCount(), 1);

  h.Run(1.1f);
  Link(two, three);
  EXPECT_EQ(manager()->everyGroupCurrentCount, 2);
  EXPECT_EQ(Face(two)->TwoLinkNum, 2);
  EXPECT_TRUE(Face(two)->isPair);
  EXPECT_TRUE(Face(three)->isPair);
  EXPECT_EQ(LineCount(), 2);

  // Now the Two card is done too.
  h.Run(1.1f);
  before = h.backend.played.size();
  h.Tap(h.ScreenOf(two));
  EXPECT_TRUE(h.Clips(before).empty());
}

TEST_F(LinkFixture, RepressWithinOneSecondGivesNoSoundAndNoLine) {
  Start("Animal", 3, 1, 1);
  GameObject* card = Grid()[0][0];
  GameObject* partner = CardIn(1, Face(card)->name);
  h.Tap(h.ScreenOf(card));
  h.Run(0.5f);
  size_t before = h.backend.played.size();
  // The partner is the right one, so this drag would count if the press were accepted.
  Link(card, partner, false, 6);  // pressed again 0.5 s later
  EXPECT_TRUE(h.Clips(before).empty());
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(manager()->everyGroupCurrentCount, 0) << "a press the guard ignored judges nothing";
  h.Run(0.6f);
  // At least 1.1 s have passed since the first tap, so the same card can be pressed again.
  before = h.backend.played.size();
  Link(card, partner);
  EXPECT_FALSE(h.Clips(before).empty());
  EXPECT_EQ(manager()->everyGroupCurrentCount, 1);
  EXPECT_EQ(LineCount(), 1);
}

TEST_F(LinkFixture, SlowLineKeepsPointsAboutTheMinimumDistanceApart) {
  Start("Animal", 2, 1, 1);
  GameObject* a = Grid()[0][0];
  GameObject* b = CardIn(1, Face(a)->name);
  const float minDist = LineDrawer::instance()->linePointMinDistance;
  Vector2 from = h.ScreenOf(a), to = h.ScreenOf(b);
  float pixels = Vector2::Distance(from, to);
  // A distance of 600 pixels would be drawn in 300 frames. The slow pointer makes the spacing of
  // the points depend on the minimum distance and not on the pointer's speed.
  int frames = (int)(pixels / 2);  // two pixels (0.02 units) a frame
  Link(a, b, false, frames);
  ASSERT_EQ(LineCount(), 1);
  Line* line = manager()->lineParent->GetChild(0)->GetComponent<Line>();
  ASSERT_GT(line->pointsCount, 10);
  EXPECT_EQ(line->pointsCount, (int)line->points.size());
  EXPECT_EQ(line->lineRenderer->positionCount(), line->pointsCount);
  // The line follows the card's drag, which the engine starts 10 pixels (0.1 units) from the
  // press: the first step may be that long, every later one is a slow frame's.
  const float dragStart = 0.1f;
  for (int i = 1; i < line->pointsCount; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    float d = Vector2::Distance(line->points[i - 1], line->points[i]);
    EXPECT_GE(d, minDist - 1e-5f);
    // A point is taken as soon as the pointer is at least the minimum away, so it overshoots by at
    // most one step of about 0.02. With a minimum of 0.05, later gaps would be under 0.071 and the
    // first under 0.121.
    EXPECT_LT(d, (i == 1 ? std::max(minDist, dragStart) : minDist) + 0.021f);
  }
  // It starts where the press was and ends where the pointer came up.
  Vector3 w0 = Camera::main()->ScreenToWorldPoint({from.x, from.y, 0});
  Vector3 w1 = Camera::main()->ScreenToWorldPoint({to.x, to.y, 0});
  EXPECT_NEAR(Vector2::Distance(line->points.front(), {w0.x, w0.y}), 0, 1e-4f);
  // The pointer may come up before it is far enough for another point, so the line can end short
  // of it, but by less than the minimum distance.
  EXPECT_LT(Vector2::Distance(line->points.back(), {w1.x, w1.y}), minDist);
  EXPECT_EQ(line->lineRenderer->startWidth, LineDrawer::instance()->lineWidth);
}

// The line is the pressing pointer's: a finger resting elsewhere while the mouse draws (or the
// mouse moving while a finger draws) adds nothing to it.
TEST_F(LinkFixture, TheLineFollowsOnlyThePointerThatPressedItsCard) {
  for (bool mouseDraws : {true, false}) {
    SCOPED_TRACE(mouseDraws ? "the mouse draws" : "a finger draws");
    Start("Animal", 2, 1, 1);
    GameObject* a = Grid()[0][0];
    GameObject* b = CardIn(1, Face(a)->name);
    const Vector2 from = h.ScreenOf(a), to = h.ScreenOf(b), other{960, 60};  // under the board, on no card
    const int before = LineCount();
    if (mouseDraws) {
      // The drawing pointer goes down first and the other one joins while the line is already
      // open. In the second round the mouse only moves and is not pressed.
      h.Press(from);
      h.TouchBegin(other);
    } else {
      h.TouchBegin(from);
      h.Move(other);
    }
    for (int i = 1; i <= 12; ++i) {
      Vector2 p = Vector2::Lerp(from, to, i / 12.f);
      if (mouseDraws) {
        h.Move(p);
        // Swings the other pointer between 0 and 30 pixels sideways, so that it has movement of
        // its own to report while the line is drawn.
        h.TouchMove(other + Vector2{(float)(i % 2) * 30, 0});
      } else {
        h.TouchMove(p);
        h.Move(other + Vector2{(float)(i % 2) * 30, 0});
      }
    }
    if (mouseDraws) {
      h.Release(to);
      h.TouchEnd(other);
    } else {
      h.TouchEnd(to);
    }
    ASSERT_EQ(LineCount(), before + 1);
    // The newest line is the last child.
    Line* line = manager()->lineParent->GetChild(manager()->lineParent->childCount() - 1)->GetComponent<Line>();
    Vector3 w0 = Camera::main()->ScreenToWorldPoint({from.x, from.y, 0});
    Vector3 w1 = Camera::main()->ScreenToWorldPoint({to.x, to.y, 0});
    // Every point on the way from one card to the other, none out where the other pointer was.
    const Vector2 u{w1.x - w0.x, w1.y - w0.y};
    for (const Vector2& p : line->points) {
      const Vector2 d{p.x - w0.x, p.y - w0.y};
      // The cross product divided by the length of u is the distance from the straight line
      // through both cards. For u = (3, 4) and d = (3, 0) it is |3 * 4 - 0 * 3| / 5 = 2.4. The
      // limit of 0.05 units is 5 pixels.
      const float off = std::fabs(d.x * u.y - d.y * u.x) / u.magnitude();
      EXPECT_LT(off, 0.05f) << p.x << ", " << p.y;
    }
  }
}

TEST(LinkLineTest, APointAtExactlyTheMinimumDistanceIsTaken) {
  Harness h;
  GameObject* g = GameObject::Create("L");
  auto* r = g->AddComponent<LineRenderer>();
  auto* line = g->AddComponent<Line>();
  // No prefab is loaded here, so the renderer has to be connected by hand before the first point
  // is added.
  line->lineRenderer = r;
  line->SetPointMinDistance(0.5f);
  // The first point is taken without a comparison. The second is 0.3 away and dropped, the third
  // is exactly 0.5 from the first and taken, and the fourth is only 0.25 from the third and
  // dropped, which leaves two.
  line->AddPoint({0, 0});
  line->AddPoint({0.3f, 0});
  line->AddPoint({0.5f, 0});
  line->AddPoint({0.5f, 0.25f});
  ASSERT_EQ(line->pointsCount, 2);
  EXPECT_EQ(r->positionCount(), 2);
  EXPECT_EQ(line->GetLastPoint().x, 0.5f);
  EXPECT_EQ(r->GetPosition(1).z, 0);
}

TEST(LinkArrowTest, StretchesFromTheStartToThePointerAndTurnsTowardsIt) {
  Harness h;
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* g = GameObject::CreateUI("Arrow", canvas, {0, 0}, {10, 24});
  auto* arrow = g->AddComponent<Arrow>();
  h.Frame();
  arrow->SetStartPos({960, 540});
  // From (960, 540) the pointer is 300 right and 400 up, so the length is 500. The arrow's middle
  // lies halfway, at (150, 200) from the canvas centre.
  h.Press({1260, 940});
  EXPECT_NEAR(arrow->arrowLength, 500, 1e-3);
  // Despite its name the field holds the angle in radians, about 0.927, not the tangent. The
  // rotation checked below is the same angle in degrees, about 53.13.
  EXPECT_NEAR(arrow->arrowTan, std::atan2(400.f, 300.f), 1e-5);
  EXPECT_NEAR(g->localPosition().x, 150, 1e-3);
  EXPECT_NEAR(g->localPosition().y, 200, 1e-3);
  EXPECT_NEAR(g->sizeDelta().x, 500, 1e-3);
  EXPECT_EQ(g->sizeDelta().y, 24);
  EXPECT_NEAR(g->localEulerAngles().z, std::atan2(400.f, 300.f) * 180 / 3.14159265f, 1e-3);
}

// ------------------------------------------------------------ a whole game

// Links every card of every group: One to Two from the left card, Three to Two from the right.
void PlayWholeGame(LinkFixture& f, bool touch, int columns) {
  f.KeepCards("Animal", 8);  // two groups of three and a last one of two
  f.Start("Animal", columns, 3, 2);
  int groups = 0, links = 0;
  // The limit of 5 ends the loop should the game fail to finish; the expected number is 3.
  while (f.manager()->isGameStart && groups < 5) {
    auto grid = f.Grid();
    ASSERT_FALSE(grid.empty());
    for (auto& row : grid) {
      const std::string name = f.Face(row[0])->name;
      // With two columns this goes straight to the Three card and completes the row. With three it
      // is half of the row, and the next drag comes from the other side.
      f.Link(row[0], f.CardIn(1, name), touch);
      if (columns == 3) f.Link(f.CardIn(2, name), f.CardIn(1, name), touch);
      // Runs on over all groups: 8 rows give 16 links with three columns and 8 with two.
      links += columns - 1;
      // Every right link keeps its line until the game is cleared.
      ASSERT_EQ(f.LineCount(), links);
    }
    ++groups;
    f.h.Run(1.2f);  // the next group slides in, or the game ends
    // The end of the game is logged a second before the completion, so the loop stops here and the
    // wait below covers the rest.
    if (f.h.Logged("游戏结束")) break;
  }
  EXPECT_EQ(groups, 3);
  f.h.Run(1.2f);
  EXPECT_TRUE(f.h.Logged("结束游戏"));
  EXPECT_TRUE(f.h.Logged("星星数量: 3"));
  EXPECT_EQ(f.manager()->wrong, 0);
  EXPECT_TRUE(GameObject::FindPath("Canvas/CompleteUI")->activeSelf());
  EXPECT_FALSE(GameObject::FindPath("Canvas/MessageUI")->activeSelf());
  EXPECT_TRUE(f.Groups().empty());
  EXPECT_EQ(f.LineCount(), 0);
  auto clips = f.h.Clips();
  EXPECT_TRUE(clips.back().find("audio/common/complete_") == 0) << clips.back();
}

TEST_F(LinkFixture, WholeGameWithTheMouseThreeColumns) { PlayWholeGame(*this, false, 3); }
TEST_F(LinkFixture, WholeGameByTouchTwoColumns) { PlayWholeGame(*this, true, 2); }

TEST_F(LinkFixture, StarsByTimeAndWrongLinks) {
  // Six cards, three columns, level 2: under 108 s for the time star, at most 11 wrong links.
  struct Case {
    float addTime;
    int addWrong;
    int stars;
  };
  // One star is left when both limits are missed, and each limit kept adds one: 11 wrong in good
  // time gives 3, a twelfth gives 2, 110 s without a mistake gives 2, and both together give 1.
  for (Case c : {Case{0, 11, 3}, Case{0, 12, 2}, Case{110, 0, 2}, Case{110, 12, 1}}) {
    SCOPED_TRACE(std::to_string(c.addTime) + " s, " + std::to_string(c.addWrong) + " wrong");
    const LogMark mark = h.Mark();
    KeepCards("Animal", 6);
    Start("Animal", 3, 2, 2);
    // Added after Start, so that the new game's own starting values cannot wipe them out.
    manager()->gameTime += c.addTime;
    manager()->wrong += c.addWrong;
    for (int g = 0; g < 2; ++g) {
      manager()->everyGroupCurrentCount = manager()->everyGroupCountMax;
      h.Frame();
      h.Run(1.2f);
    }
    h.Run(0.2f);
    EXPECT_EQ(manager()->starCount, c.stars);
    // Two cases in a row expect 2 stars, so the message must be searched for after this case's
    // mark.
    EXPECT_TRUE(h.LoggedSince(mark, "星星数量: " + std::to_string(c.stars)));
    auto* data = manager()->GetComponent<CardData>();
    data->cardData.clear();
    data->GetCardData();
  }
}

}  // namespace
}  // namespace sprout
