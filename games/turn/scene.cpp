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
  // The board: a square left of the target panel, below the message bar.
  static constexpr Vector2 boardCentre{790, 505};
  static constexpr float boardSide = 870;
  // Distance between cell centres for each grid value (1 is a row of three).
  static constexpr float pitchOne = boardSide / 3, pitchThree = boardSide / 3, pitchFour = boardSide / 4,
                         pitchFive = boardSide / 5, pitchSix = boardSide / 6, pitchEight = boardSide / 8;
  static constexpr float cellSide = 2.6f;     // world units at scale 1 (shrunk to fit small pitches)
  static constexpr float cardImgShare = 0.78f;  // the picture's share of the cell
  static constexpr float stayTime = 3;        // the uncovered grid stays this long

  // World sorting: cells, their pictures, covers, count-down, add-one (the canvas is above).
  static constexpr int orderCell = 1, orderCardImg = 2, orderCover = 3, orderCountDown = 6, orderAddOne = 30;
  static constexpr int orderCanvas = 10;
  static constexpr float countDownSide = 1.8f;  // world units; numbers grow to twice this
  static constexpr float countDownStart = 0.5f;
  static constexpr Vector2 addOneSize{1.6f, 1.0f};

  // The target panel and its helpers on the right.
  static constexpr float columnX = 730;  // anchored x from the canvas centre
  static constexpr Vector2 tipsPos{columnX, 105}, tipsSize{400, 560};
  static constexpr Vector2 helperSize{360, 96};
  static constexpr float peekY = -220, hideEmptyY = -335, addHideY = -450;

  // The drag bar: a pull-up curtain under the board, its tab peeking from the bottom edge.
  static constexpr float dragAnchorX = boardCentre.x / 1920.f;
  static constexpr Vector2 curtainSize{boardSide + 40, 1080};
  static constexpr Vector2 handleSize{260, 100};  // half of it shows at rest

  // Overlays.
  static constexpr Vector2 hideSize{480, 400};
  static constexpr float hideButton = 84, hideMoveButton = 110;

  // Settings panel.
  static constexpr Vector2 menuSize{1440, 900};
  static constexpr float menuLabelX = -590, menuFirstX = -450;
  static constexpr float rowType1 = 250, rowType2 = 160, rowGrid = 55, rowCount = -50, rowLevel = -155,
                         rowFix = -260, rowButtons = -360;
  static constexpr Vector2 chip{190, 76};
  static constexpr float chipStep = 215;
  static constexpr Vector2 gridChip{172, 76};
  static constexpr float gridChipStep = 186;
  static constexpr Vector2 smallChip{124, 76};
  static constexpr float smallChipStep = 140;
  static constexpr float buttonsApart = 170;  // start and continue side by side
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

// Cell centres in world units, row by row from the top-left.
std::vector<Vector2> GridPoints(int cols, int rows, float pitch) {
  std::vector<Vector2> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      float x = Layout::boardCentre.x + (c - (cols - 1) / 2.f) * pitch;
      float y = Layout::boardCentre.y + ((rows - 1) / 2.f - r) * pitch;
      out.push_back({(x - 960) / 100.f, (y - 540) / 100.f});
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
  for (int n = 3; n >= 1; --n) {
    GameObject* num = MakeTemplate("Num" + std::to_string(n));
    auto* sr = num->AddComponent<SpriteRenderer>(Sprite::Load("ui/countdown_" + std::to_string(n)),
                                                 Vector2{Layout::countDownSide, Layout::countDownSide},
                                                 Layout::orderCountDown);
    sr->preserveAspect = true;
    sr->color = Color(1, 1, 1, 0);
    num->SetLocalScale({Layout::countDownStart, Layout::countDownStart, 1});
    cd->numPrefab.push_back(num);
  }
  t->SetLocalPosition({(Layout::boardCentre.x - 960) / 100.f, (Layout::boardCentre.y - 540) / 100.f, 0});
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
  GameObject* g = b->gameObject();
  g->SetAnchors(corner, corner);
  g->SetAnchoredPosition(inset);
  return b;
}

