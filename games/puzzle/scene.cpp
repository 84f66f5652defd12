// The "PuzzleGame" scene: the picture frame in the middle with the guide, the pieces on the tables
// left and right, the open button under the frame, the settings panel, the message bar and the
// completion panel.
#include <string>
#include <vector>

#include "Puzzle.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune, in screen pixels from the screen centre unless named otherwise.
struct Layout {
  // The frame and its guide.
  static constexpr Vector2 framePos{0, -40};
  static constexpr Vector2 frameSide{1000, 640};
  static constexpr float frameRim = 22;

  // The tables: screen rectangles left and right of the frame, under the top buttons.
  static constexpr Rect tableLeft{24, 30, 404, 900};
  static constexpr Rect tableRight{1492, 30, 404, 900};

  // Under the frame: open another picture.
  static constexpr Vector2 openPos{-300, -460};
  static constexpr float openDiameter = 110;
  static constexpr Vector2 openLabelPos{-90, -460}, openLabelSize{300, 60};
  static constexpr int openLabelFont = 40;

  // Settings panel.
  static constexpr Vector2 outlineChip{480, 90};
  static constexpr float rowSource = 240, rowStrip = 100, rowLevel = -50, rowOutline = -160, rowButtons = -320;
  // The box, its title, the label column and the start button, in the one settings layout.
  inline static const SettingsPanelLayout menu{.boxPos = {0, -20},
                                               .boxSize = {1440, 900},
                                               .title = "拼图",
                                               .titlePos = {0, 360},
                                               .titleSize = {800, 100},
                                               .titleFont = 64,
                                               .titleColor = palette::orangeText,
                                               .labelX = -590,
                                               .labelSize = {200, 90},
                                               .labelFont = 42,
                                               .labelAlign = TextAnchor::MiddleRight,
                                               .startPos = {0, rowButtons}};
  static constexpr float menuFirstX = -450;  // the chips' first column
  static constexpr Vector2 chip{300, 90};
  static constexpr float chipStep = 330;
  static constexpr Vector2 levelChip{190, 90};
  static constexpr float levelChipStep = 215;
  static constexpr Vector2 thumb{136, 90};  // a built-in picture, about the frame's shape
  static constexpr float thumbStep = 168;
  static constexpr float thumbRing = 8;
  static constexpr float thumbCorner = 12;
  static constexpr float backgroundAspect = 1920.f / 1080.f;  // the baked backgrounds
  static constexpr Vector2 screenCentre{960, 540};            // tables are screen rectangles
  static constexpr Vector2 mineThumbPos{400, rowSource}, mineOpenPos{580, rowSource};
  static constexpr float mineOpenDiameter = 100;
  static constexpr int mineEmptyFont = 28;

  // The completion panel's buttons: replay, next picture, home.
  static constexpr float doneButtonsApart = 220;
};

const Color kRim = Color::Hex(0xF2A65A);
const Color kPaper = Color::white();
const Color kHint = Color::Hex(0x6E6E86);              // quiet text on the paper
const Color kEmptySlot = Color::Hex(0xEDE7DA);
const Color kTableMat = Color(1, 1, 1, 0.45f);        // the tables the pieces lie on

const std::vector<BuiltInPicture> kBuiltIns = {
    {"bg/maze", "cards/Animal/1/8"},      {"bg/pair", "cards/Animal/1/1"},  {"bg/link", "cards/Animal/1/18"},
    {"bg/turn", "cards/Animal/1/4"},      {"bg/find", "cards/Animal/1/6"},  {"bg/read", "cards/Transport/1/7"},
    {"bg/color", "cards/Animal/1/22"},    {"bg/home", ""},
};

void RowTitle(GameObject* panel, const std::string& name, const std::string& title, float y) {
  BuildRowLabel(panel, Layout::menu, name, title, y);
}

GameObject* Group(GameObject* panel, const std::string& name) { return MakeToggleGroup(panel, name, {0, 0}, Layout::menu.boxSize); }

Toggle* GroupToggle(GameObject* group, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                    Color color, int value) {
  Toggle* t = MakeGroupToggle(group, name, label, pos, size, color, false);
  t->gameObject()->AddComponent<CountControlElement>(value);
  return t;
}

