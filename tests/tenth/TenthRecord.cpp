// The tenth game's registration: its scene, its home tile and the ability it trains.
#include "Tenth.h"

const sprout::GameRecord sprout::kTenthRecord{
    .scene = "TenthGame", .tile = "tenth", .name = "点一点", .nameEn = "Tenth", .ability = sprout::GameType::Attentive,
    .trains = "点一点: 看到星星就点它。", .build = sprout::BuildTenthScene};
