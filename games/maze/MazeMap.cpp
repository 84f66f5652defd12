#include "MazeMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "MazeGame.h"

namespace sprout {

namespace {

// The largest grid the panel offers. Up to it the road is the walk that restarts when stuck, so a
// seed keeps giving the maze it always gave; beyond it that walk's restarts grow without bound
// (millions at 128 x 128) and the guided walk below takes over.
int LargestPanelCells() {
  int most = 0;
  for (int v = 1;; ++v) {
    auto size = MazeSetUp::MapSizeOf(v);
    if (size[0] <= 0 || size[1] <= 0) return most;
    most = std::max(most, size[0] * size[1]);
  }
}

// A walk that never steps into a region cut off from the bottom row, so it never gets stuck.
// Where it has two or more free neighbours it floods from each of them side by side: floods that
// meet are one region, a flood that runs out first has found a pocket (never entered, and never
// flooded again, since no later cell can reach it), and once one region is left it is the way on.
// Each cell is flooded a bounded number of times over the whole walk, so the cost is linear.
class GuidedRoad {
 public:
  GuidedRoad(const std::vector<std::array<int, 4>>& next, const std::vector<int>& row, int lastRow,
             std::vector<unsigned>& mark, unsigned epoch)
      : next_(next), row_(row), lastRow_(lastRow), mark_(mark), epoch_(epoch), seen_(next.size(), 0) {}

  // The cells of the road from start, in order; it ends short of the bottom row only when the
  // grid itself has no way there.
  std::vector<int> Walk(int start) {
    std::vector<int> road;
    for (int c = start;;) {
      mark_[c] = epoch_;
      road.push_back(c);
      if (row_[c] >= lastRow_) break;
      int free[4], m = 0;
      for (int s = 0; s < 4; ++s)
        if (int f = next_[c][s]; f >= 0 && mark_[f] != epoch_) free[m++] = f;
      int ways[4], w = m;
      std::copy(free, free + m, ways);
      if (m > 1) w = WaysOn(free, m, ways);
      if (w == 0) {
        Debug::Log("迷宫的路走不到最后一行");
        break;
      }
      c = ways[Random::Range(0, w)];
    }
    return road;
  }

 private:
  struct Flood {
    std::vector<int> queue;
    size_t head = 0;
  };

  int Root(int g) const {
    while (parent_[g] != g) g = parent_[g];
    return g;
  }

  // Which of the free neighbours lead on to the bottom row. The current cell is joined to it (the
  // walk only ever stands in such a region), so when all regions but one have run dry, that one does.
  int WaysOn(const int* free, int m, int* ways) {
    base_ += 8;
    for (int g = 0; g < m; ++g) {
      floods_[g].queue.assign(1, free[g]);
      floods_[g].head = 0;
      parent_[g] = g;
      good_[g] = row_[free[g]] >= lastRow_;
      seen_[free[g]] = base_ + g;
    }
    for (;;) {
      bool open[4] = {};
      int undecided = 0, lead = 0, last = -1;
      for (int g = 0; g < m; ++g) {
        int r = Root(g);
        if (good_[r] || floods_[g].head >= floods_[g].queue.size()) continue;
        if (!open[r]) ++undecided, last = r;
        open[r] = true;
      }
      for (int g = 0; g < m; ++g) lead += Root(g) == g && good_[g];
      if (undecided == 0) break;
      if (undecided == 1 && lead == 0) {
        good_[last] = true;
        break;
      }
      for (int g = 0; g < m; ++g) {
        if (!open[Root(g)]) continue;
        Flood& f = floods_[g];
        if (f.head >= f.queue.size()) continue;
        int u = f.queue[f.head++];
        for (int s = 0; s < 4; ++s) {
          int v = next_[u][s];
          if (v < 0 || mark_[v] == epoch_) continue;
          if (seen_[v] >= base_ && seen_[v] < base_ + 4) {
            int a = Root(g), b = Root((int)(seen_[v] - base_));
            if (a != b) {
              parent_[b] = a;
              good_[a] = good_[a] || good_[b];
            }
            continue;
          }
          seen_[v] = base_ + g;
          f.queue.push_back(v);
          if (row_[v] >= lastRow_) good_[Root(g)] = true;
        }
      }
    }
    int w = 0;
    for (int g = 0; g < m; ++g)
      if (good_[Root(g)]) ways[w++] = free[g];
    return w;
  }

