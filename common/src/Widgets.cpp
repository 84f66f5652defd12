// The shared look: nine-slice panels, pill and round buttons, check toggles, labels.
#include "common/Widgets.h"

#include <algorithm>

#include "common/HomeManager.h"

namespace sprout {

namespace {
// Builds the widgets as small trees of UI objects whose inner sizes come from the proportions in
// Look. The makers build on each other: corner, start and resume buttons are icon buttons, the
// home button is a corner button with a HomeManager, and a group toggle is a toggle joined to its
// parent's group. Some child names, such as "Text" and "HomeButton", are looked up again by later
// calls and must stay as they are. Child pictures turn raycastTarget off so that they do not take
// a click from the widget they lie on.
struct Look {
  static constexpr float panelBorder = 64;
  static constexpr float buttonBorder = 56;  // the pill's round ends, in texture pixels
  static constexpr float chipBorder = 24;
  static constexpr float iconShare = 0.56f;  // icon size within a round button
  // A button's label: its font grows with the button's height within bounds; the label keeps
  // clear of the pill's ends and is outlined in a darker shade of the button.
  static constexpr float buttonFontShare = 0.42f, buttonFontMin = 22, buttonFontMax = 64;
  static constexpr float buttonTextInset = 12;
  // A word button's picture: its height share of the pill, and the room between it and the word.
  static constexpr float pictureShare = 0.6f, pictureGap = 6;
  static constexpr float buttonOutline = 0.7f;
  // A toggle: the check box at its left, the label in the rest.
  static constexpr float boxShare = 0.72f, boxMax = 72;  // of the toggle's face height
  // The box and the label keep the size of a 76 px chip on a taller one: the rest is room for a
  // finger, so short labels on narrow chips stay on one line.
  static constexpr float faceMax = 76;
  static constexpr float boxInsetShare = 0.16f;          // the box's gap from the left edge, of the height
  static constexpr float tickShare = 0.78f;              // the tick within the box
  static constexpr float labelGap = 10, labelRight = 8;
  static constexpr float toggleFontShare = 0.44f, toggleFontMin = 20, toggleFontMax = 52;
  static constexpr float chipOnLighter = 0.78f;  // the chip's fill while on: the colour lightened
  static constexpr float labelOnDarker = 0.5f;   // the label's colour while on: the colour darkened
};

// f is the share of each channel that is kept, so a smaller f is darker: 0.5 turns 0.8 into 0.4.
// Alpha is left as it is.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// f is the share of the way to white: with 0.78 a channel of 0.5 becomes 0.89, and one already at
// 1 stays there.
Color Lighter(Color c, float f) { return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a}; }
}  // namespace

// The picture gets a canvas of its own, so sortingOrder places it against the other canvases. The
// canvas is returned, not the image.
GameObject* MakeBackground(const std::string& picture, int sortingOrder) {
  GameObject* canvas = Canvas::Create("Background", sortingOrder);
  GameObject* img = GameObject::CreateUI("Image", canvas);
  img->Stretch();
  // The image fills the canvas, so it must not be a raycast target or it could take clicks.
  img->AddComponent<Image>(Sprite::Load(picture))->raycastTarget = false;
  return canvas;
}

GameObject* MakePanel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, Color color) {
  GameObject* p = GameObject::CreateUI(name, parent, pos, size);
  p->AddComponent<Image>(Sprite::Sliced("ui/panel", Look::panelBorder), color);
  return p;
}

GameObject* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                      int fontSize, Color color, TextAnchor align) {
  GameObject* l = GameObject::CreateUI(name, parent, pos, size);
  l->AddComponent<Text>(text, fontSize, color, align);
  return l;
}

GameObject* MakeBoldLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos,
                          Vector2 size, int fontSize, Color color, TextAnchor align) {
  GameObject* l = MakeLabel(parent, name, text, pos, size, fontSize, color, align);
  l->GetComponent<Text>()->bold = true;
  return l;
}

