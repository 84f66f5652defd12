// The Write game's registration: its scene, its home tile and the ability it trains.
#include "Puzzle.h"

namespace sprout {

const GameRecord& WriteRecord() {
  static const GameRecord record{"WriteGame",
                                 "write",
                                 "写一写",
                                 "Write",
                                 GameType::Language,
                                 &HomeManager::GoToWriteGame,
                                 "写一写: 跟着笔画书写, 练习手眼协调和认字。",
                                 BuildWriteScene};
  return record;
}

}  // namespace sprout
