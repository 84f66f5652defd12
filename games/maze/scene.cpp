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
  static constexpr Vector2 mazeCentre{0.f, -0.45f};
  static constexpr float cellHalf = 0.4f;      // half of a cell's pitch
  static constexpr float cornerInset = 0.1f;  // the first cell's corner from the maze's
  static constexpr float wallThickness = 0.12f;
  static inline const Color wallColor = Color::Hex(0x4E9A3E);
  static constexpr float fenceSide = 0.2f;     // the fence's sides, placed and sized by the game
  static constexpr float figureSize = 0.62f;    // picture
  static constexpr float figureRadius = 0.25f;  // body: fits a corridor of 0.8 - wall thickness with room to turn
  static constexpr float goalSize = 0.66f;
  static constexpr Vector2 goalTrigger{0.3f, 0.3f};  // the figure must come well into the goal cell
  static constexpr int floorOrder = 1;               // tip markers draw one above the floor
  static constexpr int wallOrder = 3;
  static constexpr int goalOrder = 4;
  static constexpr int figureOrder = 5;
  static constexpr int canvasOrder = 10;
  static inline const std::vector<std::string> playerImgs{"ui/maze_player", "cards/Animal/1/2", "cards/Animal/2/2",
                                                          "cards/Animal/3/2"};

  // Screen pixels on the canvas (anchored to its centre).
  static constexpr Vector2 gameButtonsSize{1920, 1080};
  static constexpr float gameButtonsX = 850;
  static constexpr float tipY = 80, roundButton = 140;
  static constexpr float tipLabelBelow = 30;
  static constexpr Vector2 tipLabelSize{200, 50};
  static constexpr int tipLabelFont = 36;

  static constexpr Vector2 panelPos{0, -30};
  static constexpr Vector2 panelSize{1340, 860};
  static constexpr float groupInset = 80;  // the groups are this much narrower than the panel
  static constexpr float titleY = 345;
  static constexpr Vector2 titleSize{900, 110};
  static constexpr int titleFont = 72;
  static constexpr Vector2 rowTitleSize{700, 60};
  static constexpr int rowTitleFont = 40;
  static constexpr float gridTitleY = 258;
  static constexpr int grids = 6, gridsPerRow = 3;
  static constexpr Vector2 gridToggleSize{330, 96};  // two rows of three
  static constexpr float gridRowY[2] = {170, 62};
  static constexpr float gridGroupHeight = 220;
  static constexpr float gridStep = 380;
  static constexpr float levelTitleY = -30;
  static constexpr Vector2 levelToggleSize{150, 96};
  static constexpr float levelRowY = -110, levelStep = 180, levelGroupHeight = 110;
  static constexpr Vector2 tipsPos{0, -218}, tipsSize{330, 96};
  static constexpr Vector2 startPos{0, -355};

  static constexpr Vector2 completeTimeBoxPos{0, -65};  // alone in the middle
};
const char* const kGridLabels[Layout::grids] = {"6 × 6", "8 × 6", "8 × 8", "12 × 8", "12 × 10", "18 × 10"};

Vector2 CornerFor(int gridValue) {
  auto size = MazeSetUp::MapSizeOf(gridValue);
  // A maze spans 0.8 x columns by 0.8 x rows to the right of and below its corner, offset 0.1.
  return {Layout::mazeCentre.x - Layout::cornerInset - Layout::cellHalf * size[0],
          Layout::mazeCentre.y + Layout::cornerInset + Layout::cellHalf * size[1]};
}

GameObject* MakeWallTemplate(const std::string& name, Vector2 size) {
  GameObject* t = MakeTemplate(name);
  t->AddComponent<SpriteRenderer>(Sprite::Load("ui/maze_wall"), size, Layout::wallOrder)->color = Layout::wallColor;
  t->AddComponent<BoxCollider2D>(size);
  t->AddComponent<Wall>();
  return t;
}