// Both anchors go to the same point, so the widget keeps its own size instead of stretching with
// the parent, and offset is measured from that point.
void AnchorAt(GameObject* widget, Vector2 anchor, Vector2 offset) {
  widget->SetAnchors(anchor, anchor);
  widget->SetAnchoredPosition(offset);
}

GameObject* MakeBackdrop(GameObject* parent, const std::string& name, Color color) {
  GameObject* b = GameObject::CreateUI(name, parent);
  b->Stretch();
  // A plain coloured sheet. Unlike the picture in MakeBackground, its raycastTarget is not turned
  // off.
  b->AddComponent<Image>(Sprite{}, color);
  return b;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                   Color color, std::function<void()> onClick) {
  GameObject* b = GameObject::CreateUI(name, parent, pos, size);
  // The border is in texture pixels; the renderer shrinks it on buttons lower than the pill.
  auto* img = b->AddComponent<Image>(Sprite::Sliced("ui/button", Look::buttonBorder), color);
  // A height of 100 gives a font of 42; a height of 40 would give 16.8 and is raised to 22, and
  // 200 would give 84 and is held at 64.
  int fs = (int)std::clamp(size.y * Look::buttonFontShare, Look::buttonFontMin, Look::buttonFontMax);
  GameObject* t = MakeLabel(b, "Text", label, {0, 0}, size, fs, Color::white());
  // Stretching replaces the size given above: the label now follows the button's face, less 12 at
  // the left and right.
  t->Stretch(Look::buttonTextInset, 0, Look::buttonTextInset, 0);
  auto* text = t->GetComponent<Text>();
  text->bold = true;
  text->outlineColor = Darker(color, Look::buttonOutline);
  auto* btn = b->AddComponent<Button>();
  btn->targetGraphic = img;
  // An empty function is not added, so a caller may pass none and add listeners to the returned
  // button later.
  if (onClick) btn->onClick.AddListener(std::move(onClick));
  return btn;
}

// Adds a picture at the left of a button from MakeButton and moves the word clear of it. A
// negative textRight means the usual inset at the right. The sizes are taken from the button's
// rect once, so call this after the button has its final size.
void AddButtonPicture(Button* button, const std::string& icon, float textRight) {
  if (!button) return;
  GameObject* b = button->gameObject();
  // For a button 300 wide and 100 high, side is 60 and pad is 20, so the picture's centre lies at
  // -150 + 20 + 30 = -100 and the word starts 20 + 60 + 6 = 86 from the left edge.
  const float h = b->rect().height, side = h * Look::pictureShare, pad = (h - side) / 2;
  GameObject* ic = GameObject::CreateUI("Icon", b, {-b->rect().width / 2 + pad + side / 2, 0}, {side, side});
  auto* img = ic->AddComponent<Image>(Sprite::Load(icon));
  img->raycastTarget = false;
  img->preserveAspect = true;
  // A button without a "Text" child gets the picture alone.
  if (GameObject* t = b->Find("Text"))
    t->Stretch(pad + side + Look::pictureGap, 0, textRight < 0 ? Look::buttonTextInset : textRight, 0);
}

Button* MakeIconButton(GameObject* parent, const std::string& name, const std::string& icon, Vector2 pos, float diameter,
                       Color color, std::function<void()> onClick) {
  GameObject* b = GameObject::CreateUI(name, parent, pos, {diameter, diameter});
  auto* img = b->AddComponent<Image>(Sprite::Load("ui/button_round"), color);
  GameObject* ic = GameObject::CreateUI("Icon", b, {0, 0}, {diameter * Look::iconShare, diameter * Look::iconShare});
  auto* icImg = ic->AddComponent<Image>(Sprite::Load(icon));
  icImg->raycastTarget = false;
  icImg->preserveAspect = true;
  auto* btn = b->AddComponent<Button>();
  btn->targetGraphic = img;
  if (onClick) btn->onClick.AddListener(std::move(onClick));
  return btn;
}

