#pragma once
// Checks of a built screen for small hands and young eyes: every object that takes a press is
// large enough and apart from the next, every text stands out from what it is drawn on.
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace sprout {

namespace touch {
inline constexpr float minSide = 86;  // screen pixels on the short side
inline constexpr float minGap = 10;   // between two targets
inline constexpr float minContrast = 4.5f, minLargeContrast = 3.f;
inline constexpr int largeText = 36;  // font size from which the lower ratio holds
}  // namespace touch

// One object that takes a press, as the screen has it now.
struct TouchTarget {
  GameObject* object = nullptr;
  Rect rect;  // screen pixels
};
// Every active object that a press reaches: widgets with a pointer or drag hook (buttons, toggles,
// sliders, hold buttons, scroll views) that are topmost at their centre, and world colliders with
// a pointer hook on them or above them where no widget covers the centre.
std::vector<TouchTarget> TouchTargets();
// Lines naming each target under the minimum side and each pair closer than the minimum gap.
std::vector<std::string> AuditTouchTargets();

// The contrast ratio of two colours (1 to 21), their alpha ignored.
float ContrastRatio(Color a, Color b);
// Lines naming each shown text below its contrast ratio against the colour it is drawn on: the
// nearest enclosing plain or interface-drawn image (a picture background is left unjudged). An
// outlined text is judged against its outline when that is the better.
std::vector<std::string> AuditTextContrast();

}  // namespace sprout
