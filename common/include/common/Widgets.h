#pragma once
// The shared look of every screen: panels, buttons, toggles, labels, backgrounds.
// All sizes are screen pixels; positions are anchored positions in the parent.
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace sprout {

namespace palette {
inline const Color green = Color::Hex(0x6CC04A);
inline const Color blue = Color::Hex(0x4A9FE0);
inline const Color orange = Color::Hex(0xF5A623);
inline const Color red = Color::Hex(0xE8505B);
inline const Color purple = Color::Hex(0x9B6DD6);
inline const Color pink = Color::Hex(0xF27BAA);
inline const Color yellow = Color::Hex(0xFFD54A);
inline const Color ink = Color::Hex(0x3B3B58);
inline const Color paper = Color::Hex(0xFFFDF6);
inline const Color shade = Color(0, 0, 0, 0.35f);
// Deeper tones of the colours above for text on paper: 4.5:1 and more, readable at any size.
inline const Color greenText = Color::Hex(0x3E7A28);
inline const Color blueText = Color::Hex(0x2F6FA8);
inline const Color orangeText = Color::Hex(0xB05800);
inline const Color redText = Color::Hex(0xC0323E);
inline const Color purpleText = Color::Hex(0x7A4BB8);
inline const Color pinkText = Color::Hex(0xB03A6E);
inline const Color mutedText = Color::Hex(0x6B6B80);  // hints and second lines
}  // namespace palette

// The round buttons in the screen's corners: their size and their centres' offsets from the corner.
namespace corner {
inline constexpr float button = 112;
inline constexpr Vector2 topLeft{0, 1}, topRight{1, 1};
inline constexpr Vector2 topLeftInset{84, -74}, topRightInset{-84, -74};
}  // namespace corner

// A full-screen background picture ("bg/pair") on its own canvas behind everything.
GameObject* MakeBackground(const std::string& picture, int sortingOrder = -100);
// A rounded panel (nine-slice "ui/panel").
GameObject* MakePanel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, Color color = palette::paper);
GameObject* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                      int fontSize = 40, Color color = palette::ink, TextAnchor align = TextAnchor::MiddleCenter);
// A label in bold: titles, row names, counters.
GameObject* MakeBoldLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                          int fontSize = 40, Color color = palette::ink, TextAnchor align = TextAnchor::MiddleCenter);
// Pins a widget to a point of its parent's rectangle ({1, 1} the top-right corner) at an offset from it.
void AnchorAt(GameObject* widget, Vector2 anchor, Vector2 offset);
// A full-screen layer that dims and blocks everything behind it (a panel's backdrop).
GameObject* MakeBackdrop(GameObject* parent, const std::string& name, Color color = palette::shade);
// A pill button with a text label; onClick may be empty (bind later).
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                   Color color, std::function<void()> onClick = {});
// A round button with an icon ("ui/icon_home").
// A picture on the left of a word button (MakeButton), the word beside it, for a child who does
// not read yet; `textRight` is the word's inset on the right (-1: the usual).
void AddButtonPicture(Button* button, const std::string& icon, float textRight = -1);
Button* MakeIconButton(GameObject* parent, const std::string& name, const std::string& icon, Vector2 pos, float diameter,
                       Color color, std::function<void()> onClick = {});
// A round icon button pinned to a corner of the canvas (corner::topRight) at an offset from it.
Button* MakeCornerButton(GameObject* canvas, const std::string& name, const std::string& icon, Vector2 anchor,
                         Vector2 offset, Color color, std::function<void()> onClick = {});
// A toggle: a rounded chip whose box fills with colour and shows a check while on, and a label
// child named "Label" (and "Label_Active", the same text drawn only while on, when activeLabel is
// true). The toggle is the named object; its Image is the chip, its graphic the check box.
Toggle* MakeToggle(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                   Color onColor = palette::green, bool isOn = false, bool activeLabel = false);
// An object holding a ToggleGroup, for a row of choices of which one is on; and a toggle in it.
GameObject* MakeToggleGroup(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size);
Toggle* MakeGroupToggle(GameObject* group, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                        Color onColor, bool isOn, bool activeLabel = false);

// Keeps a toggle's chip and label colours in step with its state (copied with templates).
class ToggleLook : public Behaviour<ToggleLook> {
 public:
  Color onColor = palette::green;
  Color offColor = palette::paper;
  Ref<Image> chip;
  Ref<Text> label, activeLabel;
  Ref<Image> check;  // the white tick on the filled box
  void Start() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();
};
// Puts a settings panel away or brings it back by fading it: its toggles stay active, because the
// reading rule counts only active toggles and a replay reads the panel again.
void SetPanelShown(GameObject* panel, bool shown);
bool PanelShown(const GameObject* panel);
// A settings panel's row: its bold title, right-aligned in the box at pos.
GameObject* MakeRowTitle(GameObject* panel, const std::string& name, const std::string& title, Vector2 pos, Vector2 size,
                         int fontSize);
// A row of numbered chips in one toggle group named `group` (as large as `groupSize`): the chip
// of value v is "<prefix>_<v>", labelled v, carries a CountControlElement of v, and is on for
// `onValue`; chips from firstX (the first chip's left edge) every `step` pixels.
GameObject* MakeNumberRow(GameObject* panel, const std::string& group, const std::string& prefix,
                          const std::vector<int>& values, float firstX, float y, Vector2 chip, float step, Color color,
                          int onValue, Vector2 groupSize);
// Brings a game's settings panel back over the game: continue beside start while a game is under
// way (start moved `apart` to the left), start alone in the middle otherwise; the pause button hides.
void OpenSettingsPanel(GameObject* panel, GameObject* startBtn, GameObject* continueBtn, GameObject* pauseBtn,
                       bool hasGame, float apart);
// Puts it away; the pause button shows again when `showPause`.
void CloseSettingsPanel(GameObject* panel, GameObject* pauseBtn, bool showPause);
// The big round play button that starts a game with the settings as they stand: a child who
// cannot read starts with it; the settings around it are for the adult.
namespace start {
inline constexpr float button = 150;
}
Button* MakeStartButton(GameObject* parent, const std::string& name, Vector2 pos, std::function<void()> onClick = {});
// The round button beside it that goes back to a paused game.
Button* MakeResumeButton(GameObject* parent, const std::string& name, Vector2 pos, std::function<void()> onClick = {});
// On a panel with a home button of its own: while the panel is shown, the canvas's corner home
// button (its sibling "HomeButton", dimmed and out of reach under the backdrop) is put away.
class HideCornerHome : public Behaviour<HideCornerHome> {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<GameObject> hidden_;
};
// The home button in the top-left corner, bound to HomeManager GoToHome.
Button* MakeHomeButton(GameObject* canvas);

}  // namespace sprout
