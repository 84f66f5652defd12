// The Color game's registration: its scene, its home tile and the ability it trains.
#include "ColorGame.h"

const sprout::GameRecord sprout::kColorRecord{
    .scene = "ColorGame", .tile = "color", .name = "颜色", .nameEn = "Color", .ability = sprout::GameType::Cognition,
    .trains = "颜色: 把形状放进同颜色同形状的桶里, 认识颜色和形状。", .build = sprout::BuildColorScene,
    .today = true, .todayTypes = "", .itemPicture = sprout::ColorItemPicture};
