/*
 * Builds a maze by opening walls in a grid whose cells all start closed. Creat drops the old grid,
 * creates cells and walls, links each cell to its neighbours, carves a road from the top left cell
 * to the bottom row, then joins the remaining cells to it. CantMove is the shared mark: a cell
 * carries it once it lies on the road or has an open side towards a marked cell. The grid size,
 * the start point and the manager's level must be set before Creat runs. Rows count downwards,
 * while world y falls.
 */
#include "MazeMap.h"

#include <cmath>
#include <string>

#include "MazeGame.h"

namespace sprout {

// ---------------------------------------------------------------- Floor

Wall* Floor::WallAt(int slot) const { return MazeMap::Standing(neighborWalls[slot]); }

// Sides at the edge of the grid stay null. In a 6 x 6 grid, cell (0, 5) gets just its kAbove and
// kRight neighbours.
void Floor::GetNeighborFloors() {
  MazeMap* map = MazeMap::instance();
  neighborFloors = {};
  if (!map) return;
  int i = column(), j = row();
  if (j + 1 < map->mapY) neighborFloors[kBelow] = map->Cube(i, j + 1);
  if (j >= 1) neighborFloors[kAbove] = map->Cube(i, j - 1);
  if (i >= 1) neighborFloors[kLeft] = map->Cube(i - 1, j);
  if (i + 1 < map->mapX) neighborFloors[kRight] = map->Cube(i + 1, j);
}

// Neighbours share one Wall: walls1[2][2] is the lower wall of cell (2, 1) and the upper wall of
// cell (2, 2). Opening a wall therefore has to clear the slot in both cells.
void Floor::GetNeighborWalls() {
  MazeMap* map = MazeMap::instance();
  neighborWalls = {};
  if (!map) return;
  int i = column(), j = row();
  if (i < 0 || j < 0 || i >= map->mapX || j >= map->mapY) return;
  neighborWalls[kBelow] = map->walls1[i][j + 1];
  neighborWalls[kAbove] = map->walls1[i][j];
  neighborWalls[kLeft] = map->walls2[i][j];
  neighborWalls[kRight] = map->walls2[i + 1][j];
}

// Walks at random over unvisited neighbours until it first touches the bottom row, and returns the
// visited indices in order. A dead end discards the whole walk and restarts it at (x, y), so the
// returned road never crosses itself.
std::vector<Vector2> Floor::SetRoad(int x, int y, std::vector<Vector2> path) {
  MazeMap* map = MazeMap::instance();
  if (!map) {
    CantMove = true;
    path.push_back(index);
    return path;
  }
  // The walk runs on a flat copy of the grid: a restart bumps an epoch instead of clearing every
  // cell, so it costs the length of the thrown-away walk, not the size of the grid. The random draws
  // are the same as walking the cells themselves, so a seed gives the same maze.
  const int cols = (int)map->cubes.size();
  std::vector<Floor*> cells;
  std::vector<std::array<int, 4>> next;
  std::vector<unsigned> mark;
  std::vector<int> first(cols + 1, 0);  // flat index of each column's first cell
  // With 6 x 6 cells this gives 0, 6, 12 and so on, so cell (2, 3) has the flat index 12 + 3 = 15.
  for (int i = 0; i < cols; ++i) first[i + 1] = first[i] + (int)map->cubes[i].size();
  auto slotOf = [&](Floor* f) -> int {
    if (!f) return -1;
    int i = f->column(), j = f->row();
    if (i < 0 || i >= cols || j < 0 || j >= (int)map->cubes[i].size()) return -1;
    return first[i] + j;
  };
  for (auto& column : map->cubes)
    for (auto& r : column) cells.push_back(r.Get());
  const int n = (int)cells.size();
  next.resize(n);
  mark.assign(n, 0);
  unsigned epoch = 1;
  for (int k = 0; k < n; ++k) {
    next[k] = {-1, -1, -1, -1};
    if (!cells[k]) continue;
    // Cells marked beforehand block the first walk only, because a restart raises the epoch and
    // makes their marks stale.
    if (cells[k]->CantMove) mark[k] = epoch;
    for (int s = 0; s < 4; ++s) next[k][s] = slotOf(cells[k]->NeighborAt(s));
  }
  int c = slotOf(this);
  if (c < 0) {  // not a cell of the map: walk it alone, as a one-cell road
    CantMove = true;
    path.push_back(index);
    return path;
  }
  // A loop, not a recursion: the walk can be as long as the grid has cells, and restarts are unbounded.
  for (;;) {
    mark[c] = epoch;
    path.push_back(cells[c]->index);
    if (cells[c]->row() >= map->mapY - 1) break;
    int free[4];
    int m = 0;
    for (int s = 0; s < 4; ++s)
      if (int f = next[c][s]; f >= 0 && mark[f] != epoch) free[m++] = f;
    if (m > 0) {
      c = free[Random::Range(0, m)];
      continue;
    }
    // Stuck: forget this walk and start again from the start cell.
    ++epoch;
    ++map->roadRestarts;
    c = slotOf(map->Cube(x, y));
    path.clear();
    // Without a start cell the path stays empty, which makes CreateStep1 return before it places a
    // goal or opens a wall.
    if (c < 0) break;
  }
  // Hand the marks back: the walk's cells, and cells marked before it began if it never restarted.
  for (int k = 0; k < n; ++k)
    if (cells[k]) cells[k]->CantMove = mark[k] == epoch;
  return path;
}

// ---------------------------------------------------------------- MazeMap: geometry

Floor* MazeMap::Cube(int i, int j) const {
  if (i < 0 || j < 0 || i >= (int)cubes.size() || j >= (int)cubes[i].size()) return nullptr;
  return cubes[i][j].Get();
}

Floor* MazeMap::CubeAt(Vector2 index) const { return Cube((int)std::lround(index.x), (int)std::lround(index.y)); }

// Besides null, this rules out walls already passed to Destroy, so a wall opened earlier in the
// same build counts as gone.
Wall* MazeMap::Standing(const Ref<Wall>& w) {
  Wall* wall = w.Get();
  return wall && !wall->gameObject()->destroyed() ? wall : nullptr;
}

Vector3 MazeMap::CellPosition(int i, int j) const {
  return {mapStartPoint.x + kPitch * i + 0.5f, mapStartPoint.y - kPitch * j - 0.5f, 0};
}
// Horizontal walls sit 0.4 above the centre of cell (i, j), and Wall2Position puts vertical ones
// 0.4 to its left. PlaceFence uses the same 0.1 offset for the outline, so the two must change
// together.
Vector3 MazeMap::Wall1Position(int i, int j) const {
  return {mapStartPoint.x + kPitch * i + 0.5f, mapStartPoint.y - kPitch * j - 0.1f, 0};
}
Vector3 MazeMap::Wall2Position(int i, int j) const {
  return {mapStartPoint.x + kPitch * i + 0.1f, mapStartPoint.y - kPitch * j - 0.5f, 0};
}

// ---------------------------------------------------------------- MazeMap: building

void MazeMap::Creat() {
  // Runs ahead of the checks, so a bad size or a missing template leaves an empty map instead of
  // the previous maze.
  Clear();
  if (mapX < 2 || mapY < 2) {
    Debug::Log("迷宫大小无效: " + std::to_string(mapX) + " x " + std::to_string(mapY));
    return;
  }
  if (!roadPre || !hengPre || !shuPre) {
    Debug::Log("迷宫缺少格子或墙的模板");
    return;
  }
  Init();
  CreateStep1();
  CreateStep2();
}

void MazeMap::Clear() {
  road.clear();
  for (auto& column : cubes)
    for (auto& r : column)
      if (Floor* f = r.Get()) Destroy(f->gameObject());
  // These arrays keep their entries for opened walls, since OpenWall and DestoryWall clear only
  // the cells' slots; hence the test with Standing.
  for (auto* walls : {&walls1, &walls2})
    for (auto& column : *walls)
      for (auto& r : column)
        if (Wall* w = Standing(r)) Destroy(w->gameObject());
  cubes.clear();
  walls1.clear();
  walls2.clear();
  cantMoves.clear();
}

// Each direction needs one more line of walls than it has cells: 8 x 6 cells take 8 * 7 = 56
// horizontal and 9 * 6 = 54 vertical walls.
void MazeMap::Init() {
  cubes.assign(mapX, std::vector<Ref<Floor>>(mapY));
  walls1.assign(mapX, std::vector<Ref<Wall>>(mapY + 1));
  walls2.assign(mapX + 1, std::vector<Ref<Wall>>(mapY));
  CreateGround();
  CreateWall1();
  CreateWall2();
  // Linking waits until the whole grid exists, because a cell also points to neighbours and walls
  // created after it.
  for (int i = 0; i < mapX; ++i)
    for (int j = 0; j < mapY; ++j)
      if (Floor* f = Cube(i, j)) {
        f->GetNeighborFloors();
        f->GetNeighborWalls();
      }
}

void MazeMap::CreateGround() {
  MazeGameManager* manager = MazeGameManager::instance();
  for (int i = 0; i < mapX; ++i)
    for (int j = 0; j < mapY; ++j) {
      GameObject* cell = Instantiate(roadPre.Get(), CellPosition(i, j), roadParent.Get());
      Floor* f = cell ? cell->GetComponent<Floor>() : nullptr;
      if (!f) f = cell ? cell->AddComponent<Floor>() : nullptr;
      if (!f) continue;
      f->index = {(float)i, (float)j};
      cubes[i][j] = f;
      // The figure starts on the entrance cell. Clear does not remove it or the goal; GameStart
      // does that by tag before it calls Creat.
      if (i == 0 && j == 0 && manager) {
        Vector3 p = cell->position();
        manager->playerPos = {p.x, p.y};
        if (GameObject* figure = Instantiate(manager->player.Get(), nullptr)) {
          figure->SetPosition(p);
          if (auto* sr = figure->GetComponentInChildren<SpriteRenderer>(); sr && !manager->playerImgs.empty())
            sr->sprite = manager->playerImgs[Random::Range(0, (int)manager->playerImgs.size())];
        }
      }
    }
}

void MazeMap::CreateWall1() {
  for (int i = 0; i < mapX; ++i)
    for (int j = 0; j <= mapY; ++j) {
      GameObject* g = Instantiate(hengPre.Get(), Wall1Position(i, j), wallParent.Get());
      Wall* w = g ? g->GetComponent<Wall>() : nullptr;
      if (!w) continue;
      w->isBorder = j == 0 || j == mapY;
      walls1[i][j] = w;
    }
}

void MazeMap::CreateWall2() {
  for (int i = 0; i <= mapX; ++i)
    for (int j = 0; j < mapY; ++j) {
      GameObject* g = Instantiate(shuPre.Get(), Wall2Position(i, j), wallParent.Get());
      Wall* w = g ? g->GetComponent<Wall>() : nullptr;
      if (!w) continue;
      w->isBorder = i == 0 || i == mapX;
      walls2[i][j] = w;
    }
}

// Also works on the outline, where there is no neighbour to update; the entrance and the exit are
// made this way.
void MazeMap::OpenWall(Floor* cell, int slot) {
  if (!cell) return;
  if (Wall* w = cell->WallAt(slot)) Destroy(w->gameObject());
  cell->neighborWalls[slot] = nullptr;
  if (Floor* n = cell->NeighborAt(slot)) n->neighborWalls[OppositeSlot(slot)] = nullptr;
}

void MazeMap::DestoryWall(Vector2 front, Vector2 back) {
  Floor* f = CubeAt(front);
  Floor* b = CubeAt(back);
  float dx = std::fabs(front.x - back.x), dy = std::fabs(front.y - back.y);
  // Only neighbours share a wall; anything else would open the wrong wall.
  if (!f || !b || std::fabs(dx + dy - 1.f) > 0.1f || (dx > 0.1f && dy > 0.1f)) {
    Debug::Log("拆墙的两个格子不相邻");
    return;
  }
  int fs, bs;
  // For front (2, 1) and back (3, 1), dx is 1 and front lies to the left, so front loses its
  // kRight wall and back its kLeft.
  if (dx > 0.1f) {
    fs = front.x > back.x ? kLeft : kRight;
  } else {
    fs = front.y - back.y > 0.1f ? kAbove : kBelow;
  }
  bs = OppositeSlot(fs);
  if (Wall* w = f->WallAt(fs)) Destroy(w->gameObject());
  f->neighborWalls[fs] = nullptr;
  b->neighborWalls[bs] = nullptr;
}

void MazeMap::CreateStep1() {
  Floor* start = Cube(0, 0);
  if (!start) return;
  roadRestarts = 0;
  road = start->SetRoad(0, 0, {});
  if (road.empty()) return;
  if (finalPoint) {
    if (GameObject* goal = Instantiate(finalPoint.Get(), nullptr)) {
      Vector2 last = road.back();
      goal->SetPosition(CellPosition((int)std::lround(last.x), (int)std::lround(last.y)));
    }
  }
  int n = (int)road.size();
  // Creat insists on two rows, so a finished road has at least two cells and both ends get opened.
  // With exactly two, the single step at k = 0 opens entrance and exit.
  for (int k = 0; k + 1 < n; ++k) {
    DestoryWall(road[k], road[k + 1]);
    if (k == 0) OpenWall(CubeAt(road[0]), kAbove);          // the entrance
    if (k + 2 == n) OpenWall(CubeAt(road[n - 1]), kBelow);  // the exit
  }
  // Must follow the carving, as DigWall looks for cells that still have all four walls.
  DigWall();
  cantMoves.clear();
  for (int i = 0; i < mapX; ++i)
    for (int j = 0; j < mapY; ++j)
      if (Floor* f = Cube(i, j)) cantMoves.push_back(f);
}

// Gives every fully closed cell one opening, into the road if it touches it, else through a random
// inner wall. Only road cells carry CantMove at this point. A cell already opened from a
// neighbour's side is skipped, so groups of cells may still be cut off; CreateStep2 joins those.
void MazeMap::DigWall() {
  for (int i = 0; i < mapX; ++i)
    for (int j = 0; j < mapY; ++j) {
      Floor* c = Cube(i, j);
      if (!c) continue;
      bool closed = true;
      for (int s = 0; s < 4; ++s)
        if (!c->WallAt(s)) closed = false;
      if (!closed) continue;
      Floor* roadSide[4];
      int n = 0;
      for (int s = 0; s < 4; ++s)
        if (Floor* nb = c->NeighborAt(s); nb && nb->CantMove) roadSide[n++] = nb;
      if (n > 0) {
        DestoryWall(c->index, roadSide[Random::Range(0, n)]->index);
        continue;
      }
      int inner[4];
      int m = 0;
      for (int s = 0; s < 4; ++s)
        if (Wall* w = c->WallAt(s); w && !w->isBorder) inner[m++] = s;
      if (m > 0) OpenWall(c, inner[Random::Range(0, m)]);
    }
}

void MazeMap::CreateStep2() {
  while (!cantMoves.empty()) {
    // Marks spread within a pass only in list order, column by column from the top. A passage
    // leading up or left gains one cell per pass, so several passes run before more walls are
    // opened.
    for (int pass = 0; pass < 5; ++pass) cantMoves = SelectCantMove();
    Level();
  }
}

// Marks the cells that have an open side towards a marked cell and returns the rest. Road cells
// drop out in the first pass because they are marked already.
std::vector<Ref<Floor>> MazeMap::SelectCantMove() {
  std::vector<Ref<Floor>> still;
  for (auto& r : cantMoves) {
    Floor* c = r.Get();
    if (!c || c->CantMove) continue;
    bool joined = false;
    for (int s = 0; s < 4 && !joined; ++s) {
      Floor* nb = c->NeighborAt(s);
      if (!c->WallAt(s) && nb && nb->CantMove) joined = true;
    }
    if (joined)
      c->CantMove = true;
    else
      still.push_back(r);
  }
  return still;
}

// Opens a few more walls beside the joined area, the number depending on the manager's level:
// level 3 gives 5 tries per call. Outside 1 to 5 the map's own level value is kept.
void MazeMap::Level() {
  static constexpr int kWallsPerPass[5] = {2, 3, 5, 6, 8};
  MazeGameManager* manager = MazeGameManager::instance();
  int d = manager ? manager->level : 0;
  if (d >= 1 && d <= 5)
    level = kWallsPerPass[d - 1];
  else if (level < 1)
    return;
  for (int rep = 0; rep < level; ++rep) {
    if (cantMoves.empty()) continue;
    int n = (int)cantMoves.size();
    Floor* c = nullptr;
    // Drawn with replacement until one touches a joined cell; such a cell exists while the grid
    // is connected, but a broken grid must not hang the game, so give up after many draws.
    for (long draws = 0;; ++draws) {
      Floor* f = cantMoves[Random::Range(0, n)].Get();
      if (f && NeighborCanMove(f)) {
        c = f;
        break;
      }
      // With 10 cells left, the search ends once draws passes 1000 + 640 = 1640.
      if (draws > 1000 + 64L * n) break;
    }
    if (!c) {
      Debug::Log("迷宫无法连通");
      // An empty list is what ends the loop in CreateStep2.
      cantMoves.clear();
      return;
    }
    int inner[4];
    int m = 0;
    for (int s = 0; s < 4; ++s)
      if (Wall* w = c->WallAt(s); w && !w->isBorder) inner[m++] = s;
    // The list is not refreshed between tries, so a cell can be drawn again after its last inner
    // wall has gone; that try opens nothing.
    if (m == 0) continue;
    // The wall is picked among all inner ones, not just those facing the joined area, so one
    // opening may not join the cell yet. CreateStep2 repeats until the list is empty.
    OpenWall(c, inner[Random::Range(0, m)]);
  }
}

// Looks at adjacency only and ignores walls, unlike SelectCantMove, which needs the side to be
// open.
bool MazeMap::NeighborCanMove(Floor* item) const {
  if (!item) return false;
  for (int s = 0; s < 4; ++s)
    if (Floor* nb = item->NeighborAt(s); nb && nb->CantMove) return true;
  return false;
}

}  // namespace sprout
