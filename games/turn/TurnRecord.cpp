// The Turn game's registration: its scene, its home tile and the ability it trains.
#include "TurnGame.h"

const sprout::GameRecord sprout::kTurnRecord{
    .scene = "TurnGame", .tile = "turn", .name = "翻一翻", .nameEn = "Turn", .ability = sprout::GameType::Memory,
    .trains = "翻一翻: 记住图片藏在哪里再翻开, 锻炼记忆力。", .build = sprout::BuildTurnScene,
    .today = true, .todayTypes = "Animal,Fruit,Vegetable,Transport"};
