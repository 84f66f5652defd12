// The "FindGame" scene: settings panel, board, finger, message bar and completion panel.
#include <string>
#include <vector>

#include "FindGame.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune in this scene.
struct Layout {
  // Card centres in world units for every board size, one layout after another: the layout
  // of n cards starts at entry n(n-1)/2 - 1. The board keeps left of the finger and below the bar.
  static inline const std::vector<Vector2> cardPos = {
      // 2 cards
      {-3.3f, -0.4f}, {0.5f, -0.4f},
      // 3 cards
      {-4.6f, 0.0f}, {-1.4f, -0.8f}, {1.8f, 0.0f},
      // 4 cards
      {-3.1f, 1.0f}, {0.3f, 1.0f}, {-3.1f, -1.6f}, {0.3f, -1.6f},
      // 5 cards
      {-4.6f, 1.0f}, {-1.4f, 1.0f}, {1.8f, 1.0f}, {-3.0f, -1.6f}, {0.2f, -1.6f},
      // 6 cards
      {-4.6f, 1.0f}, {-1.4f, 1.0f}, {1.8f, 1.0f}, {-4.6f, -1.6f}, {-1.4f, -1.6f}, {1.8f, -1.6f},
      // 7 cards
      {-5.6f, 1.0f}, {-2.5f, 1.0f}, {0.6f, 1.0f}, {3.7f, 1.0f}, {-4.1f, -1.6f}, {-1.0f, -1.6f}, {2.1f, -1.6f},
      // 8 cards
      {-5.6f, 1.0f}, {-2.5f, 1.0f}, {0.6f, 1.0f}, {3.7f, 1.0f},
      {-5.6f, -1.6f}, {-2.5f, -1.6f}, {0.6f, -1.6f}, {3.7f, -1.6f},
      // 9 cards
      {-4.6f, 2.0f}, {-1.4f, 2.0f}, {1.8f, 2.0f}, {-4.6f, -0.4f}, {-1.4f, -0.4f}, {1.8f, -0.4f},
      {-4.6f, -2.8f}, {-1.4f, -2.8f}, {1.8f, -2.8f},
      // 10 cards
      {-6.3f, 1.0f}, {-3.8f, 1.0f}, {-1.3f, 1.0f}, {1.2f, 1.0f}, {3.7f, 1.0f},
      {-6.3f, -1.6f}, {-3.8f, -1.6f}, {-1.3f, -1.6f}, {1.2f, -1.6f}, {3.7f, -1.6f},
  };
  // The card (world units).
  static constexpr Vector2 cardSize{1.5f, 1.5f};      // the card picture, shadow included
  static constexpr Vector2 pictureSize{1.1f, 1.1f};
  static constexpr Vector2 cardCollider{1.2f, 1.2f};
  // The finger: off screen to the right at rest, in view beside the board while a card is held.
  static constexpr Vector3 fingerStart{11.8f, -0.6f, 0};
  static constexpr Vector3 fingerEnd{7.3f, -0.6f, 0};
  static constexpr Vector2 fingerSize{2.6f, 2.6f};
  static constexpr Vector2 fingerGlow{3.0f, 3.0f};
  static constexpr Vector2 fingerTrigger{1.8f, 2.2f};
  static constexpr int fingerOrder = 6;  // over resting cards (4, 5), under a held one (7, 8)
  static constexpr const char* fingerClip = "audio/sfx/cheer";
  // The canvas (screen pixels from the centre unless anchored).
  static constexpr int canvasOrder = 10;
  static constexpr Vector2 tipsPos{130, 130};  // from the lower-left corner
  static constexpr float tipsSize = 150;
  static constexpr Vector2 pausePos{-84, -74};  // from the upper-right corner
  static constexpr float pauseSize = 112;
  // The settings panel.
  static constexpr Vector2 panelPos{0, -20};
  static constexpr Vector2 panelSize{1600, 920};
  static constexpr float labelX = -660;
  static constexpr float firstX = -500;
  static constexpr float rowType1 = 230, rowType2 = 140, rowCount = 30, rowLevel = -80, rowSwitch = -190;
  static constexpr Vector2 typeToggle{190, 76};
  static constexpr float typeStep = 205;
  static constexpr Vector2 numberToggle{128, 76};
  static constexpr float numberStep = 140;
  static constexpr Vector2 switchToggle{260, 76};
  static constexpr float switchStep = 290;
  static constexpr Vector2 startPos{0, -345};
  static constexpr Vector2 startSize{380, 120};
  static constexpr int defaultCount = 4;
  static constexpr int defaultLevel = 1;
  static constexpr TypeElement defaultType = TypeElement::Animal;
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

GameObject* RowLabel(GameObject* panel, const std::string& name, const std::string& text, float y) {
  GameObject* l = MakeLabel(panel, name, text, {Layout::labelX, y}, {200, 76}, 42, palette::ink, TextAnchor::MiddleLeft);
  l->GetComponent<Text>()->bold = true;
  return l;
}

GameObject* MakeCardTemplate() {
  GameObject* t = MakeTemplate("Card");
  t->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  t->AddComponent<BoxCollider2D>(Layout::cardCollider, true);
  GameObject* bg = GameObject::Create("Background", t);
  bg->AddComponent<SpriteRenderer>(Sprite::Load("ui/card_front"), Layout::cardSize, 4);
  GameObject* img = GameObject::Create("Image", t);
  auto* sr = img->AddComponent<SpriteRenderer>(Sprite{}, Layout::pictureSize, 5);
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
      Color(1, 0.84f, 0.3f, 0.45f);
  GameObject* hand = GameObject::Create("Hand", f);
  auto* sr = hand->AddComponent<SpriteRenderer>(Sprite::Load("ui/finger"), Layout::fingerSize, Layout::fingerOrder);
  sr->preserveAspect = true;
  f->AddComponent<BoxCollider2D>(Layout::fingerTrigger, true);
  auto* display = f->AddComponent<FindCardDisplay>();
  display->cnAudio = AudioClip::Load(Layout::fingerClip);
  f->AddComponent<FindFingerControl>();
  return f;
}

}  // namespace

