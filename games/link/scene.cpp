// The "LinkGame" scene: background, board, lines, settings panel, tool bar, bar and panels.
#include "Link.h"

namespace sprout {

namespace {

// Everything a designer would tune in this scene.
struct Layout {
  // Board: three rows of cards fill the space under the message bar.
  static constexpr float cardSize = 250;
  static constexpr float cardColliderSize = 250;
  static constexpr float pictureSize = 196;
  static constexpr float pictureRim = 8;     // the mask is this much larger than the picture
  static constexpr float pictureLift = 4;    // the picture sits this much above the card's centre
  static constexpr float markSize = 40;
  static constexpr float markInset = 6;      // the line ends' marks from the card's sides
  static constexpr float groupWidth = 1500, groupHeight = 870;
  static constexpr float middleY = -28;     // the middle of the space under the bar, in pixels
  static constexpr Vector2 hiddenNoteSize{800, 120};
  static constexpr int hiddenNoteFont = 56;

  // Lines lie under the cards, above the background.
  static constexpr int backgroundOrder = -100;
  static constexpr int lineOrder = 5;
  static constexpr int boardOrder = 10;
  static constexpr int hudOrder = 20;
  inline static const Color markColor = Color::Hex(0x4A9FE0);

  // The pause mask: the board fades behind a note.

  // Settings panel.
  static constexpr Vector2 boxPos{0, -20};
  static constexpr Vector2 boxSize{1500, 860};
  static constexpr Vector2 titleSize{1300, 90};
  static constexpr int titleFont = 54;
  static constexpr float labelX = -590;
  static constexpr Vector2 labelSize{150, 80};
  static constexpr int labelFont = 44;
  static constexpr float toggleX0 = -380, toggleStep = 225;
  static constexpr Vector2 toggleSize{205, 86};
  static constexpr int typesPerRow = 5;
  static constexpr Vector2 groupSize{10, 10};
  static constexpr float rowTitle = 350, rowType1 = 230, rowType2 = 130, rowColumns = 20, rowGroups = -90,
                         rowLevels = -200, rowButtons = -330;

  // Tool bar on the right edge.
  static constexpr Vector2 toolAnchor{1, 0.5f};
  static constexpr float toolX = -92;  // from the right edge
  static constexpr Vector2 toolBarSize{150, 800};
  static constexpr float toolDiameter = 110;
  static constexpr float toolStep = 165;
  static constexpr int toolSlots = 3;
  static constexpr float toolLift = 18;       // buttons sit this much above their slot, over the caption
  static constexpr float captionBelow = 16;
  static constexpr Vector2 captionSize{150, 40};
  static constexpr int captionFont = 28;