  const std::vector<std::array<int, 4>>& next_;
  const std::vector<int>& row_;
  const int lastRow_;
  std::vector<unsigned>& mark_;
  const unsigned epoch_;
  std::vector<unsigned> seen_;  // base_ + flood of the current choice
  unsigned base_ = 0;
  Flood floods_[4];
  int parent_[4] = {0, 1, 2, 3};
  bool good_[4] = {};
};

}  // namespace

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
    if (cells[k]->CantMove) mark[k] = epoch;
    for (int s = 0; s < 4; ++s) next[k][s] = slotOf(cells[k]->NeighborAt(s));
  }
  int c = slotOf(this);
  if (c < 0) {  // not a cell of the map: walk it alone, as a one-cell road
    CantMove = true;
    path.push_back(index);
    return path;
  }
  bool premarked = false;
  for (int k = 0; k < n; ++k) premarked = premarked || mark[k] == epoch;
  static const int exactCells = LargestPanelCells();
  if (n > exactCells && !premarked) {
    std::vector<int> row(n, 0);
    for (int k = 0; k < n; ++k) row[k] = cells[k] ? cells[k]->row() : 0;
    for (int k : GuidedRoad(next, row, map->mapY - 1, mark, epoch).Walk(c)) path.push_back(cells[k]->index);
  } else {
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
      if (c < 0) break;
    }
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

// The cells, their neighbours and which walls stand, read from the objects once. The widening
// asks these thousands of times, and a reference read each time is most of a maze's cost; no
// object is freed while a maze is made, so the pointers hold for the whole of it.
struct MazeMap::Grid {
  std::vector<Floor*> cell;               // column-major, as cubes
  std::vector<std::array<int, 4>> nb;     // neighbour cell per slot, -1 for none
  std::vector<std::array<Wall*, 4>> wall;  // standing wall per slot, null once opened
  int rows = 0;

  explicit Grid(const MazeMap& m) : rows(m.mapY) {
    int n = (int)m.cubes.size() * rows;
    cell.assign(n, nullptr);
    nb.assign(n, {-1, -1, -1, -1});
    wall.assign(n, {});
    for (int k = 0; k < n; ++k) cell[k] = m.Cube(k / rows, k % rows);
    for (int k = 0; k < n; ++k)
      if (Floor* c = cell[k])
        for (int s = 0; s < 4; ++s) {
          nb[k][s] = IndexOf(c->NeighborAt(s));
          wall[k][s] = c->WallAt(s);
        }
  }
  int IndexOf(const Floor* f) const {
    if (!f) return -1;
    int i = f->column(), j = f->row();
    if (i < 0 || j < 0 || j >= rows || (size_t)(i * rows + j) >= cell.size() || cell[i * rows + j] != f) return -1;
    return i * rows + j;
  }
  std::vector<int> Indices(const std::vector<Ref<Floor>>& list) const {
    std::vector<int> out;
    out.reserve(list.size());
    for (auto& r : list) out.push_back(IndexOf(r.Get()));
    return out;
  }
  std::vector<Ref<Floor>> Refs(const std::vector<int>& list) const {
    std::vector<Ref<Floor>> out;
    out.reserve(list.size());
    for (int k : list) out.push_back(k >= 0 ? cell[k] : nullptr);
    return out;
  }
  // Opens one inner wall of cell k, drawn at random, in the objects and here: the cell behind
  // it (-1 for none), or -2 when every inner wall of k is open already.
  int OpenRandomInnerWall(MazeMap& m, int k) {
    int inner[4];
    int n = 0;
    for (int s = 0; s < 4; ++s)
      if (Wall* w = wall[k][s]; w && !w->isBorder) inner[n++] = s;
    if (n == 0) return -2;
    int slot = inner[Random::Range(0, n)];
    m.OpenWall(cell[k], slot);
    wall[k][slot] = nullptr;
    int o = nb[k][slot];
    if (o >= 0) wall[o][OppositeSlot(slot)] = nullptr;
    return o;
  }
  bool NeighborCanMove(int k) const {
    for (int s = 0; s < 4; ++s)
      if (int o = nb[k][s]; o >= 0 && cell[o] && cell[o]->CantMove) return true;
    return false;
  }
};

void MazeMap::CreateStep2() {
  Grid g(*this);
  if (mapX * mapY > LargestPanelCells()) {
    WidenByFlood(g);
    cantMoves.clear();
    return;
  }
  std::vector<int> still = g.Indices(cantMoves);
  while (!still.empty()) {
    for (int pass = 0; pass < 5; ++pass) still = SelectCantMove(g, still);
    LevelOn(g, still);
  }
  cantMoves.clear();
}

std::vector<Ref<Floor>> MazeMap::SelectCantMove() {
  Grid g(*this);
  return g.Refs(SelectCantMove(g, g.Indices(cantMoves)));
}

