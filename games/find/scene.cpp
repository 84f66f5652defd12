// The "FindGame" scene: settings panel, board, finger, message bar and completion panel.
#include <string>
#include <vector>

#include "FindGame.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// The game's tuning, which the manager gets too.
const FindTuning kTuning{};

// Everything else a designer would tune in this scene.
struct Layout {
  // The card (world units).
  static constexpr Vector2 cardSize{1.5f, 1.5f};      // the card picture, shadow included
  static constexpr Vector2 pictureSize{1.1f, 1.1f};
  static constexpr Vector2 cardCollider{1.2f, 1.2f};  // also where a press picks the card up
  // The finger: off screen to the right at rest, in view beside the board while a card is held.
  static constexpr Vector3 fingerStart{11.8f, -0.6f, 0};
  static constexpr Vector3 fingerEnd{7.3f, -0.6f, 0};
  static constexpr Vector2 fingerSize{2.6f, 2.6f};
  static constexpr Vector2 fingerGlow{3.0f, 3.0f};
  static constexpr Color fingerGlowColor{1, 0.84f, 0.3f, 0.45f};
  static constexpr Vector2 fingerTrigger{1.8f, 2.2f};
  static constexpr int fingerOrder = 6;  // over resting cards (4, 5), under a held one (7, 8)
  static constexpr const char* fingerClip = "audio/sfx/cheer";
  // The canvas (screen pixels from the centre unless anchored).
  static constexpr int canvasOrder = 10;
  static constexpr Vector2 tipsAnchor{0, 0};
  static constexpr Vector2 tipsPos{130, 130};  // from the lower-left corner
  static constexpr float tipsSize = 150;
  // The target's small picture, left of the bar's speaker once its name has been said.
  static constexpr Vector2 targetPicturePos{-760, 0}, targetPictureSize{96, 96}, targetPictureInner{80, 80};
  // The pause panel.
  // The settings panel.
  static constexpr Color setPanelBackdrop{1, 0.97f, 0.88f, 0.93f};
  static constexpr Vector2 panelPos{0, -20};
  static constexpr Vector2 panelSize{1600, 920};
  static constexpr Vector2 titlePos{0, 370}, titleSize{600, 100};
  static constexpr int titleFont = 68;
  static constexpr float labelX = -660;
  static constexpr Vector2 labelSize{200, 88};
  static constexpr int labelFont = 42;
  static constexpr float firstX = -500;
  static constexpr float toggleShift = 56;  // every row starts this far left of firstX
  static constexpr float rowType1 = 250, rowType2 = 150, rowCount = 50, rowLevel = -50, rowSwitch = -150;
  static constexpr int typesPerRow = 6;
  static constexpr Vector2 typeToggle{190, 88};
  static constexpr float typeStep = 205;
  static constexpr Vector2 numberToggle{128, 88};
  static constexpr float numberStep = 140;
  static constexpr Vector2 switchToggle{260, 88};
  static constexpr float switchStep = 290;
  static constexpr Vector2 hintPos{0, -228}, hintSize{1200, 50};
  static constexpr int hintFont = 32;
  static constexpr Vector2 startPos{0, -345};
  static inline const SettingsPanelLayout settings{.boxPos = panelPos, .boxSize = panelSize, .title = "找一找",
                                                   .titlePos = titlePos, .titleSize = titleSize, .titleFont = titleFont,
                                                   .titleColor = palette::orangeText, .labelX = labelX,
                                                   .labelSize = labelSize, .labelFont = labelFont, .startPos = startPos};
  static constexpr int minCount = 2, maxCount = 10, levels = 5;
  static constexpr int defaultCount = 4;
  static constexpr int defaultLevel = 1;
  static constexpr TypeElement defaultType = TypeElement::Animal;
  // The completion panel: replay and home this far either side of the settings button.
  static constexpr float completeApart = 190;
};

struct TypeChoice {
  TypeElement type;
  const char* label;
};
// "All" and every content type the catalogue has cards of.
const TypeChoice kTypes[] = {
    {TypeElement::All, "全部"},       {TypeElement::Num, "数字"},      {TypeElement::Animal, "动物"},
    {TypeElement::Word, "字母"},      {TypeElement::Vegetable, "蔬菜"}, {TypeElement::Transport, "交通"},
    {TypeElement::Clothes, "衣服"},   {TypeElement::Article, "物品"},  {TypeElement::Appliances, "电器"},
    {TypeElement::Fruit, "水果"},     {TypeElement::People, "人物"},
};

