// The corner's typed field and the gentle switch's line of explanation.
#include "CornerField.h"

#include <cmath>

#include "CornerCharts.h"

namespace sprout {

namespace {
struct FieldLayout {
  // The caret's height is font size × 0.6 × 1.6, so 0.96 of it: a 50 font gets a caret 48 high.
  static constexpr float caretWidth = 4, caretShare = 0.6f;  // of the text's font size
  static constexpr int hintFont = 36;
  static constexpr float labelRise = 16;  // a toggle's label, up to make room for its hint
  static constexpr int toggleHintFont = 20;
  static constexpr float toggleHintY = -24, toggleHintHeight = 28;
};
}  // namespace

void FieldLook::Update() {
  Text* t = text.Get();
  if (!t) return;
  const bool empty = t->text.empty();
  // SetActive is called just when the state has to change, not in each frame.
  if (GameObject* p = placeholder.Get(); p && p->activeSelf() != empty) p->SetActive(empty);
  if (Image* c = caret.Get()) {
    // The text is centred, so its right end lies half its width from the middle: a width of 200
    // and a gap of 6 put the caret at 106. An empty field has it in the middle.
    const float x = empty ? 0 : t->preferredWidth() / 2 + gap;
    c->gameObject()->SetAnchoredPosition({x + t->gameObject()->anchoredPosition().x, t->gameObject()->anchoredPosition().y});
    // With blink 0.5 the cycle lasts one second: at 3.2 s the remainder 0.2 shows the caret, at
    // 3.7 s the remainder 0.7 hides it. Unscaled time keeps it blinking when game time is slowed
    // or stopped.
    c->color.a = std::fmod(Time::unscaledTime(), 2 * blink) < blink ? 1.f : 0.f;
  }
}

FieldLook* BuildFieldLook(GameObject* field, Text* text, const std::string& hint) {
  using L = FieldLayout;
  auto* look = field->AddComponent<FieldLook>();
  look->text = text;
  Vector2 size = text->gameObject()->sizeDelta();
  look->placeholder = MakeLabel(field, "Placeholder", hint, text->gameObject()->anchoredPosition(), size, L::hintFont, kMuted);
  GameObject* caret = GameObject::CreateUI("Caret", field, {}, {L::caretWidth, text->fontSize * L::caretShare * 1.6f});
  look->caret = caret->AddComponent<Image>(Sprite{}, palette::ink);
  look->caret->raycastTarget = false;
  return look;
}

void AddToggleHint(Toggle* toggle, const std::string& hint) {
  using L = FieldLayout;
  GameObject* g = toggle ? toggle->gameObject() : nullptr;
  GameObject* label = g ? g->Find("Label") : nullptr;
  // Without a toggle or its "Label" child nothing changes.
  if (!label) return;
  Vector2 at = label->anchoredPosition();
  // Moves the label from where it now stands, so call this once per toggle.
  label->SetAnchoredPosition({at.x, at.y + L::labelRise});
  MakeLabel(g, "Hint", hint, {at.x, L::toggleHintY}, {label->sizeDelta().x, L::toggleHintHeight}, L::toggleHintFont, kMuted);
}

}  // namespace sprout