// What the steps below share.
struct MazeScene {
  GameObject* floorT = nullptr;
  GameObject* hengT = nullptr;
  GameObject* shuT = nullptr;
  GameObject* goalT = nullptr;
  GameObject* playerT = nullptr;
  GameObject* roads = nullptr;
  GameObject* walls = nullptr;
  GameObject* tips = nullptr;
  GameObject* fence = nullptr;
  GameObject* canvas = nullptr;
  GameObject* bar = nullptr;
  GameObject* gameButtons = nullptr;
  Button* pause = nullptr;
  Button* tip = nullptr;
  GameObject* panel = nullptr;
  GameObject* grid = nullptr;
  GameObject* levels = nullptr;
  Toggle* tipsToggle = nullptr;
  Button* start = nullptr;
  GameObject* pausePanel = nullptr;
  Button* restart = nullptr;
  Button* cont = nullptr;
  Button* menu = nullptr;
};

// The floor, wall, goal and figure templates.
void BuildTemplates(MazeScene& s) {
  s.floorT = MakeTemplate("Floor");
  s.floorT->AddComponent<SpriteRenderer>(Sprite::Load("ui/maze_floor"), Vector2{MazeMap::kPitch, MazeMap::kPitch},
                                         Layout::floorOrder);
  s.floorT->AddComponent<Floor>();
  const float t = Layout::wallThickness;
  s.hengT = MakeWallTemplate("HengWall", {MazeMap::kPitch + t, t});
  s.shuT = MakeWallTemplate("ShuWall", {t, MazeMap::kPitch + t});

  s.goalT = MakeTemplate("Goal");
  s.goalT->tag = "Finish";
  s.goalT->AddComponent<SpriteRenderer>(Sprite::Load("ui/maze_goal"), Vector2{Layout::goalSize, Layout::goalSize},
                                        Layout::goalOrder)
      ->preserveAspect = true;
  s.goalT->AddComponent<BoxCollider2D>(Layout::goalTrigger, true);
  s.goalT->AddComponent<MazeFinal>();

  s.playerT = MakeTemplate("Player");
  s.playerT->tag = "Player";
  s.playerT->AddComponent<SpriteRenderer>(Sprite::Load(Layout::playerImgs[0]),
                                          Vector2{Layout::figureSize, Layout::figureSize}, Layout::figureOrder)
      ->preserveAspect = true;
  s.playerT->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
  s.playerT->AddComponent<CircleCollider2D>(Layout::figureRadius);
  s.playerT->AddComponent<MazePlayerControl>();  // its speed and grab square are its defaults
}

// The maze's containers and the fence around it.
void BuildMaze(MazeScene& s) {
  GameObject* maze = GameObject::Create("Maze");
  s.roads = GameObject::Create("Roads", maze);
  s.walls = GameObject::Create("Walls", maze);
  s.tips = GameObject::Create("Tips", maze);
  s.fence = GameObject::Create("Fence", maze);
  for (const char* side : {"Top", "Bottom", "Left", "Right"})
    GameObject::Create(side, s.fence)->AddComponent<BoxCollider2D>(Vector2{Layout::fenceSide, Layout::fenceSide});
}

// The message bar without the wrong count's title and unit: no wrong answers in a maze, so they
// would stand beside an empty value.
void BuildBar(MazeScene& s) {
  MessageBarParts bar = BuildMessageBarParts(s.canvas);
  s.bar = bar.bar;
  for (Text* t : {bar.wrongUnit, bar.wrongTitle}) t->gameObject()->SetActive(false);
}

// Pause and tip on the right while a maze runs.
void BuildGameButtons(MazeScene& s) {
  s.gameButtons = GameObject::CreateUI("GameButtons", s.canvas, {0, 0}, Layout::gameButtonsSize);
  s.gameButtons->Stretch();
  // Pause where every game has it: the top-right corner.
  s.pause = MakeCornerButton(s.gameButtons, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                             palette::blue);
  s.tip = MakeIconButton(s.gameButtons, "TipButton", "ui/icon_tips", {Layout::gameButtonsX, Layout::tipY},
                         Layout::roundButton, palette::orange);
  MakeBoldLabel(s.tip->gameObject(), "Label", "提示", {0, -Layout::roundButton / 2 - Layout::tipLabelBelow},
                Layout::tipLabelSize, Layout::tipLabelFont, palette::ink);
  s.gameButtons->SetActive(false);
}

