#pragma once
// Rows as the tests make them: a finished game of an Animal round of six cards.
#include <string>

#include "store/Rows.h"

namespace sprout {

inline GameResult TestResult(const std::string& game, int level, int stars, float seconds = 30, int wrong = 0,
                             const std::string& switches = "") {
  GameResult r;
  r.game = game;
  r.type = "Animal";
  r.count = 6;
  r.level = level;
  r.stars = stars;
  r.seconds = seconds;
  r.wrong = wrong;
  r.switches = switches;
  return r;
}

}  // namespace sprout
