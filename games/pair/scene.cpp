// The Pair scene: settings panel, board, card templates, card-operate panel, message bar and
// completion panel.
#include <string>
#include <vector>

#include "PairGame.h"

namespace sprout {

namespace {

// The game's tuning, which the manager gets too.
const PairTuning kTuning{};

// Everything else a designer tunes in this scene. Screen pixels for widgets (anchored to the
// centre of their parent unless noted), world units for the board.
struct Layout {
  // Board.
  static constexpr float shapeBoxSide = 2.5f;    // white rim behind the fill
  // At scale 1 the fill leaves (2.5 - 2.24) / 2 = 0.13 units of rim showing on each side; making
  // it as large as the box would hide the rim.
  static constexpr float shapeFillSide = 2.24f;
  // Smaller than the drawn card: the collider's edge lies (2.5 - 1.8) / 2 = 0.35 units inside the
  // rim's, so two cards at this size must visibly overlap before their colliders meet.
  static constexpr float colliderSide = 1.8f;
  // A card takes three consecutive orders, so board cards use 10 to 12 and player cards 20 to 22.
  // Keep the bases at least three apart, or a player card's rim would mix with the pictures of the
  // board cards.
  static constexpr int boardOrder = 10;          // sorting orders: rim, fill, pictures
  static constexpr int playerOrder = 20;
  static constexpr int uiOrder = 50;
  static inline const Color boardRim = Color::white();
  static inline const Color boardFill = Color::white();
  static inline const Color playerRim = Color::Hex(0xFFC83D);
  static inline const Color playerFill = Color::Hex(0xFFFDF6);
  // Shape pairs: rim and fill pictures, and how much larger than the plain card each is drawn
  // so that the picture sits inside it.
  struct Shape {
    const char* rim;
    const char* fill;
    float scale;
  };
  // The first entry also dresses the card templates. BuildManager splits each entry over three
  // lists of the manager, where the same index must keep meaning the same shape.
  static inline const std::vector<Shape> shapes = {
      {"ui/rounded", "ui/rounded", 1.f},
      {"ui/circle", "ui/circle", 1.1f},
      {"shapes/box_fill", "shapes/box_fill", 1.3f},
      {"shapes/star_fill", "shapes/star_fill", 1.4f},
  };
  static inline const std::vector<const char*> backgrounds = {"bg/pair", "bg/home", "bg/link", "bg/turn"};

  // Colours of the panel chips.
  static inline const Color chipOff = Color::Hex(0xF1F7FF);
  static inline const Color chipOn = Color::Hex(0x2F8FEA);
  static inline const Color labelOff{73 / 255.f, 176 / 255.f, 1, 1};
  static inline const Color labelOn = Color::white();
  // The labels' light blue and white both read on the chips through a dark outline.
  static inline const Color labelOutline = palette::ink;
  static constexpr float chipCorner = 30;

  // Restart and settings buttons, from the lower-right corner.
  static constexpr Vector2 cornerAnchor{1, 0};
  static constexpr float restartButton = 120;
  // Restart and settings sit 180 pixels apart, and half their widths add up to 60 + 100 = 160,
  // which leaves a gap of 20 when both are placed by their centres.
  static constexpr Vector2 restartPos{-90, 86};
  static constexpr Vector2 menuButtonPos{-270, 86}, menuButtonSize{200, 110};

  // Settings panel.
  static constexpr Vector2 panelSize{1600, 960};
  static constexpr float rowLabelX = -690;
  static constexpr Vector2 rowLabelSize{170, 90};
  static constexpr int rowLabelFont = 44;
  static constexpr float titleY = 410;
  static constexpr Vector2 titleSize{600, 100};
  static constexpr int titleFont = 64;
  static constexpr float hintY = 345;
  static constexpr Vector2 hintSize{900, 50};
  static constexpr int hintFont = 32;
  // Goes to Darken as a factor; being above 1, it brightens the ink instead.
  static constexpr float hintInk = 1.4f;  // the hint's ink, lightened
  static constexpr float cornerButtonInset = 90;  // home and close from the panel's sides
  static constexpr float homeButton = 112, closeButton = 100;
  // Row centres, top to bottom. The type view reaches from 310 down to 90, the random chips from
  // 73 to -23, the level chips from -57 to -153, the count chips from -187 to -283 and the buttons
  // from -319 to -431. A taller row needs its neighbours moved.
  static constexpr float typeRowY = 200;
  static constexpr float randomRowY = 25;
  static constexpr float levelRowY = -105;
  static constexpr float countRowY = -235;
  static constexpr float buttonRowY = -375;
  static constexpr Vector2 typeTile{200, 200};
  static constexpr float typeGap = 20;
  static constexpr float typeViewX = 40;
  static constexpr float typeViewRim = 20;  // the view and its content are this much taller than a tile
  static constexpr int typesVisible = 5;
  // Kept just above zero so that the fill can hardly be seen, yet is there to be touched.
  static constexpr float typeViewTouch = 0.01f;  // the view's nearly clear fill takes drags
  static constexpr Vector2 typeIconPos{0, 22}, typeIconSize{128, 128};
  static constexpr Vector2 typeLabelPos{0, -70}, typeLabelSize{190, 50};
  static constexpr int typeLabelFont = 36;
  static constexpr float scrollArrowGap = 60, scrollArrow = 96;
  static constexpr Vector2 randomChip{290, 96};
  static constexpr int randomFont = 40;
  static constexpr Vector2 smallChip{130, 96};
  static constexpr int smallFont = 44;
  static constexpr Vector2 groupSize{10, 10};
  // ChipX adds half a chip to this edge, then whole steps of chip plus gap. The 290 wide random
  // chips get centres -415, -99 and 217; the 130 wide ones start at -495 and step by 156, so both
  // kinds of row line up on the left.
  static constexpr float chipLeft = -560;  // left edge of the first chip of a row
  static constexpr float chipGap = 26;
  static constexpr float saveX = -330, startX = 330;
  // Must stay below the constants it names, because the initializer of a static member sees just
  // the members declared before it. The named fields must also keep the order in which
  // SettingsPanelLayout declares them.
  static inline const SettingsPanelLayout settings{.boxPos = {0, 0}, .boxSize = panelSize, .title = "配对游戏",
                                                   .titlePos = {0, titleY}, .titleSize = titleSize, .titleFont = titleFont,
                                                   .titleColor = palette::pinkText, .labelX = rowLabelX,
                                                   .labelSize = rowLabelSize, .labelFont = rowLabelFont,
                                                   .startPos = {startX, buttonRowY}};
  static constexpr Vector2 rowButtonSize{340, 112};
  // Puts the hint's centre at -375 - 78 = -453. With a height of 44 it spans -431 to -475: it
  // starts exactly where the save button ends and stays 5 pixels above the panel's lower edge at
  // -480.
  static constexpr float savedHintBelow = 78;
  static constexpr Vector2 savedHintSize{400, 44};
  static constexpr int savedHintFont = 30;
  static constexpr float savedHintTime = 2;