// A group of toggles across the panel.
GameObject* ToggleRowGroup(GameObject* panel, const std::string& name, float y, float height) {
  return MakeToggleGroup(panel, name, {0, y}, {Layout::panelSize.x - Layout::groupInset, height});
}

// Settings panel: size, level, tips and start.
// The panel's box, title and start button in the one settings layout; its rows are titled
// above their chips.
SettingsPanelLayout MenuLayout() {
  SettingsPanelLayout l;
  l.boxPos = Layout::panelPos;
  l.boxSize = Layout::panelSize;
  l.title = "迷宫  Maze";
  l.titlePos = {0, Layout::titleY};
  l.titleSize = Layout::titleSize;
  l.titleFont = Layout::titleFont;
  l.titleColor = palette::greenText;
  l.startPos = Layout::startPos;
  return l;
}

void BuildSettingsPanel(MazeScene& s) {
  const SettingsPanelLayout menu = MenuLayout();
  GameObject* panel = s.panel = BuildSettingsBox(s.canvas, "Panel", menu).box;
  SayWhenShown(panel);
  MakeLabel(panel, "GridTitle", "大小  Size", {0, Layout::gridTitleY}, Layout::rowTitleSize, Layout::rowTitleFont,
            palette::ink);
  const float gridMid = (Layout::gridRowY[0] + Layout::gridRowY[1]) / 2;
  s.grid = ToggleRowGroup(panel, "GridGroup", gridMid, Layout::gridGroupHeight);
  for (int i = 0; i < Layout::grids; ++i) {
    const int col = i % Layout::gridsPerRow, row = i / Layout::gridsPerRow;
    Vector2 pos{(col - 1) * Layout::gridStep, Layout::gridRowY[row] - gridMid};
    Toggle* tg = MakeGroupToggle(s.grid, "Grid" + std::to_string(i + 1), kGridLabels[i], pos, Layout::gridToggleSize,
                                 palette::blue, i == 0);
    tg->gameObject()->AddComponent<CountControlElement>(i + 1);
  }
  MakeLabel(panel, "LevelTitle", "难度  Level", {0, Layout::levelTitleY}, Layout::rowTitleSize, Layout::rowTitleFont,
            palette::ink);
  s.levels = ToggleRowGroup(panel, "LevelGroup", Layout::levelRowY, Layout::levelGroupHeight);
  // A chip a level of the game's star table.
  const int levels = (int)MazeTuning{}.levelDegree.size();
  const float levelMid = (levels - 1) / 2.f;
  for (int i = 0; i < levels; ++i) {
    Toggle* tg = MakeGroupToggle(s.levels, "Level" + std::to_string(i + 1), std::to_string(i + 1),
                                 {(i - levelMid) * Layout::levelStep, 0}, Layout::levelToggleSize, palette::orange,
                                 i == 0);
    tg->gameObject()->AddComponent<CountControlElement>(i + 1);
  }
  s.tipsToggle = MakeToggle(panel, "TipsGroup", "提示  Tips", Layout::tipsPos, Layout::tipsSize, palette::purple, true);
  s.start = BuildSettingsStart(panel, menu);
}

// Pause panel: continue, or back to the settings.
void BuildPausePanel(MazeScene& s) {
  PausePanel pause = BuildPausePanel(s.canvas, true, "PausePanel", "Content", "MenuButton");
  s.pausePanel = pause.panel;
  s.cont = pause.continueButton;
  s.menu = pause.settingsButton;
  s.restart = pause.restartButton;
}

