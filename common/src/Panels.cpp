// The panels every game shares: the message bar and the completion panel, with the exact child
// names the frame reads.
#include "common/Cards.h"
#include "common/Feedback.h"
#include "common/Frame.h"
#include "common/HomeManager.h"
#include "common/Widgets.h"

namespace sprout {

namespace {

// Distances here are in canvas units. The anchor is the middle of the canvas's top edge and serves
// as the bar's pivot too, so top is the gap from edge to edge.
struct BarLayout {
  static constexpr Vector2 size{1180, 104};
  static constexpr float top = 18;  // gap above the bar
  static constexpr Vector2 anchor{0.5f, 1};
  static constexpr int fontSize = 40;
  // The speaker that says the game's instruction again, just left of the bar.
  static constexpr float speaker = 96, speakerGap = 14;
  // Gives -590 - 14 - 48 = -652: the speaker's centre lies outside the bar's own rectangle, which
  // ends at -590.
  static constexpr float speakerX = -size.x / 2 - speakerGap - speaker / 2;
};

// Left to right: level, wrong count with its unit, time; x is the centre of each text.
struct BarPiece {
  const char* name;
  const char* text;
  float x, w;
  Color color;
  TextAnchor align;
};
// Each title's box ends where its value's box begins, so right-aligned title and left-aligned
// value meet: LevelTitle spans -550 to -390 and Level -390 to -330. Changing one x or w means
// moving its neighbours too.
const BarPiece kBarPieces[] = {
    {"LevelTitle", "难度: ", -470, 160, palette::ink, TextAnchor::MiddleRight},
    {"Level", "1", -360, 60, palette::orangeText, TextAnchor::MiddleLeft},
    {"WrongTitle", "错误次数: ", -170, 220, palette::ink, TextAnchor::MiddleRight},
    {"Wrong", "0", -20, 80, palette::redText, TextAnchor::MiddleCenter},
    {"WrongUnit", "次", 45, 50, palette::ink, TextAnchor::MiddleLeft},
    {"TimeTitle", "时间: ", 190, 140, palette::ink, TextAnchor::MiddleRight},
    {"Time", "00 : 00 : 00", 390, 260, palette::blueText, TextAnchor::MiddleLeft},
};

// Positions are measured from the centre of the content box, with y upwards, so its edges are at x
// ±430 and y ±330.
struct CompleteLayout {
  static constexpr Vector2 contentSize{860, 660};
  static constexpr Vector2 titlePos{0, 245}, titleSize{700, 100};
  static constexpr int titleFont = 64;
  static constexpr Vector2 starsPos{0, 110}, starsSize{600, 170};
  // Three stars, the middle one higher and larger; a lit star starts at twice its size.
  static constexpr float starX[3] = {-190, 0, 190};
  static constexpr float starY[3] = {-10, 15, -10};
  static constexpr float starSize[3] = {150, 180, 150};
  static constexpr Vector3 litStartScale{2, 2, 0};
  // Fully transparent. Showing a lit star therefore takes three changes: make it active, bring its
  // scale down to 1 and raise its alpha.
  static constexpr Color litStartColor{1, 1, 1, 0};
  // The time and wrong-count boxes side by side.
  static constexpr float boxX = 190, boxY = -65;
  // With boxX 190 the boxes span -370 to -10 and 10 to 370, which leaves a gap of 20 between them.
  static constexpr Vector2 boxSize{360, 120};
  static constexpr Vector2 boxTitlePos{0, 30}, boxTitleSize{320, 50};
  static constexpr Vector2 boxValuePos{0, -18}, boxValueSize{340, 60};
  static constexpr int boxTitleFont = 30, timeFont = 40, wrongFont = 44;
  // Replay and home at the bottom.
  static constexpr float buttonsX = 110, buttonsY = -225, button = 130;
  // A level move, over the panel's top edge: its picture and the new level.
  static constexpr Vector2 movePos{0, 390}, moveSize{420, 150};
  static constexpr Vector2 movePicturePos{-120, 0}, movePictureSize{130, 130};
  static constexpr Vector2 moveLevelPos{70, 0}, moveLevelSize{240, 110};
  static constexpr int moveLevelFont = 56;
};
// Measured from the centre of the pause box, whose edges are at x ±500 and y ±290.
struct PauseLayout {
  static constexpr Vector2 boxSize{1000, 580};
  static constexpr Vector2 titlePos{0, 210}, titleSize{680, 100};
  static constexpr int titleFont = 60;
  // Continue: the one big button in the middle.
  static constexpr float continueY = 20, continueSize = 210;
  // Start over and settings: smaller, down in the box's corners, well apart from continue.
  static constexpr float sideX = 330, sideY = -150, sideSize = 120;
  static constexpr float captionBelow = 36;  // from the button's lower edge to the caption's centre
  static constexpr Vector2 captionSize{320, 50};
  static constexpr int captionFont = 30;
};

const Color kTimeBox = Color::Hex(0xE8F4FD);
const Color kWrongBox = Color::Hex(0xFDECEE);

// Builds two layers at the same places: the empty slots, then the hidden lit stars. Names count
// from 1, so index 0 gives Star_1 and Star_1_Active; the lit names must match the paths in
// complete_names.
void BuildStars(GameObject* content) {
  using L = CompleteLayout;
  GameObject* stars = GameObject::CreateUI("Star", content, L::starsPos, L::starsSize);
  const int count = (int)std::size(L::starX);
  for (int i = 0; i < count; ++i) {
    GameObject* slot = GameObject::CreateUI("Star_" + std::to_string(i + 1), stars, {L::starX[i], L::starY[i]},
                                            {L::starSize[i], L::starSize[i]});
    auto* img = slot->AddComponent<Image>(Sprite::Load("ui/star_empty"));
    img->preserveAspect = true;
    img->raycastTarget = false;
  }
  // A separate loop, so that every lit star comes after every slot among the siblings and is drawn
  // above them. The middle star starts 360 wide and reaches x -180 to 180, over the slots at ±190;
  // in a single loop the third slot would cover part of it.
  for (int i = 0; i < count; ++i) {
    GameObject* s = GameObject::CreateUI("Star_" + std::to_string(i + 1) + "_Active", stars, {L::starX[i], L::starY[i]},
                                         {L::starSize[i], L::starSize[i]});
    auto* img = s->AddComponent<Image>(Sprite::Load("ui/star"), L::litStartColor);
    img->preserveAspect = true;
    img->raycastTarget = false;
    s->SetLocalScale(L::litStartScale);
    s->SetActive(false);
  }
}

// A box with a small title over a bold value.
void BuildResultBox(GameObject* content, const std::string& name, float x, Color tint, const std::string& titleName,
                    const std::string& title, const std::string& valueName, const std::string& value, int valueFont,
                    Color valueColor) {
  using L = CompleteLayout;
  // The box name and the value name together form the path that CompletePanelPartsOf looks up, as
  // TimeBox and TimeText give TimeBox/TimeText. Rename them in both places or the field comes back
  // null.
  GameObject* box = MakePanel(content, name, {x, L::boxY}, L::boxSize, tint);
  MakeLabel(box, titleName, title, L::boxTitlePos, L::boxTitleSize, L::boxTitleFont, palette::ink);
  MakeBoldLabel(box, valueName, value, L::boxValuePos, L::boxValueSize, valueFont, valueColor);
}

}  // namespace

// Right-aligned, so titles of different lengths all end at the same x, pos.x + size.x / 2, next to
// the controls of their row.
GameObject* MakeRowTitle(GameObject* panel, const std::string& name, const std::string& title, Vector2 pos, Vector2 size,
                         int fontSize) {
  return MakeBoldLabel(panel, name, title, pos, size, fontSize, palette::ink, TextAnchor::MiddleRight);
}

// Makes one toggle per value in a shared group. firstX is the left edge of the first chip, not its
// centre, and step runs from centre to centre: firstX -200, chips 100 wide and step 120 give
// centres -150, -30 and 90 with gaps of 20. If onValue is not among the values, no toggle is
// created on. Values should be distinct, because the object names are made from them.
GameObject* MakeNumberRow(GameObject* panel, const std::string& group, const std::string& prefix,
                          const std::vector<int>& values, float firstX, float y, Vector2 chip, float step, Color color,
                          int onValue, Vector2 groupSize) {
  GameObject* g = MakeToggleGroup(panel, group, {0, 0}, groupSize);
  for (size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    Toggle* t = MakeGroupToggle(g, prefix + "_" + std::to_string(v), std::to_string(v),
                                {firstX + chip.x / 2 + (float)i * step, y}, chip, color, v == onValue);
    t->gameObject()->AddComponent<CountControlElement>(v);
  }
  return g;
}

// With a game to go back to, continue is shown and start moves left to -apart; without one,
// continue is hidden and start sits in the middle at x 0. Start keeps its y, and continue is not
// moved, so the caller must have placed it to the right. Any of the objects may be null.
void OpenSettingsPanel(GameObject* panel, GameObject* startBtn, GameObject* continueBtn, GameObject* pauseBtn,
                       bool hasGame, float apart) {
  if (continueBtn) continueBtn->SetActive(hasGame);
  if (startBtn) startBtn->SetAnchoredPosition({hasGame ? -apart : 0, startBtn->anchoredPosition().y});
  if (panel) {
    SetPanelShown(panel, true);
    // Puts the panel above its siblings, including those added to the same parent after it was
    // built.
    panel->SetAsLastSibling();
  }
  if (pauseBtn) pauseBtn->SetActive(false);
}

// Undoes the hiding of the pause button only if showPause is true, so a caller with no running
// game can leave it hidden. Start and continue keep their state until the next OpenSettingsPanel.
void CloseSettingsPanel(GameObject* panel, GameObject* pauseBtn, bool showPause) {
  SetPanelShown(panel, false);
  if (pauseBtn) pauseBtn->SetActive(showPause);
}

GameObject* BuildMessageBar(GameObject* canvas, const std::string& name) { return BuildMessageBarParts(canvas, name).bar; }

MessageBarParts BuildMessageBarParts(GameObject* canvas, const std::string& name) {
  MessageBarParts parts;
  GameObject* bar = parts.bar = MakePanel(canvas, name, {0, 0}, BarLayout::size, palette::paper);
  // MakePanel placed the bar at {0, 0}; once the anchors and pivot are at the top centre, the
  // position below is read from the canvas's top edge, and the bar covers 18 to 122 units under
  // it.
  bar->SetAnchors(BarLayout::anchor, BarLayout::anchor);
  bar->SetPivot(BarLayout::anchor);
  bar->SetAnchoredPosition({0, -BarLayout::top});
  // The bar's background lets presses through to what lies behind it; the speaker button has its
  // own target.
  if (Image* img = bar->GetComponent<Image>()) img->raycastTarget = false;
  // Paired with kBarPieces by index, so both lists must keep the same order. The assert catches a
  // missing entry but not two swapped ones, which would put one value into another's text.
  Text** slots[] = {&parts.levelTitle, &parts.level, &parts.wrongTitle, &parts.wrong,
                    &parts.wrongUnit,  &parts.timeTitle, &parts.time};
  static_assert(std::size(slots) == std::size(kBarPieces));
  for (size_t i = 0; i < std::size(kBarPieces); ++i) {
    const BarPiece& p = kBarPieces[i];
    *slots[i] = MakeBoldLabel(bar, p.name, p.text, {p.x, 0}, {p.w, BarLayout::size.y}, BarLayout::fontSize, p.color, p.align)
                    ->GetComponent<Text>();
  }
  // A child of the bar even though it lies outside its rectangle, so it is shown and hidden
  // together with the bar.
  parts.speaker = MakeIconButton(bar, "SpeakerButton", "ui/icon_speaker", {BarLayout::speakerX, 0}, BarLayout::speaker,
                                 palette::blue, [] { SayInstruction(); });
  bar->SetActive(false);  // shown by the game's start
  return parts;
}

// The child names of the completion panel: the builder's, read back only here.
namespace complete_names {
const char* const content = "Content";
// These paths and the ones below start at the Content box, not at the panel; each slash goes one
// child deeper.
const char* const stars[3] = {"Star/Star_1_Active", "Star/Star_2_Active", "Star/Star_3_Active"};
const char* const timeBox = "TimeBox";
const char* const time = "TimeBox/TimeText";
const char* const wrongBox = "WrongTimes";
const char* const wrong = "WrongTimes/Times";
const char* const replay = "ReplayButton";
const char* const home = "HomeButton";
const char* const levelMove = "LevelMove";
}  // namespace complete_names

// Finds the parts by name, so it works for a panel just built as well as for one met later. A null
// panel, or one without the content box or the first lit star, gives an empty result, so test the
// panel field first. Beyond that each part is looked up on its own and can be null by itself.
CompletePanelParts CompletePanelPartsOf(GameObject* panel) {
  namespace n = complete_names;
  CompletePanelParts p;
  GameObject* content = panel ? panel->Find(n::content) : nullptr;
  if (!content) return p;
  // The second parameter exists only to let the compiler deduce T; callers pass a typed null
  // pointer and its value is never read.
  auto get = [content]<class T>(const char* path, T*) -> T* {
    GameObject* g = content->Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  };
  for (int i = 0; i < 3; ++i) p.stars[i] = get(n::stars[i], (Image*)nullptr);
  if (!p.stars[0]) return {};  // another panel with a "Content" box (the pause panel)
  p.panel = panel;
  p.content = content;
  p.timeBox = content->Find(n::timeBox);
  p.time = get(n::time, (Text*)nullptr);
  p.wrongBox = content->Find(n::wrongBox);
  p.wrong = get(n::wrong, (Text*)nullptr);
  p.replay = get(n::replay, (Button*)nullptr);
  p.home = get(n::home, (Button*)nullptr);
  p.levelMove = content->Find(n::levelMove);
  return p;
}

GameObject* BuildCompletePanel(GameObject* canvas, std::function<void()> onReplay, const std::string& name) {
  return BuildCompletePanelParts(canvas, std::move(onReplay), name).panel;
}

// The returned parts are read back through CompletePanelPartsOf rather than collected while
// building, so builder and lookup share one set of names. The panel starts hidden, and so do the
// lit stars and the level move inside it.
CompletePanelParts BuildCompletePanelParts(GameObject* canvas, std::function<void()> onReplay, const std::string& name) {
  using L = CompleteLayout;
  GameObject* panel = MakeBackdrop(canvas, name);  // dims and blocks the game behind
  GameObject* content = MakePanel(panel, "Content", {0, 0}, L::contentSize, palette::paper);
  MakeBoldLabel(content, "Title", "太棒了!", L::titlePos, L::titleSize, L::titleFont, palette::orangeText);
  BuildStars(content);
  BuildResultBox(content, "TimeBox", -L::boxX, kTimeBox, "TimeTitle", "用时", "TimeText", "00 : 00 : 00", L::timeFont,
                 palette::blueText);
  BuildResultBox(content, "WrongTimes", L::boxX, kWrongBox, "WrongTitle", "错误次数", "Times", "0", L::wrongFont,
                 palette::redText);

  Button* replay =
      MakeIconButton(content, "ReplayButton", "ui/icon_replay", {-L::buttonsX, L::buttonsY}, L::button, palette::green);
  // An empty onReplay adds no listener; the caller can still attach one through the replay field
  // of the returned parts.
  if (onReplay) replay->onClick.AddListener(std::move(onReplay));
  Button* home = MakeIconButton(content, "HomeButton", "ui/icon_home", {L::buttonsX, L::buttonsY}, L::button, palette::orange);
  // The handler is a component of the home button's own object, so the button and the target of
  // its click belong to the same object.
  auto* hm = home->gameObject()->AddComponent<HomeManager>();
  home->onClick.AddPersistentNoArgs(hm, &HomeManager::GoToHome);

  // At y 390 and 150 high it spans 315 to 465, overlapping the content box's top edge at 330 by
  // 15. It stays hidden until a caller activates it, so an ordinary completion shows no level
  // change.
  GameObject* move = MakePanel(content, "LevelMove", L::movePos, L::moveSize, palette::yellow);
  GameObject* picture = GameObject::CreateUI("Picture", move, L::movePicturePos, L::movePictureSize);
  picture->AddComponent<Image>(Sprite::Load("tiles/level_up"))->raycastTarget = false;
  MakeBoldLabel(move, "Level", "↑", L::moveLevelPos, L::moveLevelSize, L::moveLevelFont, palette::ink);
  move->SetActive(false);
  panel->AddComponent<HideCornerHome>();

  panel->SetActive(false);
  return CompletePanelPartsOf(panel);
}

namespace {
Button* PauseButtonWithCaption(GameObject* box, const std::string& name, const std::string& icon, const std::string& caption,
                               Vector2 pos, float size, Color color, const char* word) {
  using L = PauseLayout;
  // Said as it is pressed: a child who cannot read the caption hears it.
  AudioClip said = ButtonWordClip(word);
  // The clip is looked up once, while building, and captured by the listener. What the button
  // actually does is added by the caller as a further listener.
  Button* b = MakeIconButton(box, name, icon, pos, size, color, [said] { PlayClip(said); });
  // For continue the caption's centre is at 20 - 105 - 36 = -121; for the side buttons it is -150
  // - 60 - 36 = -246, still inside the box's lower edge at -290. The caption is a sibling of the
  // button, so hiding the button alone would leave its caption behind.
  MakeBoldLabel(box, name + "Caption", caption, {pos.x, pos.y - size / 2 - L::captionBelow}, L::captionSize,
                L::captionFont, palette::ink);
  return b;
}
}  // namespace

// Builds the looks and the spoken words only: pressing a button here neither closes the panel nor
// changes the game until listeners are added, as BuildGamePause does. Without withSettings the
// settings button is not created, so check that field before use.
PausePanel BuildPausePanel(GameObject* canvas, bool withSettings, const std::string& name, const std::string& box,
                           const std::string& settingsName) {
  using L = PauseLayout;
  PausePanel p;
  p.panel = MakeBackdrop(canvas, name);  // dims the board and keeps presses off it
  GameObject* content = MakePanel(p.panel, box, {0, 0}, L::boxSize, palette::paper);
  MakeBoldLabel(content, "Title", "暂停  Paused", L::titlePos, L::titleSize, L::titleFont, palette::blueText);
  p.continueButton = PauseButtonWithCaption(content, "ContinueButton", "ui/icon_continue", "继续  Continue",
                                            {0, L::continueY}, L::continueSize, palette::green, "continue");
  p.restartButton = PauseButtonWithCaption(content, "RestartButton", "ui/icon_replay", "重新开始  Start over",
                                           {-L::sideX, L::sideY}, L::sideSize, palette::blue, "restart");
  if (withSettings)
    p.settingsButton = PauseButtonWithCaption(content, settingsName, "ui/icon_filter", "重新选择  Settings",
                                              {L::sideX, L::sideY}, L::sideSize, palette::orange, "settings");
  p.panel->SetActive(false);
  return p;
}

// Restarting presses the start button in code, so a restart runs the same listeners as a normal
// start. The panel is hidden first, so those listeners run with the pause already closed. Both
// objects are held by Ref and tested at press time, since either may be gone by then.
void RestartFromPause(const PausePanel& pause, Button* start) {
  if (!pause.restartButton || !start) return;
  Ref<GameObject> panel(pause.panel);
  Ref<Button> startRef(start);
  pause.restartButton->onClick.AddListener([panel, startRef] {
    if (GameObject* g = panel.Get()) g->SetActive(false);
    if (Button* b = startRef.Get()) b->onClick.Invoke();
  });
}

// Connects the pause panel to the game's own steps. The order is mirrored: the game pauses before
// the panel appears, and the panel goes before the game resumes. Settings and restart hide the
// panel without calling resume, so those paths must bring the game to a proper state themselves. A
// null start leaves the restart button with its spoken word only.
PausePanel BuildGamePause(GameObject* canvas, Button* pauseButton, Button* start, GamePauseSteps steps,
                          const std::string& name) {
  PausePanel p = BuildPausePanel(canvas, (bool)steps.settings, name);
  Ref<GameObject> panel(p.panel);
  if (pauseButton)
    pauseButton->onClick.AddListener([panel, pause = steps.pause] {
      if (pause) pause();
      if (GameObject* g = panel.Get()) g->SetActive(true);
    });
  p.continueButton->onClick.AddListener([panel, resume = steps.resume] {
    if (GameObject* g = panel.Get()) g->SetActive(false);
    if (resume) resume();
  });
  // The button exists only when steps.settings is set, which is why the listener calls settings
  // without the test that pause and resume get.
  if (p.settingsButton)
    p.settingsButton->onClick.AddListener([panel, settings = steps.settings] {
      if (GameObject* g = panel.Get()) g->SetActive(false);
      settings();
    });
  RestartFromPause(p, start);
  return p;
}

// Puts a third button in the middle of the bottom row and spreads replay and home to either side.
// Buttons are 130 wide, so apart must exceed 130: at the usual 110 the neighbours would overlap it
// by 20, while 200 leaves gaps of 70. Returns null when there is no panel or no content box.
Button* AddCompleteButton(GameObject* complete, const std::string& name, const std::string& icon, Color color,
                          float apart, std::function<void()> onClick) {
  using L = CompleteLayout;
  GameObject* content = complete ? complete->Find("Content") : nullptr;
  if (!content) return nullptr;
  if (GameObject* replay = content->Find("ReplayButton")) replay->SetAnchoredPosition({-apart, L::buttonsY});
  if (GameObject* home = content->Find("HomeButton")) home->SetAnchoredPosition({apart, L::buttonsY});
  return MakeIconButton(content, name, icon, {0, L::buttonsY}, L::button, color, std::move(onClick));
}

}  // namespace sprout
