// The Read game's registration: its scene, its home tile and the ability it trains.
#include "ReadGame.h"

namespace sprout {

const GameRecord& ReadRecord() {
  static const GameRecord record{"ReadGame",
                                 "read",
                                 "读一读",
                                 "Read",
                                 GameType::Language,
                                 &HomeManager::GoToReadGame,
                                 "读一读: 看图听中英文名字, 积累词汇。",
                                 BuildReadScene};
  return record;
}

}  // namespace sprout
