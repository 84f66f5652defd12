// The Read game scene: settings panel, the card strip with its click areas and side masks,
// picture-style and idle-prompt toggles, the finger, message bar and pause screen.
#include <string>
#include <vector>

#include "ReadGame.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// The game's tuning, which the manager gets too.
const ReadTuning kTuning{};

// Everything a designer would tune, in one place. Screen pixels, origin bottom left.
struct Layout {
  // SetGameRan::SetGameBg draws one random index and uses it in both this list and cardBacks, so
  // entry i here belongs with card back i. It uses at most three pairs, and no more than the
  // shorter list holds. Entry 0 is also what the scene and the side masks are built with.
  static inline const std::vector<std::string> backdrops{"bg/read", "bg/find", "bg/write"};
  static inline const std::vector<std::string> cardBacks{"ui/card_front", "ui/panel", "ui/rounded"};
  // The same border is used for all card backs, because SetPicture puts the old border onto the
  // new sprite when the halo changes its picture.
  static constexpr float cardBorder = 64;  // nine-slice border of the card backs
  static constexpr float chipBorder = 24, faceBorder = 22;
  static constexpr float iconShare = 0.56f;  // an icon's size within its round button

  // The card template (scale 1 at the centre, 0.75 at the sides).
  static constexpr Vector2 cardSize{560, 650};
  // At 0.75 a 560 x 650 card measures 420 x 487.5. The template is built at this scale, and
  // UnitCardGroup sets just the first card of a new deck to 1.
  static constexpr float sideScale = 0.75f;
  // Measured from the card's centre, the picture spans y from -135 to 305, inside the card's half
  // height of 325.
  static constexpr Vector2 picturePos{0, 85}, pictureSize{440, 440};
  // With the group's centre at -222, the Chinese line sits at -186 and the English one at -266.
  // The English line's box ends at -301, still above the card's lower edge at -325.
  static constexpr Vector2 textGroupPos{0, -222}, textGroupSize{540, 190};
  static constexpr float zhY = 36, enY = -44;
  static constexpr float zhHeight = 96, enHeight = 70;
  static constexpr int zhFont = 72, enFont = 46;
  // The 88 pixel button reaches x 266 and y 312, so it stays inside the card's corner at 280, 325.
  static constexpr Vector2 enButtonPos{222, 268};
  static constexpr float enButtonSize = 88;
  static inline const Color zhColor = palette::ink;
  static inline const Color enColor = Color::Hex(0x2E86DE);

  // The stage behind the centre card, the masks and click areas over the side cards.
  static constexpr Vector2 screen{1920, 1080};
  // The halo is larger than a full-size card: 640 x 700 against 560 x 650 leaves a rim of 40 at
  // the sides and 25 above and below when both share a centre.
  static constexpr Vector2 halo{960, 600}, haloSize{640, 700};
  static constexpr Color haloColor{1, 1, 1, 0.45f};
  // Each side rectangle serves both the mask and the click area of its side. UnitCardGroup puts
  // the second card at x 1920 on a 1920 wide screen; scaled to 420 wide it shows from 1710, which
  // the right rectangle, starting at 1590, covers. The centre card ends at 1240 and stays clear.
  static constexpr Rect leftSide{0, 230, 330, 700};
  static constexpr Rect rightSide{1590, 230, 330, 700};
  static constexpr float arrowInset = 112;  // arrow centre from the screen edge
  static constexpr float arrowSize = 140;
  static constexpr float arrowY = 600;

  // The bottom row.
  static constexpr Vector2 stylePos{560, 112};
  static constexpr int styles = 3;
  // A step of 138 leaves 20 pixels between chips of 118, enough for the 7 pixel ring that stands
  // out round the chosen one.
  static constexpr float styleChip = 118, styleStep = 138;
  static constexpr float styleRing = 7;    // the ring shows this far round the chip
  static constexpr float styleThumb = 12;  // the thumbnail's inset
  static constexpr float badgeInset = 12, badgeSide = 40;
  static constexpr int badgeFont = 26;
  static constexpr Vector2 tipsPos{1370, 112};
  static constexpr float tipsSize = 118;
  static constexpr Vector2 counterPos{1610, 112}, counterSize{220, 70};
  static constexpr int counterFont = 40;
  static constexpr float fingerX = 960;
  // On a 1080 high screen the centre rests at -129.6. Half the finger is 85, so its top is at
  // -44.6 and nothing shows. The manager's Start places it again from tuning.fingerRise.
  static constexpr float fingerBelow = 0.12f;  // at rest this share of the screen's height below it
  static constexpr Vector2 fingerSize{170, 170};

  // The message bar: wider, with the type, the current card's name and the time.
  static constexpr Vector2 barSize{1320, 104};

