// The Link game's registration: its scene, its home tile and the ability it trains.
#include "Link.h"

const sprout::GameRecord sprout::kLinkRecord{
    .scene = "LinkGame", .tile = "link", .name = "连一连", .nameEn = "Link", .ability = sprout::GameType::Logic,
    .trains = "连一连: 把同一样东西的不同画法连起来, 练习比较和归类。", .build = sprout::BuildLinkScene,
    .today = true, .todayTypes = "Animal,Fruit,Vegetable,Transport,Clothes"};