  // Card-operate panel (bottom left of the screen).
  static constexpr Vector2 operateRoot{740, 330};
  // The sum reads as half of a 1920 by 1080 screen, then a margin, then half the root's size. The
  // centre lands at (-570, -359), which leaves 20 pixels free on the left and 16 below.
  static constexpr Vector2 operateRootPos{-960 + 20 + 370, -540 + 16 + 165};
  static constexpr float operateButton = 120;
  static constexpr Vector2 operateBox{560, 330};
  static constexpr Vector2 operateTitlePos{-150, 118}, operateTitleSize{200, 60};
  static constexpr int operateTitleFont = 36;
  static constexpr Vector2 operateValuePos{180, 118}, operateValueSize{120, 60};
  static constexpr int operateValueFont = 40;
  // The track is drawn thin; a finger may take it anywhere in the taller band around it.
  static constexpr Vector2 sliderPos{0, 34}, sliderSize{440, 90}, trackSize{440, 36};
  static constexpr Vector2 knobSize{64, 64};
  static constexpr float sliderMax = 100;
  static inline const Color sliderTrack = Color::Hex(0xE2DAF2);
  static constexpr Vector2 directionsPos{0, -92}, directionsSize{520, 96};
  // Centres fall at -195, -65, 65 and 195. Chips 116 wide leave gaps of 14, and the outer edges at
  // 253 stay within the 260 of half the row.
  static constexpr float directionX0 = -195, directionStep = 130;
  static constexpr Vector2 directionChip{116, 90};
  static constexpr int directionFont = 34;

