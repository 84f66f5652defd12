// The "WriteGame" scene: the 田字格 grid in the middle with the character's strokes, the model
// and its progress on the left, the meaning picture on the right, the settings panel, the
// message bar and the completion panel.
#include <utility>

#include "Write.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune, in screen pixels unless named otherwise.
struct Layout {
  // Higher numbers draw on top: the demonstration brush and the live ink lie between the paper and
  // the panels, and the child's ink covers the demonstration. A new order has to fit into this
  // sequence.
  static constexpr int orderBoard = 0, orderDemo = 4, orderInk = 5, orderCanvas = 10;

  // The grid: a square of paper with a red rim and a dashed cross.
  static constexpr Vector2 gridPos{0, -50};
  // BuildBoard derives the paper and the touch surface from this side: 800 + 2 * (8 + 10) = 836
  // pixels.
  static constexpr float gridSide = 800;
  static constexpr float rim = 8, rimGap = 10;
  // One dash and its gap take 44 pixels. Dashes starts half a gap in, so an 800 pixel line gets 18
  // dashes, the first from 9 to 35 and the last from 757 to 783.
  static constexpr float dash = 26, dashGap = 18, dashWidth = 4;
  static constexpr float dotSide = 58, arrowSide = 150;
  // Lines in world units (100 screen pixels a unit).
  static constexpr float inkWidth = 0.34f;
  // 62 screen pixels against the ink's 34, so the demonstration still shows on both sides of ink
  // drawn along it.
  static constexpr float demoWidth = 0.62f;

  // The model on the left.
  static constexpr Vector2 modelPos{-690, -50}, modelSize{380, 640};
  // Positions inside a panel are measured from its centre, with y upwards. The title's top edge is
  // at 255 + 35 = 290 and the button's bottom edge at -240 - 50 = -290, both inside the panel's
  // half height of 320.
  static constexpr Vector2 modelTitlePos{0, 255}, modelTitleSize{340, 70};
  static constexpr Vector2 modelCharPos{0, 60}, modelCharSize{320, 300};
  static constexpr int modelCharFont = 230, modelTitleFont = 40, progressFont = 32;
  static constexpr Vector2 progressPos{0, -140}, progressSize{340, 60};
  static constexpr Vector2 againPos{0, -240}, againSize{290, 100};

  // The meaning picture on the right.
  static constexpr Vector2 picturePos{690, -50}, pictureSize{380, 520};
  // The picture spans -110 to 190 in height and the name below it -220 to -140, so a taller
  // picture soon runs into the name.
  static constexpr Vector2 pictureImgPos{0, 40}, pictureImgSize{300, 300};
  static constexpr Vector2 pictureNamePos{0, -180}, pictureNameSize{360, 80};
  static constexpr int pictureNameFont = 52, waitingFont = 40;

  // Settings panel.
  static constexpr float rowKind = 200, rowCount = 90, rowLevel = -20, rowSwitches = -130, rowButtons = -290;
  // The box, its title, the label column and the start button, in the one settings layout.
  inline static const SettingsPanelLayout menu{.boxPos = {0, -20},
                                               .boxSize = {1440, 820},
                                               .title = "写一写",
                                               .titlePos = {0, 330},
                                               .titleSize = {800, 100},
                                               .titleFont = 64,
                                               .titleColor = palette::orangeText,
                                               .labelX = -590,
                                               .labelSize = {200, 76},
                                               .labelFont = 40,
                                               .labelAlign = TextAnchor::MiddleRight,
                                               .startPos = {0, rowButtons}};
  // This is a left edge, not a centre: the kind chips and the switches add half their own width to
  // it. The label column ends at -590 + 100 = -490, which leaves 40 pixels between the two.
  static constexpr float menuFirstX = -450;  // the chips' first column
  static constexpr Vector2 kindChip{220, 88};
  static constexpr float kindStep = 250;
  static constexpr Vector2 smallChip{124, 88};
  // Eight chips, 3 to 10, span 7 * 140 + 124 = 1104 pixels. From -450 to the box's right edge at
  // 720 there are 1170, so a ninth chip would not fit.
  static constexpr float smallStep = 140;
  static constexpr Vector2 switchSize{330, 88};
  static constexpr float switchStep = 370;
  static constexpr float completeApart = 190;  // replay and home either side of the settings button
  // The count row offers firstCount to lastCount, both included, so startCount has to stay within
  // them to name a real chip.
  static constexpr int firstCount = 3, lastCount = 10, startCount = 5;
  static constexpr int startLevel = 1;
};

