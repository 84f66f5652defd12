// The "TurnGame" scene: the board of cells and covers, the target panel with its helpers, the
// drag bar, the overlays' layer, the settings panel, the message bar and the completion panel.
#include <utility>

#include "TurnGame.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune, in screen pixels unless named otherwise.
struct Layout {
  // Screen pixels to world units: the screen's centre is the world's origin.
  static constexpr Vector2 screenCentre{960, 540};
  static constexpr float pixelsPerUnit = 100;
  static constexpr float screenWidth = 1920;
  // The board: a square left of the target panel, below the message bar.
  static constexpr Vector2 boardCentre{790, 532};
  static constexpr float boardSide = 836;
  // Distance between cell centres for each grid value (1 is a row of three).
  static constexpr float pitchOne = boardSide / 3, pitchThree = boardSide / 3, pitchFour = boardSide / 4,
                         pitchFive = boardSide / 5, pitchSix = boardSide / 6, pitchEight = boardSide / 8;
  static constexpr float cellSide = 2.6f;     // world units at scale 1 (shrunk to fit small pitches)
  static constexpr float cardImgShare = 0.78f;  // the picture's share of the cell

  // World sorting: cells, their pictures, covers, count-down, add-one (the canvas is above).
  static constexpr int orderCell = 1, orderCardImg = 2, orderCover = 3, orderCountDown = 6, orderAddOne = 30;
  static constexpr int orderCanvas = 10;
  static constexpr float countDownSide = 1.6f;  // world units; numbers grow to twice this
  static constexpr float countDownStart = 0.5f;
  static constexpr int countDownFrom = 3;
  static constexpr int covers = 4;  // cover pictures ui/cover_1 to ui/cover_4
  static constexpr Vector2 addOneSize{1.6f, 1.0f};

  // The target panel and its helpers on the right.
  static constexpr float columnX = 730;  // anchored x from the canvas centre
  static constexpr Vector2 tipsPos{columnX, 105}, tipsSize{400, 560};
  static constexpr Vector2 tipsTitlePos{0, 225}, tipsTitleSize{360, 70};
  static constexpr int tipsTitleFont = 44;
  static constexpr Vector2 targetFramePos{0, 55}, targetFrameSize{260, 260}, targetSize{210, 210};
  static constexpr Vector2 targetNamePos{0, -110}, targetNameSize{360, 70};
  static constexpr int targetNameFont = 48;
  // The two counter lines: a title, the number, the unit.
  static constexpr float hiddenY = -185, foundY = -245;
  static constexpr float countTitleX = -95, countUnitX = 60;
  static constexpr float countTitleW = 130, countW = 70, countUnitW = 50, countH = 60;
  static constexpr int countTextFont = 36, countFont = 44;
  static constexpr Vector2 helperSize{360, 96};
  static constexpr float helperX = columnX - 30;
  static constexpr float peekY = -220, hideEmptyY = -335, addHideY = -450;
  // The count-down stands in the right column under the target panel, where the helpers come
  // once the covers are in place: over the board it would hide the cells to remember.
  static constexpr Vector2 countDownCentre{screenCentre.x + columnX,
                                           (screenCentre.y + tipsPos.y - tipsSize.y / 2) / 2};
  static constexpr float peekTextRight = 70;  // room for the badge on the right
  static constexpr float badgeSide = 64, badgeInset = 48;
  static constexpr int badgeFont = 38;

  // The drag bar: a pull-up curtain under the board, its tab peeking from the bottom edge.
  static constexpr float dragAnchorX = boardCentre.x / screenWidth;
  static constexpr Vector2 curtainSize{boardSide + 40, 1080};
  static constexpr Vector2 handleSize{260, 100};  // all of it shows at rest, on the bottom edge
  static constexpr float handleBorder = 54;
  static constexpr int grips = 3;
  static constexpr float gripTop = 34, gripStep = 13;
  static constexpr Vector2 gripSize{110, 7};
  static constexpr float gripBorder = 4;

  // Overlays.
  static constexpr Vector2 hideSize{480, 400};
  static constexpr float hideButton = 96, hideMoveButton = 110;
  static constexpr float hideButtonMargin = 14;  // corner buttons' rims from the overlay's corners
  static constexpr float overlayBorder = 64;  // the overlays' and the curtain's panel border

