// Playing the maze: the panel, the clock, tips, pause, the figure under mouse and finger,
// the goal and the stars.
#include "MazeTestUtil.h"

namespace sprout {
namespace {
using namespace mazetest;

// Plays the loaded maze scene through a harness that advances frames and feeds in clicks, mouse
// and touch, then reads the results from the manager, the map, the scene objects and the log. A
// test first starts a game, which builds the maze and puts a figure and a goal in it, then moves
// the figure by pointer, or sets its position when only the ending matters. Reaching the goal sets
// isFinish at once, while stars and the completion screen follow after a short wait, so tests run
// on before checking them. Helpers convert between maze cells, world units and screen pixels, at
// 100 pixels a unit.
class MazeGameTest : public ::testing::Test {
 protected:
  Harness h{3};
  MazeGameManager* manager = nullptr;
  MazeMap* map = nullptr;
  void SetUp() override {
    RegisterGame(kMazeRecord);
    h.Load("MazeGame");
    manager = MazeGameManager::instance();
    map = MazeMap::instance();
    // A fatal failure in SetUp makes gtest skip the test body, so tests use both pointers without
    // checking them again.
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(map, nullptr);
  }
  // Goes through the panel's button as a child would, whereas tests that restart in mid-game call
  // GameStart() directly. A failed ASSERT here leaves only this helper; the calling test goes on.
  void Start(int grid, int level, bool tips) {
    ChooseSettings(grid, level, tips);
    ASSERT_TRUE(h.Click("Canvas/Panel/StartButton"));
    ASSERT_TRUE(manager->isGameStart);
  }
  // Looked up afresh on each call because a new start replaces the figure. It is null until a game
  // has started, so FigurePos() needs a started game.
  GameObject* Figure() const { return GameObject::FindWithTag("Player"); }
  Vector2 FigurePos() const { return Figure()->position(); }
  static Vector2 ScreenOf(Vector2 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  // Takes a road entry, which holds column and row as floats.
  Vector2 CellCentre(Vector2 index) const {
    return map->CellPosition((int)index.x, (int)index.y);
  }
  // A swipe towards a point, the finger resting until the figure is there, then lifted.
  void SwipeTo(Vector2 target) {
    // The target must differ from the figure's position, since the direction is divided by its
    // length. For a target 0.8 to the right, the finger moves 30 px right and rests there.
    Vector2 from = ScreenOf(FigurePos());
    Vector2 d = target - FigurePos();
    h.TouchBegin(from);
    Vector2 at = from + d / d.magnitude() * 30.f;
    h.TouchMove(at);
    float best = 1e9f;
    for (int f = 0; f < 300; ++f) {
      float dist = (target - FigurePos()).magnitude();
      // Stops within 0.03 of the target, or once the distance grows again, which means the figure
      // has run past: 0.05 then 0.02 ends by the first rule, 0.05 then 0.06 by the second. A
      // figure held by a wall triggers neither and uses up the 300 frames.
      if (dist < 0.03f || dist > best + 1e-4f) break;
      best = dist;
      h.Frame();
    }
    h.TouchEnd(at);
  }
  int Markers() const { return manager->tipParent->childCount(); }
  Button* TipWidget() const { return manager->TipButton->GetComponent<Button>(); }
};

TEST_F(MazeGameTest, ChildPlaysAWholeSixBySixGameByTouchAlongTheRoad) {
  ASSERT_TRUE(GameObject::FindPath("Canvas/Panel")->activeSelf());
  Start(1, 1, false);
  h.Frame();
  EXPECT_FALSE(GameObject::FindPath("Canvas/Panel")->activeSelf());
  EXPECT_EQ(map->mapX, 6);
  EXPECT_EQ(map->mapY, 6);
  size_t clipsBefore = h.backend.played.size();
  const auto road = map->road;
  // Starts at 1 because road[0] is the cell the figure already stands on, which would give SwipeTo
  // a zero direction. isFinish is tested as well because the goal can be touched before the figure
  // reaches the last cell's centre.
  for (size_t k = 1; k < road.size() && !manager->isFinish; ++k) SwipeTo(CellCentre(road[k]));
  ASSERT_TRUE(manager->isFinish) << "the figure did not reach the goal";
  EXPECT_TRUE(h.Logged("游戏结束"));
  EXPECT_TRUE(manager->isGameStart);  // the clock runs through the completion wait
  h.Run(0.6f);
  EXPECT_TRUE(h.Logged("结束游戏"));
  EXPECT_FALSE(manager->isGameStart);
  EXPECT_TRUE(GameObject::FindPath("Canvas/CompleteUI")->activeSelf());
  EXPECT_FALSE(GameObject::FindPath("Canvas/MessageUI")->activeSelf());
  // 108 s is where three stars end for this grid and level, as the time table test below shows.
  EXPECT_LT(manager->gameTime, 108.f);
  EXPECT_EQ(manager->starCount, 3);
  EXPECT_TRUE(h.Logged("星星数量: 3"));
  bool completeClip = false;
  // Matches only the start of the name, so whichever completion clip is played counts.
  for (auto& c : h.Clips(clipsBefore)) completeClip |= c.find("audio/common/complete_") != std::string::npos;
  EXPECT_TRUE(completeClip);
  h.Run(2);
  for (int n = 1; n <= 3; ++n)
    EXPECT_TRUE(GameObject::FindPath("Canvas/CompleteUI/Content/Star/Star_" + std::to_string(n) + "_Active"));
}

TEST_F(MazeGameTest, StartShowsTheBarWithLevelEmptyWrongCountAndRunningTime) {
  Start(3, 4, true);
  auto text = [](const char* path) { return GameObject::FindPath(path)->GetComponent<Text>()->text; };
  EXPECT_EQ(text("Canvas/MessageUI/LevelTitle"), "难度: ");
  EXPECT_EQ(text("Canvas/MessageUI/Level"), "4");
  EXPECT_EQ(text("Canvas/MessageUI/WrongTitle"), "错误次数: ");
  EXPECT_EQ(text("Canvas/MessageUI/Wrong"), "");
  // The extra 0.1 s keeps the clock clear of the change from 1 to 2 seconds.
  h.Run(2.1f);
  EXPECT_EQ(text("Canvas/MessageUI/Time"), "00 : 00 : 02");
  EXPECT_EQ(text("Canvas/MessageUI/Wrong"), "");
  EXPECT_EQ(map->mapX, 8);
  EXPECT_EQ(map->mapY, 8);
  // Grid choices count from 1 and the corner table from 0, so grid 3 uses entry 2.
  EXPECT_EQ(map->mapStartPoint, manager->mapStartPoint[2]);
}

TEST_F(MazeGameTest, StartWithoutGridOrLevelRefusesAndKeepsThePanel) {
  // Zero stands for a choice not made. Each case leaves out one setting and expects the message
  // that asks for it.
  struct Case {
    int grid, level;
    const char* log;
  } cases[] = {{0, 2, "请先选择迷宫大小"}, {2, 0, "请先选择难度"}};
  for (auto& c : cases) {
    const LogMark mark = h.Mark();
    ChooseSettings(c.grid, c.level, true);
    ASSERT_TRUE(h.Click("Canvas/Panel/StartButton"));
    EXPECT_TRUE(h.LoggedSince(mark, c.log));
    EXPECT_FALSE(manager->isGameStart);
    EXPECT_TRUE(GameObject::FindPath("Canvas/Panel")->activeSelf());
    // No figure in the scene shows that the refusal came before anything was built.
    EXPECT_EQ(Figure(), nullptr);
  }
}

TEST_F(MazeGameTest, EverySizeOfThePanelFitsOnTheScreenBelowTheBar) {
  for (int grid = 1; grid <= (int)kMazeSizes.size(); ++grid) {
    ChooseSettings(grid, 1, true);
    ASSERT_TRUE(manager->GameStart());
    h.Frame();
    auto size = MazeSetUp::MapSizeOf(grid);
    EXPECT_EQ(map->mapX, size[0]);
    Vector2 c = map->mapStartPoint;
    // The border wall's centre line lies 0.1 inside the corner and the wall reaches 0.06 to either
    // side, so these are its outer faces. Six columns at a pitch of 0.8 then span 4.8 + 0.12 =
    // 4.92 units.
    float left = c.x + 0.1f - 0.06f, top = c.y - 0.1f + 0.06f;
    float right = left + 0.8f * size[0] + 0.12f, bottom = top - 0.8f * size[1] - 0.12f;
    Rect bar = GameObject::FindPath("Canvas/MessageUI")->ScreenRect();
    Rect buttons = GameObject::FindPath("Canvas/GameButtons/PauseButton")->ScreenRect();
    // Screen y grows upwards like world y, so the maze's top must stay under the bar's yMin and
    // its bottom above 0.
    Vector2 tl = ScreenOf({left, top}), br = ScreenOf({right, bottom});
    EXPECT_GT(tl.x, 150);  // clear of the home button
    EXPECT_LT(br.x, buttons.xMin());
    EXPECT_LT(tl.y, bar.yMin());
    EXPECT_GT(br.y, 0);
  }
}

// The limits are exclusive: on grid 1, level 1, 107.9 s still earns three stars and 108 s two,
// 215.9 s two and 216 s one. A higher level shortens them, so 40 s already costs a star at level 3
// on the same grid.
TEST_F(MazeGameTest, StarsFollowTheTimeTable) {
  struct Case {
    int grid, level;
    float time;
    int stars;
  } cases[] = {
      {1, 1, 107.9f, 3}, {1, 1, 108.f, 2}, {1, 1, 215.9f, 2}, {1, 1, 216.f, 1}, {1, 3, 35.f, 3},
      {1, 3, 40.f, 2},   {6, 5, 35.f, 3},  {6, 5, 37.f, 2},   {6, 5, 72.5f, 1}, {6, 1, 539.f, 3},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.grid) + "/" + std::to_string(c.level) + "/" + std::to_string(c.time));
    const LogMark mark = h.Mark();
    ChooseSettings(c.grid, c.level, false);
    ASSERT_TRUE(manager->GameStart());
    // Lets the previous case's goal disappear, so that the tag lookup below finds the new one.
    h.Frame();
    // Freeze the clock at the given time, then reach the goal.
    manager->isGameStart = false;
    // With isGameStart still true the clock would run on through the completion wait, and 107.9
    // could pass 108 before the stars are counted.
    manager->gameTime = c.time;
    manager->OnReachGoal(GameObject::FindWithTag("Finish")->GetComponent<MazeFinal>());
    h.Run(0.6f);
    EXPECT_EQ(manager->starCount, c.stars);
    EXPECT_TRUE(h.LoggedSince(mark, "星星数量: " + std::to_string(c.stars)));
  }
}

TEST_F(MazeGameTest, OneGameAwardsItsStarsOnceUntilTheNextStart) {
  Start(1, 1, false);
  GameObject* goal = GameObject::FindWithTag("Finish");
  Vector3 away = Figure()->position();
  // Leaves the goal between visits so that each visit is a fresh entry. All three take 0.6 s
  // together, so the later ones fall during or just after the first one's completion wait.
  for (int visit = 0; visit < 3; ++visit) {
    Figure()->SetPosition(goal->position());
    h.Run(0.1f);
    Figure()->SetPosition(away);
    h.Run(0.1f);
  }
  h.Run(1);
  EXPECT_EQ(CountLines("游戏结束"), 1);
  EXPECT_EQ(CountLines("结束游戏"), 1);
  EXPECT_EQ(CountLines("星星数量: "), 1);
  // A new game can be won again.
  Debug::Clear();
  // Replay only brings the panel back; the completion screen is gone once Start has been pressed.
  h.Click("Canvas/CompleteUI/Content/ReplayButton");
  EXPECT_TRUE(GameObject::FindPath("Canvas/Panel")->activeSelf());
  ASSERT_TRUE(h.Click("Canvas/Panel/StartButton"));
  EXPECT_FALSE(GameObject::FindPath("Canvas/CompleteUI")->activeSelf());
  h.Run(0.2f);
  // The earlier game's stars are not left showing for the next panel.
  for (int n = 1; n <= 3; ++n) {
    GameObject* star = GameObject::FindPath("Canvas/CompleteUI")->Find("Content/Star/Star_" + std::to_string(n) + "_Active");
    // Alpha 0 is what hides a star here, so the colour is checked rather than the active flag.
    EXPECT_EQ(star->GetComponent<Image>()->color.a, 0.f);
  }
  Figure()->SetPosition(GameObject::FindWithTag("Finish")->position());
  h.Run(1);
  EXPECT_EQ(CountLines("游戏结束"), 1);
  EXPECT_EQ(CountLines("星星数量: "), 1);
}

TEST_F(MazeGameTest, ANewStartReplacesTheFigureAndTheGoal) {
  Start(1, 1, false);
  h.Frame();
  // A Ref turns false once its object is destroyed, so the old objects can be tested after the
  // restart, where a raw pointer would dangle.
  Ref<GameObject> oldFigure = Figure(), oldGoal = GameObject::FindWithTag("Finish");
  ChooseSettings(2, 1, false);
  ASSERT_TRUE(manager->GameStart());
  // Destroyed objects can still be found by tag until the frame has passed, so the counts of one
  // hold only after it.
  h.Frame();
  EXPECT_FALSE(oldFigure);
  EXPECT_FALSE(oldGoal);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Finish").size(), 1u);
}

TEST_F(MazeGameTest, ThirdTipShowsTheRoadAndHidesTheButton) {
  Start(1, 1, true);
  ASSERT_TRUE(manager->TipButton->activeInHierarchy());
  const int roadCells = (int)map->road.size();
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE("press " + std::to_string(press));
    ASSERT_TRUE(h.Click("Canvas/GameButtons/TipButton"));
    EXPECT_EQ(manager->tipCount, press);
    // All markers exist from the moment of the press; only their growth is spread over time.
    EXPECT_EQ(Markers(), roadCells);
    EXPECT_FALSE(TipWidget()->interactable);
    EXPECT_EQ(manager->TipButton->activeSelf(), press < 3);
    // Markers grow in along the road, then stay 3 s, then go.
    h.Run(0.2f * roadCells + 0.1f);
    // The last marker finishes growing last, so its full size shows that the whole row is done. At
    // 0.2 s a cell, a road of 11 cells needs 2.2 s.
    GameObject* last = manager->tipParent->GetChild(roadCells - 1);
    EXPECT_NEAR(last->localScale().x, 1.f, 1e-3);
    EXPECT_NEAR(last->GetComponent<SpriteRenderer>()->color.a, 1.f, 1e-3);
    Vector2 lastRoad = map->road.back();
    EXPECT_NEAR(last->position().x, CellCentre(lastRoad).x, 1e-4);
    h.Run(3.1f);
    h.Frame();
    EXPECT_EQ(Markers(), 0);
    // Holds after the third press too: it is the hidden object, not this flag, that ends the tips.
    EXPECT_TRUE(TipWidget()->interactable);
  }
  EXPECT_FALSE(h.Click("Canvas/GameButtons/TipButton"));
  EXPECT_EQ(manager->tipCount, 3);
}

