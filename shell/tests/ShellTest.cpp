// The intro, the home page's filter, strip and notes, and the way into a game.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scenes.h"
#include "Shell.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Plays the intro, the home page's filter and strip, and the way into the games on a headless
// harness, and checks the scene tree, the log and the active scene. The small lookups search by
// path on every call instead of keeping pointers, so they follow whatever scene is loaded, and
// they need the home page to be that scene. The Home tests start from that page after one frame,
// the intro tests measure on the game clock when the scene changes, and the driver tests cross
// several scenes with scripted clicks or taps.
GameObject* Group() { return GameObject::FindPath("Canvas/GameScroll/GameGroup"); }
BtnType* Filter() { return GameObject::FindPath("Canvas/TypeButton")->GetComponent<BtnType>(); }
GameObject* Item(const std::string& name) { return GameObject::FindPath("Canvas/TypeMenu/List/Item_" + name); }

// Names come in child order, so a comparison checks the order of the tiles as well as which ones
// are left. Only the tile's own active flag counts, not that of its parents.
std::vector<std::string> Shown() {
  std::vector<std::string> out;
  for (int i = 0; i < Group()->childCount(); ++i)
    if (Group()->GetChild(i)->activeSelf()) out.push_back(Group()->GetChild(i)->name);
  return out;
}

class Home : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    RegisterAllScenes();
    h.Load("HomePage");
    h.Frame();
  }
};

// The abilities a game's tile is tagged with: its own, and the second one where it has one.
std::vector<GameType> Abilities(const GameRecord& g) {
  std::vector<GameType> out{g.ability};
  if (g.also != GameType::All) out.push_back(g.also);
  return out;
}

// One tile per registered game (the test games too), in the list's order, with its abilities
// and its names.
TEST_F(Home, OneTilePerGameWithItsAbility) {
  const std::vector<const GameRecord*>& games = RegisteredGames();
  ASSERT_GT(games.size(), 9u) << "the test build has the test games";
  ASSERT_EQ(Group()->childCount(), (int)games.size());
  for (size_t i = 0; i < games.size(); ++i) {
    const GameRecord& g = *games[i];
    GameObject* t = Group()->GetChild((int)i);
    EXPECT_EQ(t->name, TileObjectName(g));
    std::vector<GameType> types;
    for (auto* tag : t->GetComponents<GameContentTypeElement>()) types.push_back(tag->gameType);
    EXPECT_EQ(types, Abilities(g)) << t->name;
    // One chip an ability.
    EXPECT_EQ(t->Find("Ability_2") != nullptr, g.also != GameType::All) << t->name;
    EXPECT_EQ(t->Find("Name")->GetComponent<Text>()->text, g.name);
    EXPECT_EQ(t->Find("NameEn")->GetComponent<Text>()->text, g.nameEn);
  }
  EXPECT_EQ(Filter()->types, (std::vector<std::string>{"全部", "认知", "专注", "记忆", "逻辑", "情绪", "语言"}));
  EXPECT_EQ(Filter()->typeText->text, "全部");
}

// Each filter item shows the tiles of the games that train it (a game of two abilities under
// both), all of them under All, and the hint where none does.
TEST_F(Home, FilterValues) {
  // A tile tagged All, as a layout may hold one.
  GameObject* any = GameObject::CreateUI("AnyTile", Group(), {0, 0}, {350, 480});
  any->AddComponent<GameContentTypeElement>(GameType::All);
  const struct {
    const char* item;
    GameType type;
    const char* label;
  } cases[] = {
      {"Logic", GameType::Logic, "逻辑"},         {"Cognition", GameType::Cognition, "认知"},
      {"Emotion", GameType::Emotion, "情绪"},     {"Memory", GameType::Memory, "记忆"},
      {"All", GameType::All, "全部"},             {"Language", GameType::Language, "语言"},
      {"Attentive", GameType::Attentive, "专注"},
  };
  bool twoAbilities = false, noneTrains = false;
  for (auto& c : cases) {
    std::vector<std::string> want;
    for (const GameRecord* g : RegisteredGames()) {
      std::vector<GameType> types = Abilities(*g);
      if (c.type == GameType::All || std::find(types.begin(), types.end(), c.type) != types.end())
        want.push_back(TileObjectName(*g));
      twoAbilities = twoAbilities || types.size() == 2;
    }
    if (c.type == GameType::All) want.push_back("AnyTile");
    noneTrains = noneTrains || want.empty();
    Filter()->OnClickTypeButton();
    EXPECT_TRUE(Filter()->typeMenu->activeSelf());
    Filter()->OnClickTypeItemButtom(Item(c.item));
    EXPECT_FALSE(Filter()->typeMenu->activeSelf());
    EXPECT_EQ(Shown(), want) << c.item;
    EXPECT_EQ(Filter()->typeText->text, c.label);
    h.Frame();
    EXPECT_EQ(GameObject::FindPath("Canvas/EmptyHint")->activeSelf(), want.empty()) << c.item;
  }
  EXPECT_TRUE(twoAbilities) << "a tile of two abilities is among the cases";
  EXPECT_TRUE(noneTrains) << "an ability no game trains is among the cases";
}

