// The Turn game's registration: its scene, its home tile and the ability it trains.
#include "TurnGame.h"

namespace sprout {

const GameRecord& TurnRecord() {
  static const GameRecord record{
      .scene = "TurnGame",
      .tile = "turn",
      .name = "翻一翻",
      .nameEn = "Turn",
      .ability = GameType::Memory,
      .trains = "翻一翻: 记住图片藏在哪里再翻开, 锻炼记忆力。",
      .build = BuildTurnScene,
  };
  return record;
}

}  // namespace sprout
