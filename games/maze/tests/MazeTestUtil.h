#pragma once
// Shared pieces of the maze tests: the scene, the panel, and a checker of a built maze.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MazeGame.h"
#include "MazeMap.h"
#include "headless/TestHarness.h"

namespace sprout {

namespace mazetest {

inline Toggle* ToggleAt(const std::string& path) {
  GameObject* g = GameObject::FindPath(path);
  return g ? g->GetComponent<Toggle>() : nullptr;
}

// Grid value 1..6, level 1..5 (0: switch every toggle of the group off).
// The panel is shown first: its toggles count only while it is up, as when a child uses it.
inline void ChooseSettings(int grid, int level, bool tips) {
  GameObject::FindPath("Canvas/Panel")->SetActive(true);
  for (int i = 1; i <= 6; ++i) ToggleAt("Canvas/Panel/GridGroup/Grid" + std::to_string(i))->SetIsOnWithoutNotify(i == grid);
  for (int i = 1; i <= 5; ++i) ToggleAt("Canvas/Panel/LevelGroup/Level" + std::to_string(i))->SetIsOnWithoutNotify(i == level);
  ToggleAt("Canvas/Panel/TipsGroup")->SetIsOnWithoutNotify(tips);
}

inline int CountLines(const std::string& text) {
  int n = 0;
  for (auto& l : Debug::Lines())
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

inline bool Open1(MazeMap* m, int i, int j) { return !MazeMap::Standing(m->walls1[i][j]); }
inline bool Open2(MazeMap* m, int i, int j) { return !MazeMap::Standing(m->walls2[i][j]); }

// Whether the wall between two neighbouring cells is open.
inline bool OpenBetween(MazeMap* m, Vector2 a, Vector2 b) {
  int ax = (int)a.x, ay = (int)a.y, bx = (int)b.x, by = (int)b.y;
  if (ax == bx) return Open1(m, ax, std::max(ay, by));
  return Open2(m, std::max(ax, bx), ay);
}

// Every rule a finished maze keeps.
inline void CheckFinishedMaze(MazeMap* m, const std::string& what) {
  SCOPED_TRACE(what);
  const int X = m->mapX, Y = m->mapY;
  const auto& road = m->road;
  ASSERT_GE(road.size(), (size_t)Y);
  EXPECT_EQ(road.front(), Vector2(0, 0));
  EXPECT_EQ((int)road.back().y, Y - 1);
  std::set<std::pair<int, int>> seen;
  for (size_t k = 0; k < road.size(); ++k) {
    int x = (int)road[k].x, y = (int)road[k].y;
    ASSERT_TRUE(x >= 0 && x < X && y >= 0 && y < Y);
    EXPECT_TRUE(seen.insert({x, y}).second) << "cell repeated at step " << k;
    if (k + 1 < road.size()) {
      EXPECT_LT(y, Y - 1) << "road touches the bottom row before its end";
      int d = std::abs((int)road[k + 1].x - x) + std::abs((int)road[k + 1].y - y);
      EXPECT_EQ(d, 1) << "step " << k << " is not one cell";
      EXPECT_TRUE(OpenBetween(m, road[k], road[k + 1])) << "road closed at step " << k;
    }
  }
  // Exactly two open border walls: the entrance above (0,0) and the exit below the goal.
  int openBorder = 0;
  for (int i = 0; i < X; ++i) openBorder += Open1(m, i, 0) + Open1(m, i, Y);
  for (int j = 0; j < Y; ++j) openBorder += Open2(m, 0, j) + Open2(m, X, j);
  EXPECT_EQ(openBorder, 2);
  EXPECT_TRUE(Open1(m, 0, 0));
  EXPECT_TRUE(Open1(m, (int)road.back().x, Y));
  // Slots agree with the wall arrays, from both sides.
  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Y; ++j) {
      Floor* f = m->Cube(i, j);
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(f->CantMove);
      EXPECT_EQ(f->WallAt(kBelow) == nullptr, Open1(m, i, j + 1));
      EXPECT_EQ(f->WallAt(kAbove) == nullptr, Open1(m, i, j));
      EXPECT_EQ(f->WallAt(kLeft) == nullptr, Open2(m, i, j));
      EXPECT_EQ(f->WallAt(kRight) == nullptr, Open2(m, i + 1, j));
    }
  EXPECT_TRUE(m->cantMoves.empty());
  // Every cell reachable from (0,0) through open walls.
  std::vector<char> reached(X * Y, 0);
  std::vector<std::pair<int, int>> todo{{0, 0}};
  reached[0] = 1;
  int count = 1;
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    const std::pair<int, int> next[4] = {{x, y + 1}, {x, y - 1}, {x - 1, y}, {x + 1, y}};
    for (auto [nx, ny] : next) {
      if (nx < 0 || ny < 0 || nx >= X || ny >= Y || reached[nx * Y + ny]) continue;
      if (!OpenBetween(m, {(float)x, (float)y}, {(float)nx, (float)ny})) continue;
      reached[nx * Y + ny] = 1;
      ++count;
      todo.push_back({nx, ny});
    }
  }
  EXPECT_EQ(count, X * Y) << "cells cut off from the road";
}

}  // namespace mazetest
}  // namespace sprout