TEST_F(Home, StripSnapsToAnEnd) {
  GameObject* strip = GameObject::FindPath("Canvas/GameScroll");
  auto* scroll = strip->GetComponent<ScrollRect>();
  auto* chooser = strip->GetComponent<TypeChooseScroll>();
  ASSERT_EQ(chooser->scrollRect.Get(), scroll);
  // If the tiles fitted, there would be nothing to scroll and no two ends to tell apart.
  ASSERT_GT(Group()->rect().width, strip->rect().width);  // eight tiles do not fit at once
  struct {
    // The halfway point belongs to the right end: 0.49 goes to 0 and 0.5 goes to 1.
    float at, snapped;
  } cases[] = {{0.49f, 0}, {0.5f, 1}, {0.2f, 0}, {0.9f, 1}, {0, 0}, {1, 1}};
  for (auto& c : cases) {
    scroll->SetHorizontalNormalizedPosition(c.at);
    // Makes sure the strip really stands at the start value, so the check after the snap measures
    // the snap alone.
    ASSERT_NEAR(scroll->horizontalNormalizedPosition(), c.at, 1e-3f);
    chooser->OnEndDrag();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.snapped, 1e-4f) << c.at;
  }
  ASSERT_TRUE(h.Click("Canvas/LeftArrow"));
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);
  ASSERT_TRUE(h.Click("Canvas/RightArrow"));
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
  // A short drag left of the middle comes back to the left end.
  scroll->SetHorizontalNormalizedPosition(0);
  Vector2 mid = Harness::ScreenOf(strip);
  // Dragging to the left moves the strip towards its right end. 200 pixels stay short of halfway,
  // so it falls back to 0.
  h.Drag(mid, mid + Vector2{-200, 0}, 10);
  h.Run(0.5f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);
  // Starts from the left end again, since the short drag came back there, and 1400 pixels carry it
  // past halfway.
  h.Drag(mid, mid + Vector2{-1400, 0}, 20);
  h.Run(0.5f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
}

TEST_F(Home, InstructionsShowAndHide) {
  GameObject* panel = GameObject::FindPath("Canvas/InstructionUI");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_TRUE(h.Click("Canvas/InstructionButton"));
  EXPECT_TRUE(panel->activeSelf());
  for (int i = 1; i <= 9; ++i) EXPECT_NE(panel->Find("Content/Line_" + std::to_string(i)), nullptr);
  ASSERT_TRUE(h.Click("Canvas/InstructionUI/Content/CloseButton"));
  EXPECT_FALSE(panel->activeSelf());
}

// Runs the intro until it leaves; the seconds it took.
double RunIntro(Harness& h) {
  while (SceneManager::ActiveSceneName() == "Intro" && Time::time() < 20) h.Frame();
  return Time::time();
}

LoginMovie* StartIntro(Harness& h) {
  RegisterAllScenes();
  h.Load("Intro");
  h.Frame();  // the scene's first frame shows its picture
  h.Frame();  // and the video opens with the second
  auto* movie = GameObject::FindPath("Canvas")->GetComponent<LoginMovie>();
  EXPECT_NE(movie, nullptr);
  EXPECT_NE(movie->loginVideo.Get(), nullptr);
  EXPECT_EQ(movie->loginVideo->url, "video/intro.mp4");
  return movie;
}