TEST_F(MazeGameTest, TipPressWhileMarkersShowDoesNothing) {
  Start(2, 2, true);
  ASSERT_TRUE(h.Click("Canvas/GameButtons/TipButton"));
  const int markers = Markers();
  h.Run(0.5f);
  // Click() succeeds on a visible button even when it is not interactable, so the proof that the
  // press was ignored lies in the unchanged count and markers.
  ASSERT_TRUE(h.Click("Canvas/GameButtons/TipButton"));
  EXPECT_EQ(manager->tipCount, 1);
  EXPECT_EQ(Markers(), markers);
}

TEST_F(MazeGameTest, TipsSwitchOffNeverShowsTheButton) {
  Start(1, 1, false);
  EXPECT_FALSE(manager->TipButton->activeSelf());
  EXPECT_FALSE(h.Click("Canvas/GameButtons/TipButton"));
  h.Run(1);
  EXPECT_FALSE(manager->TipButton->activeSelf());
}

TEST_F(MazeGameTest, PauseFreezesTheClockTheMarkersAndTheirWait) {
  Start(1, 1, true);
  ASSERT_TRUE(h.Click("Canvas/GameButtons/TipButton"));
  // Growth takes 0.2 s a road cell, so the pause catches the row partway.
  h.Run(0.3f);
  ASSERT_TRUE(h.Click("Canvas/GameButtons/PauseButton"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_TRUE(GameObject::FindPath("Canvas/PausePanel")->activeSelf());
  float clock = manager->gameTime;
  std::vector<float> scales;
  for (int i = 0; i < Markers(); ++i) scales.push_back(manager->tipParent->GetChild(i)->localScale().x);
  // Long enough to expose a timer that ignores the pause: 11 cells would grow and vanish within
  // 2.2 + 3 = 5.2 s. The comparisons below are exact because a time scale of 0 adds nothing at
  // all.
  h.Run(10);
  EXPECT_EQ(manager->gameTime, clock);
  ASSERT_EQ((int)scales.size(), Markers());
  for (int i = 0; i < Markers(); ++i) EXPECT_EQ(manager->tipParent->GetChild(i)->localScale().x, scales[i]);
  EXPECT_FALSE(TipWidget()->interactable);
  ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/ContinueButton"));
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(manager->isGameStart);
  h.Run(0.2f * map->road.size() + 3.2f);
  EXPECT_EQ(Markers(), 0);
  EXPECT_GT(manager->gameTime, clock);
}

TEST_F(MazeGameTest, PauseAfterTheEndDoesNothing) {
  Start(1, 1, false);
  Figure()->SetPosition(GameObject::FindWithTag("Finish")->position());
  h.Run(1);
  ASSERT_FALSE(manager->isGameStart);
  manager->GamePause();
  EXPECT_EQ(Time::timeScale(), 1.f);
  // Continue sets a paused game running, but must not revive the clock of a finished one.
  manager->GameContinue();
  EXPECT_FALSE(manager->isGameStart);
}

TEST_F(MazeGameTest, MouseDragsTheFigureOnlyFromItsGrabSquareAndWallsStopIt) {
  Start(1, 1, false);
  h.Frame();
  Vector2 home = FigurePos();
  // Pressed outside the 86 px grab square, in x or in y: the figure stays.
  for (Vector2 off : {Vector2{0.45f, 0}, Vector2{0, -0.45f}, Vector2{0.5f, 0.5f}}) {
    // Half of 86 px is 0.43 units, so 0.45 lies just outside. The pull to the right never enters
    // the square for any of the three offsets, so no pick-up can happen on the way.
    h.Press(ScreenOf(home + off));
    for (int i = 1; i <= 10; ++i) h.Move(ScreenOf(home + off + Vector2{0.02f * i, 0}));
    h.Release(ScreenOf(home + off + Vector2{0.2f, 0}));
    h.Run(0.1f);
    EXPECT_NEAR(FigurePos().x, home.x, 1e-3);
    EXPECT_NEAR(FigurePos().y, home.y, 1e-3);
  }
  // Pressed near the centre and pulled slowly: it follows.
  Vector2 pointer = home + Vector2{0.05f, 0.05f};
  h.Press(ScreenOf(pointer));
  h.Run(0.1f);
  // The figure's centre moves onto the pointer; the offset at which it was grabbed is not kept.
  EXPECT_NEAR(FigurePos().x, pointer.x, 0.02f);
  EXPECT_NEAR(FigurePos().y, pointer.y, 0.02f);
  // Pulled left into the border wall: the wall holds it.
  for (int i = 1; i <= 30; ++i) {
    h.Move(ScreenOf(pointer - Vector2{0.03f * i, 0}));
  }
  h.Run(0.1f);
  // Inner face of the left border: 0.1 to the wall's centre line plus half its thickness. With a
  // figure radius of 0.25 the centre can come no nearer the corner than 0.41, only 0.09 left of
  // its start at 0.5, while the pointer goes 0.9 left.
  float wallInside = map->mapStartPoint.x + 0.1f + 0.06f;
  EXPECT_GE(FigurePos().x - 0.25f, wallInside - 0.01f);
  h.Release(ScreenOf(pointer));
  h.Run(0.2f);
  Vector2 still = FigurePos();
  h.Run(0.5f);
  EXPECT_NEAR(FigurePos().x, still.x, 1e-3);
}

TEST_F(MazeGameTest, MouseMovingUpToTheFollowRangeAFrameIsFollowedAllTheWay) {
  // Along the open first step of the road; every frame the pointer moves by less than 12 px.
  Start(1, 1, false);
  h.Frame();
  const Vector2 home = FigurePos();
  const Vector2 next = CellCentre(map->road[1]);
  const Vector2 dir = (next - home) / (next - home).magnitude();
  for (float pixels : {3.f, 6.f, 8.f, 10.f, 11.f}) {
    SCOPED_TRACE(std::to_string(pixels) + " px a frame");
    // Back to the first cell, so each speed covers the same open stretch.
    Figure()->SetPosition({home.x, home.y, 0});
    h.Frame();
    h.Press(ScreenOf(home));
    Vector2 pointer = home;
    // 70 px stays short of the next cell's centre, 80 px away, where the road may turn. At 11 px a
    // frame that makes 6 frames, at 3 px 23.
    for (int frame = 1; frame * pixels <= 70; ++frame) {
      pointer = pointer + dir * (pixels / 100);
      h.Move(ScreenOf(pointer));
      // Compared after every single move, so a figure that lags and catches up later fails too.
      ASSERT_NEAR(FigurePos().x, pointer.x, 1e-3) << "frame " << frame;
      ASSERT_NEAR(FigurePos().y, pointer.y, 1e-3) << "frame " << frame;
    }
    h.Release(ScreenOf(pointer));
  }
}

TEST_F(MazeGameTest, ChildPullsTheFigureByMouseAlongTheRoadToTheGoal) {
  Start(2, 2, false);
  h.Frame();
  // Pressed once and held for the whole road, so a lost grip cannot be hidden by a new press.
  h.Press(ScreenOf(FigurePos()));
  Vector2 pointer = FigurePos();
  for (size_t k = 1; k < map->road.size() && !manager->isFinish; ++k) {
    const Vector2 target = CellCentre(map->road[k]);
    while ((target - pointer).magnitude() > 1e-4f && !manager->isFinish) {
      Vector2 d = target - pointer;
      // The cap on the last step lands the pointer exactly on the cell's centre, so turns are not
      // cut into a wall: 80 px is covered by eight steps of 9 and one of 8.
      pointer = pointer + d / d.magnitude() * std::min(d.magnitude(), 0.09f);  // 9 px a frame
      h.Move(ScreenOf(pointer));
      ASSERT_LT((FigurePos() - pointer).magnitude(), 1e-3f) << "lost the figure on the way to step " << k;
    }
  }
  h.Release(ScreenOf(pointer));
  EXPECT_TRUE(manager->isFinish);
  h.Run(0.6f);
  EXPECT_TRUE(h.Logged("星星数量: "));
}

TEST_F(MazeGameTest, AFastMouseStillStopsAtAWall) {
  Start(1, 1, false);
  h.Frame();
  const Vector2 home = FigurePos();
  const float wallInside = map->mapStartPoint.x + 0.1f + 0.06f;  // the left border's inner face
  h.Press(ScreenOf(home));
  // Travels 2 units left at 10 px a frame, far beyond the border, so a figure that could slip
  // through the wall would end up outside.
  for (int frame = 1; frame <= 20; ++frame) h.Move(ScreenOf(home - Vector2{0.1f * frame, 0}));
  h.Release(ScreenOf(home - Vector2{2, 0}));
  h.Run(0.2f);
  EXPECT_GE(FigurePos().x - 0.25f, wallInside - 0.01f);
  // Shows that the figure did follow at first, since one that never moved would also pass the wall
  // check.
  EXPECT_LT(FigurePos().x, home.x);
}

TEST_F(MazeGameTest, ANewGameIsNotEndedByTheLastGamesFigureOnItsGoal) {
  Start(1, 1, false);
  Figure()->SetPosition(GameObject::FindWithTag("Finish")->position());
  h.Run(1);
  ASSERT_TRUE(h.Logged("星星数量: "));
  Ref<GameObject> oldFigure = Figure();
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  const LogMark mark = h.Mark();
  ChooseSettings(1, 5, false);
  ASSERT_TRUE(manager->GameStart());
  // The new goal falls on the cell where the old figure rests, before the old one is gone.
  GameObject* goal = nullptr;
  // Until the frame ends the old goal still carries the tag, so destroyed ones are passed over to
  // find the new goal.
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Finish"))
    if (!g->destroyed()) goal = g;
  ASSERT_NE(goal, nullptr);
  // The Ref is empty if the old figure is already gone, and then there is nothing left to move.
  if (GameObject* old = oldFigure.Get()) old->SetPosition(goal->position());
  h.Run(1);
  EXPECT_FALSE(h.LoggedSince(mark, "游戏结束"));
  EXPECT_TRUE(manager->isGameStart);
  EXPECT_FALSE(GameObject::FindPath("Canvas/CompleteUI")->activeSelf());
  // The child's new figure on the new goal ends it.
  Figure()->SetPosition(goal->position());
  h.Run(1);
  EXPECT_TRUE(h.LoggedSince(mark, "游戏结束"));
}

TEST_F(MazeGameTest, FingerHeldStillAfterASwipeKeepsTheFigureMovingUntilLifted) {
  Start(1, 1, false);
  h.Frame();
  // Swipe down from (0,0) when the road goes down, otherwise right; the first road step is open.
  Vector2 next = map->road[1];
  // Rows count downwards while y grows upwards, so a second road cell in row 1 means swiping
  // towards negative y.
  Vector2 dir = next.y > 0 ? Vector2{0, -1} : Vector2{1, 0};
  Vector2 s = ScreenOf(FigurePos());
  Vector2 start = FigurePos();
  h.TouchBegin(s);
  h.TouchMove(s + dir * 20.f);
  // Read from the component, so the check holds whatever speed is set.
  float speed = Figure()->GetComponent<MazePlayerControl>()->speed;
  EXPECT_NEAR(Figure()->GetComponent<Rigidbody2D>()->velocity().magnitude(), speed, 1e-3);
  h.Run(0.15f);  // the finger rests
  float moved = (FigurePos() - start).magnitude();
  EXPECT_GT(moved, 0.25f);
  h.TouchEnd(s + dir * 20.f);
  // Lets the lift take effect before the resting place is noted; any drift after that is an error.
  h.Run(0.05f);
  Vector2 stop = FigurePos();
  h.Run(0.5f);
  EXPECT_NEAR((FigurePos() - stop).magnitude(), 0.f, 1e-3);
  EXPECT_EQ(Figure()->GetComponent<Rigidbody2D>()->velocity(), Vector2(0, 0));
}

}  // namespace
}  // namespace sprout
