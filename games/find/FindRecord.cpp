// The Find game's registration: its scene, its home tile and the ability it trains.
#include "FindGame.h"

const sprout::GameRecord sprout::kFindRecord{
    .scene = "FindGame", .tile = "find", .name = "找一找", .nameEn = "Find", .ability = sprout::GameType::Attentive,
    .trains = "找一找: 听名字找出对应的卡片, 练习专注地听和看。", .build = sprout::BuildFindScene,
    .today = true, .todayTypes = "Animal,Fruit,Vegetable,Transport,Clothes,Num"};