  // Settings panel.
  static constexpr int typesPerRow = 5;
  static constexpr int levels = 5;
  static constexpr int startGrid = 3, startCount = 3, startLevel = 1;
  static constexpr float fixShift = 230;  // the order switch's centre from the first column
  static constexpr Vector2 fixSize{460, 88};
  static constexpr float rowType1 = 260, rowType2 = 162, rowGrid = 64, rowCount = -34, rowLevel = -132,
                         rowFix = -230, rowButtons = -362;
  // The box, its title, the label column and the start button, in the one settings layout.
  inline static const SettingsPanelLayout menu{.boxPos = {0, -20},
                                               .boxSize = {1440, 900},
                                               .title = "翻一翻",
                                               .titlePos = {0, 370},
                                               .titleSize = {800, 100},
                                               .titleFont = 64,
                                               .titleColor = palette::orangeText,
                                               .labelX = -590,
                                               .labelSize = {200, 88},
                                               .labelFont = 40,
                                               .labelAlign = TextAnchor::MiddleRight,
                                               .startPos = {0, rowButtons}};
  static constexpr float menuFirstX = -450;  // the chips' first column
  static constexpr Vector2 chip{190, 88};
  static constexpr float chipStep = 215;
  static constexpr Vector2 gridChip{172, 88};
  static constexpr float gridChipStep = 186;
  static constexpr Vector2 smallChip{124, 88};
  static constexpr float smallChipStep = 140;
};

const Color kCurtain = Color::Hex(0xFFF4D6);
const Color kOverlay = Color::Hex(0xC9B8F0);
const Color kCellTint = Color::white();

// Grid values and the labels a parent reads; counts; levels.
const std::pair<int, const char*> kGrids[] = {{1, "3格"}, {3, "9格"}, {4, "16格"}, {5, "25格"}, {6, "36格"}, {8, "64格"}};
const int kCounts[] = {1, 2, 3, 4, 5, 6, 8, 10};
const TypeElement kTypes[] = {TypeElement::Animal, TypeElement::Fruit,      TypeElement::Vegetable, TypeElement::Transport,
                              TypeElement::Clothes, TypeElement::Article,   TypeElement::Appliances, TypeElement::People,
                              TypeElement::Num,    TypeElement::Word};

// A screen point in world units.
Vector2 ToWorld(Vector2 screen) {
  return {(screen.x - Layout::screenCentre.x) / Layout::pixelsPerUnit,
          (screen.y - Layout::screenCentre.y) / Layout::pixelsPerUnit};
}

// Each grid value's columns, rows and pitch, and the positions list it fills.
struct GridShape {
  int cols, rows;
  float pitch;
  std::vector<Vector2> TurnPosManager::*cells;
};
const GridShape kGridShapes[] = {
    {3, 1, Layout::pitchOne, &TurnPosManager::oneCount},   {3, 3, Layout::pitchThree, &TurnPosManager::threeCount},
    {4, 4, Layout::pitchFour, &TurnPosManager::fourCount}, {5, 5, Layout::pitchFive, &TurnPosManager::fiveCount},
    {6, 6, Layout::pitchSix, &TurnPosManager::sixCount},   {8, 8, Layout::pitchEight, &TurnPosManager::eightCount},
};

// Cell centres in world units, row by row from the top-left.
std::vector<Vector2> GridPoints(int cols, int rows, float pitch) {
  std::vector<Vector2> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      float x = Layout::boardCentre.x + (c - (cols - 1) / 2.f) * pitch;
      float y = Layout::boardCentre.y + ((rows - 1) / 2.f - r) * pitch;
      out.push_back(ToWorld({x, y}));
    }
  return out;
}

GameObject* BuildCellTemplate() {
  GameObject* t = MakeTemplate("Cell");
  t->AddComponent<SpriteRenderer>(Sprite::Load("ui/card_front"), Vector2{Layout::cellSide, Layout::cellSide},
                                  Layout::orderCell)
      ->color = kCellTint;
  t->AddComponent<BoxCollider2D>(Vector2{Layout::cellSide, Layout::cellSide});
  t->AddComponent<TurnDown>();
  auto* display = t->AddComponent<TurnCardDisplay>();
  GameObject* img = GameObject::Create("cardImg", t);
  float side = Layout::cellSide * Layout::cardImgShare;
  auto* sr = img->AddComponent<SpriteRenderer>(Sprite{}, Vector2{side, side}, Layout::orderCardImg);
  sr->preserveAspect = true;
  sr->color = Color::clear();  // the empty face: no picture
  display->cardImg = img;
  return t;
}