  // Completion panel: replay and home this far either side of the settings button.
  static constexpr float completeApart = 200;
};

// The game's tuning: the layout shows these values and the manager plays by them.
const LinkTuning kTuning;

const TypeElement kTypes[] = {TypeElement::Animal,  TypeElement::Fruit,     TypeElement::Vegetable,
                              TypeElement::Transport, TypeElement::Clothes, TypeElement::Article,
                              TypeElement::Appliances, TypeElement::Num,    TypeElement::Word};

// The number rows of the panel: name prefix, unit, range and the value on at first.
struct NumberRow {
  const char* group;
  const char* prefix;
  const char* unit;
  int first, last, on;
  float y;
  Color color;
};
const NumberRow kColumns{"ColumnGroup", "Column", " 列", 2, 3, 3, Layout::rowColumns, palette::blue};
const NumberRow kGroups{"CardsGroup", "Group", " 组", 1, 5, 2, Layout::rowGroups, palette::purple};
const NumberRow kLevels{"LevelGroup", "Level", " 级", 1, 5, 1, Layout::rowLevels, palette::orange};

GameObject* BuildCardTemplate() {
  GameObject* card = MakeTemplate("Card");
  card->MakeRect();
  card->SetSizeDelta({Layout::cardSize, Layout::cardSize});
  card->AddComponent<Image>(Sprite::Load("ui/card_front"), Color::white());
  card->AddComponent<BoxCollider2D>(Vector2{Layout::cardColliderSize, Layout::cardColliderSize}, true);
  const float maskSide = Layout::pictureSize + Layout::pictureRim;
  GameObject* mask = GameObject::CreateUI("mask", card, {0, Layout::pictureLift}, {maskSide, maskSide});
  mask->AddComponent<RectMask2D>();
  GameObject* content = GameObject::CreateUI("Content", mask, {0, 0}, {Layout::pictureSize, Layout::pictureSize});
  auto* picture = content->AddComponent<Image>(Sprite{}, Color::white());
  picture->preserveAspect = true;
  const float markX = Layout::cardSize / 2 - Layout::markInset;
  GameObject* lift = GameObject::CreateUI("Lift", card, {-markX, 0}, {Layout::markSize, Layout::markSize});
  lift->AddComponent<Image>(Sprite::Load("ui/circle"), Layout::markColor);
  GameObject* right = GameObject::CreateUI("Right", card, {markX, 0}, {Layout::markSize, Layout::markSize});
  right->AddComponent<Image>(Sprite::Load("ui/circle"), Layout::markColor);
  auto* display = card->AddComponent<LinkCardDisplay>();
  display->cardImg = picture;
  auto* control = card->AddComponent<CardLinkControl>();
  control->liftMark = lift;
  control->rightMark = right;
  return card;
}

Button* ToolButton(GameObject* bar, const std::string& name, const std::string& icon, const std::string& caption,
                   int slot, Color color) {
  float y = (Layout::toolSlots - 1 - slot) * Layout::toolStep;
  Button* b = MakeIconButton(bar, name, icon, {0, y + Layout::toolLift}, Layout::toolDiameter, color);
  MakeBoldLabel(b->gameObject(), "Caption", caption, {0, -Layout::toolDiameter / 2 - Layout::captionBelow},
                Layout::captionSize, Layout::captionFont, palette::ink);
  return b;
}

// What the steps below share.
struct LinkScene {
  GameObject* groupParent = nullptr;
  GameObject* hiddenNote = nullptr;
  GameObject* lineParent = nullptr;
  GameObject* cardTemplate = nullptr;
  GameObject* groupTemplate = nullptr;
  GameObject* rowTemplate = nullptr;
  GameObject* canvas = nullptr;
  GameObject* bar = nullptr;
  GameObject* pauseMask = nullptr;
  GameObject* tools = nullptr;
  Button* maskContinueBtn = nullptr;  // the pause panel's own
  Button* maskRestartBtn = nullptr;
  Button* maskSettingsBtn = nullptr;
  Button *pauseBtn = nullptr, *continueBtn = nullptr, *hideBtn = nullptr, *showBtn = nullptr, *settingBtn = nullptr;
  GameObject* panel = nullptr;
  LinkPanel* panelView = nullptr;
  GameObject *typeGroup = nullptr, *columnGroup = nullptr, *cardsGroup = nullptr, *levelGroup = nullptr;
  Button *startBtn = nullptr, *resumeBtn = nullptr;
  GameObject* managerObj = nullptr;
  LinkGameManager* manager = nullptr;
};

// The board: groups of cards on their own canvas, and the note shown while they are hidden.
void BuildBoard(LinkScene& s) {
  GameObject* board = Canvas::Create("Board", Layout::boardOrder);
  s.groupParent = GameObject::CreateUI("CardParent", board);
  s.groupParent->Stretch();
  s.hiddenNote = MakeBoldLabel(board, "HiddenNote", "内容已隐藏", {0, Layout::middleY}, Layout::hiddenNoteSize,
                               Layout::hiddenNoteFont, palette::ink);
  s.hiddenNote->SetActive(false);
}

// Lines are world polylines under the cards.
void BuildLines(LinkScene& s) {
  s.lineParent = GameObject::Create("LineParent");
  GameObject* lineTemplate = MakeTemplate("Line");
  auto* renderer = lineTemplate->AddComponent<LineRenderer>();
  renderer->useWorldSpace = false;  // lines slide out with their group
  renderer->sortingOrder = Layout::lineOrder;
  lineTemplate->AddComponent<Line>()->lineRenderer = renderer;
  auto* drawer = s.lineParent->AddComponent<LineDrawer>();
  drawer->linePrefab = lineTemplate;
}

// The card, group and row templates.
void BuildTemplates(LinkScene& s) {
  s.cardTemplate = BuildCardTemplate();
  s.groupTemplate = MakeTemplate("CardGroup");
  s.groupTemplate->MakeRect();
  s.groupTemplate->SetSizeDelta({Layout::groupWidth, Layout::groupHeight});
  s.rowTemplate = MakeTemplate("CardLine");
  s.rowTemplate->MakeRect();
  s.rowTemplate->SetSizeDelta({Layout::groupWidth, Layout::cardSize});
  s.rowTemplate->AddComponent<HorizontalLayoutGroup>()->spacing = kTuning.columnGap3;
}

// While paused the board is dimmed under the pause panel, which blocks it.
void BuildPauseMask(LinkScene& s) {
  PausePanel pause = BuildPausePanel(s.canvas, true, "PauseMask", "Box");
  s.pauseMask = pause.panel;
  s.maskContinueBtn = pause.continueButton;
  s.maskRestartBtn = pause.restartButton;
  s.maskSettingsBtn = pause.settingsButton;
}

// The tool bar on the right: pause or continue, hide or show, settings.
void BuildToolBar(LinkScene& s) {
  s.tools = GameObject::CreateUI("ToolBar", s.canvas, {Layout::toolX, Layout::middleY}, Layout::toolBarSize);
  s.tools->SetAnchors(Layout::toolAnchor, Layout::toolAnchor);
  s.pauseBtn = ToolButton(s.tools, "PauseButton", "ui/icon_pause", "暂停", 0, palette::blue);
  s.continueBtn = ToolButton(s.tools, "ContinueButton", "ui/icon_continue", "继续", 0, palette::green);
  s.hideBtn = ToolButton(s.tools, "HideButton", "ui/icon_eye", "隐藏", 1, palette::purple);
  s.showBtn = ToolButton(s.tools, "ShowButton", "ui/icon_eye", "显示", 1, palette::pink);
  s.settingBtn = ToolButton(s.tools, "SettingButton", "ui/icon_filter", "设置", 2, palette::orange);
  s.continueBtn->gameObject()->SetActive(false);
  s.showBtn->gameObject()->SetActive(false);
  s.tools->SetActive(false);
}

// The panel's labels and start button in the one settings layout; its box stays behind the
// choices, which lie on the shade itself.
SettingsPanelLayout MenuLayout() {
  SettingsPanelLayout l;
  l.boxPos = Layout::boxPos;
  l.boxSize = Layout::boxSize;
  l.labelX = Layout::labelX;
  l.labelSize = Layout::labelSize;
  l.labelFont = Layout::labelFont;
  l.labelAlign = TextAnchor::MiddleRight;
  l.startPos = {0, Layout::rowButtons};
  return l;
}

void RowLabel(GameObject* panel, const std::string& name, const std::string& text, float y) {
  BuildRowLabel(panel, MenuLayout(), name, text, y);
}

GameObject* BuildNumberRow(GameObject* panel, const NumberRow& row) {
  GameObject* group = MakeToggleGroup(panel, row.group, {0, 0}, Layout::groupSize);
  for (int n = row.first; n <= row.last; ++n) {
    Toggle* t = MakeGroupToggle(group, row.prefix + std::to_string(n), std::to_string(n) + row.unit,
                                {Layout::toggleX0 + (n - row.first) * Layout::toggleStep, row.y}, Layout::toggleSize,
                                row.color, n == row.on);
    t->gameObject()->AddComponent<CountControlElement>(n);
  }
  return group;
}

// Settings panel: full-screen shade with the choices on a box.
void BuildSettingsPanel(LinkScene& s) {
  GameObject* panel = s.panel = MakeBackdrop(s.canvas, "Panel");
  SayWhenShown(panel);
  panel->AddComponent<CanvasGroup>();
  s.panelView = panel->AddComponent<LinkPanel>();
  MakePanel(panel, "Box", Layout::boxPos, Layout::boxSize, palette::paper);
  MakeBoldLabel(panel, "Title", "连一连  把一样的卡片连起来", {0, Layout::rowTitle}, Layout::titleSize,
                Layout::titleFont, palette::orangeText);
  RowLabel(panel, "TypeTitle", "内容", Layout::rowType1);
  RowLabel(panel, "ColumnTitle", "列数", Layout::rowColumns);
  RowLabel(panel, "GroupTitle", "组数", Layout::rowGroups);
  RowLabel(panel, "LevelTitle", "难度", Layout::rowLevels);

  s.typeGroup = MakeToggleGroup(panel, "TypeGroup", {0, 0}, Layout::groupSize);
  for (int i = 0; i < (int)std::size(kTypes); ++i) {
    float x = Layout::toggleX0 + (i % Layout::typesPerRow) * Layout::toggleStep;
    float y = i < Layout::typesPerRow ? Layout::rowType1 : Layout::rowType2;
    Toggle* t = MakeGroupToggle(s.typeGroup, TypeName(kTypes[i]), TypeDisplayName(kTypes[i]), {x, y},
                                Layout::toggleSize, palette::green, i == 0);
    t->gameObject()->AddComponent<GameTypeElement>(kTypes[i]);
  }
  s.columnGroup = BuildNumberRow(panel, kColumns);
  s.cardsGroup = BuildNumberRow(panel, kGroups);
  s.levelGroup = BuildNumberRow(panel, kLevels);
  s.startBtn = BuildSettingsStart(panel, MenuLayout());
  s.resumeBtn = MakeResumeButton(panel, "ContinueButton", {kTuning.menuButtonsApart, Layout::rowButtons});
  s.resumeBtn->gameObject()->SetActive(false);
  UseAdaptiveLevel(s.levelGroup, "LinkGame", s.typeGroup, PressOf(s.startBtn));
}

// The manager's own object carries the catalogue, the bar, the panel reader and the judge.
void BuildManager(LinkScene& s) {
  s.managerObj = GameObject::Create("LinkGameManager");
  s.managerObj->AddComponent<CardData>();
  s.managerObj->AddComponent<MessageUI>()->messageUI = s.bar;
  auto* setUp = s.managerObj->AddComponent<LinkSetUp>();
  setUp->typeGroup = s.typeGroup;
  setUp->everyCountGroup = s.columnGroup;
  setUp->cardsGroup = s.cardsGroup;
  setUp->levelGroup = s.levelGroup;
  s.managerObj->AddComponent<LinkLine>();
  LinkGameManager* manager = s.manager = s.managerObj->AddComponent<LinkGameManager>();
  static_cast<LinkTuning&>(*manager) = kTuning;
  manager->cardPro = s.cardTemplate;
  manager->parent = s.groupParent;
  manager->cardGroup = s.groupTemplate;
  manager->cardLine = s.rowTemplate;
  manager->lineParent = s.lineParent;
}

// The buttons of the tool bar and the panels, kept in step with the game's state.
void BuildButtonWiring(LinkScene& s) {
  Ref<LinkGameManager> m(s.manager);
  Ref<LinkPanel> panelRef(s.panelView);
  Ref<GameObject> toolsRef(s.tools), maskRef(s.pauseMask), noteRef(s.hiddenNote);
  Ref<GameObject> pauseRef(s.pauseBtn->gameObject()), contRef(s.continueBtn->gameObject()),
      hideRef(s.hideBtn->gameObject()), showRef(s.showBtn->gameObject()), resumeRef(s.resumeBtn->gameObject()),
      startRef(s.startBtn->gameObject());
  // Puts the tool bar and the overlays in step with the game's state.
  auto sync = [=](bool hidden) {
    LinkGameManager* g = m.Get();
    bool paused = g && !g->isGameStart && Time::timeScale() == 0;
    pauseRef->SetActive(!paused);
    contRef->SetActive(paused);
    maskRef->SetActive(paused && !panelRef->shown());
    hideRef->SetActive(!hidden);
    showRef->SetActive(hidden);
    noteRef->SetActive(hidden);
  };
  auto shown = std::make_shared<bool>(false);  // content hidden
  s.manager->onGameStarted.AddListener([=] {
    *shown = false;
    panelRef->Show(false);
    toolsRef->SetActive(true);
    sync(false);
  });
  s.manager->onGameCompleted.AddListener([=] {
    toolsRef->SetActive(false);
    maskRef->SetActive(false);
    noteRef->SetActive(false);
  });
  s.startBtn->onClick.AddListener([=] {
    if (m) m->GameStart();
  });
  RestartFromPause({s.pauseMask, s.maskContinueBtn, s.maskRestartBtn, s.maskSettingsBtn}, s.startBtn);
  // The pause panel's settings do what the tool bar's do.
  Ref<Button> toolSettings(s.settingBtn);
  s.maskSettingsBtn->onClick.AddListener([toolSettings] {
    if (Button* b = toolSettings.Get()) b->onClick.Invoke();
  });
  s.resumeBtn->onClick.AddListener([=] {
    panelRef->Show(false);
    if (m) m->GameContinue();
    sync(*shown);
  });
  s.pauseBtn->onClick.AddListener([=] {
    if (m) m->GamePause();
    sync(*shown);
  });
  for (Button* cont : {s.continueBtn, s.maskContinueBtn})
    cont->onClick.AddListener([=] {
      if (m) m->GameContinue();
      sync(*shown);
    });
  s.hideBtn->onClick.AddListener([=] {
    if (m) m->HideGameContent();
    *shown = true;
    sync(true);
  });
  s.showBtn->onClick.AddListener([=] {
    if (m) m->ShowGameContent();
    *shown = false;
    sync(false);
  });
  s.settingBtn->onClick.AddListener([=] {
    if (m) m->GamePause();
    bool paused = m && Time::timeScale() == 0 && !m->isGameStart;
    resumeRef->SetActive(paused);
    // Start and continue side by side, or start alone in the middle.
    startRef->SetAnchoredPosition({paused ? -kTuning.menuButtonsApart : 0.f, Layout::rowButtons});
    panelRef->Show(true);
    sync(*shown);
  });
}

// The completion panel, with a way back to the settings for a different game.
void BuildLinkCompletePanel(LinkScene& s) {
  Ref<LinkGameManager> m(s.manager);
  Ref<LinkPanel> panelRef(s.panelView);
  Ref<GameObject> resumeRef(s.resumeBtn->gameObject()), startRef(s.startBtn->gameObject());
  GameObject* complete = BuildCompletePanel(s.canvas, [m] {
    if (m) m->GameStart();
  });
  Ref<GameObject> completeRef(complete);
  AddCompleteButton(complete, "SettingButton", "ui/icon_filter", palette::blue, Layout::completeApart, [=] {
    completeRef->SetActive(false);
    resumeRef->SetActive(false);
    startRef->SetAnchoredPosition({0, Layout::rowButtons});
    panelRef->Show(true);
  });
  s.managerObj->AddComponent<CompleteUI>()->completeUI = complete;
}

}  // namespace

void BuildLinkScene() {
  MakeBackground("bg/link", Layout::backgroundOrder);
  CreateContentBanks();
  LinkScene s;
  BuildBoard(s);
  BuildLines(s);
  BuildTemplates(s);
  // The interface above everything.
  s.canvas = Canvas::Create("Canvas", Layout::hudOrder);
  s.bar = BuildMessageBar(s.canvas);
  BuildPauseMask(s);
  BuildToolBar(s);
  BuildSettingsPanel(s);
  MakeHomeButton(s.canvas);
  BuildManager(s);
  BuildButtonWiring(s);
  BuildLinkCompletePanel(s);
}

}  // namespace sprout