// A built-in picture as a thumbnail toggle: its background cut to the frame's shape, its card on top
// at the share it has in the picture.
Toggle* BuiltInThumb(GameObject* group, int i, Vector2 pos, float cardShare) {
  const BuiltInPicture& b = kBuiltIns[i];
  Vector2 outer{Layout::thumb.x + 2 * Layout::thumbRing, Layout::thumb.y + 2 * Layout::thumbRing};
  GameObject* g = GameObject::CreateUI("Picture_" + std::to_string(i + 1), group, pos, outer);
  auto* hit = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::thumbCorner), Color::clear());
  GameObject* ring = GameObject::CreateUI("Checkmark", g, {0, 0}, outer);
  auto* ringImg = ring->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::thumbCorner), palette::orange);
  ringImg->raycastTarget = false;
  Sprite bg = Sprite::Load(b.background);
  float share = (Layout::thumb.x / Layout::thumb.y) / Layout::backgroundAspect;  // the middle of the background
  bg.uv = {(1 - share) / 2, 0, share, 1};
  GameObject* pic = GameObject::CreateUI("Thumb", g, {0, 0}, Layout::thumb);
  pic->AddComponent<Image>(bg)->raycastTarget = false;
  if (!b.card.empty()) {
    const float side = Layout::thumb.y * cardShare;
    GameObject* card = GameObject::CreateUI("Card", pic, {0, 0}, {side, side});
    auto* ci = card->AddComponent<Image>(Sprite::Load(b.card));
    ci->preserveAspect = true;
    ci->raycastTarget = false;
  }
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = hit;
  t->graphic = ringImg;
  t->group = group->GetComponent<ToggleGroup>();
  return t;
}

// The settings panel's parts the board reads and sets.
struct SettingsParts {
  GameObject* panel = nullptr;
  GameObject* sources = nullptr;  // the count group of the two sources
  GameObject* levels = nullptr;   // the count group of the levels
  std::vector<Toggle*> sourceToggles, levelToggles, builtInToggles;
  Toggle* outline = nullptr;
  RawImage* mineThumb = nullptr;
  GameObject* mineEmpty = nullptr;
  Button *start = nullptr, *cont = nullptr;
};