  // The buttons in the top-right corner while reading: pause, and back to the settings.
  static constexpr Vector2 setUpButtonPos{-220, -74};

  // The settings panel, relative to its centre.
  static constexpr Vector2 panelPos{0, -30};
  static constexpr Vector2 panelSize{1600, 880};
  static constexpr Vector2 titleSize{900, 80};
  static constexpr int titleFont = 56;
  static constexpr float labelX = -670;
  static constexpr Vector2 labelSize{200, 88};
  static constexpr int labelFont = 40;
  // The five columns fall at -446, -178, 90, 358 and 626. The last chip ends at 751, inside the
  // panel's half width of 800.
  static constexpr float firstColumn = -446, columnStep = 268;
  static constexpr Vector2 chipSize{250, 88};
  static constexpr int typesPerRow = 5;
  static constexpr float groupWidth = 1400, typeGroupHeight = 200, hideGroupHeight = 90;
  static constexpr float titleY = 384, typeY1 = 268, typeY2 = 170, hideY = 58, playY = -54, langY = -166, startY = -336;
  // The wider chips don't share the columns' centres. Shifted by 20, the 290 wide order switch is
  // centred at -426 and starts at -571, the same left edge as the 250 wide chips above it.
  static constexpr float ranSeqShift = 20, cardFixShift = -30;  // from their columns
  static constexpr Vector2 ranSeqSize{290, 88}, cardFixSize{520, 88};
  static constexpr float langX0 = -400, langStep = 335;
  static constexpr Vector2 langSize{300, 88};
  static constexpr float langFaceInset = 4;
  static constexpr int langFont = 40;
  static constexpr float closeX = 420;
  static inline const SettingsPanelLayout settings{.boxPos = panelPos, .boxSize = panelSize, .title = "认读卡片",
                                                   .titlePos = {0, titleY}, .titleSize = titleSize, .titleFont = titleFont,
                                                   .titleColor = palette::orangeText, .labelX = labelX,
                                                   .labelSize = labelSize, .labelFont = labelFont,
                                                   .labelAlign = TextAnchor::MiddleCenter, .startPos = {0, startY}};
  // The first typesPerRow entries fill the upper row and the others the lower one. A type added
  // here also needs an entry in kTypeLabels, or its chip gets an empty label.
  static inline const std::vector<TypeElement> types{TypeElement::Num,     TypeElement::Animal,     TypeElement::Word,
                                                     TypeElement::Vegetable, TypeElement::Transport, TypeElement::Clothes,
                                                     TypeElement::Article,   TypeElement::Appliances, TypeElement::Fruit,
                                                     TypeElement::People};
  static constexpr TypeElement startType = TypeElement::Animal;
  static constexpr Color langColor{0.28627452f, 0.6901961f, 1, 1};

};

// The message bar's texts placed again: name, text, centre and width.
struct BarPiece {
  // A pointer to member lets one table row say which text of the shared bar it places, so a single
  // loop can lay out the whole bar.
  Text* MessageBarParts::*part;
  const char* text;
  float x, w;
  bool left;  // aligned left (the values), else as the shared bar has it
};
// The shared bar's level slot shows the type here, and its wrong slot the card's name. Positions
// are centres relative to the bar: the time, at 510 and 260 wide, ends at 640, inside the half
// width of 660.
const BarPiece kBarPieces[] = {
    {&MessageBarParts::levelTitle, "类别: ", -500, 140, false}, {&MessageBarParts::level, "", -290, 260, true},
    {&MessageBarParts::wrongTitle, "名称: ", -90, 140, false},  {&MessageBarParts::wrong, "", 135, 290, true},
    {&MessageBarParts::timeTitle, "时间: ", 320, 120, false},   {&MessageBarParts::time, "00 : 00 : 00", 510, 260, false},
};

// This order is shared by the names and labels below, Panel::lang, the reader fields and the
// colour handlers in BuildSettingsPanel. A change in one place must be made in the others too, or
// a switch would drive the wrong setting.
constexpr int kLangs = 4;  // shown Chinese, shown English, spoken Chinese, spoken English
const char* const kLangNames[kLangs] = {"ShowZh", "ShowEn", "ShowZhAudio", "ShowEnAudio"};
const char* const kLangLabels[kLangs] = {"显示中文", "显示英文", "中文发音", "英文发音"};

Vector2 Square(float side) { return {side, side}; }

// The rectangle is in screen pixels from the bottom left. Both anchors are put in the parent's
// bottom left corner, so the parent has to cover the whole screen for the numbers to hold.
GameObject* ScreenRectUI(GameObject* parent, const std::string& name, Rect r) {
  GameObject* g = GameObject::CreateUI(name, parent, {}, r.size());
  g->SetAnchors({0, 0}, {0, 0});
  g->SetAnchoredPosition(r.center());
  return g;
}