const Color kPaper = Color::Hex(0xFFFEFA);
const Color kRim = Color::Hex(0xE8505B);
// The rim's red as fractions (0xE8 / 255 is 0.91), at 55% opacity so that the cross stays fainter
// than the rim.
const Color kDash = Color(0.91f, 0.31f, 0.36f, 0.55f);
const Color kDot = palette::green;
const Color kArrow = palette::blue;
// Opaque: a see-through brush would show its joints darker.
const Color kModelInk = palette::ink;
const Color kWaiting = palette::mutedText;

// The first of each pair is the key, the same word as a glyph's kind in the stroke file; it also
// goes into the chip's object name, which the tests' paths use. The second is only the label. The
// last entry is the one chosen at the start, so the order matters.
const std::pair<const char*, const char*> kKinds[] = {{"digit", "数字"}, {"letter", "字母"}, {"hanzi", "汉字"}};

// Adds a coloured image that lets touches through, so decoration never takes a finger meant for
// the writing surface.
GameObject* Plain(GameObject* parent, const std::string& name, const Sprite& sprite, Vector2 pos, Vector2 size,
                  Color color) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  g->AddComponent<Image>(sprite, color)->raycastTarget = false;
  return g;
}

// A dashed line from a to b (screen pixels in the parent).
void Dashes(GameObject* parent, const std::string& name, Vector2 a, Vector2 b) {
  // The root has no size and sits at the parent's centre, so a and b count from there.
  GameObject* root = GameObject::CreateUI(name, parent, {0, 0}, {0, 0});
  float len = Vector2::Distance(a, b);
  // Divides by the length, so a and b must be different points.
  Vector2 d = (b - a) * (1 / len);
  int i = 0;
  for (float at = Layout::dashGap / 2; at + Layout::dash <= len; at += Layout::dash + Layout::dashGap, ++i) {
    Vector2 c = a + d * (at + Layout::dash / 2);
    // Dashes are not rotated, only made wide or tall by the line's main direction, so this suits
    // horizontal and vertical lines only.
    Vector2 size = std::abs(d.x) > 0.5f ? Vector2{Layout::dash, Layout::dashWidth} : Vector2{Layout::dashWidth, Layout::dash};
    Plain(root, "Dash_" + std::to_string(i), Sprite{}, c, size, kDash);
  }
}