GameObject* BuildHideTemplate() {
  GameObject* t = MakeTemplate("Hide");
  t->MakeRect();
  t->SetSizeDelta(Layout::hideSize);
  t->AddComponent<Image>(Sprite::Sliced("ui/panel", 64), kOverlay);
  auto* control = t->AddComponent<TurnHideControl>();
  control->clockImg = Sprite::Load("ui/icon_lock");
  control->unclockImg = Sprite::Load("ui/icon_unlock");
  const float in = Layout::hideButton / 2 + 14;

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

// A row of toggles in one group; returns the group object.
GameObject* ToggleRow(GameObject* panel, const std::string& name, const std::string& title, float y) {
  MakeLabel(panel, name + "Title", title, {Layout::menuLabelX, y}, {200, 76}, 40, palette::ink, TextAnchor::MiddleRight)
      ->GetComponent<Text>()
      ->bold = true;
  GameObject* group = GameObject::CreateUI(name, panel, {0, 0}, Layout::menuSize);
  group->AddComponent<ToggleGroup>();
  return group;
}

Toggle* GroupToggle(GameObject* group, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                    Color color, bool on) {
  Toggle* t = MakeToggle(group, name, label, pos, size, color, on);
  t->group = group->GetComponent<ToggleGroup>();
  return t;
}

// The settings panel with its groups, wired to the reader and the manager.
GameObject* BuildSettingsPanel(GameObject* canvas, TurnSetUp* setUp, TurnGameManager* m) {
  GameObject* shade = GameObject::CreateUI("Panel", canvas);
  shade->Stretch();
  shade->AddComponent<Image>(Sprite{}, palette::shade);  // blocks the board behind
  shade->AddComponent<CanvasGroup>();
  GameObject* panel = MakePanel(shade, "Content", {0, -20}, Layout::menuSize, palette::paper);
  MakeLabel(panel, "Title", "翻一翻", {0, 370}, {800, 100}, 64, palette::orange)->GetComponent<Text>()->bold = true;

  GameObject* types = ToggleRow(panel, "TypeGroup", "内容", Layout::rowType1);
  for (int i = 0; i < (int)std::size(kTypes); ++i) {
    float y = i < 5 ? Layout::rowType1 : Layout::rowType2;
    float x = Layout::menuFirstX + Layout::chip.x / 2 + (i % 5) * Layout::chipStep;
    Toggle* t = GroupToggle(types, "Type_" + TypeName(kTypes[i]), TypeDisplayName(kTypes[i]), {x, y}, Layout::chip,
                            palette::green, i == 0);
    t->gameObject()->AddComponent<GameTypeElement>(kTypes[i]);
  }

  GameObject* grids = ToggleRow(panel, "GridGroup", "格子", Layout::rowGrid);
  for (int i = 0; i < (int)std::size(kGrids); ++i) {
    float x = Layout::menuFirstX + Layout::gridChip.x / 2 + i * Layout::gridChipStep;
    Toggle* t = GroupToggle(grids, "Grid_" + std::to_string(kGrids[i].first), kGrids[i].second, {x, Layout::rowGrid},
                            Layout::gridChip, palette::blue, kGrids[i].first == 3);
    t->gameObject()->AddComponent<CountControlElement>(kGrids[i].first);
  }

  GameObject* counts = ToggleRow(panel, "CountGroup", "藏几个", Layout::rowCount);
  for (int i = 0; i < (int)std::size(kCounts); ++i) {
    float x = Layout::menuFirstX + Layout::smallChip.x / 2 + i * Layout::smallChipStep;
    Toggle* t = GroupToggle(counts, "Count_" + std::to_string(kCounts[i]), std::to_string(kCounts[i]),
                            {x, Layout::rowCount}, Layout::smallChip, palette::orange, kCounts[i] == 3);
    t->gameObject()->AddComponent<CountControlElement>(kCounts[i]);
  }

  GameObject* levels = ToggleRow(panel, "LevelGroup", "难度", Layout::rowLevel);
  for (int lv = 1; lv <= 5; ++lv) {
    float x = Layout::menuFirstX + Layout::smallChip.x / 2 + (lv - 1) * Layout::smallChipStep;
    Toggle* t = GroupToggle(levels, "Level_" + std::to_string(lv), std::to_string(lv), {x, Layout::rowLevel},
                            Layout::smallChip, palette::purple, lv == 1);
    t->gameObject()->AddComponent<CountControlElement>(lv);
  }

  MakeLabel(panel, "FixSeqTitle", "顺序", {Layout::menuLabelX, Layout::rowFix}, {200, 76}, 40, palette::ink,
            TextAnchor::MiddleRight)
      ->GetComponent<Text>()
      ->bold = true;
  Toggle* fix = MakeToggle(panel, "FixSeq", "按顺序一个一个翻", {Layout::menuFirstX + 230, Layout::rowFix}, {460, 76},
                           palette::pink, false);

  Button* start = MakeButton(panel, "StartButton", "开始", {0, Layout::rowButtons}, {300, 110}, palette::green);
  start->onClick.AddPersistentNoArgs(m, &TurnGameManager::StartFromMenu);
  Button* cont = MakeButton(panel, "ContinueButton", "继续", {Layout::buttonsApart, Layout::rowButtons}, {300, 110},
                            palette::blue);
  cont->onClick.AddPersistentNoArgs(m, &TurnGameManager::ContinueFromMenu);
  cont->gameObject()->SetActive(false);

  setUp->typeGroup = types;
  setUp->gridGroup = grids;
  setUp->countGroup = counts;
  setUp->levelGroup = levels;
  setUp->fixSeqGroup = fix->gameObject();
  m->settingsPanel = shade;
  m->continueBtn = cont->gameObject();
  m->startBtn = start->gameObject();
  m->menuButtonsApart = Layout::buttonsApart;
  return shade;
}

// The target panel: the picture to find, its name, how many are hidden and found.
GameObject* BuildTipsPanel(GameObject* canvas, TurnGameManager* m) {
  GameObject* tips = MakePanel(canvas, "TipsUI", Layout::tipsPos, Layout::tipsSize, palette::paper);
  MakeLabel(tips, "Title", "找到它", {0, 225}, {360, 70}, 44, palette::orange)->GetComponent<Text>()->bold = true;
  GameObject* frame = GameObject::CreateUI("CardFrame", tips, {0, 55}, {260, 260});
  frame->AddComponent<Image>(Sprite::Load("ui/card_front"), Color::white())->raycastTarget = false;
  GameObject* img = GameObject::CreateUI("CardImg", frame, {0, 0}, {210, 210});
  auto* i = img->AddComponent<Image>(Sprite{}, Color::clear());
  i->preserveAspect = true;
  img->AddComponent<Button>()->onClick.AddPersistentNoArgs(m, &TurnGameManager::SayTarget);
  GameObject* name = MakeLabel(tips, "CardName", "", {0, -110}, {360, 70}, 48, palette::ink);
  name->GetComponent<Text>()->bold = true;

  MakeLabel(tips, "CountTitle", "藏了", {-95, -185}, {130, 60}, 36, palette::ink, TextAnchor::MiddleRight);
  GameObject* cnt = MakeLabel(tips, "CardCount", "0", {0, -185}, {70, 60}, 44, palette::blue);
  cnt->GetComponent<Text>()->bold = true;
  MakeLabel(tips, "CountUnit", "个", {60, -185}, {50, 60}, 36, palette::ink, TextAnchor::MiddleLeft);

  MakeLabel(tips, "FindTitle", "找到", {-95, -245}, {130, 60}, 36, palette::ink, TextAnchor::MiddleRight);
  GameObject* found = MakeLabel(tips, "FindCount", "0", {0, -245}, {70, 60}, 44, palette::green);
  found->GetComponent<Text>()->bold = true;
  MakeLabel(tips, "FindUnit", "个", {60, -245}, {50, 60}, 36, palette::ink, TextAnchor::MiddleLeft);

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
  const float x = Layout::columnX;
  Button* peek = MakeButton(canvas, "TipsBtn", "偷看一下", {x - 30, Layout::peekY}, Layout::helperSize, palette::purple);
  peek->onClick.AddPersistentNoArgs(m, &TurnGameManager::TipsBtnClick);
  if (GameObject* label = peek->gameObject()->Find("Text")) label->Stretch(12, 0, 70, 0);
  GameObject* badge = GameObject::CreateUI("CountBadge", peek->gameObject(), {Layout::helperSize.x / 2 - 48, 0}, {64, 64});
  badge->AddComponent<Image>(Sprite::Load("ui/circle"), Color::white())->raycastTarget = false;
  GameObject* n = MakeLabel(badge, "Count", "3", {0, 0}, {64, 64}, 38, palette::purple);
  n->GetComponent<Text>()->bold = true;
  m->TipsBtn = peek->gameObject();
  m->tipsBtnCount = n->GetComponent<Text>();

  Toggle* hideEmpty = MakeToggle(canvas, "ToggleHideEmpty", "藏起空格子", {x - 30, Layout::hideEmptyY}, Layout::helperSize,
                                 palette::green, false);
  hideEmpty->onValueChanged.AddPersistentNoArgs(m, &TurnGameManager::HideEmptyGrid);
  m->toggleHideEmpty = hideEmpty->gameObject();

  Button* add = MakeButton(canvas, "AddHide", "加一块遮挡", {x - 30, Layout::addHideY}, Layout::helperSize, palette::orange);
  add->onClick.AddPersistentNoArgs(m, &TurnGameManager::CreateHide);
  m->addHide = add->gameObject();
}

// The pull-up curtain: its tab follows a finger up and down.
GameObject* BuildDragBar(GameObject* canvas) {
  GameObject* bar = GameObject::CreateUI("OnPush", canvas, {0, 0}, {Layout::curtainSize.x, Layout::handleSize.y});
  bar->SetAnchors({Layout::dragAnchorX, 0}, {Layout::dragAnchorX, 0});
  GameObject* curtain = GameObject::CreateUI("Curtain", bar, {0, -Layout::curtainSize.y / 2}, Layout::curtainSize);
  curtain->AddComponent<Image>(Sprite::Sliced("ui/panel", 64), kCurtain);
  GameObject* handle = GameObject::CreateUI("Handle", bar, {0, 0}, Layout::handleSize);
  handle->AddComponent<Image>(Sprite::Sliced("ui/button", 54), palette::orange);
  for (int i = 0; i < 3; ++i) {
    GameObject* grip = GameObject::CreateUI("Grip" + std::to_string(i), handle, {0, 34.f - i * 13}, {110, 7});
    grip->AddComponent<Image>(Sprite::Sliced("ui/rounded", 4), Color::white())->raycastTarget = false;
  }
  handle->AddComponent<TurnOnPush>();
  return bar;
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

    posManager->oneCount = GridPoints(3, 1, Layout::pitchOne);
    posManager->threeCount = GridPoints(3, 3, Layout::pitchThree);
    posManager->fourCount = GridPoints(4, 4, Layout::pitchFour);
    posManager->fiveCount = GridPoints(5, 5, Layout::pitchFive);
    posManager->sixCount = GridPoints(6, 6, Layout::pitchSix);
    posManager->eightCount = GridPoints(8, 8, Layout::pitchEight);
    posManager->pos = posManager->threeCount;

    m->downParent = GameObject::Create("DownParent");
    m->upperParent = GameObject::Create("UpperParent");
    m->downPrefab = BuildCellTemplate();
    m->upperPrefab = BuildCoverTemplate();
    m->countDownPrefab = BuildCountDownTemplate();
    m->addOne = BuildAddOneTemplate();
    m->hidePrefab = BuildHideTemplate();
    for (int i = 1; i <= 4; ++i) m->upperImgs.push_back(Sprite::Load("ui/cover_" + std::to_string(i)));
    m->stayTime = Layout::stayTime;

    GameObject* canvas = Canvas::Create("Canvas", Layout::orderCanvas);
    msg->messageUI = BuildMessageBar(canvas);
    MakeHomeButton(canvas);
    Button* pause = MakeIconButton(canvas, "PauseButton", "ui/icon_pause", {0, 0}, 112, palette::blue);
    pause->gameObject()->SetAnchors({1, 1}, {1, 1});
    pause->gameObject()->SetAnchoredPosition({-84, -74});
    pause->onClick.AddPersistentNoArgs(m, &TurnGameManager::OpenMenu);
    pause->gameObject()->SetActive(false);
    m->pauseBtn = pause->gameObject();

    BuildTipsPanel(canvas, m);
    BuildHelpers(canvas, m);
    m->onPush = BuildDragBar(canvas);
    GameObject* hideGroup = GameObject::CreateUI("HideGroup", canvas);
    hideGroup->Stretch();
    m->hideGroup = hideGroup;

    BuildSettingsPanel(canvas, setUp, m);
    // The way home stays in reach above the settings panel's backdrop.
    if (GameObject* home = canvas->Find("HomeButton")) home->SetSiblingIndex(canvas->childCount() - 1);
    Ref<TurnGameManager> mgr(m);
    complete->completeUI = BuildCompletePanel(canvas, [mgr] {
      if (TurnGameManager* gm = mgr.Get()) gm->GameStart();
    });
}

}  // namespace sprout
