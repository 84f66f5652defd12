// The Find game's registration: its scene, its home tile and the ability it trains.
#include "FindGame.h"

namespace sprout {

const GameRecord& FindRecord() {
  static const GameRecord record{
      .scene = "FindGame",
      .tile = "find",
      .name = "找一找",
      .nameEn = "Find",
      .ability = GameType::Attentive,
      .trains = "找一找: 听名字找出对应的卡片, 练习专注地听和看。",
      .build = BuildFindScene,
  };
  return record;
}

}  // namespace sprout