// The grid and everything on it: the strokes, the hints, the writing surface and its lines.
void BuildBoard(WriteGameManager* m) {
  // The board has a canvas of its own so that the two line renderers can be drawn between it and
  // the panels' canvas.
  GameObject* canvas = Canvas::Create("Board", Layout::orderBoard);
  const float side = Layout::gridSide, outer = side + 2 * (Layout::rim + Layout::rimGap);
  // 24 pixels larger than the paper in all, so 12 show on each side. It is made before the paper
  // because later siblings cover earlier ones.
  MakePanel(canvas, "GridShadow", Layout::gridPos, {outer + 24, outer + 24}, Color(0, 0, 0, 0.08f))
      ->GetComponent<Image>()->raycastTarget = false;
  MakePanel(canvas, "GridPaper", Layout::gridPos, {outer, outer}, kPaper)->GetComponent<Image>()->raycastTarget = false;
  GameObject* grid = GameObject::CreateUI("Grid", canvas, Layout::gridPos, {side, side});
  // The rim: four bars just inside the paper's edge.
  const float h = side / 2 + Layout::rimGap / 2;
  // 826 pixels, more than the 818 between the outer edges of opposite bars, so the bars overlap at
  // the corners and leave no notch.
  const float len = side + Layout::rimGap + 2 * Layout::rim;
  Plain(grid, "RimTop", Sprite{}, {0, h}, {len, Layout::rim}, kRim);
  Plain(grid, "RimBottom", Sprite{}, {0, -h}, {len, Layout::rim}, kRim);
  Plain(grid, "RimLeft", Sprite{}, {-h, 0}, {Layout::rim, len}, kRim);
  Plain(grid, "RimRight", Sprite{}, {h, 0}, {Layout::rim, len}, kRim);
  Dashes(grid, "CrossH", {-side / 2, 0}, {side / 2, 0});
  Dashes(grid, "CrossV", {0, -side / 2}, {0, side / 2});

  // Made after the cross and before the dot and the arrow, so that written strokes cover the cross
  // and the hints stay visible on top of the strokes.
  GameObject* strokes = GameObject::CreateUI("Strokes", grid, {0, 0}, {side, side});
  GameObject* dot = Plain(grid, "StartDot", Sprite::Load("ui/circle"), {0, 0}, {Layout::dotSide, Layout::dotSide}, kDot);
  GameObject* arrow =
      Plain(grid, "StartArrow", Sprite::Load("ui/icon_arrow_right"), {0, 0}, {Layout::arrowSide, Layout::arrowSide}, kArrow);
  arrow->GetComponent<Image>()->preserveAspect = true;

  // The surface that takes the finger: the whole paper, so a stroke may start a little outside.
  GameObject* surface = GameObject::CreateUI("WriteSurface", canvas, Layout::gridPos, {outer, outer});
  // Invisible, yet unlike the images around it this one keeps its raycastTarget, which is how the
  // board gets the finger. Switching it off would stop all writing.
  surface->AddComponent<Image>(Sprite{}, Color::clear());
  auto* board = surface->AddComponent<WriteBoard>();

  // A plain object outside the canvases: the line works in world units, where its width of 0.34 is
  // 34 screen pixels.
  GameObject* ink = GameObject::Create("LiveInk");
  auto* line = ink->AddComponent<LineRenderer>();
  line->SetWidth(Layout::inkWidth);
  line->sortingOrder = Layout::orderInk;
  board->liveInk = line;

  GameObject* demoObj = GameObject::Create("StrokeDemo");
  auto* brush = demoObj->AddComponent<LineRenderer>();
  brush->SetWidth(Layout::demoWidth);
  brush->sortingOrder = Layout::orderDemo;
  auto* demo = demoObj->AddComponent<StrokeDemo>();
  demo->brush = brush;

  m->grid = grid;
  m->strokeLayer = strokes;
  m->startDot = dot;
  m->startArrow = arrow;
  m->board = board;
  m->demo = demo;
}

// The model character, the progress and the button that shows the stroke again.
void BuildModelPanel(GameObject* canvas, WriteGameManager* m) {
  GameObject* panel = MakePanel(canvas, "ModelPanel", Layout::modelPos, Layout::modelSize, palette::paper);
  panel->GetComponent<Image>()->raycastTarget = false;
  MakeBoldLabel(panel, "Title", "照着写", Layout::modelTitlePos, Layout::modelTitleSize, Layout::modelTitleFont,
                palette::orangeText);
  // Empty until a character is chosen; the Text is handed to the manager below, as is the progress
  // line's.
  GameObject* c = MakeBoldLabel(panel, "Character", "", Layout::modelCharPos, Layout::modelCharSize,
                                Layout::modelCharFont, kModelInk);
  GameObject* p = MakeLabel(panel, "Progress", "", Layout::progressPos, Layout::progressSize, Layout::progressFont,
                            palette::ink);
  Button* again = MakeButton(panel, "AgainButton", "再看一遍", Layout::againPos, Layout::againSize, palette::pink);
  again->onClick.AddPersistentNoArgs(m, &WriteGameManager::PlayDemo);
  AddButtonPicture(again, "ui/icon_eye");
  m->characterLabel = c->GetComponent<Text>();
  m->progressText = p->GetComponent<Text>();
}

// The picture of the written character's meaning, shown once it is written.
void BuildPicturePanel(GameObject* canvas, WriteGameManager* m) {
  GameObject* panel = MakePanel(canvas, "PicturePanel", Layout::picturePos, Layout::pictureSize, palette::paper);
  panel->GetComponent<Image>()->raycastTarget = false;
  GameObject* img = GameObject::CreateUI("Picture", panel, Layout::pictureImgPos, Layout::pictureImgSize);
  // No sprite and a clear colour, so no blank square shows before the character is written.
  // Setting a sprite alone is not enough to show it; the colour has to change too.
  auto* i = img->AddComponent<Image>(Sprite{}, Color::clear());
  i->preserveAspect = true;
  i->raycastTarget = false;
  GameObject* name = MakeBoldLabel(panel, "Name", "", Layout::pictureNamePos, Layout::pictureNameSize,
                                   Layout::pictureNameFont, palette::ink);
  // Lies in the same rectangle as the picture, so the two must take turns: this label is active
  // until the character is written and hidden once the picture shows.
  GameObject* wait = MakeLabel(panel, "Waiting", "写好了\n看看它是什么", Layout::pictureImgPos, Layout::pictureImgSize,
                               Layout::waitingFont, kWaiting);
  m->pictureWaiting = wait;
  m->picturePanel = panel;
  m->picture = i;
  m->pictureName = name->GetComponent<Text>();
}

