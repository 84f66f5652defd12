// The parents' gate, whose turn it is, and the corner's pages.
#include <gtest/gtest.h>

#include <fstream>

#include "CornerFixture.h"

using namespace sprout;

namespace {

class Badge : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    // Get() hands out one store shared by the tests, so it is dropped before and after each. Reset
    // does not wipe saved settings, which the export test further down relies on.
    ResultStore::Reset();
    RegisterAllScenes();
    h.Load("HomePage");
    h.Frame();
  }
  void TearDown() override { ResultStore::Reset(); }
};

TEST_F(Badge, ATapOnTheBadgePassesTheTurn) {
  ResultStore& store = ResultStore::Get();
  int64_t first = store.CurrentChild();
  ASSERT_TRUE(h.Click("Canvas/ChildBadge"));  // alone: nothing to pass to
  EXPECT_EQ(store.CurrentChild(), first);
  // AddChild leaves the turn where it was, so the next tap goes to 小明 and the one after wraps
  // round to the first child.
  int64_t second = store.AddChild("小明", "cards/Animal/1/3");
  ASSERT_TRUE(h.Click("Canvas/ChildBadge"));
  EXPECT_EQ(store.CurrentChild(), second);
  EXPECT_EQ(GameObject::FindPath("Canvas/ChildBadge/Name")->GetComponent<Text>()->text, "小明");
  ASSERT_TRUE(h.Click("Canvas/ChildBadge"));
  EXPECT_EQ(store.CurrentChild(), first);
}

