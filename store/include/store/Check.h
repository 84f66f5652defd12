#pragma once
// Checks a row that came from elsewhere (another tablet, the class server) before it is merged:
// every id well formed, every text valid UTF-8 of a sane length without control characters, every
// number in the range a game can make. The reason it is refused, or "" when it may be merged.
#include <string>
#include <string_view>

#include "store/Rows.h"

namespace sprout {

struct RowLimits {
  static constexpr size_t kMaxName = 64;       // game, kind, type
  static constexpr size_t kMaxItem = 128;      // an answer's item
  static constexpr size_t kMaxSwitches = 256;  // "sequence=1;shape=0"
  static constexpr int kMaxLevel = 100;
  static constexpr int kMaxCount = 10000;      // cards, wrong answers, cards seen
  static constexpr int kMaxStars = 3;
  static constexpr double kMaxSeconds = 86400;  // a game that ran a whole day
  static constexpr int kMaxMs = 3600000;
  static constexpr int64_t kEarliest = 1577836800;  // 2020-01-01: nothing was played before
  static constexpr int64_t kLatest = 4102444800;    // 2100-01-01
};

// True when `text` is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool ValidUtf8(std::string_view text);

std::string CheckIncomingResult(const ResultRow& row);
std::string CheckIncomingAnswer(const AnswerRow& row);
std::string CheckIncomingChild(const ChildProfile& child);

}  // namespace sprout