const char* const kSwitchNames[] = {"Sequence", "Confound", "Tips"};
const char* const kSwitchLabels[] = {"随机顺序", "混合干扰", "提示按钮"};

GameObject* RowLabel(GameObject* panel, const std::string& name, const std::string& text, float y) {
  return BuildRowLabel(panel, Layout::settings, name, text, y)->gameObject();
}

// The x of the toggle in column col of a row of toggles of the given width and step.
float ToggleX(int col, float width, float step) { return Layout::firstX + width / 2 - Layout::toggleShift + col * step; }

GameObject* MakeCardTemplate() {
  GameObject* t = MakeTemplate("Card");
  t->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  t->AddComponent<BoxCollider2D>(Layout::cardCollider, true);
  GameObject* bg = GameObject::Create("Background", t);
  bg->AddComponent<SpriteRenderer>(Sprite::Load("ui/card_front"), Layout::cardSize, kTuning.restBackgroundOrder);
  GameObject* img = GameObject::Create("Image", t);
  auto* sr = img->AddComponent<SpriteRenderer>(Sprite{}, Layout::pictureSize, kTuning.restImageOrder);
  sr->preserveAspect = true;
  auto* display = t->AddComponent<FindCardDisplay>();
  display->cardImg = img;
  t->AddComponent<FindCardControl>();
  return t;
}

GameObject* MakeFinger() {
  GameObject* f = GameObject::Create("Finger");
  f->SetPosition(Layout::fingerStart);
  GameObject* glow = GameObject::Create("Glow", f);
  glow->AddComponent<SpriteRenderer>(Sprite::Load("ui/circle"), Layout::fingerGlow, Layout::fingerOrder)->color =
      Layout::fingerGlowColor;
  GameObject* hand = GameObject::Create("Hand", f);
  auto* sr = hand->AddComponent<SpriteRenderer>(Sprite::Load("ui/finger"), Layout::fingerSize, Layout::fingerOrder);
  sr->preserveAspect = true;
  f->AddComponent<BoxCollider2D>(Layout::fingerTrigger, true);
  auto* display = f->AddComponent<FindCardDisplay>();
  display->cnAudio = AudioClip::Load(Layout::fingerClip);
  f->AddComponent<FindFingerControl>();
  return f;
}

// What the steps below share.
struct FindScene {
  FindGameManager* manager = nullptr;
  FindSetUp* setUp = nullptr;
  MessageUI* messageUI = nullptr;
  CompleteUI* completeUI = nullptr;
  GameObject* canvas = nullptr;
  Button* home = nullptr;
  Button* pause = nullptr;
  GameObject* pausePanel = nullptr;
  Button* continueButton = nullptr;
  Button* settingsButton = nullptr;
  Button* restartButton = nullptr;
  GameObject* setPanel = nullptr;
  GameObject* panel = nullptr;
  Ref<Text> hint;
};

// The manager and the components it reaches on its own object.
void BuildManager(FindScene& s) {
  GameObject* managerObj = GameObject::Create("FindGameManager");
  managerObj->AddComponent<CardData>();
  s.messageUI = managerObj->AddComponent<MessageUI>();
  s.completeUI = managerObj->AddComponent<CompleteUI>();
  s.setUp = managerObj->AddComponent<FindSetUp>();
  s.manager = managerObj->AddComponent<FindGameManager>();
}

// The board: the groups, the finger's two places, the finger and the card template.
void BuildBoard(FindGameManager* manager) {
  GameObject* cardGroup = GameObject::Create("CardGroup");
  GameObject* playerGroup = GameObject::Create("PlayerGroup");
  GameObject* fingerStart = GameObject::Create("FingerStart");
  fingerStart->SetPosition(Layout::fingerStart);
  GameObject* fingerEnd = GameObject::Create("FingerEnd");
  fingerEnd->SetPosition(Layout::fingerEnd);
  GameObject* finger = MakeFinger();

  manager->cardPrefab = MakeCardTemplate();
  manager->cardGroup = cardGroup;
  manager->playerGroup = playerGroup;
  manager->tuning = kTuning;
  manager->fingerStart = fingerStart;
  manager->fingerEnd = fingerEnd;
  manager->finger = finger;
}