class Corner : public CornerFixture {
 protected:
  int64_t a = 0, b = 0;
  void SetUp() override {
    CornerFixture::SetUp();
    ResultStore& store = ResultStore::Get();
    a = store.CurrentChild();
    b = store.AddChild("小明", "cards/Animal/1/3");
    // Results go to the current child: these two are a's, 2 games and 3 + 2 = 5 stars. After the
    // switch below, b gets one game with 1 star.
    Record("PairGame", 2, 3, 40);
    Record("MazeGame", 1, 2, 65);
    store.SetCurrentChild(b);
    Record("PairGame", 4, 1, 120, 5);
    // Back to a before Open, so the page starts on the first child, as the cases with no child to
    // press expect.
    store.SetCurrentChild(a);
    Open();
  }
  static void Record(const char* game, int level, int stars, float seconds, int wrong = 0) {
    ASSERT_NE(RecordResult(TestResult(game, level, stars, seconds, wrong)), "");
  }
  // Hidden and destroyed children are left out, as old rows may linger after a redraw. A path that
  // is not found gives 0, the same as no rows.
  static int ActiveChildren(const std::string& path, const std::string& prefix) {
    GameObject* g = GameObject::FindPath(path);
    int n = 0;
    for (int i = 0; g && i < g->childCount(); ++i)
      n += g->GetChild(i)->activeSelf() && !g->GetChild(i)->destroyed() && g->GetChild(i)->name.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(Corner, ShowsTheChosenChildsGamesPerGame) {
  struct Case {
    const char* child;  // button to press, or ""
    const char* tab;
    const char* games;
    const char* stars;
    int lastRows;
  } cases[] = {
      {"", "Tab_All", "2", "5", 2},
      {"", "Tab_PairGame", "1", "3", 1},
      {"", "Tab_ReadGame", "0", "0", 0},
      {"Child_2", "Tab_All", "1", "1", 1},
      {"Child_1", "Tab_MazeGame", "1", "2", 1},
  };
  // The cases share one open page, so their order matters: an empty child presses nothing and
  // keeps the one chosen before, which makes the first three a's.
  for (const Case& c : cases) {
    if (*c.child) ASSERT_TRUE(h.Click(std::string("Canvas/Children/") + c.child)) << c.child;
    ASSERT_TRUE(h.Click(std::string("Canvas/GameTabs/") + c.tab)) << c.tab;
    h.Frame();
    std::string label = std::string(c.child) + " " + c.tab;
    EXPECT_EQ(TextAt("Canvas/Totals/Total_1/Value"), c.games) << label;
    EXPECT_EQ(TextAt("Canvas/Totals/Total_2/Value"), c.stars) << label;
    EXPECT_EQ(ActiveChildren("Canvas/LastGames", "Row_"), c.lastRows) << label;
  }
  // This week's bar holds the stars of the shown games; the calendar marks today.
  ASSERT_TRUE(h.Click("Canvas/GameTabs/Tab_All"));
  ASSERT_TRUE(h.Click("Canvas/Children/Child_1"));
  h.Frame();
  // These are a's 3 + 2 stars. The last case left the maze tab open, where only 2 would count,
  // hence the return to all games.
  EXPECT_EQ(TextAt("Canvas/WeekChart/WeekValue_12"), "5");
  EXPECT_NE(GameObject::FindPath("Canvas/Calendar/Day_" + ResultStore::DayOf(std::time(nullptr))), nullptr);
  // Levels are a game's own: on the all tab the chart asks for one.
  EXPECT_NE(GameObject::FindPath("Canvas/LevelChart/PickAGame"), nullptr);
  EXPECT_EQ(GameObject::FindPath("Canvas/LevelChart/SecondsBar_2"), nullptr);
  ASSERT_TRUE(h.Click("Canvas/GameTabs/Tab_PairGame"));
  h.Frame();
  EXPECT_NE(GameObject::FindPath("Canvas/LevelChart/SecondsBar_2"), nullptr);
  EXPECT_EQ(TextAt("Canvas/LevelChart/SecondsValue_2"), "40");
}

TEST_F(Corner, ANewChildIsTypedAndChosen) {
  ASSERT_TRUE(h.Click("Canvas/Children/AddChild"));
  EXPECT_TRUE(Input::textInput());
  std::string out;
  ASSERT_EQ(h.Script("type 小红x\nkey backspace\nwait 0.1\n", &out), 0) << out;
  EXPECT_EQ(TextAt("Canvas/NameUI/Content/Field/Text"), "小红");
  ASSERT_TRUE(h.Click("Canvas/NameUI/Content/OkButton"));
  h.Frame();
  EXPECT_FALSE(Input::textInput());
  EXPECT_EQ(ResultStore::Get().Children().size(), 3u);
  // The page also makes the new child current, which AddChild by itself does not do; the 0 games
  // below show that the totals moved on from a's 2.
  EXPECT_EQ(ResultStore::Get().Child(ResultStore::Get().CurrentChild())->name, "小红");
  EXPECT_EQ(TextAt("Canvas/Children/Child_3/Name"), "小红");
  EXPECT_EQ(TextAt("Canvas/Totals/Total_1/Value"), "0");
  // An empty name is refused and the panel stays for another try.
  ASSERT_TRUE(h.Click("Canvas/Children/AddChild"));
  // OK is pressed with nothing typed, so the field must open empty and not with the last name.
  ASSERT_TRUE(h.Click("Canvas/NameUI/Content/OkButton"));
  EXPECT_EQ(ResultStore::Get().Children().size(), 3u);
  EXPECT_TRUE(GameObject::FindPath("Canvas/NameUI")->activeSelf());
}

TEST_F(Corner, ExportWritesEveryRowAndSettingsAreKept) {
  ASSERT_TRUE(h.Click("Canvas/ExportButton"));
  std::ifstream in(Application::dataPath() + "/sprout-results.csv");
  std::string csv((std::istreambuf_iterator<char>(in)), {});
  // The cut falls before the newline in front of the answer header, so that one is not counted.
  // The rows left are of both children, a's two and b's one, though the page shows a.
  std::string results = csv.substr(0, csv.find("\nanswer,"));  // the answers follow as a table of their own
  EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 4) << csv;  // header and three rows
  EXPECT_NE(csv.find("小明"), std::string::npos);

  ASSERT_FALSE(ParentSettings::GentleMode());
  ASSERT_TRUE(h.Click("Canvas/GentleMode"));
  EXPECT_TRUE(ParentSettings::GentleMode());
  // With the store in memory gone, the switch has to come back from what was saved.
  ResultStore::Reset();  // as after a restart
  EXPECT_TRUE(ParentSettings::GentleMode());
}

TEST_F(Corner, TheVolumeIsHeardWhileDraggedAndSavedOnceLetGo) {
  GameObject* slider = GameObject::FindPath("Canvas/Volume");
  ASSERT_NE(slider, nullptr);
  Vector2 c = Harness::ScreenOf(slider);
  Rect r = slider->rect();
  // Both ends lie inside the slider, 4 from its right edge and 30 from its left. With a width of
  // 400 and the centre at 500 the drag runs from 696 to 330.
  Vector2 right{c.x + r.width / 2 - 4, c.y}, left{c.x - r.width / 2 + 30, c.y};
  h.Press(right);
  for (int i = 1; i <= 10; ++i) h.Move(Vector2::Lerp(right, left, i / 10.f));
  // Heard at once, not yet written: a drag is not a write a frame.
  EXPECT_LT(AudioListener::volume(), 0.5f);
  // The second argument is what comes back when nothing is stored, so getting it shows that no
  // write has happened yet.
  EXPECT_EQ(ResultStore::Get().Setting("volume", "unset"), "unset");
  h.Release(left);
  h.Frame();
  EXPECT_NEAR(ParentSettings::Volume(), AudioListener::volume(), 0.01f);
  // The volume is shared by the whole program, so it is put back for the tests that follow.
  AudioListener::SetVolume(1);
}

}  // namespace