GameObject* BuildCoverTemplate() {
  GameObject* t = MakeTemplate("Upper");
  auto* sr = t->AddComponent<SpriteRenderer>(Sprite{}, Vector2{Layout::cellSide, Layout::cellSide}, Layout::orderCover);
  sr->color = Color(1, 1, 1, 0);
  t->AddComponent<TurnUpper>();
  t->SetLocalScale({0, 0, 1});
  return t;
}

GameObject* BuildCountDownTemplate() {
  GameObject* t = MakeTemplate("CountDown");
  t->tag = "CountDown";
  auto* cd = t->AddComponent<CountDown>();
  GameObject* numbers = GameObject::Create("Numbers", t);
  cd->parent = numbers;
  for (int n = Layout::countDownFrom; n >= 1; --n) {
    GameObject* num = MakeTemplate("Num" + std::to_string(n));
    auto* sr = num->AddComponent<SpriteRenderer>(Sprite::Load("ui/countdown_" + std::to_string(n)),
                                                 Vector2{Layout::countDownSide, Layout::countDownSide},
                                                 Layout::orderCountDown);
    sr->preserveAspect = true;
    sr->color = Color(1, 1, 1, 0);
    num->SetLocalScale({Layout::countDownStart, Layout::countDownStart, 1});
    cd->numPrefab.push_back(num);
  }
  const Vector2 centre = ToWorld(Layout::countDownCentre);
  t->SetLocalPosition({centre.x, centre.y, 0});
  return t;
}

GameObject* BuildAddOneTemplate() {
  GameObject* t = MakeTemplate("AddOne");
  t->AddComponent<SpriteRenderer>(Sprite::Load("ui/plus_one"), Layout::addOneSize, Layout::orderAddOne)->preserveAspect =
      true;
  return t;
}

Button* CornerButton(GameObject* parent, const std::string& name, const std::string& icon, Vector2 corner, Vector2 inset,
                     float diameter, Color color) {
  Button* b = MakeIconButton(parent, name, icon, {0, 0}, diameter, color);
  AnchorAt(b->gameObject(), corner, inset);
  return b;
}

GameObject* BuildHideTemplate() {
  GameObject* t = MakeTemplate("Hide");
  t->MakeRect();
  t->SetSizeDelta(Layout::hideSize);
  t->AddComponent<Image>(Sprite::Sliced("ui/panel", Layout::overlayBorder), kOverlay);
  auto* control = t->AddComponent<TurnHideControl>();
  control->clockImg = Sprite::Load("ui/icon_lock");
  control->unclockImg = Sprite::Load("ui/icon_unlock");
  const float in = Layout::hideButton / 2 + Layout::hideButtonMargin;

  Button* lock = CornerButton(t, "BtnClock", "ui/icon_unlock", {0, 1}, {in, -in}, Layout::hideButton, palette::ink);
  lock->onClick.AddPersistent(control, &TurnHideControl::onClock);
  control->btnClock = lock->gameObject()->Find("Icon");

  Button* move = MakeIconButton(t, "BtnMove", "ui/icon_move", {0, 0}, Layout::hideMoveButton, palette::blue);
  move->gameObject()->AddComponent<TurnHideMove>();
  control->btnMove = move->gameObject();

  Button* scale = CornerButton(t, "BtnScale", "ui/icon_resize", {1, 1}, {-in, -in}, Layout::hideButton, palette::orange);
  scale->gameObject()->AddComponent<TurnHideScale>();
  control->btnScale = scale->gameObject();

  Button* del = CornerButton(t, "BtnDelete", "ui/icon_delete", {1, 0}, {-in, in}, Layout::hideButton, palette::red);
  del->onClick.AddPersistent(control, &TurnHideControl::DeleteSelf);
  control->btnDelete = del->gameObject();
  control->hide = t;
  return t;
}

void RowTitle(GameObject* panel, const std::string& name, const std::string& title, float y) {
  BuildRowLabel(panel, Layout::menu, name, title, y);
}

// A row of toggles in one group under its title; returns the group object.
GameObject* ToggleRow(GameObject* panel, const std::string& name, const std::string& title, float y) {
  RowTitle(panel, name + "Title", title, y);
  return MakeToggleGroup(panel, name, {0, 0}, Layout::menu.boxSize);
}