void RowTitle(GameObject* panel, const std::string& name, const std::string& title, float y) {
  BuildRowLabel(panel, Layout::menu, name, title, y);
}

// Both ends are included: Range(3, 10) gives eight numbers. It is empty when from is greater than
// to.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Builds the rows from top to bottom, hands the groups and switches to setUp, which reads the
// choices, and the panel and its buttons to the manager. It returns the start button because the
// pause panel needs it.
Button* BuildSettingsPanel(GameObject* canvas, WriteSetUp* setUp, WriteGameManager* m) {
  GameObject* shade = MakeBackdrop(canvas, "Panel");
  shade->AddComponent<CanvasGroup>();
  const SettingsPanelLayout& menu = Layout::menu;
  GameObject* panel = BuildSettingsBox(shade, "Content", menu).box;

  RowTitle(panel, "KindGroupTitle", "写什么", Layout::rowKind);
  // The group is as large as the box and centred on it, so chip positions use the same coordinates
  // as the row labels.
  GameObject* kinds = MakeToggleGroup(panel, "KindGroup", {0, 0}, Layout::menu.boxSize);
  for (int i = 0; i < (int)std::size(kKinds); ++i) {
    // Turns the left edge into centres: -340, -90 and 160, with 30 pixels between chips.
    float x = Layout::menuFirstX + Layout::kindChip.x / 2 + i * Layout::kindStep;
    Toggle* t = MakeGroupToggle(kinds, std::string("Kind_") + kKinds[i].first, kKinds[i].second, {x, Layout::rowKind},
                                Layout::kindChip, palette::green, i == (int)std::size(kKinds) - 1);
    // Puts the key on the chip itself, so the choice does not depend on the Chinese label.
    t->gameObject()->AddComponent<WriteKindElement>(kKinds[i].first);
  }

  RowTitle(panel, "CountGroupTitle", "写几个", Layout::rowCount);
  GameObject* counts = MakeNumberRow(panel, "CountGroup", "Count", Range(Layout::firstCount, Layout::lastCount),
                                     Layout::menuFirstX, Layout::rowCount, Layout::smallChip, Layout::smallStep,
                                     palette::orange, Layout::startCount, Layout::menu.boxSize);
  RowTitle(panel, "LevelGroupTitle", "难度", Layout::rowLevel);
  // The number of chips follows the manager's levelDegree, so the manager must exist before this
  // panel is built. RulesFor treats levels above 5 as 5, so a longer list would add chips that
  // judge strokes no more strictly.
  GameObject* levels = MakeNumberRow(panel, "LevelGroup", "Level", Range(1, (int)m->levelDegree.size()), Layout::menuFirstX,
                                     Layout::rowLevel, Layout::smallChip, Layout::smallStep, palette::purple,
                                     Layout::startLevel, Layout::menu.boxSize);

  RowTitle(panel, "SwitchTitle", "还要", Layout::rowSwitches);
  const float sx = Layout::menuFirstX + Layout::switchSize.x / 2;
  Toggle* order = MakeToggle(panel, "InOrder", "按顺序写", {sx, Layout::rowSwitches}, Layout::switchSize, palette::pink, false);
  Toggle* english = MakeToggle(panel, "SayEnglish", "也说英文", {sx + Layout::switchStep, Layout::rowSwitches},
                               Layout::switchSize, palette::blue, true);

  Button* start = BuildSettingsStart(panel, menu);
  start->onClick.AddPersistentNoArgs(m, &WriteGameManager::StartFromMenu);
  // Hidden at first because there is no game to continue yet; it serves when the panel is opened
  // from a paused game.
  Button* cont = MakeResumeButton(panel, "ContinueButton", {m->menuButtonsApart, Layout::rowButtons});
  cont->onClick.AddPersistentNoArgs(m, &WriteGameManager::ContinueFromMenu);
  cont->gameObject()->SetActive(false);

  setUp->kindGroup = kinds;
  setUp->countGroup = counts;
  setUp->levelGroup = levels;
  setUp->orderToggle = order;
  setUp->englishToggle = english;
  // Needs both the level row and the start button, so it comes after them. The name is the scene's
  // name in kWriteRecord and the game name in the results.
  UseAdaptiveLevel(levels, "WriteGame", nullptr, PressOf(start));
  // The instruction is said whenever the panel comes up, in English too when that is on.
  SayWhenShown(shade);
  Ref<WriteSetUp> reader(setUp);
  // Asked when the instruction is spoken, not now, so the switch's current state counts. If the
  // WriteSetUp is gone, the answer is false and English is left out.
  SceneInstructionVoice()->english = [reader] {
    WriteSetUp* r = reader.Get();
    return r && r->SetEnglish();
  };
  m->settingsPanel = shade;
  m->continueBtn = cont->gameObject();
  m->startBtn = start->gameObject();
  return start;
}

