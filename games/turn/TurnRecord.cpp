// The Turn game's registration: its scene, its home tile and the ability it trains.
#include "TurnGame.h"

namespace sprout {

const GameRecord& TurnRecord() {
  static const GameRecord record{"TurnGame",
                                 "turn",
                                 "翻一翻",
                                 "Turn",
                                 GameType::Memory,
                                 &HomeManager::GoToTurnGame,
                                 "翻一翻: 记住图片藏在哪里再翻开, 锻炼记忆力。",
                                 BuildTurnScene};
  return record;
}

}  // namespace sprout