// The settings panel with its groups, wired to the reader and the manager; its start button.
Button* BuildSettingsPanel(GameObject* canvas, TurnSetUp* setUp, TurnGameManager* m) {
  GameObject* shade = MakeBackdrop(canvas, "Panel");  // blocks the board behind
  SayWhenShown(shade);
  shade->AddComponent<CanvasGroup>();
  const SettingsPanelLayout& menu = Layout::menu;
  GameObject* panel = BuildSettingsBox(shade, "Content", menu).box;

  GameObject* types = ToggleRow(panel, "TypeGroup", "内容", Layout::rowType1);
  for (int i = 0; i < (int)std::size(kTypes); ++i) {
    float y = i < Layout::typesPerRow ? Layout::rowType1 : Layout::rowType2;
    float x = Layout::menuFirstX + Layout::chip.x / 2 + (i % Layout::typesPerRow) * Layout::chipStep;
    Toggle* t = MakeGroupToggle(types, "Type_" + TypeName(kTypes[i]), TypeDisplayName(kTypes[i]), {x, y}, Layout::chip,
                            palette::green, i == 0);
    t->gameObject()->AddComponent<GameTypeElement>(kTypes[i]);
  }

  GameObject* grids = ToggleRow(panel, "GridGroup", "格子", Layout::rowGrid);
  for (int i = 0; i < (int)std::size(kGrids); ++i) {
    float x = Layout::menuFirstX + Layout::gridChip.x / 2 + i * Layout::gridChipStep;
    Toggle* t = MakeGroupToggle(grids, "Grid_" + std::to_string(kGrids[i].first), kGrids[i].second, {x, Layout::rowGrid},
                            Layout::gridChip, palette::blue, kGrids[i].first == Layout::startGrid);
    t->gameObject()->AddComponent<CountControlElement>(kGrids[i].first);
  }

  RowTitle(panel, "CountGroupTitle", "藏几个", Layout::rowCount);
  GameObject* counts = MakeNumberRow(panel, "CountGroup", "Count", std::vector<int>(std::begin(kCounts), std::end(kCounts)),
                                     Layout::menuFirstX, Layout::rowCount, Layout::smallChip, Layout::smallChipStep,
                                     palette::orange, Layout::startCount, Layout::menu.boxSize);

  RowTitle(panel, "LevelGroupTitle", "难度", Layout::rowLevel);
  std::vector<int> levelValues;
  for (int lv = 1; lv <= Layout::levels; ++lv) levelValues.push_back(lv);
  GameObject* levels = MakeNumberRow(panel, "LevelGroup", "Level", levelValues, Layout::menuFirstX, Layout::rowLevel,
                                     Layout::smallChip, Layout::smallChipStep, palette::purple, Layout::startLevel,
                                     Layout::menu.boxSize);

  RowTitle(panel, "FixSeqTitle", "顺序", Layout::rowFix);
  Toggle* fix = MakeToggle(panel, "FixSeq", "按顺序一个一个翻", {Layout::menuFirstX + Layout::fixShift, Layout::rowFix},
                           Layout::fixSize, palette::pink, false);

  Button* start = BuildSettingsStart(panel, menu);
  start->onClick.AddPersistentNoArgs(m, &TurnGameManager::StartFromMenu);
  Button* cont = MakeResumeButton(panel, "ContinueButton", {m->menuButtonsApart, Layout::rowButtons});
  cont->onClick.AddPersistentNoArgs(m, &TurnGameManager::ContinueFromMenu);
  cont->gameObject()->SetActive(false);

  setUp->typeGroup = types;
  setUp->gridGroup = grids;
  setUp->countGroup = counts;
  setUp->levelGroup = levels;
  setUp->fixSeqGroup = fix->gameObject();
  UseAdaptiveLevel(levels, "TurnGame", types, PressOf(start));
  m->settingsPanel = shade;
  m->continueBtn = cont->gameObject();
  m->startBtn = start->gameObject();
  return start;
}

// One counter line of the target panel: "<prefix>Title", the bold number, "<unit>Unit".
GameObject* BuildCountLine(GameObject* tips, const std::string& prefix, const std::string& title,
                           const std::string& countName, const std::string& unit, float y, Color color) {
  MakeLabel(tips, prefix + "Title", title, {Layout::countTitleX, y}, {Layout::countTitleW, Layout::countH},
            Layout::countTextFont, palette::ink, TextAnchor::MiddleRight);
  GameObject* cnt = MakeBoldLabel(tips, countName, "0", {0, y}, {Layout::countW, Layout::countH}, Layout::countFont, color);
  MakeLabel(tips, unit + "Unit", "个", {Layout::countUnitX, y}, {Layout::countUnitW, Layout::countH},
            Layout::countTextFont, palette::ink, TextAnchor::MiddleLeft);
  return cnt;
}

