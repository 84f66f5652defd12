// The Maze game's registration: its scene, its home tile and the ability it trains.
#include "MazeGame.h"

namespace sprout {

const GameRecord& MazeRecord() {
  static const GameRecord record{"MazeGame",
                                 "maze",
                                 "迷宫",
                                 "Maze",
                                 GameType::Logic,
                                 &HomeManager::GoToMazeGame,
                                 "迷宫: 找出走到终点的路, 练习规划和推理。",
                                 BuildMazeScene};
  return record;
}

}  // namespace sprout