// The spoken-name button at the lower left and the pause button at the upper right, both hidden.
void BuildGameButtons(FindScene& s) {
  Button* tips = MakeIconButton(s.canvas, "TipsButton", "ui/icon_speaker", {0, 0}, Layout::tipsSize, palette::blue);
  AnchorAt(tips->gameObject(), Layout::tipsAnchor, Layout::tipsPos);
  auto* btnControl = tips->gameObject()->AddComponent<FindBtnControl>();
  tips->onClick.AddPersistentNoArgs(btnControl, &FindBtnControl::OnClickBtn);
  tips->gameObject()->SetActive(false);
  s.manager->btnTips = tips;

  s.pause = MakeCornerButton(s.canvas, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                             palette::blue);
  s.pause->gameObject()->SetActive(false);
}

// Pause panel: dims the board; its buttons come once the settings panel exists.
void BuildPausePanel(FindScene& s) {
  PausePanel pause = BuildPausePanel(s.canvas, true);
  s.pausePanel = pause.panel;
  s.continueButton = pause.continueButton;
  s.settingsButton = pause.settingsButton;
  s.restartButton = pause.restartButton;
}

// A row of number toggles from first to last, one on.
GameObject* BuildNumberRow(GameObject* panel, const std::string& name, const std::string& prefix, int first, int last,
                           float y, Color color, int on) {
  GameObject* group = MakeToggleGroup(panel, name, {0, 0}, Layout::panelSize);
  for (int n = first; n <= last; ++n) {
    Vector2 pos{ToggleX(n - first, Layout::numberToggle.x, Layout::numberStep), y};
    Toggle* t = MakeGroupToggle(group, prefix + std::to_string(n), std::to_string(n), pos, Layout::numberToggle, color,
                                n == on);
    t->gameObject()->AddComponent<CountControlElement>(n);
  }
  return group;
}

// Settings panel: content, count, level and the three switches.
void BuildTargetPicture(FindScene& s) {
  GameObject* box = MakePanel(s.messageUI->messageUI, "TargetPicture", Layout::targetPicturePos, Layout::targetPictureSize,
                              Color::white());
  GameObject* img = GameObject::CreateUI("Image", box, {0, 0}, Layout::targetPictureInner);
  Image* picture = img->AddComponent<Image>();
  picture->preserveAspect = true;
  s.manager->targetPictureImage = picture;
  box->SetActive(false);
  s.manager->targetPicture = box;
}

void BuildSettingsPanel(FindScene& s) {
  s.setPanel = MakeBackdrop(s.canvas, "SetPanel", Layout::setPanelBackdrop);
  SayWhenShown(s.setPanel);
  GameObject* panel = s.panel = BuildSettingsBox(s.setPanel, "Panel", Layout::settings).box;

  RowLabel(panel, "TypeTitle", "内容", Layout::rowType1);
  GameObject* typeGroup = MakeToggleGroup(panel, "TypeGroup", {0, 0}, Layout::panelSize);
  for (int i = 0; i < (int)std::size(kTypes); ++i) {
    int row = i / Layout::typesPerRow, col = i % Layout::typesPerRow;
    Vector2 pos{ToggleX(col, Layout::typeToggle.x, Layout::typeStep), row == 0 ? Layout::rowType1 : Layout::rowType2};
    Toggle* t = MakeGroupToggle(typeGroup, "Toggle_" + TypeName(kTypes[i].type), kTypes[i].label, pos,
                                Layout::typeToggle, palette::orange, kTypes[i].type == Layout::defaultType);
    t->gameObject()->AddComponent<GameTypeElement>(kTypes[i].type);
  }

  RowLabel(panel, "CountTitle", "数量", Layout::rowCount);
  GameObject* countGroup = BuildNumberRow(panel, "CountGroup", "Count_", Layout::minCount, Layout::maxCount,
                                          Layout::rowCount, palette::blue, Layout::defaultCount);
  RowLabel(panel, "LevelTitle", "难度", Layout::rowLevel);
  GameObject* levelGroup = BuildNumberRow(panel, "LevelGroup", "Level_", 1, Layout::levels, Layout::rowLevel,
                                          palette::green, Layout::defaultLevel);

  RowLabel(panel, "SwitchTitle", "玩法", Layout::rowSwitch);
  GameObject* switches[std::size(kSwitchNames)];
  for (int i = 0; i < (int)std::size(kSwitchNames); ++i) {
    Vector2 pos{ToggleX(i, Layout::switchToggle.x, Layout::switchStep), Layout::rowSwitch};
    switches[i] = MakeToggle(panel, kSwitchNames[i], kSwitchLabels[i], pos, Layout::switchToggle, palette::pink)
                      ->gameObject();
  }

  GameObject* hint = MakeLabel(panel, "Hint", "", Layout::hintPos, Layout::hintSize, Layout::hintFont, palette::redText);
  s.hint = hint->GetComponent<Text>();

  s.setUp->typeGroup = typeGroup;
  s.setUp->countGroup = countGroup;
  s.setUp->levelGroup = levelGroup;
  s.setUp->sequenceToggle = switches[0];
  s.setUp->confoundToggle = switches[1];
  s.setUp->tipsToggle = switches[2];
}

