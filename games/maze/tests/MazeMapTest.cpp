// The generator: road, walls, joining, difficulty, rebuilding.
#include "MazeTestUtil.h"

namespace sprout {
namespace {
using namespace mazetest;

class MazeMapTest : public ::testing::Test {
 protected:
  Harness h{7};
  MazeMap* map = nullptr;
  MazeGameManager* manager = nullptr;
  void SetUp() override {
    RegisterGame(kMazeRecord);
    h.Load("MazeGame");
    map = MazeMap::instance();
    manager = MazeGameManager::instance();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(manager, nullptr);
  }
  // Builds one maze as a game start would, without the panel.
  void Build(int cols, int rows, int level) {
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Player")) Destroy(g);
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Finish")) Destroy(g);
    manager->level = level;
    map->mapX = cols;
    map->mapY = rows;
    map->mapStartPoint = {-0.1f - 0.4f * cols, 0.1f + 0.4f * rows};
    map->Creat();
  }
  int StandingWalls() const {
    int n = 0;
    for (auto* ws : {&map->walls1, &map->walls2})
      for (auto& col : *ws)
        for (auto& w : col) n += MazeMap::Standing(w) != nullptr;
    return n;
  }
};

TEST_F(MazeMapTest, EveryPanelSizeAndLevelKeepsTheMazeRulesOverManySeeds) {
  for (uint64_t seed = 1; seed <= 12; ++seed)
    for (auto& s : kMazeSizes)
      for (int level = 1; level <= 5; ++level) {
        Random::InitState(seed * 1000 + level);
        Build(s[0], s[1], level);
        CheckFinishedMaze(map, std::to_string(s[0]) + "x" + std::to_string(s[1]) + " level " +
                                   std::to_string(level) + " seed " + std::to_string(seed));
        if (HasFatalFailure() || HasFailure()) return;
        h.Frame();
      }
}

TEST_F(MazeMapTest, ThinAndSquareEdgeGridsAndALargeOneKeepTheRules) {
  const int sizes[][2] = {{2, 2}, {2, 9}, {9, 2}, {3, 2}, {40, 40}};
  for (auto& s : sizes) {
    Build(s[0], s[1], 3);
    CheckFinishedMaze(map, std::to_string(s[0]) + "x" + std::to_string(s[1]));
    h.Frame();
  }
}

TEST_F(MazeMapTest, FigureStandsOnTheFirstCellAndGoalOnTheLastRoadCell) {
  Build(8, 6, 2);
  h.Frame();
  GameObject* figure = GameObject::FindWithTag("Player");
  GameObject* goal = GameObject::FindWithTag("Finish");
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(goal, nullptr);
  Vector3 first = map->CellPosition(0, 0);
  EXPECT_NEAR(figure->position().x, first.x, 1e-4);
  EXPECT_NEAR(figure->position().y, first.y, 1e-4);
  EXPECT_EQ(manager->playerPos, Vector2(first.x, first.y));
  Vector2 last = map->road.back();
  Vector3 lastPos = map->CellPosition((int)last.x, (int)last.y);
  EXPECT_NEAR(goal->position().x, lastPos.x, 1e-4);
  EXPECT_NEAR(goal->position().y, lastPos.y, 1e-4);
  // The figure wears one of the manager's pictures.
  auto* sr = figure->GetComponent<SpriteRenderer>();
  bool known = false;
  for (auto& s : manager->playerImgs) known |= s == sr->sprite;
  EXPECT_TRUE(known);
}

TEST_F(MazeMapTest, GeometryFollowsTheCornerAndThePitch) {
  Build(6, 6, 1);
  Vector2 c = map->mapStartPoint;
  Vector3 cell = map->Cube(2, 3)->transform()->position();
  EXPECT_NEAR(cell.x, c.x + 0.8f * 2 + 0.5f, 1e-5);
  EXPECT_NEAR(cell.y, c.y - 0.8f * 3 - 0.5f, 1e-5);
  // A standing wall of each kind sits on its edge.
  for (int i = 0; i < 6; ++i)
    if (Wall* w = MazeMap::Standing(map->walls1[i][6])) {
      EXPECT_TRUE(w->isBorder);
      EXPECT_NEAR(w->transform()->position().y, c.y - 0.8f * 6 - 0.1f, 1e-5);
    }
  for (int j = 0; j < 6; ++j) {
    Wall* w = MazeMap::Standing(map->walls2[3][j]);
    if (w) {
      EXPECT_FALSE(w->isBorder);
      EXPECT_NEAR(w->transform()->position().x, c.x + 0.8f * 3 + 0.1f, 1e-5);
    }
  }
}

TEST_F(MazeMapTest, CreatTwiceRemovesEveryCellAndRemainingWallOfTheFirstMaze) {
  Build(8, 8, 1);
  std::vector<Ref<GameObject>> first;
  for (auto& col : map->cubes)
    for (auto& f : col) first.push_back(f->gameObject());
  for (auto* ws : {&map->walls1, &map->walls2})
    for (auto& col : *ws)
      for (auto& w : col)
        if (Wall* wall = MazeMap::Standing(w)) first.push_back(wall->gameObject());
  Build(6, 6, 1);  // in the same frame
  int newWalls = StandingWalls();
  h.Frame();
  for (auto& r : first) EXPECT_FALSE(r) << "an object of the first maze survived";
  GameObject* roads = GameObject::FindPath("Maze/Roads");
  GameObject* walls = GameObject::FindPath("Maze/Walls");
  EXPECT_EQ(roads->childCount(), 36);
  EXPECT_EQ(walls->childCount(), newWalls);
  CheckFinishedMaze(map, "second maze");
}

TEST_F(MazeMapTest, TooSmallAGridBuildsNothing) {
  Build(6, 6, 1);
  h.Frame();
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 6}, std::pair{6, 1}}) {
    Build(x, y, 1);
    h.Frame();
    EXPECT_TRUE(map->road.empty());
    EXPECT_EQ(GameObject::FindPath("Maze/Roads")->childCount(), 0);
    EXPECT_EQ(GameObject::FindPath("Maze/Walls")->childCount(), 0);
  }
  EXPECT_TRUE(h.Logged("迷宫大小无效"));
}