SettingsParts BuildSettingsPanel(GameObject* canvas, PuzzleBoard* board, PuzzleFileControl* control) {
  const PuzzleTuning& tuning = board->tuning;
  SettingsParts parts;
  GameObject* shade = parts.panel = MakeBackdrop(canvas, "Panel");  // blocks the table behind
  SayWhenShown(shade);
  shade->AddComponent<CanvasGroup>();
  const SettingsPanelLayout& menu = Layout::menu;
  GameObject* panel = BuildSettingsBox(shade, "Content", menu).box;
  Ref<PuzzleBoard> ref(board);

  // Where the picture comes from: one's own (the dialog) or the built-in strip.
  RowTitle(panel, "SourceTitle", "图片", Layout::rowSource);
  parts.sources = Group(panel, "SourceGroup");
  const std::pair<const char*, const char*> kSources[] = {{"Source_Mine", "我的图片"}, {"Source_BuiltIn", "内置图片"}};
  for (int i = 0; i < 2; ++i) {
    float x = Layout::menuFirstX + Layout::chip.x / 2 + i * Layout::chipStep;
    Toggle* t = GroupToggle(parts.sources, kSources[i].first, kSources[i].second, {x, Layout::rowSource}, Layout::chip,
                            palette::blue, i + 1);
    PuzzleSource s = i == 0 ? PuzzleSource::Mine : PuzzleSource::BuiltIn;
    t->onValueChanged.AddListener([ref, s](bool on) {
      if (PuzzleBoard* b = ref.Get(); b && on) b->ChooseSource(s);
    });
    parts.sourceToggles.push_back(t);
  }
  GameObject* mine = GameObject::CreateUI("MineThumb", panel, Layout::mineThumbPos, Layout::thumb);
  parts.mineThumb = mine->AddComponent<RawImage>();
  parts.mineThumb->color = kEmptySlot;  // until a picture is chosen
  parts.mineThumb->raycastTarget = false;
  parts.mineEmpty = MakeLabel(mine, "Empty", "还没有选", {0, 0}, Layout::thumb, Layout::mineEmptyFont, kHint);
  Ref<PuzzleFileControl> loader(control);
  MakeIconButton(panel, "OpenButton", "ui/icon_folder", Layout::mineOpenPos, Layout::mineOpenDiameter, palette::blue,
                 [loader] {
                   if (PuzzleFileControl* c = loader.Get()) c->OpenFileDialog();
                 });

  GameObject* strip = Group(panel, "PictureGroup");
  for (int i = 0; i < (int)kBuiltIns.size(); ++i) {
    float x = ((float)i - (kBuiltIns.size() - 1) / 2.f) * Layout::thumbStep;
    Toggle* t = BuiltInThumb(strip, i, {x, Layout::rowStrip}, tuning.cardShare);
    t->onValueChanged.AddListener([ref, i](bool on) {
      if (PuzzleBoard* b = ref.Get(); b && on) b->ChooseBuiltIn(i);
    });
    parts.builtInToggles.push_back(t);
  }

  // A level a chip, named by its number of pieces.
  RowTitle(panel, "LevelTitle", "难度", Layout::rowLevel);
  parts.levels = Group(panel, "LevelGroup");
  for (int lv = 1; lv <= tuning.levels(); ++lv) {
    float x = Layout::menuFirstX + Layout::levelChip.x / 2 + (lv - 1) * Layout::levelChipStep;
    parts.levelToggles.push_back(GroupToggle(parts.levels, "Level_" + std::to_string(lv),
                                             std::to_string(GridForLevel(lv).count()) + "块", {x, Layout::rowLevel},
                                             Layout::levelChip, palette::purple, lv));
  }

  RowTitle(panel, "OutlineTitle", "轮廓", Layout::rowOutline);
  parts.outline = MakeToggle(panel, "OutlineToggle", "在框里画出每一块",
                             {Layout::menuFirstX + Layout::outlineChip.x / 2, Layout::rowOutline}, Layout::outlineChip,
                             palette::pink, true);

  parts.start = BuildSettingsStart(panel, menu);
  parts.start->onClick.AddPersistentNoArgs(board, &PuzzleBoard::StartFromMenu);
  parts.cont = MakeResumeButton(panel, "ContinueButton", {tuning.menuButtonsApart, Layout::rowButtons});
  parts.cont->onClick.AddPersistentNoArgs(board, &PuzzleBoard::GameContinue);
  parts.cont->gameObject()->SetActive(false);
  return parts;
}

// The board holds the panel's parts it reads and sets.
void GiveSettings(PuzzleBoard* board, const SettingsParts& p) {
  board->settingsPanel = p.panel;
  board->sourceGroup = p.sources;
  board->levelGroup = p.levels;
  for (Toggle* t : p.sourceToggles) board->sourceToggles.emplace_back(t);
  for (Toggle* t : p.levelToggles) board->levelToggles.emplace_back(t);
  for (Toggle* t : p.builtInToggles) board->builtInToggles.emplace_back(t);
  board->outlineToggle = p.outline;
  board->mineThumb = p.mineThumb;
  board->mineEmpty = p.mineEmpty;
  board->startBtn = p.start;
  board->continueBtn = p.cont;
}

// The completion panel of the frame, with the next picture between replay and home. A puzzle has
// no wrong answers, so only the time is shown.
void BuildDonePanel(GameObject* canvas, PuzzleBoard* board, CompleteUI* complete) {
  Ref<PuzzleBoard> ref(board);
  CompletePanelParts parts = BuildCompletePanelParts(canvas, [ref] {
    if (PuzzleBoard* b = ref.Get()) b->GameStart();
  });
  GameObject* done = parts.panel;
  parts.wrongBox->SetActive(false);
  parts.timeBox->SetAnchoredPosition({0, parts.timeBox->anchoredPosition().y});
  AddCompleteButton(done, "NextButton", "ui/icon_arrow_right", palette::blue, Layout::doneButtonsApart, [ref] {
    if (PuzzleBoard* b = ref.Get()) b->NextPicture();
  });
  complete->completeUI = done;
}

}  // namespace

