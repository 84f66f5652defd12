// The Write game's registration: its scene, its home tile and the ability it trains.
#include "Puzzle.h"

namespace sprout {

const GameRecord& WriteRecord() {
  static const GameRecord record{
      .scene = "WriteGame",
      .tile = "write",
      .name = "写一写",
      .nameEn = "Write",
      .ability = GameType::Language,
      .trains = "写一写: 跟着笔画书写, 练习手眼协调和认字。",
      .build = BuildWriteScene,
  };
  return record;
}

}  // namespace sprout