TEST(Intro, AVideoAlreadyStoppedLeadsHomeOneSecondAfterTheWatchBegins) {
  Harness h;
  LoginMovie* movie = StartIntro(h);
  double started = Time::time();
  h.Run(0.5f);
  movie->loginVideo->Stop();
  // Three seconds pass before the watch begins and one more before the scene changes, so 3 + 1 =
  // 4. Stopping the video at 0.5 seconds does not bring that forward.
  EXPECT_NEAR(RunIntro(h) - started, 4.0, 0.1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage");
  EXPECT_TRUE(h.Logged("跳转页面"));
}

TEST(Intro, HomePageFollowsOneSecondAfterTheVideoEnds) {
  Harness h;
  LoginMovie* movie = StartIntro(h);
  VideoPlayer* video = movie->loginVideo.Get();
  // Without a playing video the loop below would end at once and the times would say nothing about
  // its end.
  if (!video->isPlaying()) GTEST_SKIP() << "intro video not baked";
  while (video->isPlaying() && Time::time() < 20) h.Frame();
  double ended = Time::time();
  EXPECT_GT(ended, 3.0);  // the baked video is longer than the three seconds before the watch
  // Both sides are readings of the same clock: a video that ends at 5.0 has to lead home between
  // 5.9 and 6.1.
  EXPECT_NEAR(RunIntro(h), ended + 1, 0.1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage");
}

TEST(Intro, StaysWhileTheVideoPlays) {
  Harness h;
  LoginMovie* movie = StartIntro(h);
  if (!movie->loginVideo->isPlaying()) GTEST_SKIP() << "intro video not baked";
  // At 3.5 seconds the watch has already begun, so it is the playing video that holds the scene,
  // not the opening wait.
  h.Run(3.5f);
  EXPECT_TRUE(movie->isplaying);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Intro");
  movie->GoToPairGame();  // only a log line
  h.Frame();
  EXPECT_TRUE(h.Logged("dayin"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Intro");
}

// A child's way in: the intro, the home page, the filter, a press on a tile.
TEST(Driver, FromTheIntroIntoAGame) {
  Harness h;
  RegisterAllScenes();
  std::string out;
  // The six seconds have to cover the whole intro, the video and the second after it, because the
  // next step expects the log line of the page change. A failing step gives a nonzero result, with
  // the details in out.
  int rc = h.Script(
      "scene Intro\n"
      "wait 6\n"
      "expect-log 跳转页面\n"
      "click Canvas/TypeButton\n"
      "wait 0.2\n"
      "click Canvas/TypeMenu/List/Item_Memory\n"
      "wait 0.2\n",
      &out);
  ASSERT_EQ(rc, 0) << out;
  ASSERT_EQ(SceneManager::ActiveSceneName(), "HomePage");
  // The filter leaves one tile, which must lie inside the strip, or the press below would miss it.
  EXPECT_EQ(Shown(), std::vector<std::string>{"TurnTile"});
  EXPECT_EQ(Filter()->typeText->text, "记忆");
  GameObject* tile = GameObject::FindPath("Canvas/GameScroll/GameGroup/TurnTile");
  Vector2 p = Harness::ScreenOf(tile);
  EXPECT_TRUE(GameObject::FindPath("Canvas/GameScroll")->ScreenRect().Contains(p));  // in view, not scrolled off
  h.Press(p);
  // Released where it was pressed, so it counts as a tap on the tile and not as a drag of the
  // strip.
  h.Release(p);
  h.Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "TurnGame");
}

}  // namespace

namespace {

// The home buttons a child can press now: active and not covered by another widget.
void ReachableHomeButtons(GameObject* g, std::vector<GameObject*>& out) {
  // Nothing under a hidden object can be pressed, so the whole branch is dropped here.
  if (!g->activeInHierarchy()) return;
  if (g->name == "HomeButton" && g->GetComponent<Button>()) {
    // Asks which widget a press at the button's point would meet. A hit on a child, such as a
    // label on the button, still counts as the button; a panel lying over it does not.
    GameObject* hit = EventSystem::RaycastWidget(Harness::ScreenOf(g));
    if (hit && (hit == g || hit->IsChildOf(g))) out.push_back(g);
  }
  for (auto& k : g->children()) ReachableHomeButtons(k.get(), out);
}

// Every tile opens its game, and every game has a way back.
TEST(Driver, EveryTileOpensAGameWithAWayHome) {
  RegisterAllScenes();
  for (const GameRecord* g : RegisteredGames()) {
    const std::string tileName = TileObjectName(*g);
    Harness h;
    RegisterAllScenes();
    h.Load("HomePage");
    h.Frame();
    GameObject* strip = GameObject::FindPath("Canvas/GameScroll");
    GameObject* tile = GameObject::FindPath("Canvas/GameScroll/GameGroup/" + tileName);
    ASSERT_NE(tile, nullptr) << tileName;
    // Bring the tile into view as a child would, with the arrows.
    if (!strip->ScreenRect().Contains(Harness::ScreenOf(tile))) ASSERT_TRUE(h.Click("Canvas/RightArrow"));
    ASSERT_TRUE(strip->ScreenRect().Contains(Harness::ScreenOf(tile))) << tileName;
    h.Tap(Harness::ScreenOf(tile));
    h.Frame();
    ASSERT_EQ(SceneManager::ActiveSceneName(), g->scene);
    h.Run(0.5f);
    std::vector<GameObject*> homes;
    ReachableHomeButtons(SceneManager::SceneRoot(), homes);
    ASSERT_FALSE(homes.empty()) << g->scene;
    h.Tap(Harness::ScreenOf(homes[0]));
    h.Run(0.2f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage") << g->scene;
  }
}

}  // namespace
