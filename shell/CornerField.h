#pragma once
// Small looks of the corner's controls: a typed field's hint and caret, a toggle's second line.
#include <string>

#include "common/Common.h"

namespace sprout {

// While the field is empty it shows a grey hint; a caret blinks after the typed text.
class FieldLook : public Behaviour<FieldLook> {
 public:
  Ref<Text> text;
  Ref<GameObject> placeholder;
  Ref<Image> caret;
  float blink = 0.5f;  // seconds on, then as long off
  float gap = 6;       // between the text and the caret
  void Update() override;
};

// Adds the hint and the caret to a field whose typed text is `text` (centred in the field).
FieldLook* BuildFieldLook(GameObject* field, Text* text, const std::string& hint);
// A toggle's label moves up and a small line under it says what the switch does.
void AddToggleHint(Toggle* toggle, const std::string& hint);

}  // namespace sprout
