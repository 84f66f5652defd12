// The settings panel's shared layout steps.
#include "common/SettingsPanel.h"

namespace sprout {

// Builds the parts of a settings panel from one SettingsPanelLayout: the box with its bold title
// comes first, then row labels and the start button are added with that box as their parent.
SettingsPanelParts BuildSettingsBox(GameObject* parent, const std::string& name, const SettingsPanelLayout& l) {
  SettingsPanelParts p;
  p.box = MakePanel(parent, name, l.boxPos, l.boxSize, l.boxColor);
  p.title = MakeBoldLabel(p.box, "Title", l.title, l.titlePos, l.titleSize, l.titleFont, l.titleColor)->GetComponent<Text>();
  return p;
}

Text* BuildRowLabel(GameObject* box, const SettingsPanelLayout& l, const std::string& name, const std::string& text,
                    float y) {
  // The layout's labelX fixes the column, so a caller chooses nothing but the row's y.
  return MakeBoldLabel(box, name, text, {l.labelX, y}, l.labelSize, l.labelFont, l.labelColor, l.labelAlign)
      ->GetComponent<Text>();
}

Button* BuildSettingsStart(GameObject* box, const SettingsPanelLayout& l, std::function<void()> onClick) {
  return MakeStartButton(box, "StartButton", l.startPos, std::move(onClick));
}

}  // namespace sprout
