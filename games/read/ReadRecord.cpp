// The Read game's registration: its scene, its home tile and the ability it trains.
#include "ReadGame.h"

const sprout::GameRecord sprout::kReadRecord{
    .scene = "ReadGame", .tile = "read", .name = "读一读", .nameEn = "Read", .ability = sprout::GameType::Language,
    .trains = "读一读: 看图听中英文名字, 积累词汇。", .build = sprout::BuildReadScene};
