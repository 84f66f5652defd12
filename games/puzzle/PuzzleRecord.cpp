// The picture puzzle's registration: its scene, its home tile and the two abilities it trains.
#include "Puzzle.h"

const sprout::GameRecord sprout::kPuzzleRecord{
    .scene = "PuzzleGame", .tile = "puzzle", .name = "拼图", .nameEn = "Puzzle", .ability = sprout::GameType::Cognition,
    .trains = "拼图: 把图片的碎块拼回原处, 练习观察和空间推理。", .build = sprout::BuildPuzzleScene,
    .also = sprout::GameType::Logic};
