// The Pair game's registration: its scene, its home tile and the ability it trains.
#include "PairGame.h"

const sprout::GameRecord sprout::kPairRecord{
    .scene = "PairGame", .tile = "pair", .name = "配对", .nameEn = "Pair", .ability = sprout::GameType::Cognition,
    .trains = "配对: 把相同的图片放在一起, 认识身边的事物和它们的名字。", .build = sprout::BuildPairScene,
    .today = true, .todayTypes = "Animal,Fruit,Vegetable,Transport,Num"};
