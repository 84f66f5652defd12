#pragma once
// One layout for every game's settings panel: the box, its title at the top, the column of row
// labels on the left, rows of chips, and the start button in the box ("<box>/StartButton").
// A game fills one SettingsPanelLayout with its numbers and builds the panel from these steps;
// the rows' own chips (types, counts, switches) stay the game's.
#include <functional>
#include <string>

#include "common/Widgets.h"

namespace sprout {

struct SettingsPanelLayout {
  // The box (a rounded paper panel).
  Vector2 boxPos{0, 0};
  Vector2 boxSize{1600, 900};
  Color boxColor = palette::paper;
  // Its title, bold, centred at the top.
  std::string title;
  Vector2 titlePos{0, 380};
  Vector2 titleSize{600, 100};
  int titleFont = 64;
  Color titleColor = palette::ink;
  // The label column: each row's name, bold, at labelX.
  float labelX = -660;
  Vector2 labelSize{200, 88};
  int labelFont = 42;
  Color labelColor = palette::ink;
  TextAnchor labelAlign = TextAnchor::MiddleLeft;
  // The start button.
  Vector2 startPos{0, -345};
};

// A row of chips: chip i centred at (firstX + i * step, y) inside its group.
struct ChipRowLayout {
  float firstX = 0;  // the first chip's centre
  float step = 140;
  float y = 0;
  Vector2 chip{128, 88};
  Vector2 ChipAt(int i) const { return {firstX + (float)i * step, y}; }
};

struct SettingsPanelParts {
  GameObject* box = nullptr;
  Text* title = nullptr;
};

// The box under `parent` named `name`, with its "Title".
SettingsPanelParts BuildSettingsBox(GameObject* parent, const std::string& name, const SettingsPanelLayout& layout);
// A row's name in the label column, at height y.
Text* BuildRowLabel(GameObject* box, const SettingsPanelLayout& layout, const std::string& name, const std::string& text,
                    float y);
// The big round start button, "StartButton" in the box, at the layout's place.
Button* BuildSettingsStart(GameObject* box, const SettingsPanelLayout& layout, std::function<void()> onClick = {});

}  // namespace sprout