Button* BuildPauseButton(GameObject* canvas, WriteGameManager* m) {
  Button* pause = MakeCornerButton(canvas, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                                   palette::blue);
  // There is nothing to pause while the settings panel is up at the start.
  pause->gameObject()->SetActive(false);
  m->pauseBtn = pause->gameObject();
  return pause;
}

// The one pause panel: continue, start over, or the settings panel (the game stays paused).
void BuildPause(GameObject* canvas, WriteGameManager* m, Button* pause, Button* start) {
  // The callbacks hold a Ref and check it on each call, so one that outlives the manager does
  // nothing.
  Ref<WriteGameManager> mgr(m);
  BuildGamePause(canvas, pause, start,
                 {.pause = [mgr] { if (WriteGameManager* g = mgr.Get()) g->GamePause(); },
                  .resume = [mgr] { if (WriteGameManager* g = mgr.Get()) g->GameContinue(); },
                  .settings = [mgr] { if (WriteGameManager* g = mgr.Get()) g->OpenMenu(); }});
}

}  // namespace

// Called through kWriteRecord.build. The order of steps matters: the manager comes first because
// every builder stores its parts in it, the settings panel comes before the pause panel, which
// takes its start button, and on the shared canvas whatever is added later lies on top.
void BuildWriteScene() {
  CreateContentBanks();
  MakeBackground("bg/write");

  GameObject* managerObj = GameObject::Create("WriteGameManager");
  auto* msg = managerObj->AddComponent<MessageUI>();
  auto* complete = managerObj->AddComponent<CompleteUI>();
  auto* setUp = managerObj->AddComponent<WriteSetUp>();
  auto* m = managerObj->AddComponent<WriteGameManager>();
  BuildBoard(m);

  GameObject* canvas = Canvas::Create("Canvas", Layout::orderCanvas);
  MessageBarParts bar = BuildMessageBarParts(canvas);
  msg->messageUI = bar.bar;
  // The miss count and the clock with their titles and unit, gathered so that they can be hidden
  // together: gentle mode shows none of them, while the level stays.
  for (Text* t : {bar.wrongTitle, bar.wrong, bar.wrongUnit, bar.timeTitle, bar.time}) m->barCounts.emplace_back(t);
  Button* home = MakeHomeButton(canvas);
  Button* pause = BuildPauseButton(canvas, m);
  BuildModelPanel(canvas, m);
  BuildPicturePanel(canvas, m);
  Button* start = BuildSettingsPanel(canvas, setUp, m);
  BuildPause(canvas, m, pause, start);
  // The way home stays in reach above the settings panel's backdrop.
  home->gameObject()->SetSiblingIndex(canvas->childCount() - 1);
  Ref<WriteGameManager> mgr(m);
  // Built after the home button was moved to the top, so the completion panel covers that button
  // too and needs its own way home. Its replay starts a new game directly, without the settings
  // panel.
  complete->completeUI = BuildCompletePanel(canvas, [mgr] {
    if (WriteGameManager* gm = mgr.Get()) gm->GameStart();
  });
  // Choose something else to write.
  AddCompleteButton(complete->completeUI.Get(), "SettingsButton", "ui/icon_filter", palette::blue, Layout::completeApart,
                    [mgr, done = Ref<CompleteUI>(complete)] {
                      // Hidden first: the completion panel is a later sibling than the settings
                      // panel and would otherwise lie over it.
                      if (CompleteUI* c = done.Get()) c->HideCompleteUI();
                      if (WriteGameManager* gm = mgr.Get()) gm->OpenMenu();
                    });
}

}  // namespace sprout