// The target panel: the picture to find, its name, how many are hidden and found.
GameObject* BuildTipsPanel(GameObject* canvas, TurnGameManager* m) {
  GameObject* tips = MakePanel(canvas, "TipsUI", Layout::tipsPos, Layout::tipsSize, palette::paper);
  MakeBoldLabel(tips, "Title", "找到它", Layout::tipsTitlePos, Layout::tipsTitleSize, Layout::tipsTitleFont,
                palette::orangeText);
  GameObject* frame = GameObject::CreateUI("CardFrame", tips, Layout::targetFramePos, Layout::targetFrameSize);
  frame->AddComponent<Image>(Sprite::Load("ui/card_front"), Color::white())->raycastTarget = false;
  GameObject* img = GameObject::CreateUI("CardImg", frame, {0, 0}, Layout::targetSize);
  auto* i = img->AddComponent<Image>(Sprite{}, Color::clear());
  i->preserveAspect = true;
  img->AddComponent<Button>()->onClick.AddPersistentNoArgs(m, &TurnGameManager::SayTarget);
  GameObject* name = MakeBoldLabel(tips, "CardName", "", Layout::targetNamePos, Layout::targetNameSize,
                                   Layout::targetNameFont, palette::ink);
  GameObject* cnt = BuildCountLine(tips, "Count", "藏了", "CardCount", "Count", Layout::hiddenY, palette::blueText);
  GameObject* found = BuildCountLine(tips, "Find", "找到", "FindCount", "Find", Layout::foundY, palette::greenText);

  m->tipsUI = tips;
  m->cardTipsImg = img;
  m->cardTipsName = name->GetComponent<Text>();
  m->cardTipsCount = cnt->GetComponent<Text>();
  m->cardTipsFindCount = found->GetComponent<Text>();
  m->tipsCountPos = found;
  return tips;
}

// Peek, hide-empty and add-overlay under the target panel.
void BuildHelpers(GameObject* canvas, TurnGameManager* m) {
  const float x = Layout::helperX;
  Button* peek = MakeButton(canvas, "TipsBtn", "偷看一下", {x, Layout::peekY}, Layout::helperSize, palette::purple);
  peek->onClick.AddPersistentNoArgs(m, &TurnGameManager::TipsBtnClick);
  AddButtonPicture(peek, "ui/icon_eye", Layout::peekTextRight);
  const Vector2 badgeSize{Layout::badgeSide, Layout::badgeSide};
  GameObject* badge = GameObject::CreateUI("CountBadge", peek->gameObject(),
                                           {Layout::helperSize.x / 2 - Layout::badgeInset, 0}, badgeSize);
  badge->AddComponent<Image>(Sprite::Load("ui/circle"), Color::white())->raycastTarget = false;
  GameObject* n = MakeBoldLabel(badge, "Count", std::to_string(m->peeks), {0, 0}, badgeSize, Layout::badgeFont,
                                palette::purpleText);
  m->TipsBtn = peek->gameObject();
  m->tipsBtnCount = n->GetComponent<Text>();

  Toggle* hideEmpty = MakeToggle(canvas, "ToggleHideEmpty", "藏起空格子", {x, Layout::hideEmptyY}, Layout::helperSize,
                                 palette::green, false);
  hideEmpty->onValueChanged.AddPersistentNoArgs(m, &TurnGameManager::HideEmptyGrid);
  m->toggleHideEmpty = hideEmpty->gameObject();

  Button* add = MakeButton(canvas, "AddHide", "加一块遮挡", {x, Layout::addHideY}, Layout::helperSize, palette::orange);
  add->onClick.AddPersistentNoArgs(m, &TurnGameManager::CreateHide);
  AddButtonPicture(add, "ui/icon_plus");
  m->addHide = add->gameObject();
}