std::vector<int> MazeMap::SelectCantMove(const Grid& g, const std::vector<int>& list) {
  std::vector<int> still;
  for (int k : list) {
    Floor* c = k >= 0 ? g.cell[k] : nullptr;
    if (!c || c->CantMove) continue;
    bool joined = false;
    for (int s = 0; s < 4 && !joined; ++s) {
      int o = g.nb[k][s];
      if (!g.wall[k][s] && o >= 0 && g.cell[o]->CantMove) joined = true;
    }
    if (joined)
      c->CantMove = true;
    else
      still.push_back(k);
  }
  return still;
}

void MazeMap::Level() {
  Grid g(*this);
  std::vector<int> list = g.Indices(cantMoves);
  LevelOn(g, list);
  cantMoves = g.Refs(list);
}

void MazeMap::LevelFromGame() {
  MazeGameManager* manager = MazeGameManager::instance();
  if (!manager) return;
  const int d = manager->level;
  if (d >= 1 && d <= (int)manager->wallsPerPass.size()) level = manager->wallsPerPass[d - 1];
}

void MazeMap::LevelOn(Grid& g, std::vector<int>& list) {
  LevelFromGame();
  if (level < 1) return;
  for (int rep = 0; rep < level; ++rep) {
    if (list.empty()) continue;
    int n = (int)list.size();
    int c = -1;
    // Drawn with replacement until one touches a joined cell; such a cell exists while the grid
    // is connected, but a broken grid must not hang the game, so give up after many draws.
    for (long draws = 0;; ++draws) {
      int k = list[Random::Range(0, n)];
      if (k >= 0 && g.cell[k] && g.NeighborCanMove(k)) {
        c = k;
        break;
      }
      if (draws > 1000 + 64L * n) break;
    }
    if (c < 0) {
      Debug::Log("迷宫无法连通");
      list.clear();
      return;
    }
    g.OpenRandomInnerWall(*this, c);
  }
}

// Beyond the panel's sizes five passes over every waiting cell per round make the widening
// quadratic. The same rounds here: each round opens as many walls as the level asks, in cells drawn
// from those beside a joined cell (a list kept with each cell's place, so a draw is one step),
// then joins everything behind open walls at once (a flood, so each cell is joined once).
void MazeMap::WidenByFlood(Grid& g) {
  LevelFromGame();
  const int perRound = std::max(1, level);
  const int n = (int)g.cell.size();
  std::vector<int> place(n, -1);  // in edge, or -1
  std::vector<int> edge;          // waiting cells beside a joined one
  std::vector<int> stack;
  int waiting = 0;
  auto joined = [&](int k) { return g.cell[k] && g.cell[k]->CantMove; };
  auto drop = [&](int k) {
    if (place[k] < 0) return;
    int last = edge.back();
    edge[place[k]] = last;
    place[last] = place[k];
    edge.pop_back();
    place[k] = -1;
  };
  auto join = [&](int k) {  // k and every waiting cell behind open walls from it
    stack.push_back(k);
    while (!stack.empty()) {
      int u = stack.back();
      stack.pop_back();
      if (joined(u)) continue;
      g.cell[u]->CantMove = true;
      --waiting;
      drop(u);
      for (int s = 0; s < 4; ++s) {
        int o = g.nb[u][s];
        if (o < 0 || !g.cell[o] || joined(o)) continue;
        if (!g.wall[u][s]) {
          stack.push_back(o);
        } else if (place[o] < 0) {
          place[o] = (int)edge.size();
          edge.push_back(o);
        }
      }
    }
  };
  for (int k = 0; k < n; ++k) waiting += g.cell[k] && !g.cell[k]->CantMove;
  for (int k = 0; k < n; ++k) {
    if (!joined(k)) continue;
    for (int s = 0; s < 4; ++s) {
      int o = g.nb[k][s];
      if (o < 0 || !g.cell[o] || joined(o)) continue;
      if (!g.wall[k][s]) {
        join(o);
      } else if (place[o] < 0) {
        place[o] = (int)edge.size();
        edge.push_back(o);
      }
    }
  }
  std::vector<std::pair<int, int>> opened;
  while (waiting > 0 && !edge.empty()) {
    opened.clear();
    for (int rep = 0; rep < perRound; ++rep) {
      int c = edge[Random::Range(0, (int)edge.size())];
      if (int o = g.OpenRandomInnerWall(*this, c); o != -2) opened.push_back({c, o});
    }
    for (auto [c, o] : opened)
      if (o >= 0 && joined(c) != joined(o)) join(joined(c) ? o : c);
  }
  if (waiting > 0) Debug::Log("迷宫无法连通");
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