// A 3 x 2 grid whose road is the left column: the handled cells open one wall each, into the
// road where they touch it.
TEST_F(MazeMapTest, DigWallOpensOneWallPerClosedCellIntoTheRoadWhenItCan) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Random::InitState(seed);
    map->Clear();
    h.Frame();
    map->mapX = 3;
    map->mapY = 2;
    map->Init();
    map->Cube(0, 0)->CantMove = true;
    map->Cube(0, 1)->CantMove = true;
    map->DestoryWall({0, 0}, {0, 1});
    int before = StandingWalls();
    map->DigWall();
    // (1,0) and (1,1) touch the road: each opens its wall to the left, nothing else of theirs.
    EXPECT_TRUE(Open2(map, 1, 0));
    EXPECT_TRUE(Open2(map, 1, 1));
    EXPECT_FALSE(Open1(map, 1, 1));
    // (2,0) opens one inner wall. Down, and (2,1) is no longer closed; left, and (2,1) is
    // handled in turn and opens one of its own two inner walls.
    bool down = Open1(map, 2, 1), left = Open2(map, 2, 0), lowerLeft = Open2(map, 2, 1);
    if (left) {
      EXPECT_NE(down, lowerLeft);
      EXPECT_EQ(before - StandingWalls(), 4);
    } else {
      EXPECT_TRUE(down);
      EXPECT_FALSE(lowerLeft);
      EXPECT_EQ(before - StandingWalls(), 3);
    }
    // No border wall is touched.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Open1(map, i, 0) || Open1(map, i, 2));
    for (int j = 0; j < 2; ++j) EXPECT_FALSE(Open2(map, 0, j) || Open2(map, 3, j));
    // Marks are left alone.
    EXPECT_FALSE(map->Cube(1, 0)->CantMove);
  }
}