void BuildFindScene() {
    CreateContentBanks();
    MakeBackground("bg/find");

    // The manager and the components it reaches on its own object.
    GameObject* managerObj = GameObject::Create("FindGameManager");
    managerObj->AddComponent<CardData>();
    auto* messageUI = managerObj->AddComponent<MessageUI>();
    auto* completeUI = managerObj->AddComponent<CompleteUI>();
    auto* setUp = managerObj->AddComponent<FindSetUp>();
    auto* manager = managerObj->AddComponent<FindGameManager>();

    // The board.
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
    manager->cardPos = Layout::cardPos;
    manager->fingerStart = fingerStart;
    manager->fingerEnd = fingerEnd;
    manager->finger = finger;

    // The canvas: message bar, buttons, panels (later children draw on top).
    GameObject* canvas = Canvas::Create("Canvas", Layout::canvasOrder);
    messageUI->messageUI = BuildMessageBar(canvas);
    Button* home = MakeHomeButton(canvas);

    Ref<FindGameManager> m(manager);
    Button* tips = MakeIconButton(canvas, "TipsButton", "ui/icon_speaker", {0, 0}, Layout::tipsSize, palette::blue);
    tips->gameObject()->SetAnchors({0, 0}, {0, 0});
    tips->gameObject()->SetAnchoredPosition(Layout::tipsPos);
    auto* btnControl = tips->gameObject()->AddComponent<FindBtnControl>();
    tips->onClick.AddPersistentNoArgs(btnControl, &FindBtnControl::OnClickBtn);
    tips->gameObject()->SetActive(false);
    manager->btnTips = tips->gameObject();

    Button* pause = MakeIconButton(canvas, "PauseButton", "ui/icon_pause", {0, 0}, Layout::pauseSize, palette::purple);
    pause->gameObject()->SetAnchors({1, 1}, {1, 1});
    pause->gameObject()->SetAnchoredPosition(Layout::pausePos);
    pause->gameObject()->SetActive(false);

    // Pause panel: dims the board, continue or choose again.
    GameObject* pausePanel = GameObject::CreateUI("PausePanel", canvas);
    pausePanel->Stretch();
    pausePanel->AddComponent<Image>(Sprite{}, palette::shade);
    GameObject* pauseBox = MakePanel(pausePanel, "Content", {0, 0}, {720, 460});
    MakeLabel(pauseBox, "Title", "休息一下", {0, 130}, {600, 100}, 60, palette::purple)->GetComponent<Text>()->bold = true;
    Ref<GameObject> pausePanelRef(pausePanel);

    // Settings panel.
    GameObject* setPanel = GameObject::CreateUI("SetPanel", canvas);
    setPanel->Stretch();
    setPanel->AddComponent<Image>(Sprite{}, Color(1, 0.97f, 0.88f, 0.93f));
    GameObject* panel = MakePanel(setPanel, "Panel", Layout::panelPos, Layout::panelSize);
    MakeLabel(panel, "Title", "找一找", {0, 370}, {600, 100}, 68, palette::orange)->GetComponent<Text>()->bold = true;
    Ref<GameObject> setPanelRef(setPanel);

    RowLabel(panel, "TypeTitle", "内容", Layout::rowType1);
    GameObject* typeGroup = GameObject::CreateUI("TypeGroup", panel, {0, 0}, Layout::panelSize);
    auto* typeToggles = typeGroup->AddComponent<ToggleGroup>();
    for (int i = 0; i < (int)std::size(kTypes); ++i) {
      int row = i < 6 ? 0 : 1;
      int col = i < 6 ? i : i - 6;
      Vector2 pos{Layout::firstX + Layout::typeToggle.x / 2 - 56 + col * Layout::typeStep,
                  row == 0 ? Layout::rowType1 : Layout::rowType2};
      Toggle* t = MakeToggle(typeGroup, "Toggle_" + TypeName(kTypes[i].type), kTypes[i].label, pos, Layout::typeToggle,
                             palette::orange, kTypes[i].type == Layout::defaultType);
      t->group = typeToggles;
      t->gameObject()->AddComponent<GameTypeElement>(kTypes[i].type);
    }

    RowLabel(panel, "CountTitle", "数量", Layout::rowCount);
    GameObject* countGroup = GameObject::CreateUI("CountGroup", panel, {0, 0}, Layout::panelSize);
    auto* countToggles = countGroup->AddComponent<ToggleGroup>();
    for (int n = 2; n <= 10; ++n) {
      Vector2 pos{Layout::firstX + Layout::numberToggle.x / 2 - 56 + (n - 2) * Layout::numberStep, Layout::rowCount};
      Toggle* t = MakeToggle(countGroup, "Count_" + std::to_string(n), std::to_string(n), pos, Layout::numberToggle,
                             palette::blue, n == Layout::defaultCount);
      t->group = countToggles;
      t->gameObject()->AddComponent<CountControlElement>(n);
    }

    RowLabel(panel, "LevelTitle", "难度", Layout::rowLevel);
    GameObject* levelGroup = GameObject::CreateUI("LevelGroup", panel, {0, 0}, Layout::panelSize);
    auto* levelToggles = levelGroup->AddComponent<ToggleGroup>();
    for (int n = 1; n <= 5; ++n) {
      Vector2 pos{Layout::firstX + Layout::numberToggle.x / 2 - 56 + (n - 1) * Layout::numberStep, Layout::rowLevel};
      Toggle* t = MakeToggle(levelGroup, "Level_" + std::to_string(n), std::to_string(n), pos, Layout::numberToggle,
                             palette::green, n == Layout::defaultLevel);
      t->group = levelToggles;
      t->gameObject()->AddComponent<CountControlElement>(n);
    }

    RowLabel(panel, "SwitchTitle", "玩法", Layout::rowSwitch);
    const char* switchNames[] = {"Sequence", "Confound", "Tips"};
    const char* switchLabels[] = {"随机顺序", "混合干扰", "提示按钮"};
    GameObject* switches[3];
    for (int i = 0; i < 3; ++i) {
      Vector2 pos{Layout::firstX + Layout::switchToggle.x / 2 - 56 + i * Layout::switchStep, Layout::rowSwitch};
      switches[i] = MakeToggle(panel, switchNames[i], switchLabels[i], pos, Layout::switchToggle, palette::pink)
                        ->gameObject();
    }

    // Opening the panel puts it over everything but the home button.
    Ref<GameObject> homeRef(home->gameObject());
    auto showPanel = [setPanelRef, homeRef] {
      if (GameObject* g = setPanelRef.Get()) {
        g->SetActive(true);
        g->SetAsLastSibling();
      }
      if (GameObject* g = homeRef.Get()) g->SetAsLastSibling();
    };

    GameObject* hint = MakeLabel(panel, "Hint", "", {0, -262}, {1200, 50}, 32, palette::red);
    Ref<Text> hintText(hint->GetComponent<Text>());

    setUp->typeGroup = typeGroup;
    setUp->countGroup = countGroup;
    setUp->levelGroup = levelGroup;
    setUp->sequenceToggle = switches[0];
    setUp->confoundToggle = switches[1];
    setUp->tipsToggle = switches[2];

    // Starting hides the panels; a refused start says why on the panel.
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
    MakeButton(panel, "StartButton", "开始", Layout::startPos, Layout::startSize, palette::green, start);

    pause->onClick.AddListener([m, pausePanelRef] {
      FindGameManager* mm = m.Get();
      if (!mm) return;
      mm->GamePause();
      if (Time::timeScale() == 0)
        if (GameObject* g = pausePanelRef.Get()) g->SetActive(true);
    });
    MakeButton(pauseBox, "ContinueButton", "继续", {0, 0}, {340, 110}, palette::green, [m, pausePanelRef] {
      if (FindGameManager* mm = m.Get()) mm->GameContinue();
      if (GameObject* g = pausePanelRef.Get()) g->SetActive(false);
    });
    MakeButton(pauseBox, "SettingsButton", "重新选择", {0, -140}, {340, 100}, palette::orange,
               [pausePanelRef, showPanel] {
                 if (GameObject* g = pausePanelRef.Get()) g->SetActive(false);
                 showPanel();
               });
    pausePanel->SetActive(false);

    // Completion panel: play again with the same settings, choose again, or go home.
    GameObject* complete = BuildCompletePanel(canvas, start);
    completeUI->completeUI = complete;
    if (GameObject* content = complete->Find("Content")) {
      if (GameObject* replay = content->Find("ReplayButton")) replay->SetAnchoredPosition({-190, -225});
      if (GameObject* home = content->Find("HomeButton")) home->SetAnchoredPosition({190, -225});
      MakeIconButton(content, "SettingsButton", "ui/icon_filter", {0, -225}, 130, palette::blue,
                     [showPanel, m] {
                       if (FindGameManager* mm = m.Get())
                         if (CompleteUI* c = mm->GetComponent<CompleteUI>()) c->HideCompleteUI();
                       showPanel();
                     });
    }
    auto* hud = canvas->AddComponent<FindHud>();
    hud->pauseButton = pause->gameObject();
    hud->setPanel = setPanel;
    hud->completePanel = complete;
    showPanel();
}

}  // namespace sprout