void BuildPuzzleScene() {
  {
    CreateContentBanks();
    MakeBackground("bg/puzzle");
    BuildPuzzleManager();

    GameObject* boardObj = GameObject::Create("PuzzleBoard");
    auto* msg = boardObj->AddComponent<MessageUI>();
    auto* complete = boardObj->AddComponent<CompleteUI>();
    auto* board = boardObj->AddComponent<PuzzleBoard>();
    const PuzzleTuning& tuning = board->tuning;  // the game's defaults; the layout shows the same values
    board->builtIns = kBuiltIns;
    board->tables = {Layout::tableLeft, Layout::tableRight};
    board->snapClip = AudioClip::Load("audio/sfx/click");
    board->liftClip = AudioClip::Load(sfx::pickUp);

    GameObject* canvas = Canvas::Create("Canvas");
    PictureFrame pf = BuildPictureFrame(canvas, Layout::framePos, Layout::frameSide, Layout::frameRim, kRim, kPaper,
                                        tuning.maxTextureSide);
    pf.control->keepPixels = true;
    pf.control->cutScale = tuning.cutScale;
    GameObject* outlines = GameObject::CreateUI("Outlines", pf.frame, {0, 0}, Layout::frameSide);
    auto* outlineRaw = outlines->AddComponent<RawImage>();
    outlineRaw->raycastTarget = false;
    outlines->SetActive(false);

    BuildOpenButton(canvas, pf.control, Layout::openPos, Layout::openDiameter, palette::blue);
    MakeBoldLabel(canvas, "OpenLabel", "换一张图片", Layout::openLabelPos, Layout::openLabelSize, Layout::openLabelFont,
                  palette::ink, TextAnchor::MiddleLeft);

    // A mat on each table, so the pieces lie on a surface and not on the background's pictures.
    const std::pair<const char*, Rect> mats[] = {{"TableLeft", Layout::tableLeft}, {"TableRight", Layout::tableRight}};
    for (auto& [name, r] : mats)
      MakePanel(canvas, name, r.center() - Layout::screenCentre, r.size(), kTableMat)->GetComponent<Image>()->raycastTarget =
          false;
    // The pieces lie over everything but the panels; the whole picture comes over them at the end.
    GameObject* pieces = GameObject::CreateUI("Pieces", canvas);
    pieces->Stretch();
    GameObject* whole = GameObject::CreateUI("WholePicture", canvas, Layout::framePos, Layout::frameSide);
    auto* wholeRaw = whole->AddComponent<RawImage>();
    wholeRaw->color = Color(1, 1, 1, 0);
    wholeRaw->raycastTarget = false;

    MessageBarParts bar = BuildMessageBarParts(canvas);
    msg->messageUI = bar.bar;
    // No wrong answers in a puzzle: the bar shows the level and the time.
    for (Text* t : {bar.wrongTitle, bar.wrong, bar.wrongUnit}) t->gameObject()->SetActive(false);
    Button* home = MakeHomeButton(canvas);
    Button* pause = MakeCornerButton(canvas, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                                     palette::blue);
    pause->gameObject()->SetActive(false);

    board->loader = pf.control;
    board->message = msg;
    board->complete = complete;
    board->frame = pf.frame;
    board->pieceRoot = pieces;
    board->outlineImage = outlineRaw;
    board->wholeImage = wholeRaw;
    board->pauseBtn = pause;

    SettingsParts settings = BuildSettingsPanel(canvas, board, pf.control);
    GiveSettings(board, settings);
    // The one pause panel: continue, start over, or the settings panel (the puzzle stays paused).
    Ref<PuzzleBoard> b(board);
    BuildGamePause(canvas, pause, settings.start,
                   {.pause = [b] { if (PuzzleBoard* p = b.Get()) p->GamePause(); },
                    .resume = [b] { if (PuzzleBoard* p = b.Get()) p->GameContinue(); },
                    .settings = [b] { if (PuzzleBoard* p = b.Get()) p->OpenSettings(); }});
    // The way home stays in reach above the settings panel's backdrop.
    home->gameObject()->SetSiblingIndex(canvas->childCount() - 1);
    BuildDonePanel(canvas, board, complete);
  }
}

}  // namespace sprout
