// The Link game's registration: its scene, its home tile and the ability it trains.
#include "Link.h"

namespace sprout {

const GameRecord& LinkRecord() {
  static const GameRecord record{
      .scene = "LinkGame",
      .tile = "link",
      .name = "连一连",
      .nameEn = "Link",
      .ability = GameType::Logic,
      .trains = "连一连: 把同一样东西的不同画法连起来, 练习比较和归类。",
      .build = BuildLinkScene,
  };
  return record;
}

}  // namespace sprout
