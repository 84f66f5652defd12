#pragma once
#include <vector>

#include "common/GameRecord.h"

namespace sprout {
// Every game's record, in tile order (generated from SPROUT_GAMES).
const std::vector<const GameRecord*>& GameList();
// Registers the intro, the home page and every game of the list.
void RegisterAllScenes();
}  // namespace sprout