  // Completion panel: replay, home and settings side by side.
  static constexpr float completeRowY = -225;
  static constexpr float completeReplayX = -220, completeHomeX = -40, completeSettingsX = 180;
  static constexpr Vector2 completeSettingsSize{200, 110};
};

// Entry i names the type with the enum value i + 1, as BuildTypeTile casts it, so the order must
// follow TypeElement. The length also sets how many tiles are built.
const char* const kTypeLabels[8] = {"数字", "动物", "字母", "蔬菜", "交通", "衣服", "物品", "电器"};
// Position in this list is the meaning: entry i is handed on as direction number i + 1.
const char* const kDirections[4] = {"上半", "下半", "左半", "右半"};
// Sequence, shape, position: the labels, the colouring methods and the manager's menuRanList are
// all matched to these names by index, so reorder them together.
const char* const kRandomNames[3] = {"MenuToggle_Sequence", "MenuToggle_Shape", "MenuToggle_Position"};
const char* const kRandomLabels[3] = {"顺序随机", "形状随机", "位置随机"};
const int kLevels = 5;
const int kCounts[5] = {10, 8, 6, 4, 3};
// Has to be one of kCounts; with another number no count chip would start switched on.
const int kStartCount = 4;
const TypeElement kStartType = TypeElement::Animal;

// The four quarters of a card's picture: corner name, which way from the centre, texture region.
struct Quarter {
  const char* name;
  Vector2 side;
  // Given as x, y, width and height in fractions of the texture, with y counted upwards: the top
  // left quarter starts at y 0.5, the bottom left one at 0.
  Rect uv;
};
const Quarter kQuarters[4] = {{"TopLeft", {-1, 1}, {0, 0.5f, 0.5f, 0.5f}},
                              {"TopRight", {1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
                              {"BottomLeft", {-1, -1}, {0, 0, 0.5f, 0.5f}},
                              {"BottomRight", {1, -1}, {0.5f, 0, 0.5f, 0.5f}}};

// Scales the three colour channels and keeps alpha. There is no clamp, so a factor above 1
// lightens and can push a channel past 1: 0.8 times 1.4 gives 1.12.
Color Darken(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A chip toggle: a light pill that fills with blue while on, with a "Label" text on top.
Toggle* MakeChip(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                 int fontSize) {
  // The caller still has to set the group and the starting state. The child names matter, since
  // FollowLabel looks the text up as "Label"; that child is made after the checkmark so that the
  // text lies over the blue.
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  auto* bg = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOff);
  GameObject* on = GameObject::CreateUI("Checkmark", g, {0, 0}, size);
  auto* onImg = on->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOn);
  // The blue pill covers the whole chip, so it must let touches through to the background, which
  // is the toggle's target graphic.
  onImg->raycastTarget = false;
  GameObject* l = GameObject::CreateUI("Label", g, {0, 0}, size);
  auto* text = l->AddComponent<Text>(label, fontSize, Layout::labelOff);
  text->bold = true;
  text->outlineColor = Layout::labelOutline;
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = bg;
  t->graphic = onImg;
  return t;
}

// Label colour follows the toggle (for the groups whose colour no component of the game sets).
void FollowLabel(Toggle* t) {
  // The toggle must have a "Label" child with a Text, as the result is used unchecked. The text is
  // held through a Ref because the listener may outlive it.
  Ref<Text> label = t->gameObject()->Find("Label")->GetComponent<Text>();
  auto apply = [label](bool on) {
    if (Text* l = label.Get()) l->color = on ? Layout::labelOn : Layout::labelOff;
  };
  // Needed once by hand: the callers set the starting state without notifying, so the listener
  // would not hear of it. Call FollowLabel after that state is set, or the label starts in the
  // wrong colour.
  apply(t->isOn());
  t->onValueChanged.AddListener(apply);
}

GameObject* MakeRowLabel(GameObject* panel, const std::string& name, const std::string& text, float y) {
  return BuildRowLabel(panel, Layout::settings, name, text, y)->gameObject();
}

// The x of chip i in a settings row of chips of the given size.
float ChipX(int i, Vector2 chip) { return Layout::chipLeft + chip.x / 2 + i * (chip.x + Layout::chipGap); }

// A card template: rim, fill, and the picture in four quarters.
GameObject* BuildCardTemplate(const std::string& name, int order, Color rim, Color fill) {
  // Both card kinds come from here and differ in sorting order and colours; BuildBoard adds the
  // components that make them behave differently. The child names are fixed, so code that finds
  // parts by name works on either kind.
  GameObject* t = MakeTemplate(name);
  auto* box = GameObject::Create("ShapeBox", t)->AddComponent<SpriteRenderer>(
      Sprite::Load(Layout::shapes[0].rim), Vector2{Layout::shapeBoxSide, Layout::shapeBoxSide}, order);
  box->color = rim;
  auto* f = GameObject::Create("ShapeColor", t)->AddComponent<SpriteRenderer>(
      Sprite::Load(Layout::shapes[0].fill), Vector2{Layout::shapeFillSide, Layout::shapeFillSide}, order + 1);
  f->color = fill;
  // The corner object stays at the card's centre and holds one quarter with its outlines, so a
  // whole corner can be handled as one object.
  for (const Quarter& quarter : kQuarters) {
    GameObject* corner = GameObject::Create(quarter.name, t);
    // Eight copies a rim's width out, drawn between the fill and the quarters.
    for (int k = 0; k < 8; ++k) {
      // Steps of 45 degrees: k = 0 gives (width, 0), k = 1 about (0.71 width, 0.71 width), k = 2
      // (0, width). Using the angle keeps the diagonal copies at the same distance as the straight
      // ones.
      float a = k * Mathf::PI / 4;
      GameObject* rim = GameObject::Create("Outline", corner);
      // All outlines stay one order below all quarters, so the outline of one corner cannot cover
      // the picture of the corner next to it.
      rim->AddComponent<SpriteRenderer>(Sprite{}, Vector2{kTuning.quadrantSide, kTuning.quadrantSide}, order + 1);
      rim->AddComponent<QuarterOutline>()->offset = {std::cos(a) * QuarterOutline::width, std::sin(a) * QuarterOutline::width, 0};
    }
    GameObject* q = GameObject::Create("ShapeContent", corner);
    // Half a side out from the centre on both axes, so the four squares meet at the card's centre
    // without gap or overlap: top left goes to (-side / 2, side / 2).
    q->SetLocalPosition({quarter.side.x * kTuning.quadrantSide / 2, quarter.side.y * kTuning.quadrantSide / 2, 0});
    // Just the texture region is set here, no picture. The region has to survive when a picture is
    // put in, or each corner would show the whole of it.
    Sprite s;
    s.uv = quarter.uv;
    q->AddComponent<SpriteRenderer>(s, Vector2{kTuning.quadrantSide, kTuning.quadrantSide}, order + 2);
  }
  t->AddComponent<BoxCollider2D>(Vector2{Layout::colliderSide, Layout::colliderSide}, true);
  return t;
}

// What the steps below share: the manager's object and the panels made so far.
struct PairScene {
  // Plain pointers for use while the scene is being built. Callbacks that run later copy them into
  // a Ref and test it, since the object may be gone by then.
  PublicManager* pm = nullptr;
  MenuManager* mm = nullptr;
  HomeManager* home = nullptr;
  GameObject* canvas = nullptr;
  // Set by BuildCornerButtons and used by the settings panel, which adds its click action and its
  // first visibility.
  Button* menuButton = nullptr;
  // Must be set before BuildSettingsPanel runs, because the menu managers made there copy the
  // pointer.
  GameObject* complete = nullptr;
  GameObject* menu = nullptr;
};

// Has to run before the other build steps, as they store their objects in the manager or bind
// buttons to it.
void BuildManager(PairScene& s, GameObject* background) {
  GameObject* managerObj = GameObject::Create("PublicManager");
  PublicManager* pm = s.pm = managerObj->AddComponent<PublicManager>();
  s.mm = managerObj->AddComponent<MenuManager>();
  s.home = managerObj->AddComponent<HomeManager>();
  pm->background = background->GetComponentInChildren<Image>(true);
  for (const char* b : Layout::backgrounds) pm->backgrounds.push_back(Sprite::Load(b));
  pm->tuning = kTuning;
  // One push to each list per shape keeps the three lists equally long and in step.
  for (const Layout::Shape& sh : Layout::shapes) {
    pm->shapeSprites.push_back(Sprite::Load(sh.rim));
    pm->shapeContentSprites.push_back(Sprite::Load(sh.fill));
    pm->shapeScales.push_back(sh.scale);
  }
}

// The board's groups and the card templates.
void BuildBoard(PublicManager* pm) {
  GameObject* board = GameObject::Create("Board");
  GameObject* cards = GameObject::Create("CardsGroup", board);
  GameObject* players = GameObject::Create("PlayerGroup", board);
  pm->parent = cards;
  pm->playerParent = players;
  GameObject* cardT = BuildCardTemplate("Card", Layout::boardOrder, Layout::boardRim, Layout::boardFill);
  cardT->AddComponent<PairCard>();
  pm->card = cardT;
  GameObject* playerT = BuildCardTemplate("Player", Layout::playerOrder, Layout::playerRim, Layout::playerFill);
  // Kinematic, so the card is moved by code and not by gravity or collisions.
  playerT->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  playerT->AddComponent<PlayerCard>();
  playerT->AddComponent<PlayerControl>();
  pm->playerObj = playerT;
}

// Restart and settings buttons, bottom right.
void BuildCornerButtons(PairScene& s) {
  Button* restart = MakeIconButton(s.canvas, "RestartButton", "ui/icon_replay", {0, 0}, Layout::restartButton,
                                   palette::green);
  // Replaces the zero position given at creation with an offset from the screen corner.
  AnchorAt(restart->gameObject(), Layout::cornerAnchor, Layout::restartPos);
  restart->onClick.AddPersistentNoArgs(s.pm, &PublicManager::ReStartGame);
  // Gets no click action here: that action also shows the panel's close button, which
  // BuildMenuHeader makes later.
  s.menuButton = MakeButton(s.canvas, "MenuButton", "设置", {0, 0}, Layout::menuButtonSize, palette::blue);
  AddButtonPicture(s.menuButton, "ui/icon_filter");
  AnchorAt(s.menuButton->gameObject(), Layout::cornerAnchor, Layout::menuButtonPos);
}

// The slider of the card-operate box: how much of the other half shows.
Slider* BuildOperateSlider(GameObject* box, CardSilderControl* slc) {
  GameObject* sg = GameObject::CreateUI("Slider", box, Layout::sliderPos, Layout::sliderSize);
  sg->AddComponent<Image>(Sprite{}, Color::clear());  // the band a finger takes
  GameObject* track = GameObject::CreateUI("Track", sg, {0, 0}, Layout::trackSize);
  // The track and the fill ignore touches so that the clear band behind them receives the whole
  // gesture.
  track->AddComponent<Image>(Sprite::Load("ui/slider_track"), Layout::sliderTrack)->raycastTarget = false;
  GameObject* fillArea = GameObject::CreateUI("Fill Area", sg, {0, 0}, Layout::trackSize);
  // Starts with no width, which agrees with the value 0; the slider stretches it through fillRect.
  GameObject* fillImg = GameObject::CreateUI("Fill", fillArea, {0, 0}, {0, Layout::trackSize.y});
  fillImg->AddComponent<Image>(Sprite::Load("ui/slider_track"), palette::purple)->raycastTarget = false;
  GameObject* handle = GameObject::CreateUI("Handle", sg, {0, 0}, Layout::knobSize);
  handle->AddComponent<Image>(Sprite::Load("ui/slider_knob"), Color::white());
  auto* slider = sg->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = Layout::sliderMax;
  slider->wholeNumbers = true;
  slider->fillRect = fillImg;
  slider->handleRect = handle;
  // Set quietly and before the listener is added: slc gets its slider pointer after this function
  // has returned, so a change reported now would reach it half set up.
  slider->SetValueWithoutNotify(0);
  slider->onValueChanged.AddPersistentNoArgs(slc, &CardSilderControl::OnSliderValueChange);
  sg->AddComponent<PairSliderControl>();
  return slider;
}

// The four directions of the card-operate box, the first on.
void BuildOperateDirections(GameObject* box, CardSliderToggle* slt) {
  GameObject* dirs = GameObject::CreateUI("Directions", box, Layout::directionsPos, Layout::directionsSize);
  auto* group = dirs->AddComponent<ToggleGroup>();
  slt->toggleGroup = dirs;
  for (int i = 0; i < (int)std::size(kDirections); ++i) {
    Toggle* t = MakeChip(dirs, "Direction_" + std::to_string(i + 1), kDirections[i],
                         {Layout::directionX0 + i * Layout::directionStep, 0}, Layout::directionChip,
                         Layout::directionFont);
    // Numbers run from 1 to 4, not from 0, and travel with the chip as its count value.
    t->gameObject()->AddComponent<CountControlElement>(i + 1);
    t->group = group;
    // Done before the listener is attached and without notifying, so building the row does not
    // count as a choice by the player.
    t->SetIsOnWithoutNotify(i == 0);
    t->onValueChanged.AddPersistent(slt, &CardSliderToggle::OnToggleClick);
  }
}

// Card-operate panel: the eye button opens a box with the slider and the directions.
void BuildCardOperate(PairScene& s) {
  GameObject* operate = GameObject::CreateUI("SetCardOperate", s.canvas, Layout::operateRootPos, Layout::operateRoot);
  auto* slc = operate->AddComponent<CardSilderControl>();
  auto* slt = operate->AddComponent<CardSliderToggle>();
  s.pm->setCardOperate = operate;
  // Places the eye button in the lower left corner of the root: -370 + 60 = -310 across and -165 +
  // 60 = -105 up.
  const float bx = -Layout::operateRoot.x / 2 + Layout::operateButton / 2;
  const float by = -Layout::operateRoot.y / 2 + Layout::operateButton / 2;
  Button* eye = MakeIconButton(operate, "OperateButton", "ui/icon_eye", {bx, by}, Layout::operateButton, palette::purple);
  eye->onClick.AddPersistentNoArgs(slc, &CardSilderControl::ShowSetCardOperateBox);

  // Pushes the box against the root's right edge: 370 - 280 = 90. It then spans -190 to 370, while
  // the eye button ends at -250, so the open box leaves the button free.
  const float boxX = Layout::operateRoot.x / 2 - Layout::operateBox.x / 2;
  GameObject* box = MakePanel(operate, "SetCardOperateBox", {boxX, 0}, Layout::operateBox, palette::paper);
  slc->setCardOperateBox = box;
  MakeBoldLabel(box, "Title", "另一半", Layout::operateTitlePos, Layout::operateTitleSize, Layout::operateTitleFont,
                palette::ink);
  // Starts as "0" to match the slider's quiet starting value, which triggers no update of this
  // text.
  GameObject* value = MakeBoldLabel(box, "CurrentValue", "0", Layout::operateValuePos, Layout::operateValueSize,
                                    Layout::operateValueFont, palette::purpleText);
  slc->currentValue = value->GetComponent<Text>();
  slc->slider = BuildOperateSlider(box, slc);
  BuildOperateDirections(box, slt);
  // Closed at the start, once all its parts are wired; the eye button's action opens it.
  box->SetActive(false);
}

// Completion panel: replay, home and the settings.
void BuildPairCompletePanel(PairScene& s) {
  Ref<PublicManager> pmRef = s.pm;
  Ref<MenuManager> mmRef = s.mm;
  s.complete = BuildCompletePanel(s.canvas, [pmRef, mmRef] {
    // The panel goes away before the new round starts, so the restart does not run with the old
    // result still on screen.
    if (MenuManager* m = mmRef.Get()) m->HideCompleteUI();
    if (PublicManager* p = pmRef.Get()) p->ReStartGame();
  });
  s.pm->completeUI = s.complete;
  GameObject* content = s.complete->Find("Content");
  // The shared panel's own buttons are moved to make room for the settings button. A button that
  // is not found is simply skipped, whereas "Content" itself must exist.
  if (GameObject* r = content->Find("ReplayButton")) r->SetAnchoredPosition({Layout::completeReplayX, Layout::completeRowY});
  if (GameObject* hb = content->Find("HomeButton")) hb->SetAnchoredPosition({Layout::completeHomeX, Layout::completeRowY});
  Button* again = MakeButton(content, "SettingsButton", "设置", {Layout::completeSettingsX, Layout::completeRowY},
                             Layout::completeSettingsSize, palette::blue);
  AddButtonPicture(again, "ui/icon_filter");
  again->onClick.AddListener([mmRef] {
    if (MenuManager* m = mmRef.Get()) {
      m->HideCompleteUI();
      m->ShowMenu();
    }
  });
}

// The hint, the way home and the close button (shown once the menu button opened the panel).
void BuildMenuHeader(PairScene& s, GameObject* panel) {
  MakeLabel(panel, "Hint", "把下面的卡片拖到一样的图片上", {0, Layout::hintY}, Layout::hintSize, Layout::hintFont,
            Darken(palette::ink, Layout::hintInk));

  // 800 - 90 = 710, used with both signs so that home and close mirror each other.
  const float sideX = Layout::panelSize.x / 2 - Layout::cornerButtonInset;
  Button* homeBtn = MakeIconButton(panel, "HomeButton", "ui/icon_home", {-sideX, Layout::titleY}, Layout::homeButton,
                                   palette::orange);
  homeBtn->onClick.AddPersistentNoArgs(s.home, &HomeManager::GoToHome);
  Button* close = MakeIconButton(panel, "CloseButton", "ui/icon_close", {sideX, Layout::titleY}, Layout::closeButton,
                                 palette::red);
  // Closing has two listeners: this one hides the menu, and the one added further down lets the
  // clock run again.
  close->onClick.AddPersistentNoArgs(s.mm, &MenuManager::HideMenu);
  close->gameObject()->SetActive(false);
  Ref<GameObject> closeRef = close->gameObject();
  Ref<MenuManager> mmRef = s.mm;
  Ref<PublicManager> pmRef = s.pm;
  // Counterpart of the close listener below: the clock is stopped here and continued there, each
  // time with the manager's current isGameStart. A change to one needs the same change in the
  // other.
  s.menuButton->onClick.AddListener([mmRef, closeRef, pmRef] {
    // The clock does not run under the panel.
    if (PublicManager* p = pmRef.Get()) PauseClock(p->isGameStart);
    if (GameObject* c = closeRef.Get()) c->SetActive(true);
    if (MenuManager* m = mmRef.Get()) m->ShowMenu();
  });
  close->onClick.AddListener([pmRef] {
    if (PublicManager* p = pmRef.Get()) ContinueClock(p->isGameStart);
  });
}

// One content-type tile: a picture of the type over its name, blue while chosen.
void BuildTypeTile(PublicManager* pm, GameObject* content, ToggleGroup* group, int i, float contentW) {
  // Type values start at 1, so tile 0 stands for value 1.
  TypeElement type = (TypeElement)(i + 1);
  // Measured from the content's centre, with half a gap before the first tile. With eight tiles
  // contentW is 1760, so tile 0 sits at 110 - 880 = -770, each further one 220 to the right, and
  // tile 7 at 770.
  float x = Layout::typeGap / 2 + Layout::typeTile.x / 2 + i * (Layout::typeTile.x + Layout::typeGap) - contentW / 2;
  GameObject* g = GameObject::CreateUI("TypeToggle_" + TypeName(type), content, {x, 0}, Layout::typeTile);
  auto* tileBg = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOff);
  GameObject* on = GameObject::CreateUI("Checkmark", g, {0, 0}, Layout::typeTile);
  auto* onImg = on->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOn);
  onImg->raycastTarget = false;
  GameObject* icon = GameObject::CreateUI("Icon", g, Layout::typeIconPos, Layout::typeIconSize);
  // The tile shows a picture from the type's own card folder: the one under 1, except for Word,
  // which uses the one under 2.
  std::string pic = "cards/" + TypeName(type) + (type == TypeElement::Word ? "/2/0" : "/1/0");
  // White leaves a picture's own colours as they are; the number picture is tinted orange.
  auto* iconImg = icon->AddComponent<Image>(Sprite::Load(pic), type == TypeElement::Num ? palette::orange : Color::white());
  iconImg->preserveAspect = true;
  iconImg->raycastTarget = false;
  GameObject* l = GameObject::CreateUI("Label", g, Layout::typeLabelPos, Layout::typeLabelSize);
  auto* typeText = l->AddComponent<Text>(kTypeLabels[i], Layout::typeLabelFont, Layout::labelOff);
  typeText->bold = true;
  typeText->outlineColor = Layout::labelOutline;
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = tileBg;
  t->graphic = onImg;
  t->group = group;
  g->AddComponent<GameTypeElement>(type);
  // The state comes first, then FollowLabel, which reads it for the label's first colour.
  t->SetIsOnWithoutNotify(type == kStartType);
  FollowLabel(t);
  pm->typeList.push_back(g);
}

// Content types in a scroll view that shows five at a time, with an arrow to either end.
void BuildTypeScroll(PublicManager* pm, GameObject* panel) {
  const int types = (int)std::size(kTypeLabels);
  MakeRowLabel(panel, "TypeTitle", "图片", Layout::typeRowY);
  // Five tiles, the four gaps between them and half a gap at either side: 1000 + 80 + 20 = 1100.
  // The half gaps match those in the content, so at either end whole tiles fill the view.
  const float viewW = Layout::typesVisible * Layout::typeTile.x + (Layout::typesVisible - 1) * Layout::typeGap +
                      2 * Layout::typeGap / 2;
  const float viewH = Layout::typeTile.y + Layout::typeViewRim;
  GameObject* view = GameObject::CreateUI("TypeScroll", panel, {Layout::typeViewX, Layout::typeRowY}, {viewW, viewH});
  view->AddComponent<Image>(Sprite{}, Color(1, 1, 1, Layout::typeViewTouch));  // takes the drags between the tiles
  view->AddComponent<RectMask2D>();
  // Same sum for all tiles: 1600 + 140 + 20 = 1760, which is 660, or three tile steps, more than
  // the view shows.
  const float contentW = types * Layout::typeTile.x + (types - 1) * Layout::typeGap + Layout::typeGap;
  GameObject* content = GameObject::CreateUI("Content", view, {0, 0}, {contentW, viewH});
  // Pivot and anchors both go to the left middle, so position 0 puts the content's left edge on
  // the view's and the first five tiles show. The position is set last because it is measured from
  // these two.
  content->SetPivot({0, 0.5f});
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->SetAnchoredPosition({0, 0});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = content;
  pm->scrollRect = scroll;
  auto* typeGroup = content->AddComponent<ToggleGroup>();
  for (int i = 0; i < types; ++i) BuildTypeTile(pm, content, typeGroup, i, contentW);

  Ref<ScrollRect> scrollRef = scroll;
  // 550 + 60 = 610 from the view's centre at 40, so the arrows stand at -570 and 650, clear of the
  // view, which spans -510 to 590.
  const float arrowX = viewW / 2 + Layout::scrollArrowGap;
  Button* left = MakeIconButton(panel, "ScrollLeft", "ui/icon_arrow_left", {Layout::typeViewX - arrowX, Layout::typeRowY},
                                Layout::scrollArrow, palette::blue);
  left->onClick.AddListener([scrollRef] {
    // Jumps straight to the left end, whatever the current position; the other arrow uses 1 for
    // the right end.
    if (ScrollRect* s = scrollRef.Get()) s->SetHorizontalNormalizedPosition(0);
  });
  Button* right = MakeIconButton(panel, "ScrollRight", "ui/icon_arrow_right",
                                 {Layout::typeViewX + arrowX, Layout::typeRowY}, Layout::scrollArrow, palette::blue);
  right->onClick.AddListener([scrollRef] {
    if (ScrollRect* s = scrollRef.Get()) s->SetHorizontalNormalizedPosition(1);
  });
}

// The three random switches; each carries a MenuManager that colours its label.
void BuildRandomSwitches(PairScene& s, GameObject* panel) {
  MakeRowLabel(panel, "RandomTitle", "随机", Layout::randomRowY);
  const int switches = (int)std::size(kRandomNames);
  std::vector<Toggle*> ran;
  // Two passes are needed: each switch's MenuManager refers to all three switches, so they must
  // all exist first. The switches get no group and can be on in any combination.
  for (int i = 0; i < switches; ++i) {
    Toggle* t = MakeChip(panel, kRandomNames[i], kRandomLabels[i], {ChipX(i, Layout::randomChip), Layout::randomRowY},
                         Layout::randomChip, Layout::randomFont);
    ran.push_back(t);
    s.pm->menuRanList.push_back(t->gameObject());
  }
  using TextColor = void (MenuManager::*)(bool);
  // Picked by the switch's index, so the order must match kRandomNames, or a switch would recolour
  // another one's label.
  const TextColor colorers[] = {&MenuManager::SetSequenceTextColor, &MenuManager::SetShapeTextColor,
                                &MenuManager::SetPositionTextColor};
  for (int i = 0; i < switches; ++i) {
    // These managers are separate from the scene's main one but are given the same menu,
    // completion panel and switches. That is why s.menu and s.complete must be set before this
    // function runs.
    auto* m = ran[i]->gameObject()->AddComponent<MenuManager>();
    m->menu = s.menu;
    m->completeUI = s.complete;
    m->sequenceRan = ran[0]->gameObject();
    m->shapeRan = ran[1]->gameObject();
    m->positionRan = ran[2]->gameObject();
    ran[i]->onValueChanged.AddPersistent(m, colorers[i]);
  }
}

// Level 1 to 5.
void BuildLevelRow(PublicManager* pm, GameObject* panel) {
  MakeRowLabel(panel, "LevelTitle", "难度", Layout::levelRowY);
  // The group object is a small parent in the panel's middle column. Its x of 0 lets the chips use
  // the same ChipX values as chips placed on the panel itself.
  GameObject* levels = GameObject::CreateUI("LevelGroup", panel, {0, Layout::levelRowY}, Layout::groupSize);
  auto* levelGroup = levels->AddComponent<ToggleGroup>();
  for (int i = 0; i < kLevels; ++i) {
    Toggle* t = MakeChip(levels, "Level_" + std::to_string(i + 1), std::to_string(i + 1), {ChipX(i, Layout::smallChip), 0},
                         Layout::smallChip, Layout::smallFont);
    t->group = levelGroup;
    t->SetIsOnWithoutNotify(i == 0);
    FollowLabel(t);
    // Index i holds level i + 1, so the push order matters.
    pm->levelList.push_back(t->gameObject());
  }
}

// Board cards at a time.
void BuildCountRow(PublicManager* pm, GameObject* panel) {
  MakeRowLabel(panel, "CountTitle", "张数", Layout::countRowY);
  GameObject* counts = GameObject::CreateUI("CountGroup", panel, {0, Layout::countRowY}, Layout::groupSize);
  auto* countGroup = counts->AddComponent<ToggleGroup>();
  for (int i = 0; i < (int)std::size(kCounts); ++i) {
    Toggle* t = MakeChip(counts, "Count_" + std::to_string(kCounts[i]), std::to_string(kCounts[i]),
                         {ChipX(i, Layout::smallChip), 0}, Layout::smallChip, Layout::smallFont);
    // The chip carries its count as a number, so nothing has to read it back from the label.
    t->gameObject()->AddComponent<CountControlElement>(kCounts[i]);
    t->group = countGroup;
    t->SetIsOnWithoutNotify(kCounts[i] == kStartCount);
    FollowLabel(t);
    pm->countObjectList.push_back(t->gameObject());
  }
}

// Save (with a hint that says whether the file was written) and start.
void BuildSaveAndStart(PairScene& s, GameObject* panel) {
  Ref<PublicManager> pmRef = s.pm;
  Ref<MenuManager> mmRef = s.mm;
  GameObject* saved = MakeLabel(panel, "SavedHint", "", {Layout::saveX, Layout::buttonRowY - Layout::savedHintBelow},
                                Layout::savedHintSize, Layout::savedHintFont, palette::greenText);
  Ref<Text> savedText = saved->GetComponent<Text>();
  Button* save = MakeButton(panel, "SaveButton", "保存设置", {Layout::saveX, Layout::buttonRowY}, Layout::rowButtonSize,
                            palette::blue);
  save->onClick.AddListener([pmRef, savedText] {
    PublicManager* p = pmRef.Get();
    if (!p) return;
    size_t before = Debug::Lines().size();
    p->SavePanel();
    bool ok = false;
    for (size_t i = before; i < Debug::Lines().size(); ++i) ok |= Debug::Lines()[i].find("文件写入成功") != std::string::npos;
    if (Text* t = savedText.Get()) {
      t->text = ok ? "已保存" : "保存失败";
      t->color = ok ? palette::green : palette::red;
    }
    // Drops the timer of an earlier press. Without this, saving at 0 and again at 1.5 seconds
    // would clear the second hint at 2 seconds; with it the hint stays until 3.5.
    p->CancelInvoke("HideSavedHint");
    p->Invoke("HideSavedHint", Layout::savedHintTime, [savedText] {
      if (Text* t = savedText.Get()) t->text = "";
    });
  });
  Button* start = BuildSettingsStart(panel, Layout::settings);
  start->onClick.AddListener([pmRef, mmRef] {
    PublicManager* p = pmRef.Get();
    if (!p) return;
    EndPause();  // a game paused behind the panel is over
    p->ReStartGame();
    // The menu closes just when the restart has really led to a running game; otherwise it stays
    // open for another choice.
    if (p->isGameStart)
      if (MenuManager* m = mmRef.Get()) {
        m->HideMenu();
        m->HideCompleteUI();
      }
  });
  // Looks up "LevelGroup" by name and needs the start button, so the level row must be built
  // before this function is called.
  UseAdaptiveLevel(panel->Find("LevelGroup"), "PairGame", panel, PressOf(start));
}

// Settings panel over everything: types, random switches, level, count, save and start.
void BuildSettingsPanel(PairScene& s) {
  // Stored right away because BuildRandomSwitches hands s.menu on. The rows follow in an order
  // that matters: the switches before menuRanList is read below, the level row before the start
  // button.
  s.menu = MakeBackdrop(s.canvas, "Menu");
  s.menu->AddComponent<HideCornerHome>();  // the menu has its own
  SayWhenShown(s.menu);
  GameObject* panel = BuildSettingsBox(s.menu, "Panel", Layout::settings).box;
  s.pm->menu = s.menu;
  BuildMenuHeader(s, panel);
  BuildTypeScroll(s.pm, panel);
  BuildRandomSwitches(s, panel);
  BuildLevelRow(s.pm, panel);
  BuildCountRow(s.pm, panel);
  BuildSaveAndStart(s, panel);
  MenuManager* mm = s.mm;
  mm->menu = s.menu;
  mm->completeUI = s.complete;
  mm->menuButton = s.menuButton->gameObject();
  // Exactly one of the two is visible at the start: the button hides while the menu is open and
  // shows when it is not.
  s.menuButton->gameObject()->SetActive(!s.menu->activeSelf());
  // Valid because BuildRandomSwitches has filled the list with three entries, in the order
  // sequence, shape, position.
  mm->sequenceRan = s.pm->menuRanList[0];
  mm->shapeRan = s.pm->menuRanList[1];
  mm->positionRan = s.pm->menuRanList[2];
  // Moved behind all its siblings in the list so that it is drawn over the panels made earlier.
  s.menu->SetAsLastSibling();
}

}  // namespace

