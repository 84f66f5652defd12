#pragma once
// What the corner's pages share: the charts' look, a few small helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Common.h"

namespace sprout {

struct ChartLook {
  static constexpr Vector2 chartSize{730, 330};
  static constexpr float dayCell = 32, dayGap = 6;
  static constexpr int labelFont = 30, smallFont = 24;
};
inline const Color kBar = palette::orange, kSeconds = palette::blue, kWrong = palette::red;
inline const Color kDayOff = Color::Hex(0xEFEBE0), kDayOn = palette::green;
inline const Color kMuted = Color::Hex(0x5C5C78);

// Now, in seconds since 1970; a test may fix it (0 gives the real clock back).
int64_t CornerNow();
void SetCornerClock(int64_t now);
// Seconds as the game's clock shows them: whole seconds passed, the rest dropped (4.93 s is 4).
int WholeSeconds(float seconds);
// The last n local calendar days up to the day of `now`, oldest first ("2026-03-29").
std::vector<std::string> LastDays(int64_t now, int n);
// The calendar's days: whole weeks from a Monday, the last week ending today.
std::vector<std::string> CalendarDays(int64_t now, int weeks);
std::string Fmt(const char* f, double v);
std::string GameName(const std::string& scene);
void ClearChildren(GameObject* parent);

}  // namespace sprout
