#pragma once
// What the corner's pages share: the charts' look, a few small helpers.
#include <cstdint>
#include <string>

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

int64_t CornerNow();
std::string Fmt(const char* f, double v);
std::string GameName(const std::string& scene);
void ClearChildren(GameObject* parent);

}  // namespace sprout