// Brings the chip, the labels and the tick in line with the toggle's state. It reads the state
// afresh each time, so it can be called again at will; references that were not set are skipped.
void ToggleLook::Apply() {
  Toggle* t = GetComponent<Toggle>();
  // Without a Toggle on the same object the look is that of off.
  bool on = t && t->isOn();
  if (Image* c = chip.Get()) c->color = on ? Lighter(onColor, Look::chipOnLighter) : offColor;
  if (Text* l = label.Get()) {
    l->color = on ? Darker(onColor, Look::labelOnDarker) : palette::ink;
    // The plain label is hidden only when an active label takes its place; otherwise it stays and
    // shows the state by its colour alone.
    if (activeLabel) l->SetEnabled(!on);
  }
  if (Text* a = activeLabel.Get()) a->SetEnabled(on);
  // check holds the white tick, not the filled box around it. The box is the toggle's graphic and
  // is not switched here.
  if (Image* c = check.Get()) c->SetEnabled(on);
}

Toggle* MakeToggle(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                   Color onColor, bool isOn, bool activeLabel) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  auto* chip = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Look::chipBorder),
                                      palette::paper);
  // All x values below count from the toggle's centre. For a size of 220 by 90, face is 76 and box
  // is 54.72, boxX is -110 + 27.36 + 12.16 = -70.48, the label starts at -33.12 and is 135.12
  // wide, and the font is 33.
  const float face = std::min(size.y, Look::faceMax);
  float box = std::min(face * Look::boxShare, Look::boxMax);
  float boxX = -size.x / 2 + box / 2 + face * Look::boxInsetShare;
  GameObject* bg = GameObject::CreateUI("Background", g, {boxX, 0}, {box, box});
  auto* bgImg = bg->AddComponent<Image>(Sprite::Load("ui/toggle_off"), Color::white());
  bgImg->raycastTarget = false;
  // The filled box in the toggle's colour is the graphic shown while on, with its white tick.
  GameObject* check = GameObject::CreateUI("Checkmark", bg, {0, 0}, {box, box});
  auto* checkImg = check->AddComponent<Image>(Sprite::Sliced("ui/rounded", Look::chipBorder), onColor);
  checkImg->raycastTarget = false;
  GameObject* tick = GameObject::CreateUI("Check", check, {0, 0}, {box * Look::tickShare, box * Look::tickShare});
  auto* tickImg = tick->AddComponent<Image>(Sprite::Load("ui/check"), Color::white());
  tickImg->raycastTarget = false;
  tickImg->preserveAspect = true;

  float textLeft = boxX + box / 2 + Look::labelGap;
  float textW = size.x / 2 - textLeft - Look::labelRight;
  int fs = (int)std::clamp(face * Look::toggleFontShare, Look::toggleFontMin, Look::toggleFontMax);
  GameObject* l = MakeLabel(g, "Label", label, {textLeft + textW / 2, 0}, {textW, size.y}, fs, palette::ink);
  Text* text = l->GetComponent<Text>();
  text->bold = true;

  auto* toggle = g->AddComponent<Toggle>();
  toggle->targetGraphic = chip;
  toggle->graphic = checkImg;
  // The start state is set without telling listeners, since nobody has chosen anything yet.
  toggle->SetIsOnWithoutNotify(isOn);

  auto* look = g->AddComponent<ToggleLook>();
  look->onColor = onColor;
  look->chip = chip;
  look->label = text;
  look->check = tickImg;
  if (activeLabel) {
    // It has the same place, size and font as the plain label, so the word does not move when one
    // replaces the other.
    GameObject* a = MakeLabel(g, "Label_Active", label, {textLeft + textW / 2, 0}, {textW, size.y}, fs,
                              Darker(onColor, Look::labelOnDarker));
    a->GetComponent<Text>()->bold = true;
    look->activeLabel = a->GetComponent<Text>();
  }
  // This must come after the state and all the references are set, because Apply reads them; it
  // gives the toggle its right look before the first click.
  look->Apply();
  return toggle;
}