// A rectangle of the given size centred on a screen point.
Rect Around(Vector2 centre, Vector2 size) { return Rect(centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y); }

// Taps are off unless asked for, so that decorative pictures don't catch touches meant for what
// lies under them.
Image* AddImage(GameObject* g, const Sprite& s, Color c, bool raycast = false, bool aspect = false) {
  auto* img = g->AddComponent<Image>(s, c);
  img->raycastTarget = raycast;
  img->preserveAspect = aspect;
  return img;
}

// The object must already carry a Text, since the result isn't checked for null.
Text* Bold(GameObject* label) {
  Text* t = label->GetComponent<Text>();
  t->bold = true;
  return t;
}

// ---------------------------------------------------------------- the card template

GameObject* BuildCardTemplate() {
  // UnitCardGroup makes the deck by copying this template. StartGame sets its language parts
  // first, so a changed language choice reaches the cards when the next deck is built.
  GameObject* t = MakeTemplate("Card");
  t->MakeRect();
  // UnitCardGroup gives card positions in pixels from the strip's bottom left corner, which needs
  // the anchors there.
  t->SetAnchors({0, 0}, {0, 0});
  t->SetSizeDelta(Layout::cardSize);
  t->SetLocalScale({Layout::sideScale, Layout::sideScale, 1});
  Image* face = AddImage(t, Sprite::Sliced("ui/card_front", Layout::cardBorder), Color::white(), true);
  auto* display = t->AddComponent<CardDisplay>();
  auto* control = t->AddComponent<CardControl>();
  auto* button = t->AddComponent<Button>();
  button->targetGraphic = face;
  button->disabledColor = Color::white();  // resting after a tap looks the same
  button->onClick.AddPersistent(control, &CardControl::PlayZhAudio);
  t->AddComponent<CardSwipe>();

  GameObject* content = GameObject::CreateUI("Content", t, Layout::picturePos, Layout::pictureSize);
  GameObject* img = GameObject::CreateUI("Image", content);
  img->Stretch();
  display->cardImg = AddImage(img, Sprite{}, Color::white(), false, true);

  // StartGame finds these parts by the paths TextGroup/Zh and TextGroup/En and skips any it can't
  // find. After a rename the language switches would stop working without an error.
  GameObject* texts = GameObject::CreateUI("TextGroup", t, Layout::textGroupPos, Layout::textGroupSize);
  GameObject* zh = MakeLabel(texts, "Zh", "", {0, Layout::zhY}, {Layout::textGroupSize.x, Layout::zhHeight},
                             Layout::zhFont, Layout::zhColor);
  display->name = Bold(zh);
  GameObject* en = MakeLabel(texts, "En", "", {0, Layout::enY}, {Layout::textGroupSize.x, Layout::enHeight},
                             Layout::enFont, Layout::enColor);
  display->nameEn = Bold(en);

  // This En is the speaker button directly under the card, not the English name in TextGroup.
  // StartGame shows it by that path only when English audio is on.
  Button* enButton = MakeIconButton(t, "En", "ui/icon_speaker", Layout::enButtonPos, Layout::enButtonSize, Layout::enColor);
  enButton->onClick.AddPersistent(control, &CardControl::PlayEnTextAudio);
  return t;
}

// ---------------------------------------------------------------- stage

// A click area over one side: a transparent strip that takes taps, with an arrow button look.
ReadGameManager::SideArrow BuildClickArea(GameObject* stage, const std::string& name, Rect side, bool right) {
  GameObject* area = ScreenRectUI(stage, name, side);
  // The picture is invisible but takes taps, so the whole 330 x 700 strip reacts and not just the
  // round arrow.
  AddImage(area, Sprite{}, Color::clear(), true);
  // The inset is counted from the outer screen edge and then turned into an offset from the
  // strip's centre. Right: 330 - 112 - 165 = 53; left: 112 - 165 = -53. In height, 600 - 580 puts
  // the arrow 20 above the centre.
  float x = right ? side.width - Layout::arrowInset : Layout::arrowInset;
  GameObject* arrow = GameObject::CreateUI("Arrow", area, {x - side.width / 2, Layout::arrowY - side.center().y},
                                           Square(Layout::arrowSize));
  Image* disc = AddImage(arrow, Sprite::Load("ui/button_round"), right ? palette::green : palette::orange);
  GameObject* icon = GameObject::CreateUI("Icon", arrow, {}, Square(Layout::arrowSize * Layout::iconShare));
  Image* iconImg =
      AddImage(icon, Sprite::Load(right ? "ui/icon_arrow_right" : "ui/icon_arrow_left"), Color::white(), false, true);
  auto* cc = area->AddComponent<CardControl>();
  auto* b = area->AddComponent<Button>();
  b->targetGraphic = disc;
  Ref<CardControl> ref(cc);
  std::string dir = right ? "right" : "left";
  b->onClick.AddListener([ref, dir] {
    if (CardControl* c = ref.Get()) c->GoToMove(dir);
  });
  // The manager keeps all three: the button to switch the area on and off, the disc and the icon
  // because RefreshControls fades them at the ends of the deck.
  return {b, disc, iconImg};
}