// The buttons of the panels: start, pause, continue, choose again, and the completion panel's.
void BuildPanelButtons(FindScene& s) {
  Ref<FindGameManager> m(s.manager);
  Ref<GameObject> setPanelRef(s.setPanel), pausePanelRef(s.pausePanel);
  // Opening the panel puts it over everything but the home button.
  Ref<GameObject> homeRef(s.home->gameObject());
  auto showPanel = [setPanelRef, homeRef] {
    if (GameObject* g = setPanelRef.Get()) {
      g->SetActive(true);
      g->SetAsLastSibling();
    }
    if (GameObject* g = homeRef.Get()) g->SetAsLastSibling();
  };

  // Starting hides the panels; a refused start says why on the panel.
  Ref<Text> hintText = s.hint;
  auto start = [m, setPanelRef, pausePanelRef, hintText] {
    FindGameManager* mm = m.Get();
    if (!mm) return;
    if (!mm->GameStart()) {
      if (Text* t = hintText.Get()) t->text = "请先选好内容、数量和难度";
      return;
    }
    if (Text* t = hintText.Get()) t->text = "";
    if (GameObject* g = setPanelRef.Get()) g->SetActive(false);
    if (GameObject* g = pausePanelRef.Get()) g->SetActive(false);
  };
  Button* startButton = BuildSettingsStart(s.panel, Layout::settings, start);
  RestartFromPause({s.pausePanel, s.continueButton, s.restartButton, s.settingsButton}, startButton);
  UseAdaptiveLevel(s.setUp->levelGroup.Get(), "FindGame", s.setUp->typeGroup.Get(), start);

  s.pause->onClick.AddListener([m, pausePanelRef] {
    FindGameManager* mm = m.Get();
    if (!mm) return;
    mm->GamePause();
    if (Time::timeScale() == 0)
      if (GameObject* g = pausePanelRef.Get()) g->SetActive(true);
  });
  s.continueButton->onClick.AddListener([m, pausePanelRef] {
    if (FindGameManager* mm = m.Get()) mm->GameContinue();
    if (GameObject* g = pausePanelRef.Get()) g->SetActive(false);
  });
  s.settingsButton->onClick.AddListener([pausePanelRef, showPanel] {
    if (GameObject* g = pausePanelRef.Get()) g->SetActive(false);
    showPanel();
  });

  // Completion panel: play again with the same settings, choose again, or go home.
  GameObject* complete = BuildCompletePanel(s.canvas, start);
  s.completeUI->completeUI = complete;
  AddCompleteButton(complete, "SettingsButton", "ui/icon_filter", palette::blue, Layout::completeApart, [showPanel, m] {
    if (FindGameManager* mm = m.Get())
      if (CompleteUI* c = mm->GetComponent<CompleteUI>()) c->HideCompleteUI();
    showPanel();
  });
  auto* hud = s.canvas->AddComponent<FindHud>();
  hud->pauseButton = s.pause->gameObject();
  hud->setPanel = s.setPanel;
  hud->completePanel = complete;
  showPanel();
}

}  // namespace

void BuildFindScene() {
  CreateContentBanks();
  MakeBackground("bg/find");
  FindScene s;
  BuildManager(s);
  BuildBoard(s.manager);
  // The canvas: message bar, buttons, panels (later children draw on top).
  s.canvas = Canvas::Create("Canvas", Layout::canvasOrder);
  s.messageUI->messageUI = BuildMessageBar(s.canvas);
  BuildTargetPicture(s);
  s.home = MakeHomeButton(s.canvas);
  BuildGameButtons(s);
  BuildPausePanel(s);
  BuildSettingsPanel(s);
  BuildPanelButtons(s);
}

}  // namespace sprout