TEST_F(MazeMapTest, DestoryWallClearsTheSharedSlotInBothCells) {
  map->mapX = 3;
  map->mapY = 3;
  map->Init();
  struct Case {
    Vector2 front, back;
    int frontSlot;
  } cases[] = {{{1, 1}, {0, 1}, kLeft}, {{1, 1}, {2, 1}, kRight}, {{1, 1}, {1, 0}, kAbove}, {{1, 1}, {1, 2}, kBelow}};
  for (auto& c : cases) {
    Floor* f = map->CubeAt(c.front);
    Floor* b = map->CubeAt(c.back);
    Wall* shared = f->WallAt(c.frontSlot);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, b->WallAt(OppositeSlot(c.frontSlot)));
    map->DestoryWall(c.front, c.back);
    EXPECT_EQ(f->WallAt(c.frontSlot), nullptr);
    EXPECT_EQ(b->WallAt(OppositeSlot(c.frontSlot)), nullptr);
    EXPECT_TRUE(shared->gameObject()->destroyed());
  }
  // Cells that are not neighbours keep their walls.
  int before = StandingWalls();
  map->DestoryWall({0, 0}, {2, 2});
  EXPECT_EQ(StandingWalls(), before);
  EXPECT_TRUE(h.Logged("拆墙的两个格子不相邻"));
}

TEST_F(MazeMapTest, LevelSetsWallsPerPassFromTheDifficultyAndOpensAtMostThatMany) {
  struct Case {
    int difficulty, levelBefore, levelAfter;
  } cases[] = {{1, 0, 2}, {2, 0, 3}, {3, 0, 5}, {4, 0, 6}, {5, 0, 8}, {0, 5, 5}, {6, 3, 3}, {-1, 0, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
    Random::InitState(40 + c.difficulty);
    map->Clear();
    h.Frame();
    map->mapX = 18;
    map->mapY = 10;
    map->Init();
    map->CreateStep1();  // road, openings and a full cantMoves list
    // Join what the openings already join, as the widening does before its first Level().
    for (int p = 0; p < 5; ++p) map->cantMoves = map->SelectCantMove();
    ASSERT_FALSE(map->cantMoves.empty());
    manager->level = c.difficulty;
    map->level = c.levelBefore;
    int before = StandingWalls();
    map->Level();
    EXPECT_EQ(map->level, c.levelAfter);
    int opened = before - StandingWalls();
    EXPECT_LE(opened, c.levelAfter);
    if (c.levelAfter > 0) EXPECT_GT(opened, 0);
  }
}

TEST_F(MazeMapTest, SelectCantMoveCarriesTheMarkAlongACorridorInOnePass) {
  map->mapX = 4;
  map->mapY = 2;
  map->Init();
  // Top row opened into one corridor; only (0,0) is joined.
  map->DestoryWall({0, 0}, {1, 0});
  map->DestoryWall({1, 0}, {2, 0});
  map->DestoryWall({2, 0}, {3, 0});
  map->Cube(0, 0)->CantMove = true;
  map->cantMoves.clear();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) map->cantMoves.push_back(map->Cube(i, j));
  auto still = map->SelectCantMove();
  // Column-major order visits (1,0), (2,0), (3,0) in turn, each joined by the one before.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(map->Cube(i, 0)->CantMove);
  ASSERT_EQ(still.size(), 4u);
  for (auto& r : still) EXPECT_EQ(r->row(), 1);
  EXPECT_TRUE(map->NeighborCanMove(map->Cube(2, 1)));
  map->Cube(0, 0)->CantMove = false;
  map->Cube(1, 0)->CantMove = false;
  EXPECT_FALSE(map->NeighborCanMove(map->Cube(0, 1)));
}

TEST_F(MazeMapTest, RoadSearchRestartsFromTheStartCellWhenStuck) {
  // Over many seeds on a wide grid some walks trap themselves; the result is still one clean road.
  int restarts = 0;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Random::InitState(seed);
    map->Clear();
    h.Frame();
    map->mapX = 18;
    map->mapY = 10;
    map->Init();
    map->roadRestarts = 0;
    auto road = map->Cube(0, 0)->SetRoad(0, 0, {});
    restarts += map->roadRestarts;
    ASSERT_FALSE(road.empty());
    EXPECT_EQ(road.front(), Vector2(0, 0));
    EXPECT_EQ((int)road.back().y, 9);
    // Exactly the cells of the returned road are marked.
    std::set<std::pair<int, int>> onRoad;
    for (auto v : road) onRoad.insert({(int)v.x, (int)v.y});
    EXPECT_EQ(onRoad.size(), road.size());
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 10; ++j) EXPECT_EQ(map->Cube(i, j)->CantMove, onRoad.count({i, j}) == 1);
  }
  EXPECT_GT(restarts, 0);
}