// The completion panel: play again goes back to the settings; only the time box, in the middle.
GameObject* BuildMazeCompletePanel(MazeScene& s, CompleteUI* complete) {
  Ref<CompleteUI> completeRef = complete;
  Ref<GameObject> settingsRef = s.panel;
  CompletePanelParts parts = BuildCompletePanelParts(s.canvas, [completeRef, settingsRef] {
    // Play again: back to the settings, with the last choices kept.
    if (completeRef) completeRef->HideCompleteUI();
    if (settingsRef) settingsRef->SetActive(true);
  });
  parts.wrongBox->SetActive(false);
  parts.timeBox->SetAnchoredPosition(Layout::completeTimeBoxPos);
  return parts.panel;
}

// The manager and the pieces beside it, wired to the templates and the panels.
MazeGameManager* BuildManager(MazeScene& s) {
  GameObject* managerObj = GameObject::Create("MazeGameManager");
  auto* manager = managerObj->AddComponent<MazeGameManager>();
  auto* map = managerObj->AddComponent<MazeMap>();
  auto* setUp = managerObj->AddComponent<MazeSetUp>();
  auto* message = managerObj->AddComponent<MessageUI>();
  auto* complete = managerObj->AddComponent<CompleteUI>();
  message->messageUI = s.bar;
  complete->completeUI = BuildMazeCompletePanel(s, complete);
  MakeHomeButton(s.canvas);

  for (const std::string& name : Layout::playerImgs) manager->playerImgs.push_back(Sprite::Load(name));
  manager->player = s.playerT;
  for (int g = 1; g <= Layout::grids; ++g) manager->mapStartPoint.push_back(CornerFor(g));
  manager->tipParent = s.tips;
  manager->TipButton = s.tip->gameObject();
  manager->setUpPanel = s.panel;
  manager->fence = s.fence;
  manager->gameButtons = s.gameButtons;

  map->hengPre = s.hengT;
  map->shuPre = s.shuT;
  map->roadPre = s.floorT;
  map->finalPoint = s.goalT;
  map->roadParent = s.roads;
  map->wallParent = s.walls;

  setUp->gridGroup = s.grid;
  setUp->levelGroup = s.levels;
  setUp->tipsGroup = s.tipsToggle->gameObject();
  return manager;
}

// Start, pause, continue, back to the settings and the tip.
void WireButtons(MazeScene& s, MazeGameManager* manager) {
  Ref<MazeGameManager> m = manager;
  Ref<GameObject> pauseRef = s.pausePanel, panelRef = s.panel;
  s.start->onClick.AddListener([m, pauseRef] {
    if (m && m->GameStart() && pauseRef) pauseRef->SetActive(false);
  });
  s.pause->onClick.AddListener([m, pauseRef] {
    if (!m) return;
    m->GamePause();
    if (Time::timeScale() == 0 && !m->isGameStart && pauseRef) pauseRef->SetActive(true);
  });
  s.cont->onClick.AddListener([m, pauseRef] {
    if (!m) return;
    m->GameContinue();
    if (pauseRef) pauseRef->SetActive(false);
  });
  s.menu->onClick.AddListener([pauseRef, panelRef] {
    // The paused game waits behind the settings until the next start.
    if (pauseRef) pauseRef->SetActive(false);
    if (panelRef) panelRef->SetActive(true);
  });
  s.tip->onClick.AddListener([m] {
    if (m) m->TipBtnClick();
  });
  RestartFromPause({s.pausePanel, s.cont, s.restart, s.menu}, s.start);
  UseAdaptiveLevel(s.levels, "MazeGame", nullptr, PressOf(s.start));
}

}  // namespace

void BuildMazeScene() {
  MakeBackground("bg/maze");
  CreateContentBanks();
  MazeScene s;
  BuildTemplates(s);
  BuildMaze(s);
  s.canvas = Canvas::Create("Canvas", Layout::canvasOrder);
  BuildBar(s);
  BuildGameButtons(s);
  BuildSettingsPanel(s);
  BuildPausePanel(s);
  WireButtons(s, BuildManager(s));
}

}  // namespace sprout
