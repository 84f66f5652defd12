// The maze scene: settings panel, maze pieces, figure and goal, in-game buttons, shared panels.
#include <string>

#include "MazeGame.h"
#include "MazeMap.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune in this scene.
struct Layout {
  // World units. The maze is centred on this point, below the message bar.
  Vector2 mazeCentre{0.f, -0.45f};
  float wallThickness = 0.12f;
  Color wallColor = Color::Hex(0x4E9A3E);
  float figureSize = 0.62f;    // picture
  float figureRadius = 0.25f;  // body: fits a corridor of 0.8 - wall thickness with room to turn
  float figureSpeed = 2.5f;    // under a swiping finger
  float followRange = 0.12f;   // the mouse pulls the figure only this close to its centre
  float goalSize = 0.66f;
  Vector2 goalTrigger{0.3f, 0.3f};  // the figure must come well into the goal cell
  int floorOrder = 1;               // tip markers draw one above the floor
  int wallOrder = 3;
  int goalOrder = 4;
  int figureOrder = 5;
  int canvasOrder = 10;
  std::vector<std::string> playerImgs{"ui/maze_player", "cards/Animal/1/2", "cards/Animal/2/2", "cards/Animal/3/2"};

  // Screen pixels on the canvas (anchored to its centre).
  Vector2 panelPos{0, -30};
  Vector2 panelSize{1340, 860};
  const char* gridLabels[6] = {"6 × 6", "8 × 6", "8 × 8", "12 × 8", "12 × 10", "18 × 10"};
  float titleY = 345;
  float gridTitleY = 258;
  Vector2 gridToggleSize{330, 96};  // two rows of three
  float gridRowY[2] = {170, 62};
  float gridStep = 380;
  float levelTitleY = -30;
  Vector2 levelToggleSize{150, 96};
  float levelRowY = -110, levelStep = 180;
  Vector2 tipsPos{0, -225}, tipsSize{330, 96};
  Vector2 startPos{0, -340}, startSize{380, 116};
  Vector2 gameButtonsX{850, 0};
  float pauseY = 300, tipY = 80, roundButton = 140;
};
const Layout kLayout;

Vector2 CornerFor(int gridValue) {
  auto size = MazeSetUp::MapSizeOf(gridValue);
  // A maze spans 0.8 x columns by 0.8 x rows to the right of and below its corner, offset 0.1.
  return {kLayout.mazeCentre.x - 0.1f - 0.4f * size[0], kLayout.mazeCentre.y + 0.1f + 0.4f * size[1]};
}

GameObject* MakeWallTemplate(const std::string& name, Vector2 size) {
  GameObject* t = MakeTemplate(name);
  t->AddComponent<SpriteRenderer>(Sprite::Load("ui/maze_wall"), size, kLayout.wallOrder)->color = kLayout.wallColor;
  t->AddComponent<BoxCollider2D>(size);
  t->AddComponent<Wall>();
  return t;
}

}  // namespace

