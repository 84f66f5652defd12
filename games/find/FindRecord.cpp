// The Find game's registration: its scene, its home tile and the ability it trains.
#include "FindGame.h"

namespace sprout {

const GameRecord& FindRecord() {
  static const GameRecord record{"FindGame",
                                 "find",
                                 "找一找",
                                 "Find",
                                 GameType::Attentive,
                                 &HomeManager::GoToFindGame,
                                 "找一找: 听名字找出对应的卡片, 练习专注地听和看。",
                                 BuildFindScene};
  return record;
}

}  // namespace sprout