// The pull-up curtain: its tab follows a finger up and down.
GameObject* BuildDragBar(GameObject* canvas) {
  // Its place is the tab's lower edge, so at rest the whole tab stands on the screen's bottom
  // edge and the curtain hangs out of sight below it.
  GameObject* bar = GameObject::CreateUI("OnPush", canvas, {0, 0}, {Layout::curtainSize.x, Layout::handleSize.y});
  bar->SetAnchors({Layout::dragAnchorX, 0}, {Layout::dragAnchorX, 0});
  bar->SetPivot({0.5f, 0});
  GameObject* curtain = GameObject::CreateUI(
      "Curtain", bar, {0, -(Layout::handleSize.y + Layout::curtainSize.y) / 2}, Layout::curtainSize);
  curtain->AddComponent<Image>(Sprite::Sliced("ui/panel", Layout::overlayBorder), kCurtain);
  GameObject* handle = GameObject::CreateUI("Handle", bar, {0, 0}, Layout::handleSize);
  handle->AddComponent<Image>(Sprite::Sliced("ui/button", Layout::handleBorder), palette::orange);
  for (int i = 0; i < Layout::grips; ++i) {
    GameObject* grip = GameObject::CreateUI("Grip" + std::to_string(i), handle,
                                            {0, Layout::gripTop - i * Layout::gripStep}, Layout::gripSize);
    grip->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::gripBorder), Color::white())->raycastTarget = false;
  }
  handle->AddComponent<TurnOnPush>();
  return bar;
}

// The cell positions of every grid value.
void BuildPositions(TurnPosManager* posManager) {
  for (const GridShape& g : kGridShapes) posManager->*g.cells = GridPoints(g.cols, g.rows, g.pitch);
  posManager->pos = posManager->threeCount;
}

// The board's parents and the templates the manager copies.
void BuildBoard(TurnGameManager* m) {
  m->downParent = GameObject::Create("DownParent");
  m->upperParent = GameObject::Create("UpperParent");
  m->downPrefab = BuildCellTemplate();
  m->upperPrefab = BuildCoverTemplate();
  m->countDownPrefab = BuildCountDownTemplate();
  m->addOne = BuildAddOneTemplate();
  m->hidePrefab = BuildHideTemplate();
  for (int i = 1; i <= Layout::covers; ++i) m->upperImgs.push_back(Sprite::Load("ui/cover_" + std::to_string(i)));
}

// The pause button in the top-right corner, shown once a game runs.
Button* BuildPauseButton(GameObject* canvas, TurnGameManager* m) {
  Button* pause = MakeCornerButton(canvas, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                                   palette::blue);
  pause->gameObject()->SetActive(false);
  m->pauseBtn = pause->gameObject();
  return pause;
}

// The one pause panel: continue, start over, or the settings panel (the game stays paused).
void BuildPause(GameObject* canvas, TurnGameManager* m, Button* pause, Button* start) {
  Ref<TurnGameManager> mgr(m);
  PausePanel p = BuildGamePause(
      canvas, pause, start,
      {.pause = [mgr] { if (TurnGameManager* g = mgr.Get()) g->GamePause(); },
       .resume = [mgr] { if (TurnGameManager* g = mgr.Get()) g->GameContinue(); },
       .settings = [mgr] { if (TurnGameManager* g = mgr.Get()) g->OpenMenu(); }});
  m->pausePanel = p.panel;
}

// The layer the overlays go on.
void BuildHideGroup(GameObject* canvas, TurnGameManager* m) {
  GameObject* hideGroup = GameObject::CreateUI("HideGroup", canvas);
  hideGroup->Stretch();
  m->hideGroup = hideGroup;
}

}  // namespace

void BuildTurnScene() {
  CreateContentBanks();
  MakeBackground("bg/turn");

  GameObject* managerObj = GameObject::Create("TurnGameManager");
  managerObj->AddComponent<CardData>();
  auto* msg = managerObj->AddComponent<MessageUI>();
  auto* complete = managerObj->AddComponent<CompleteUI>();
  auto* setUp = managerObj->AddComponent<TurnSetUp>();
  auto* posManager = managerObj->AddComponent<TurnPosManager>();
  auto* m = managerObj->AddComponent<TurnGameManager>();
  BuildPositions(posManager);
  BuildBoard(m);

  GameObject* canvas = Canvas::Create("Canvas", Layout::orderCanvas);
  msg->messageUI = BuildMessageBar(canvas);
  Button* home = MakeHomeButton(canvas);
  Button* pause = BuildPauseButton(canvas, m);
  BuildTipsPanel(canvas, m);
  BuildHelpers(canvas, m);
  m->onPush = BuildDragBar(canvas);
  BuildHideGroup(canvas, m);
  Button* start = BuildSettingsPanel(canvas, setUp, m);
  BuildPause(canvas, m, pause, start);
  // The way home stays in reach above the settings panel's backdrop.
  home->gameObject()->SetSiblingIndex(canvas->childCount() - 1);
  Ref<TurnGameManager> mgr(m);
  complete->completeUI = BuildCompletePanel(canvas, [mgr] {
    if (TurnGameManager* gm = mgr.Get()) gm->GameStart();
  });
}

}  // namespace sprout