namespace {
// The pause button in the top-right corner and the one pause panel: continue, start over, or
// the settings panel (the clock stays stopped under it until it closes or a game starts).
void BuildPause(PairScene& s) {
  Ref<PublicManager> pm(s.pm);
  Ref<MenuManager> mm(s.mm);
  // The button first, so the panel's backdrop dims it too.
  Button* pause = MakeCornerButton(s.canvas, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                                   palette::blue);
  PausePanel p = BuildPausePanel(s.canvas, true);
  Ref<GameObject> panel(p.panel);
  pause->onClick.AddListener([pm, panel] {
    PublicManager* m = pm.Get();
    // The panel opens only if PauseClock reports success, so a press that stops nothing shows no
    // panel.
    if (m && PauseClock(m->isGameStart))
      if (GameObject* g = panel.Get()) g->SetActive(true);
  });
  p.continueButton->onClick.AddListener([pm, panel] {
    if (GameObject* g = panel.Get()) g->SetActive(false);
    if (PublicManager* m = pm.Get()) ContinueClock(m->isGameStart);
  });
  p.restartButton->onClick.AddListener([pm, panel] {
    if (GameObject* g = panel.Get()) g->SetActive(false);
    // Ends the pause before the new round begins, so that the round does not inherit a stopped
    // clock.
    EndPause();
    if (PublicManager* m = pm.Get()) m->ReStartGame();
  });
  p.settingsButton->onClick.AddListener([panel, mm] {
    if (GameObject* g = panel.Get()) g->SetActive(false);
    if (MenuManager* m = mm.Get()) m->ShowMenu();
  });
}
}  // namespace

// Order matters here: the manager comes first because every later step fills it in, the canvas
// before any widget, the corner buttons and the completion panel before the settings panel, which
// uses both. The PairScene is local and ends with this function, so lasting links live in the
// components and in the callbacks' own Refs.
void BuildPairScene() {
  CreateContentBanks();
  PairScene s;
  BuildManager(s, MakeBackground("bg/pair"));
  BuildBoard(s.pm);
  s.canvas = Canvas::Create("Canvas", Layout::uiOrder);
  MakeHomeButton(s.canvas);
  BuildCornerButtons(s);
  MessageBarParts bar = BuildMessageBarParts(s.canvas, "MessageUI");
  s.pm->messageUI = bar.bar;
  s.pm->barLevel = bar.level;
  s.pm->barWrong = bar.wrong;
  s.pm->barTime = bar.time;
  BuildCardOperate(s);
  BuildPause(s);
  BuildPairCompletePanel(s);
  BuildSettingsPanel(s);
}

}  // namespace sprout
