// The Maze game's registration: its scene, its home tile and the ability it trains.
#include "MazeGame.h"

const sprout::GameRecord sprout::kMazeRecord{
    .scene = "MazeGame", .tile = "maze", .name = "迷宫", .nameEn = "Maze", .ability = sprout::GameType::Logic,
    .trains = "迷宫: 找出走到终点的路, 练习规划和推理。", .build = sprout::BuildMazeScene,
    .today = true, .todayTypes = ""};
