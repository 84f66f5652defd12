#pragma once
// The maze generator: a grid of cells and walls, one random road from the top-left cell to the
// bottom row, then extra openings until every cell is joined to the road.
#include <array>
#include <vector>

#include "engine/Engine.h"

namespace sprout {

class Wall : public Behaviour<Wall> {
 public:
  bool isBorder = false;
};

// Neighbour slots, shared by neighborFloors and neighborWalls.
enum MazeSlot { kBelow = 0, kAbove = 1, kLeft = 2, kRight = 3 };
inline int OppositeSlot(int slot) { return slot ^ 1; }

class Floor : public Behaviour<Floor> {
 public:
  // Visited by the current walk, then on the road, then joined to the road.
  bool CantMove = false;
  Vector2 index{};  // column, row (whole values)
  std::array<Ref<Floor>, 4> neighborFloors;
  std::array<Ref<Wall>, 4> neighborWalls;

  void GetNeighborFloors();
  void GetNeighborWalls();
  // The road search from this cell; x, y name the start cell that a stuck walk restarts from.
  std::vector<Vector2> SetRoad(int x, int y, std::vector<Vector2> path);

  int column() const { return (int)std::lround(index.x); }
  int row() const { return (int)std::lround(index.y); }
  // The wall in a slot while it still stands, else null.
  Wall* WallAt(int slot) const;
  Floor* NeighborAt(int slot) const { return neighborFloors[slot].Get(); }
};

class MazeMap : public Behaviour<MazeMap> {
 public:
  inline static Ref<MazeMap> instance_;
  static MazeMap* instance() { return instance_.Get(); }

  static constexpr float kPitch = 0.8f;

  Ref<GameObject> hengPre;     // horizontal wall template
  Ref<GameObject> shuPre;      // vertical wall template
  Ref<GameObject> roadPre;     // cell template (also the tip markers)
  Ref<GameObject> finalPoint;  // goal template
  Ref<GameObject> roadParent;
  Ref<GameObject> wallParent;
  int mapX = 0;
  int mapY = 0;
  std::vector<std::vector<Ref<Floor>>> cubes;   // [column][row]
  std::vector<std::vector<Ref<Wall>>> walls1;   // horizontal, [column][row 0..mapY]
  std::vector<std::vector<Ref<Wall>>> walls2;   // vertical, [column 0..mapX][row]
  std::vector<Vector2> road;
  bool isTest = true;
  Vector2 mapStartPoint{};
  int level = 0;
  std::vector<Ref<Floor>> cantMoves;
  int roadRestarts = 0;  // walks the last road search threw away (for measuring)

  void Awake() override { instance_ = this; }

  void Creat();
  void Clear();
  void Init();
  void CreateGround();
  void CreateWall1();
  void CreateWall2();
  void CreateStep1();
  void CreateStep2();
  void DigWall();
  void DestoryWall(Vector2 front, Vector2 back);
  std::vector<Ref<Floor>> SelectCantMove();
  void Level();
  bool NeighborCanMove(Floor* item) const;

 private:
  struct Grid;
  std::vector<int> SelectCantMove(const Grid& g, const std::vector<int>& list);
  void LevelOn(Grid& g, std::vector<int>& list);
  void LevelFromGame();  // `level`: the walls a pass opens at the game's level, when it has one
  void WidenByFlood(Grid& g);

 public:

  // Helpers for the pieces above and for the game.
  Floor* Cube(int i, int j) const;
  Floor* CubeAt(Vector2 index) const;
  static Wall* Standing(const Ref<Wall>& w);
  Vector3 CellPosition(int i, int j) const;
  Vector3 Wall1Position(int i, int j) const;
  Vector3 Wall2Position(int i, int j) const;
  // Opens the wall in a slot of a cell: destroys it and clears both cells' slots.
  void OpenWall(Floor* cell, int slot);
};

}  // namespace sprout