void BuildMazeScene() {
  const Layout& L = kLayout;
  MakeBackground("bg/maze");
  CreateContentBanks();

  // ---- world: templates and containers
  GameObject* floorT = MakeTemplate("Floor");
  floorT->AddComponent<SpriteRenderer>(Sprite::Load("ui/maze_floor"), Vector2{MazeMap::kPitch, MazeMap::kPitch},
                                       L.floorOrder);
  floorT->AddComponent<Floor>();
  float t = L.wallThickness;
  GameObject* hengT = MakeWallTemplate("HengWall", {MazeMap::kPitch + t, t});
  GameObject* shuT = MakeWallTemplate("ShuWall", {t, MazeMap::kPitch + t});

  GameObject* goalT = MakeTemplate("Goal");
  goalT->tag = "Finish";
  goalT->AddComponent<SpriteRenderer>(Sprite::Load("ui/maze_goal"), Vector2{L.goalSize, L.goalSize}, L.goalOrder)
      ->preserveAspect = true;
  goalT->AddComponent<BoxCollider2D>(L.goalTrigger, true);
  goalT->AddComponent<MazeFinal>();

  GameObject* playerT = MakeTemplate("Player");
  playerT->tag = "Player";
  playerT->AddComponent<SpriteRenderer>(Sprite::Load(L.playerImgs[0]), Vector2{L.figureSize, L.figureSize},
                                        L.figureOrder)
      ->preserveAspect = true;
  playerT->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
  playerT->AddComponent<CircleCollider2D>(L.figureRadius);
  auto* control = playerT->AddComponent<MazePlayerControl>();
  control->speed = L.figureSpeed;
  control->followRange = L.followRange;

  GameObject* maze = GameObject::Create("Maze");
  GameObject* roads = GameObject::Create("Roads", maze);
  GameObject* walls = GameObject::Create("Walls", maze);
  GameObject* tips = GameObject::Create("Tips", maze);
  GameObject* fence = GameObject::Create("Fence", maze);
  for (const char* side : {"Top", "Bottom", "Left", "Right"})
    GameObject::Create(side, fence)->AddComponent<BoxCollider2D>(Vector2{0.2f, 0.2f});

  // ---- canvas
  GameObject* canvas = Canvas::Create("Canvas", L.canvasOrder);
  GameObject* bar = BuildMessageBar(canvas);
  // No wrong answers in a maze: the count stays empty, so its unit would stand alone.
  if (GameObject* unit = bar->Find("WrongUnit")) unit->SetActive(false);

  GameObject* gameButtons = GameObject::CreateUI("GameButtons", canvas, {0, 0}, {1920, 1080});
  gameButtons->Stretch();
  Button* pause = MakeIconButton(gameButtons, "PauseButton", "ui/icon_pause", {L.gameButtonsX.x, L.pauseY},
                                 L.roundButton, palette::blue);
  Button* tip = MakeIconButton(gameButtons, "TipButton", "ui/icon_tips", {L.gameButtonsX.x, L.tipY}, L.roundButton,
                               palette::orange);
  MakeLabel(tip->gameObject(), "Label", "提示", {0, -L.roundButton / 2 - 30}, {200, 50}, 36, palette::ink)
      ->GetComponent<Text>()
      ->bold = true;
  gameButtons->SetActive(false);

  // Settings panel.
  GameObject* panel = MakePanel(canvas, "Panel", L.panelPos, L.panelSize, palette::paper);
  MakeLabel(panel, "Title", "迷宫  Maze", {0, L.titleY}, {900, 110}, 72, palette::green)->GetComponent<Text>()->bold =
      true;
  MakeLabel(panel, "GridTitle", "大小  Size", {0, L.gridTitleY}, {700, 60}, 40, palette::ink);
  float gridMid = (L.gridRowY[0] + L.gridRowY[1]) / 2;
  GameObject* grid = GameObject::CreateUI("GridGroup", panel, {0, gridMid}, {L.panelSize.x - 80, 220});
  auto* gridGroup = grid->AddComponent<ToggleGroup>();
  for (int i = 0; i < 6; ++i) {
    Vector2 pos{(i % 3 - 1) * L.gridStep, L.gridRowY[i / 3] - gridMid};
    Toggle* tg = MakeToggle(grid, "Grid" + std::to_string(i + 1), L.gridLabels[i], pos, L.gridToggleSize,
                            palette::blue, i == 0);
    tg->group = gridGroup;
    tg->gameObject()->AddComponent<CountControlElement>(i + 1);
  }
  MakeLabel(panel, "LevelTitle", "难度  Level", {0, L.levelTitleY}, {700, 60}, 40, palette::ink);
  GameObject* lv = GameObject::CreateUI("LevelGroup", panel, {0, L.levelRowY}, {L.panelSize.x - 80, 110});
  auto* levelGroup = lv->AddComponent<ToggleGroup>();
  for (int i = 0; i < 5; ++i) {
    Toggle* tg = MakeToggle(lv, "Level" + std::to_string(i + 1), std::to_string(i + 1),
                            {(i - 2.f) * L.levelStep, 0}, L.levelToggleSize, palette::orange, i == 0);
    tg->group = levelGroup;
    tg->gameObject()->AddComponent<CountControlElement>(i + 1);
  }
  Toggle* tipsToggle = MakeToggle(panel, "TipsGroup", "提示  Tips", L.tipsPos, L.tipsSize, palette::purple, true);
  Button* start = MakeButton(panel, "StartButton", "开始  Start", L.startPos, L.startSize, palette::green);

  // Pause panel: continue, or back to the settings.
  GameObject* pausePanel = GameObject::CreateUI("PausePanel", canvas);
  pausePanel->Stretch();
  pausePanel->AddComponent<Image>(Sprite{}, palette::shade);
  GameObject* pauseBox = MakePanel(pausePanel, "Content", {0, 0}, {700, 460}, palette::paper);
  MakeLabel(pauseBox, "Title", "暂停  Paused", {0, 140}, {600, 90}, 60, palette::blue)->GetComponent<Text>()->bold =
      true;
  Button* cont = MakeButton(pauseBox, "ContinueButton", "继续  Continue", {0, 10}, {440, 110}, palette::green);
  Button* menu = MakeButton(pauseBox, "MenuButton", "重新选择  Settings", {0, -135}, {440, 100}, palette::blue);
  pausePanel->SetActive(false);

  // ---- the manager and the pieces beside it
  GameObject* managerObj = GameObject::Create("MazeGameManager");
  auto* manager = managerObj->AddComponent<MazeGameManager>();
  auto* map = managerObj->AddComponent<MazeMap>();
  auto* setUp = managerObj->AddComponent<MazeSetUp>();
  auto* message = managerObj->AddComponent<MessageUI>();
  auto* complete = managerObj->AddComponent<CompleteUI>();
  message->messageUI = bar;

  Ref<CompleteUI> completeRef = complete;
  Ref<GameObject> settingsRef = panel;
  GameObject* completePanel = BuildCompletePanel(canvas, [completeRef, settingsRef] {
    // Play again: back to the settings, with the last choices kept.
    if (completeRef) completeRef->HideCompleteUI();
    if (settingsRef) settingsRef->SetActive(true);
  });
  complete->completeUI = completePanel;
  // The maze counts no wrong answers: only the time box, in the middle.
  if (GameObject* wrongBox = completePanel->Find("Content/WrongTimes")) wrongBox->SetActive(false);
  if (GameObject* timeBox = completePanel->Find("Content/TimeBox")) timeBox->SetAnchoredPosition({0, -65});

  MakeHomeButton(canvas);

  for (const std::string& name : L.playerImgs) manager->playerImgs.push_back(Sprite::Load(name));
  manager->player = playerT;
  for (int g = 1; g <= 6; ++g) manager->mapStartPoint.push_back(CornerFor(g));
  manager->tipParent = tips;
  manager->TipButton = tip->gameObject();
  manager->setUpPanel = panel;
  manager->fence = fence;
  manager->gameButtons = gameButtons;

  map->hengPre = hengT;
  map->shuPre = shuT;
  map->roadPre = floorT;
  map->finalPoint = goalT;
  map->roadParent = roads;
  map->wallParent = walls;

  setUp->gridGroup = grid;
  setUp->levelGroup = lv;
  setUp->tipsGroup = tipsToggle->gameObject();

  Ref<MazeGameManager> m = manager;
  Ref<GameObject> pauseRef = pausePanel, panelRef = panel;
  start->onClick.AddListener([m, pauseRef] {
    if (m && m->GameStart() && pauseRef) pauseRef->SetActive(false);
  });
  pause->onClick.AddListener([m, pauseRef] {
    if (!m) return;
    m->GamePause();
    if (Time::timeScale() == 0 && !m->isGameStart && pauseRef) pauseRef->SetActive(true);
  });
  cont->onClick.AddListener([m, pauseRef] {
    if (!m) return;
    m->GameContinue();
    if (pauseRef) pauseRef->SetActive(false);
  });
  menu->onClick.AddListener([pauseRef, panelRef] {
    // The paused game waits behind the settings until the next start.
    if (pauseRef) pauseRef->SetActive(false);
    if (panelRef) panelRef->SetActive(true);
  });
  tip->onClick.AddListener([m] {
    if (m) m->TipBtnClick();
  });
}

}  // namespace sprout