// A side mask shows its own strip of the backdrop, so the neighbour card seems to be gone.
GameObject* BuildMask(GameObject* stage, const std::string& name, const std::string& bgName, Rect side,
                      const std::string& backdrop) {
  GameObject* mask = ScreenRectUI(stage, name, side);
  GameObject* bg = GameObject::CreateUI(bgName, mask);
  bg->Stretch();
  Sprite s = Sprite::Load(backdrop);
  const Vector2 sc = Layout::screen;
  // The uv rectangle is the strip's share of the screen. For the left side that is x 0, y 230 /
  // 1080 = 0.213, width 330 / 1920 = 0.172 and height 700 / 1080 = 0.648. SetPicture carries it
  // over when the backdrop changes, so the mask keeps matching what is behind it.
  s.uv = Rect(side.x / sc.x, side.y / sc.y, side.width / sc.x, side.height / sc.y);
  AddImage(bg, s, Color::white(), true);  // takes the taps meant for the hidden card
  mask->SetActive(false);
  return mask;
}

// ---------------------------------------------------------------- bottom row

Toggle* StyleChip(GameObject* group, int i, Vector2 pos, float size, ToggleGroup* tg, std::vector<Ref<Image>>& thumbs) {
  GameObject* g = GameObject::CreateUI("Style_" + std::to_string(i + 1), group, pos, {size, size});
  Image* chip = AddImage(g, Sprite::Sliced("ui/rounded", Layout::chipBorder), Color::white(), true);
  GameObject* ring = GameObject::CreateUI("Checkmark", g);
  const float r = -Layout::styleRing;
  // Negative insets make the ring larger than the chip: 118 becomes 132.
  ring->Stretch(r, r, r, r);
  Image* ringImg = AddImage(ring, Sprite::Sliced("ui/rounded", Layout::chipBorder), palette::blue);
  // The ring has to lie behind the white face added next, so that just its 7 pixel rim is seen. In
  // front, it would cover the thumbnail.
  ring->SetAsFirstSibling();
  GameObject* face = GameObject::CreateUI("Face", g);
  face->Stretch();
  AddImage(face, Sprite::Sliced("ui/rounded", Layout::chipBorder), Color::white());
  GameObject* thumb = GameObject::CreateUI("Thumb", g);
  const float in = Layout::styleThumb;
  thumb->Stretch(in, in, in, in);
  // RefreshControls puts picture i of the current card into thumbnail i, so the chips must be
  // built in style order.
  thumbs.emplace_back(AddImage(thumb, Sprite{}, Color::clear(), false, true));
  // For a chip of 118 this is 59 - 12 = 47, which puts the badge at 47, -47, over the lower right
  // corner.
  const float corner = size / 2 - Layout::badgeInset;
  GameObject* badge = GameObject::CreateUI("Badge", g, {corner, -corner}, Square(Layout::badgeSide));
  AddImage(badge, Sprite::Load("ui/circle"), palette::blueText);
  Bold(MakeLabel(badge, "Label", std::to_string(i + 1), {}, Square(Layout::badgeSide), Layout::badgeFont, Color::white()));
  // The chip's own picture is made clear because the face is what the player sees. It stays as the
  // part that takes the taps.
  chip->color = Color::clear();
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = chip;
  t->graphic = ringImg;
  t->group = tg;
  // The first style starts on, the same state InitToggleImg goes back to when the reset switch is
  // set.
  t->SetIsOnWithoutNotify(i == 0);
  return t;
}

// A language switch: blue outline and label while off, filled blue with a white label while on.
Toggle* LanguageChip(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                     Color color) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  Image* border = AddImage(g, Sprite::Sliced("ui/rounded", Layout::chipBorder), color, true);
  GameObject* face = GameObject::CreateUI("Face", g);
  const float in = Layout::langFaceInset;
  // The white face is 4 pixels smaller on each side, so the coloured picture behind it shows as an
  // outline. The fill, added later, covers both while the switch is on.
  face->Stretch(in, in, in, in);
  AddImage(face, Sprite::Sliced("ui/rounded", Layout::faceBorder), Color::white());
  GameObject* fill = GameObject::CreateUI("Checkmark", g);
  fill->Stretch();
  Image* fillImg = AddImage(fill, Sprite::Sliced("ui/rounded", Layout::chipBorder), color);
  // The label's colours are the switch's own (off: the chip's blue); the outline keeps both readable.
  Bold(MakeLabel(g, "Label", label, {}, size, Layout::langFont, color))->GetComponent<Text>()->outlineColor = palette::ink;
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = border;
  t->graphic = fillImg;
  // The switch starts on without calling any handler, so the label's colour for this state comes
  // from SetBtnFun::Start, which reads isOn.
  t->SetIsOnWithoutNotify(true);
  return t;
}

