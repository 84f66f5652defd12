// The Read game's registration: its scene, its home tile and the ability it trains.
#include "ReadGame.h"

namespace sprout {

const GameRecord& ReadRecord() {
  static const GameRecord record{
      .scene = "ReadGame",
      .tile = "read",
      .name = "读一读",
      .nameEn = "Read",
      .ability = GameType::Language,
      .trains = "读一读: 看图听中英文名字, 积累词汇。",
      .build = BuildReadScene,
  };
  return record;
}

}  // namespace sprout
