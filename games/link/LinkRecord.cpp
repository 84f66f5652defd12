// The Link game's registration: its scene, its home tile and the ability it trains.
#include "Link.h"

namespace sprout {

const GameRecord& LinkRecord() {
  static const GameRecord record{"LinkGame",
                                 "link",
                                 "连一连",
                                 "Link",
                                 GameType::Logic,
                                 &HomeManager::GoToLinkGame,
                                 "连一连: 把同一样东西的不同画法连起来, 练习比较和归类。",
                                 BuildLinkScene};
  return record;
}

}  // namespace sprout