// ---------------------------------------------------------------- settings panel

struct Panel {
  GameObject* root;
  GameObject* typeGroup;
  GameObject* hideTimeGroup;
  GameObject* ranSeq;
  GameObject* cardFix;
  // Indexed in the order of kLangNames.
  GameObject* lang[kLangs];
  Button* start;
  Button* close;
};

void RowTitle(GameObject* panel, const std::string& name, const std::string& text, float y) {
  BuildRowLabel(panel, Layout::settings, name, text, y);
}

float Column(int i) { return Layout::firstColumn + i * Layout::columnStep; }

void BuildTypeRows(Panel& p) {
  RowTitle(p.root, "TypeTitle", "类别", Layout::typeY1);
  // The group sits midway between the two rows, at (268 + 170) / 2 = 219. Since the chips are
  // placed relative to it, their rows become 49 and -49.
  const float mid = (Layout::typeY1 + Layout::typeY2) / 2;
  p.typeGroup = MakeToggleGroup(p.root, "TypeGroup", {0, mid}, {Layout::groupWidth, Layout::typeGroupHeight});
  for (int i = 0; i < (int)Layout::types.size(); ++i) {
    TypeElement te = Layout::types[i];
    float y = (i < Layout::typesPerRow ? Layout::typeY1 : Layout::typeY2) - mid;
    Toggle* t = MakeGroupToggle(p.typeGroup, "Type_" + TypeName(te), ReadGameManager::TypeLabel(TypeName(te)),
                                {Column(i % Layout::typesPerRow), y}, Layout::chipSize, palette::orange,
                                te == Layout::startType);
    t->gameObject()->AddComponent<GameTypeElement>(te);
  }
}

void BuildHideTimeRow(Panel& p) {
  RowTitle(p.root, "HideTitle", "遮挡时间", Layout::hideY);
  p.hideTimeGroup =
      MakeToggleGroup(p.root, "HideTimeGroup", {0, Layout::hideY}, {Layout::groupWidth, Layout::hideGroupHeight});
  for (int i = 0; i < (int)kTuning.hideTimes.size(); ++i) {
    // Tags count from 1, and SetGameRan::SetHideTime turns them back with times[v - 1]: tag 2
    // stands for hideTimes[1]. startHideTag is compared with the tag, so it counts from 1 as well.
    int tag = i + 1;
    int seconds = kTuning.hideTimes[i];
    std::string text = seconds == 0 ? "不遮挡" : std::to_string(seconds) + " 秒";
    Toggle* t = MakeGroupToggle(p.hideTimeGroup, "Hide_" + std::to_string(seconds), text, {Column(i), 0},
                                Layout::chipSize, palette::purple, tag == kTuning.startHideTag);
    t->gameObject()->AddComponent<CountControlElement>(tag);
  }
}

void BuildPlayRow(Panel& p) {
  RowTitle(p.root, "PlayTitle", "玩法", Layout::playY);
  // Both play switches start off. A first game then keeps catalogue order with the due cards in
  // front, and new cards follow the chosen picture style.
  p.ranSeq = MakeToggle(p.root, "RanSeq", "随机顺序", {Column(0) + Layout::ranSeqShift, Layout::playY}, Layout::ranSeqSize,
                        palette::green, false)
                 ->gameObject();
  p.cardFix = MakeToggle(p.root, "CardFix", "换卡后回到第一种画风", {Column(2) + Layout::cardFixShift, Layout::playY},
                         Layout::cardFixSize, palette::green, false)
                  ->gameObject();
}

void BuildLanguageRow(Panel& p) {
  RowTitle(p.root, "LangTitle", "语言", Layout::langY);
  // The centres run -400, -65, 270 and 605, with 35 pixels between chips of 300.
  for (int i = 0; i < kLangs; ++i)
    p.lang[i] = LanguageChip(p.root, kLangNames[i], kLangLabels[i], {Layout::langX0 + i * Layout::langStep, Layout::langY},
                             Layout::langSize, Layout::langColor)
                    ->gameObject();
}

