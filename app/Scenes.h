#pragma once
#include <vector>

#include "common/GameRecord.h"

namespace sprout {
// Every game's record, in tile order (generated from SPROUT_GAMES).
const std::vector<const GameRecord*>& GameList();
// Registers the intro, the home page and every game of the list.
void RegisterAllScenes();
// Every finished game from now on is stored for the child whose turn it is (once per process).
void RecordEveryGameResult();
}  // namespace sprout
