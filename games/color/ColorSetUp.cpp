// The Color game's settings panel: matching kind, two to four colours and shapes, count, level.
#include <cstdlib>

#include "ColorGame.h"

namespace sprout {

namespace {
// These limits match the layouts in ColorTuning::barrelPos, which has places for two, three and
// four barrels only. A wider range needs new places there and a change in BarrelCreate.
constexpr int kMinChoice = 2;
constexpr int kMaxChoice = 4;

Toggle* ToggleOf(GameObject* g) { return g ? g->GetComponent<Toggle>() : nullptr; }

std::vector<int> Chosen(const std::vector<int>& codes) {
  std::vector<int> out;
  for (int c : codes)
    if (c != kNotChosen) out.push_back(c);
  return out;
}
}  // namespace

// Children without a Toggle are left out, so a code is the position among the toggles, not among
// all children. The chips must stand in the order of the tuning's colours and shapes.
std::vector<Toggle*> ColorSetUp::ItemToggles(GameObject* items) const {
  std::vector<Toggle*> out;
  if (!items) return out;
  for (int i = 0; i < items->childCount(); ++i)
    if (Toggle* t = ToggleOf(items->GetChild(i))) out.push_back(t);
  return out;
}

// Takes the starting codes straight from the toggles, without the two-to-four check of ReadChoice,
// so the panel has to be built with a valid choice. Appending relies on the lists being empty
// after Awake.
void ColorSetUp::Start() {
  ColorGameManager* m = ColorGameManager::instance.Get();
  if (!m) return;
  auto colorToggles = ItemToggles(colorItems.Get());
  for (int i = 0; i < (int)colorToggles.size(); ++i) m->colorCode.push_back(colorToggles[i]->isOn() ? i : kNotChosen);
  auto shapeToggles = ItemToggles(shapeItems.Get());
  for (int i = 0; i < (int)shapeToggles.size(); ++i) m->shapeCode.push_back(shapeToggles[i]->isOn() ? i : kNotChosen);
  // The title boxes show the starting choice (the toggles already match it).
  SetColorContent();
  SetShapeContent();
}

// Slot 0 is colour matching and slot 1 shape matching; a missing toggle counts as off.
std::array<bool, 2> ColorSetUp::SetTypeList() const {
  std::array<bool, 2> out{false, false};
  GameObject* g = typeGroup.Get();
  for (int i = 0; i < 2 && g && i < g->childCount(); ++i)
    if (Toggle* t = ToggleOf(g->GetChild(i))) out[i] = t->isOn();
  return out;
}

// Shows the section of each kind that is on. With both off it alerts and leaves the manager's
// types alone, so HideAlertUI still has the last accepted kinds to put back.
void ColorSetUp::TypeGroup() {
  auto on = SetTypeList();
  if (GameObject* c = colorGroup.Get(); c && c->parent()) c->parent()->SetActive(on[0]);
  if (GameObject* s = shapeGroup.Get(); s && s->parent()) s->parent()->SetActive(on[1]);
  if (!on[0] && !on[1]) {
    Alert("配对类型最少要选择一种!! \n 请重新选择");
    return;
  }
  if (ColorGameManager* m = ColorGameManager::instance.Get()) m->types = SetTypeList();
}

// The codes of a colour or shape group (the index when on, kNotChosen when off); an alert and
// false when the count is outside the allowed range.
bool ColorSetUp::ReadChoice(GameObject* items, const char* tooMany, const char* tooFew, std::vector<int>& codes) {
  auto toggles = ItemToggles(items);
  int on = 0;
  for (int i = 0; i < (int)toggles.size(); ++i) {
    codes.push_back(toggles[i]->isOn() ? i : kNotChosen);
    on += toggles[i]->isOn();
  }
  if (on > kMaxChoice) {
    Alert(tooMany);
    return false;
  }
  if (on < kMinChoice) {
    Alert(tooFew);
    return false;
  }
  return true;
}

// A refused choice stays visible on the chips while the alert is up; colorCode is unchanged, and
// HideAlertUI sets the chips back from it.
void ColorSetUp::ChooseColor() {
  if (syncing_) return;
  ColorGameManager* m = ColorGameManager::instance.Get();
  if (!m) return;
  std::vector<int> codes;
  if (!ReadChoice(colorItems.Get(), "最多只能选择四种颜色 \n 请重新选择", "最少需要选择两种颜色 \n 请重新选择", codes)) return;
  m->colorCode = codes;
  SetColorContent();
}

void ColorSetUp::SetColorContent() {
  ColorGameManager* m = ColorGameManager::instance.Get();
  if (!m) return;
  const std::vector<int> codes = m->colorCode;
  auto toggles = ItemToggles(colorItems.Get());
  // SetIsOn can lead back into ChooseColor. Half-way from one choice to another the count may be
  // one or five, which would raise an alert or store a mixed choice.
  syncing_ = true;
  for (int i = 0; i < (int)toggles.size() && i < (int)codes.size(); ++i) toggles[i]->SetIsOn(codes[i] != kNotChosen);
  syncing_ = false;
  auto chosen = Chosen(codes);
  GameObject* slots = colorChosen.Get();
  // Chosen colours fill the slots from the left and spare slots are hidden: codes 1, 3 and 5 show
  // red, yellow and blue in the first three.
  for (int k = 0; slots && k < slots->childCount(); ++k) {
    GameObject* slot = slots->GetChild(k);
    bool show = k < (int)chosen.size() && chosen[k] >= 0 && chosen[k] < (int)m->tuning.colors.size();
    slot->SetActive(show);
    if (show)
      if (Image* img = slot->GetComponent<Image>()) img->color = m->tuning.colors[chosen[k]];
  }
}

void ColorSetUp::ChooseShape() {
  if (syncing_) return;
  ColorGameManager* m = ColorGameManager::instance.Get();
  if (!m) return;
  std::vector<int> codes;
  if (!ReadChoice(shapeItems.Get(), "最多只能选择四种形状 \n 请重新选择", "最少需要选择两种形状 \n 请重新选择", codes)) return;
  m->shapeCode = codes;
  SetShapeContent();
}

// Works like SetColorContent, but the slots hold names, and each chip's label is recoloured to
// stay readable on its on or off background.
void ColorSetUp::SetShapeContent() {
  ColorGameManager* m = ColorGameManager::instance.Get();
  if (!m) return;
  const std::vector<int> codes = m->shapeCode;
  auto toggles = ItemToggles(shapeItems.Get());
  syncing_ = true;
  for (int i = 0; i < (int)toggles.size() && i < (int)codes.size(); ++i) {
    bool on = codes[i] != kNotChosen;
    toggles[i]->SetIsOn(on);
    if (GameObject* label = toggles[i]->gameObject()->Find("Label"))
      if (Text* t = label->GetComponent<Text>()) t->color = on ? m->tuning.chipNameOnColor : m->tuning.chipOnColor;
  }
  syncing_ = false;
  auto chosen = Chosen(codes);
  GameObject* slots = shapeChosen.Get();
  for (int k = 0; slots && k < slots->childCount(); ++k) {
    GameObject* slot = slots->GetChild(k);
    bool show = k < (int)chosen.size() && chosen[k] >= 0 && chosen[k] < (int)m->tuning.shapes.size();
    slot->SetActive(show);
    if (show)
      if (Text* t = slot->GetComponent<Text>()) t->text = m->tuning.shapes[chosen[k]];
  }
}

void ColorSetUp::Alert(const std::string& message) {
  ShowAlertUI();
  if (Text* t = alertText.Get()) t->text = message;
}

void ColorSetUp::ShowAlertUI() {
  GameObject* a = alertUI.Get();
  if (!a) return;
  a->SetActive(true);
  // Last among its siblings, so that the panels beside it are not drawn over it.
  a->SetAsLastSibling();
}

// Closing the alert is what undoes a refused choice: the kind toggles and both chip groups go back
// to what the manager last accepted.
void ColorSetUp::HideAlertUI() {
  if (GameObject* a = alertUI.Get()) a->SetActive(false);
  ColorGameManager* m = ColorGameManager::instance.Get();
  if (!m) return;
  // A copy, since TypeGroup writes m->types and could otherwise change the values while they are
  // being put back.
  const auto types = m->types;
  GameObject* g = typeGroup.Get();
  for (int i = 0; i < (int)types.size() && g && i < g->childCount(); ++i)
    if (Toggle* t = ToggleOf(g->GetChild(i))) t->SetIsOn(types[i]);
  SetColorContent();
  SetShapeContent();
}

// Reads the number from the label of the toggle that is on, so the label text is the setting
// itself. If several are on, the last readable one wins; with none the result is 0, which
// GameStart refuses.
int ColorSetUp::SetCount() const {
  GameObject* g = countGroup.Get();
  if (!g) return 0;
  int result = 0;
  for (Toggle* t : g->GetComponentsInChildren<Toggle>()) {
    if (!t->isOn()) continue;
    GameObject* label = t->gameObject()->Find("Label_Active");
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (!text) continue;
    char* end = nullptr;
    long v = std::strtol(text->text.c_str(), &end, 10);
    // strtol leaves end at the start when it finds no number. Text after the digits is ignored, so
    // a label that begins with 10 counts as 10.
    if (end == text->text.c_str()) {
      Debug::Log("数量标签不是数字: " + text->text);
      continue;
    }
    result = (int)v;
  }
  return result;
}

// The range is not checked here; GameStart compares the result with the size of levelDegree.
int ColorSetUp::SetLevel() const { return ReadCountGroup(levelGroup.Get()); }

}  // namespace sprout