Panel BuildSetUpPanel(GameObject* canvas) {
  Panel p{};
  p.root = BuildSettingsBox(canvas, "SetUpPanel", Layout::settings).box;
  SayWhenShown(p.root);
  BuildTypeRows(p);
  BuildHideTimeRow(p);
  BuildPlayRow(p);
  BuildLanguageRow(p);
  p.start = BuildSettingsStart(p.root, Layout::settings);
  p.close = MakeResumeButton(p.root, "CloseButton", {Layout::closeX, Layout::startY});
  // There is no game to go back to yet. ShowSetUp shows the button once there is a deck, and
  // StartGame hides it again when the chosen type has no cards.
  p.close->gameObject()->SetActive(false);
  return p;
}

GameObject* BuildPauseUI(GameObject* canvas) {
  PausePanel pause = BuildPausePanel(canvas, true, "PauseUI", "Box");
  // The manager is looked up at the moment of the press and not captured, so the handler does
  // nothing if there is none.
  pause.continueButton->onClick.AddListener([] {
    if (auto* m = ReadGameManager::instance()) m->GameContinue();
  });
  Ref<GameObject> panel(pause.panel);
  // Restarting goes through StartGame, so the running session is recorded and the settings are
  // read again from the panel. The pause screen is closed first, because StartGame returns before
  // its own closing step when there is no settings reader.
  pause.restartButton->onClick.AddListener([panel] {
    if (GameObject* g = panel.Get()) g->SetActive(false);
    if (auto* m = ReadGameManager::instance()) m->StartGame();
  });
  pause.settingsButton->onClick.AddListener([] {
    if (auto* m = ReadGameManager::instance()) m->ShowSetUp();
  });
  return pause.panel;
}

// ---------------------------------------------------------------- the scene's steps

struct ReadScene {
  // BuildManager fills the first three pointers and BuildReadScene sets the canvas right after.
  // The later steps use them without a check, so they can't run before that.
  ReadGameManager* m = nullptr;
  SetGameRan* ran = nullptr;
  SetBtnFun* btnFun = nullptr;
  GameObject* canvas = nullptr;
};

// The manager with the panel reader and the look switcher beside it.
void BuildManager(ReadScene& s, GameObject* backdrop) {
  GameObject* managerObj = GameObject::Create("ReadGameManager");
  // The manager's Awake takes its cards from a CardData on the same object, so that component is
  // added first.
  managerObj->AddComponent<CardData>();
  ReadGameManager* m = s.m = managerObj->AddComponent<ReadGameManager>();
  SetGameRan* ran = s.ran = managerObj->AddComponent<SetGameRan>();
  s.btnFun = managerObj->AddComponent<SetBtnFun>();
  // The panel's hide-time chips were made from kTuning, while SetHideTime looks their tags up in
  // the manager's tuning. Both must hold the same table, or a chip would stand for another number
  // of seconds than its label says.
  m->tuning = kTuning;
  m->cardProfab = BuildCardTemplate();
  for (auto& b : Layout::backdrops) ran->bgs.push_back(Sprite::Load(b));
  for (auto& c : Layout::cardBacks) ran->bg_cards.push_back(Sprite::Sliced(c, Layout::cardBorder));
  ran->background = backdrop->Find("Image");
}

// The stage: a halo behind the centre card, the strip, the masks, the click areas.
void BuildStage(ReadScene& s) {
  GameObject* stage = GameObject::CreateUI("Stage", s.canvas);
  stage->Stretch();
  // The halo is created before the strip so that it lies behind the cards.
  GameObject* halo = ScreenRectUI(stage, "CardBg", Around(Layout::halo, Layout::haloSize));
  AddImage(halo, Sprite::Sliced(Layout::cardBacks[0], Layout::cardBorder), Layout::haloColor);
  s.ran->card = halo;
  // UnitCardGroup destroys all children of the strip for a new deck, so nothing but cards may be
  // put in it. It is stretched over the stage so that card positions are screen pixels.
  GameObject* strip = GameObject::CreateUI("CardGroup", stage);
  strip->Stretch();
  ReadGameManager* m = s.m;
  m->parent = strip;
  m->LiftMask = BuildMask(stage, "LiftMask", "LiftBG", Layout::leftSide, Layout::backdrops[0]);
  m->RightMask = BuildMask(stage, "RightMask", "RightBG", Layout::rightSide, Layout::backdrops[0]);
  s.ran->LiftBG = m->LiftMask->Find("LiftBG");
  s.ran->RightBG = m->RightMask->Find("RightBG");
  // The click areas come after the masks and so lie over them. A mask takes taps itself and would
  // otherwise cover the arrows while it is shown.
  m->leftArrow = BuildClickArea(stage, "ClickImg_Lift", Layout::leftSide, false);
  m->rightArrow = BuildClickArea(stage, "ClickImg_Right", Layout::rightSide, true);
}

