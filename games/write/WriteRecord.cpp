// The writing game's registration: its scene, its home tile and the ability it trains.
#include "Write.h"

const sprout::GameRecord sprout::kWriteRecord{
    .scene = "WriteGame", .tile = "write", .name = "写一写", .nameEn = "Write", .ability = sprout::GameType::Language,
    .trains = "写一写: 跟着笔顺写数字、字母和汉字, 练习手眼协调和认字。", .build = sprout::BuildWriteScene,
    .today = true, .todayTypes = ""};