GameObject* MakeToggleGroup(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  g->AddComponent<ToggleGroup>();
  return g;
}

// group must carry a ToggleGroup, as the object from MakeToggleGroup does. The toggle gets its
// start state before it joins the group.
Toggle* MakeGroupToggle(GameObject* group, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                        Color onColor, bool isOn, bool activeLabel) {
  Toggle* t = MakeToggle(group, name, label, pos, size, onColor, isOn, activeLabel);
  t->group = group->GetComponent<ToggleGroup>();
  return t;
}

Button* MakeCornerButton(GameObject* canvas, const std::string& name, const std::string& icon, Vector2 anchor,
                         Vector2 offset, Color color, std::function<void()> onClick) {
  // The position given here is a placeholder; AnchorAt sets the real one below.
  Button* b = MakeIconButton(canvas, name, icon, {0, 0}, corner::button, color, std::move(onClick));
  AnchorAt(b->gameObject(), anchor, offset);
  return b;
}

Button* MakeStartButton(GameObject* parent, const std::string& name, Vector2 pos, std::function<void()> onClick) {
  return MakeIconButton(parent, name, "ui/icon_start", pos, start::button, palette::green, std::move(onClick));
}

Button* MakeResumeButton(GameObject* parent, const std::string& name, Vector2 pos, std::function<void()> onClick) {
  return MakeIconButton(parent, name, "ui/icon_continue", pos, start::button, palette::blue, std::move(onClick));
}

Button* MakeHomeButton(GameObject* canvas) {
  Button* b = MakeCornerButton(canvas, "HomeButton", "ui/icon_home", corner::topLeft, corner::topLeftInset, palette::orange);
  GameObject* g = b->gameObject();
  // The HomeManager sits on the button's own object, so the click's target belongs to the same
  // object as the button.
  auto* hm = g->AddComponent<HomeManager>();
  b->onClick.AddPersistentNoArgs(hm, &HomeManager::GoToHome);
  return b;
}

// Looks for "HomeButton" under the parent of its own object, so the two must share a canvas. Only
// a button that was active is hidden and remembered, and OnDisable therefore never shows one that
// something else had put away.
void HideCornerHome::OnEnable() {
  GameObject* canvas = gameObject()->parent();
  GameObject* home = canvas ? canvas->Find("HomeButton") : nullptr;
  if (!home || !home->activeSelf()) return;
  home->SetActive(false);
  hidden_ = home;
}

void HideCornerHome::OnDisable() {
  if (GameObject* home = hidden_.Get()) home->SetActive(true);
  // Forgetting the button keeps a later OnDisable from showing it again when the next OnEnable hid
  // nothing.
  hidden_ = Ref<GameObject>();
}

// Shows or hides through a CanvasGroup, added on first use, and leaves the panel's active flag
// alone. A hidden panel must also stop blocking raycasts, or it would take clicks while invisible.
void SetPanelShown(GameObject* panel, bool shown) {
  if (!panel) return;
  CanvasGroup* cg = panel->GetComponent<CanvasGroup>();
  if (!cg) cg = panel->AddComponent<CanvasGroup>();
  cg->alpha = shown ? 1.f : 0.f;
  cg->interactable = shown;
  cg->blocksRaycasts = shown;
}

bool PanelShown(const GameObject* panel) {
  if (!panel) return false;
  const CanvasGroup* cg = panel->GetComponent<CanvasGroup>();
  // A panel without a CanvasGroup counts as shown, since SetPanelShown has not yet touched it. Any
  // alpha above 0 counts too, and the active flag is not looked at.
  return !cg || cg->alpha > 0;
}

}  // namespace sprout