// Picture styles: three chips showing the current card's three drawings.
void BuildStyleChips(ReadScene& s) {
  const float width = Layout::styles * Layout::styleStep;
  GameObject* styles = ScreenRectUI(s.canvas, "ToggleImgBtn", Around(Layout::stylePos, {width, Layout::styleChip}));
  auto* styleGroup = styles->AddComponent<ToggleGroup>();
  Ref<ReadGameManager> mgr(s.m);
  // With three chips the middle index is 1, which gives offsets of -138, 0 and 138 within a group
  // 414 wide.
  const float mid = (Layout::styles - 1) / 2.f;
  // ToggleImg takes a chip's child index as the picture style, so the group holds just the chips,
  // in style order.
  for (int i = 0; i < Layout::styles; ++i) {
    Toggle* t = StyleChip(styles, i, {(i - mid) * Layout::styleStep, 0}, Layout::styleChip, styleGroup, s.m->styleThumbs);
    // The new state isn't passed on, because ToggleImg looks for the chip that is on by itself.
    t->onValueChanged.AddListener([mgr](bool) {
      if (ReadGameManager* g = mgr.Get()) g->ToggleImg();
    });
  }
  styles->SetActive(false);
  s.m->toggleImgBtn = styles;
}

// The idle-prompt switch: a yellow disc with the tips icon; plain white while off.
void BuildTipsSwitch(ReadScene& s) {
  GameObject* tips = ScreenRectUI(s.canvas, "BtnTipsAudio", Around(Layout::tipsPos, Square(Layout::tipsSize)));
  Image* tipsDisc = AddImage(tips, Sprite::Load("ui/button_round"), palette::yellow, true);
  // OnToggleTipsAudio finds this white disc by its name and makes it opaque while prompts are off,
  // hiding the yellow one. It must come before the icon, or it would hide that too.
  GameObject* tipsBg = GameObject::CreateUI("Background", tips, {}, Square(Layout::tipsSize));
  AddImage(tipsBg, Sprite::Load("ui/button_round"), Color(1, 1, 1, 0));
  GameObject* tipsIcon = GameObject::CreateUI("Icon", tips, {}, Square(Layout::tipsSize * Layout::iconShare));
  AddImage(tipsIcon, Sprite::Load("ui/icon_tips"), palette::ink, false, true);
  auto* tipsToggle = tips->AddComponent<Toggle>();
  tipsToggle->targetGraphic = tipsDisc;
  // Set without notice, so OnToggleTipsAudio doesn't run here and the clear background above has
  // to match the on state by itself.
  tipsToggle->SetIsOnWithoutNotify(true);
  Ref<ReadGameManager> mgr(s.m);
  tipsToggle->onValueChanged.AddListener([mgr](bool) {
    if (ReadGameManager* g = mgr.Get()) g->OnToggleTipsAudio();
  });
  tips->SetActive(false);
  s.m->btnTipsAudio = tips;
}

// The card counter and the idle finger, below the strip.
void BuildCounterAndFinger(ReadScene& s) {
  GameObject* counter = MakeLabel(s.canvas, "Counter", "", {}, Layout::counterSize, Layout::counterFont, palette::ink);
  AnchorAt(counter, {0, 0}, Layout::counterPos);
  s.m->counter = Bold(counter);

  GameObject* finger = GameObject::CreateUI("Figger", s.canvas, {}, Layout::fingerSize);
  AnchorAt(finger, {0, 0}, {Layout::fingerX, -(Layout::screen.y * Layout::fingerBelow)});
  // Transparent until MoveFinger fades it in, and it takes no taps, so a raised finger doesn't
  // block the card under it.
  AddImage(finger, Sprite::Load("ui/finger"), Color(1, 1, 1, 0), false, true);
  s.m->Figger = finger;
}

// The message bar: the type, the current card's name, the time.
void BuildReadMessageBar(ReadScene& s) {
  MessageBarParts bar = BuildMessageBarParts(s.canvas);
  bar.bar->SetSizeDelta(Layout::barSize);
  for (const BarPiece& p : kBarPieces) {
    Text* t = bar.*p.part;
    t->gameObject()->SetAnchoredPosition({p.x, 0});
    t->gameObject()->SetSizeDelta({p.w, Layout::barSize.y});
    t->text = p.text;
    if (p.left) t->alignment = TextAnchor::MiddleLeft;
  }
  // The borrowed slot now holds a card's name, which has no unit.
  bar.wrongUnit->gameObject()->SetActive(false);
  bar.wrong->color = palette::greenText;
  s.m->messageUI = bar.bar;
  s.m->barType = bar.level;
  s.m->barName = bar.wrong;
  s.m->barTime = bar.time;
}