// Beyond the panel's sizes the walk never gets stuck: no restart, one clean road to the bottom
// row, on grids just past the largest offered, thin ones that pen the walk in, and large ones.
TEST_F(MazeMapTest, RoadSearchBeyondThePanelSizesNeverRestarts) {
  const int sizes[][2] = {{19, 10}, {64, 3}, {3, 64}, {2, 100}, {100, 2}, {64, 64}};
  for (auto& s : sizes)
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + " seed " + std::to_string(seed));
      Random::InitState(seed);
      map->Clear();
      h.Frame();
      map->mapX = s[0];
      map->mapY = s[1];
      map->Init();
      map->roadRestarts = 0;
      auto road = map->Cube(0, 0)->SetRoad(0, 0, {});
      EXPECT_EQ(map->roadRestarts, 0);
      ASSERT_FALSE(road.empty());
      EXPECT_EQ(road.front(), Vector2(0, 0));
      EXPECT_EQ((int)road.back().y, s[1] - 1);
      std::set<std::pair<int, int>> onRoad;
      for (size_t k = 0; k < road.size(); ++k) {
        onRoad.insert({(int)road[k].x, (int)road[k].y});
        if (k > 0) EXPECT_EQ(std::fabs(road[k].x - road[k - 1].x) + std::fabs(road[k].y - road[k - 1].y), 1.f);
        if (k + 1 < road.size()) EXPECT_LT((int)road[k].y, s[1] - 1) << "the road ends at its first bottom cell";
      }
      EXPECT_EQ(onRoad.size(), road.size());
      int marked = 0;
      for (int i = 0; i < s[0]; ++i)
        for (int j = 0; j < s[1]; ++j) marked += map->Cube(i, j)->CantMove;
      EXPECT_EQ(marked, (int)road.size());
    }
}

}  // namespace
}  // namespace sprout

namespace sprout {
namespace {
using namespace mazetest;

// FNV-1a over the road and every wall that still stands.
uint64_t Fingerprint(const MazeMap* map) {
  uint64_t f = 1469598103934665603ull;
  auto mix = [&f](uint64_t v) { f = (f ^ v) * 1099511628211ull; };
  for (Vector2 v : map->road) mix((uint64_t)v.x * 1000 + (uint64_t)v.y);
  for (auto* ws : {&map->walls1, &map->walls2})
    for (auto& col : *ws)
      for (auto& w : col) mix(MazeMap::Standing(w) != nullptr);
  return f;
}

// The mazes a seed gives at the panel's sizes are pinned: the road search may get faster, never different.
TEST_F(MazeMapTest, ASeedGivesTheSameMazeAsBefore) {
  struct Case {
    uint64_t seed;
    int cols, rows, level;
    uint64_t fingerprint;
  };
  const Case cases[] = {
      {1, 6, 6, 1, 13734283434004313261ull},
      {5, 8, 8, 3, 423486217234765858ull},
      {9, 18, 10, 5, 10936446734280646274ull},
      // Every size the panel offers, taken before the road search changed for larger grids.
      {2, 6, 6, 4, 14490946641898820912ull},
      {2, 8, 6, 1, 6083097119128826115ull},
      {2, 8, 8, 1, 7059772984756803522ull},
      {2, 12, 8, 5, 2787826294448198188ull},
      {2, 12, 10, 5, 3887604406224026124ull},
      {2, 18, 10, 1, 6716179527586332904ull},
      {77, 6, 6, 4, 1007370308212328098ull},
      {77, 8, 6, 1, 1797141233725656843ull},
      {77, 8, 8, 1, 5376983921909398350ull},
      {77, 12, 8, 5, 13741783627149226378ull},
      {77, 12, 10, 5, 11030457351512867399ull},
      {77, 18, 10, 1, 16515951397781916687ull},
      {4242, 6, 6, 4, 15900977530413312195ull},
      {4242, 8, 6, 1, 18110693132451955440ull},
      {4242, 8, 8, 1, 14811785757182816708ull},
      {4242, 12, 8, 5, 13607249864362356364ull},
      {4242, 12, 10, 5, 10473165994263455522ull},
      {4242, 18, 10, 1, 16702479508743461558ull},
  };
  for (const Case& c : cases) {
    Random::InitState(c.seed);
    Build(c.cols, c.rows, c.level);
    EXPECT_EQ(Fingerprint(map), c.fingerprint) << c.cols << "x" << c.rows << " seed " << c.seed;
    h.Frame();
  }
}

}  // namespace
}  // namespace sprout