// Pause and the way back to the settings, top right.
void BuildHud(ReadScene& s) {
  GameObject* hud = GameObject::CreateUI("Hud", s.canvas);
  hud->Stretch();
  // This picture covers the whole screen, so it must let taps through to the cards and arrows
  // below.
  hud->AddComponent<Image>(Sprite{}, Color::clear())->raycastTarget = false;
  MakeCornerButton(hud, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset, palette::blue, [] {
    if (auto* g = ReadGameManager::instance()) g->GamePause();
  });
  MakeCornerButton(hud, "SetUpButton", "ui/icon_filter", corner::topRight, Layout::setUpButtonPos, palette::purple, [] {
    if (auto* g = ReadGameManager::instance()) g->ShowSetUp();
  });
  // StartGame shows these buttons once a deck has been dealt and hides them when the chosen type
  // has no cards.
  hud->SetActive(false);
  s.m->hud = hud;
}

// The settings panel over its shade, wired to the reader, the look switcher and the manager.
void BuildSettingsPanel(ReadScene& s) {
  // The shade is made before the panel so that it lies under it. ShowPanel turns it on only when
  // there are cards behind the panel to cover.
  GameObject* shade = MakeBackdrop(s.canvas, "PanelShade");
  shade->SetActive(false);
  s.m->panelShade = shade;
  Panel panel = BuildSetUpPanel(s.canvas);
  panel.root->AddComponent<CanvasGroup>();
  ReadGameManager* m = s.m;
  SetGameRan* ran = s.ran;
  SetBtnFun* btnFun = s.btnFun;
  m->setUpPanel = panel.root;
  ran->typeGroup = panel.typeGroup;
  ran->hideTimeGroup = panel.hideTimeGroup;
  ran->ranSeq = panel.ranSeq;
  ran->isShowCardFixGroup = panel.cardFix;
  ran->showZh = panel.lang[0];
  ran->showEn = panel.lang[1];
  ran->showZhAudio = panel.lang[2];
  ran->showEnAudio = panel.lang[3];
  m->typeGroup = panel.typeGroup;
  // These fields hold the switch objects themselves; SetToggleTextColor then finds the Label
  // inside each one.
  btnFun->showZhText = panel.lang[0];
  btnFun->showEnText = panel.lang[1];
  btnFun->showZhAudio = panel.lang[2];
  btnFun->showEnAudio = panel.lang[3];
  Ref<SetBtnFun> fun(btnFun);
  void (SetBtnFun::*colours[kLangs])(bool) = {&SetBtnFun::SetShowZhTextColor, &SetBtnFun::SetShowEnTextColor,
                                        &SetBtnFun::SetShowZhAudioColor, &SetBtnFun::SetShowEnAudioColor};
  // Each switch gets the handler at its own index, captured by value, so a change recolours just
  // its own label.
  for (int i = 0; i < kLangs; ++i) {
    auto fn = colours[i];
    panel.lang[i]->GetComponent<Toggle>()->onValueChanged.AddListener([fun, fn](bool on) {
      if (SetBtnFun* f = fun.Get()) (f->*fn)(on);
    });
  }
  // The instruction is said in English too while English audio is chosen.
  Ref<Toggle> enAudio(panel.lang[3]->GetComponent<Toggle>());
  // The voice is given a question and not a fixed answer, so it sees the English switch as it
  // stands when it asks. A scene without an instruction voice skips this.
  if (InstructionVoice* voice = SceneInstructionVoice())
    voice->english = [enAudio] {
      Toggle* t = enAudio.Get();
      return t && t->isOn();
    };
  Ref<ReadGameManager> mgr(m);
  panel.start->onClick.AddListener([mgr] {
    if (ReadGameManager* g = mgr.Get()) g->StartGame();
  });
  panel.close->onClick.AddListener([mgr] {
    if (ReadGameManager* g = mgr.Get()) g->HideSetUp();
  });
}

}  // namespace

void BuildReadScene() {
  CreateContentBanks();
  ReadScene s;
  // The manager needs the backdrop for SetGameRan's picture changes, and the following steps need
  // the manager, so these come first.
  BuildManager(s, MakeBackground(Layout::backdrops[0]));
  s.canvas = Canvas::Create("Canvas");
  // The build order on the canvas is also the layering: the stage lies lowest, with the settings
  // panel and then the pause screen above the controls. GamePause moves the pause screen to the
  // front again when it opens.
  BuildStage(s);
  BuildStyleChips(s);
  BuildTipsSwitch(s);
  BuildCounterAndFinger(s);
  BuildReadMessageBar(s);
  BuildHud(s);
  BuildSettingsPanel(s);
  s.m->pauseUI = BuildPauseUI(s.canvas);
  MakeHomeButton(s.canvas);
}

}  // namespace sprout
