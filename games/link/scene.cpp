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
  static constexpr float markSize = 40;
  static constexpr float rowSpacing = 290;
  static constexpr float columnGap3 = 330;  // between cards, three columns
  static constexpr float columnGap2 = 520;  // two columns
  static constexpr float groupY = -0.28f;   // world y of a resting group
  static constexpr float groupWidth = 1500, groupHeight = 870;
  static constexpr float slideTime = 1;

  // Lines lie under the cards, above the background.
  static constexpr int backgroundOrder = -100;
  static constexpr int lineOrder = 5;
  static constexpr int boardOrder = 10;
  static constexpr int hudOrder = 20;
  static constexpr float lineWidth = 0.14f;
  static constexpr float linePointMinDistance = 0.06f;
  inline static const Color lineStart = Color::Hex(0xFF8A3D);
  inline static const Color lineEnd = Color::Hex(0xE94F9B);
  inline static const Color markColor = Color::Hex(0x4A9FE0);

  // Settings panel.
  static constexpr Vector2 boxSize{1500, 860};
  static constexpr float labelX = -590;
  static constexpr float toggleX0 = -380, toggleStep = 225;
  static constexpr Vector2 toggleSize{205, 86};
  static constexpr float rowTitle = 350, rowType1 = 230, rowType2 = 130, rowColumns = 20, rowGroups = -90,
                         rowLevels = -200, rowButtons = -330;

  // Tool bar on the right edge.
  static constexpr float toolX = -92;  // from the right edge
  static constexpr float toolDiameter = 110;
  static constexpr float toolStep = 165;
};

const TypeElement kTypes[] = {TypeElement::Animal,  TypeElement::Fruit,     TypeElement::Vegetable,
                              TypeElement::Transport, TypeElement::Clothes, TypeElement::Article,
                              TypeElement::Appliances, TypeElement::Num,    TypeElement::Word};

GameObject* MakeGroup(GameObject* parent, const std::string& name) {
  GameObject* g = GameObject::CreateUI(name, parent, {0, 0}, {10, 10});
  g->AddComponent<ToggleGroup>();
  return g;
}

Toggle* AddChoice(GameObject* group, const std::string& name, const std::string& label, Vector2 pos, Color color,
                  bool on) {
  Toggle* t = MakeToggle(group, name, label, pos, Layout::toggleSize, color, on);
  t->group = group->GetComponent<ToggleGroup>();
  return t;
}

GameObject* BuildCardTemplate() {
  GameObject* card = MakeTemplate("Card");
  card->MakeRect();
  card->SetSizeDelta({Layout::cardSize, Layout::cardSize});
  card->AddComponent<Image>(Sprite::Load("ui/card_front"), Color::white());
  card->AddComponent<BoxCollider2D>(Vector2{Layout::cardColliderSize, Layout::cardColliderSize}, true);
  GameObject* mask = GameObject::CreateUI("mask", card, {0, 4}, {Layout::pictureSize + 8, Layout::pictureSize + 8});
  mask->AddComponent<RectMask2D>();
  GameObject* content = GameObject::CreateUI("Content", mask, {0, 0}, {Layout::pictureSize, Layout::pictureSize});
  auto* picture = content->AddComponent<Image>(Sprite{}, Color::white());
  picture->preserveAspect = true;
  GameObject* lift = GameObject::CreateUI("Lift", card, {-Layout::cardSize / 2 + 6, 0}, {Layout::markSize, Layout::markSize});
  lift->AddComponent<Image>(Sprite::Load("ui/circle"), Layout::markColor);
  GameObject* right = GameObject::CreateUI("Right", card, {Layout::cardSize / 2 - 6, 0}, {Layout::markSize, Layout::markSize});
  right->AddComponent<Image>(Sprite::Load("ui/circle"), Layout::markColor);
  auto* display = card->AddComponent<LinkCardDisplay>();
  display->cardImg = picture;
  card->AddComponent<CardLinkControl>();
  return card;
}

Button* ToolButton(GameObject* bar, const std::string& name, const std::string& icon, const std::string& caption,
                   int slot, Color color) {
  float y = (2 - slot) * Layout::toolStep;
  Button* b = MakeIconButton(bar, name, icon, {0, y + 18}, Layout::toolDiameter, color);
  GameObject* label = MakeLabel(b->gameObject(), "Caption", caption, {0, -Layout::toolDiameter / 2 - 16}, {150, 40}, 28,
                                palette::ink);
  label->GetComponent<Text>()->bold = true;
  return b;
}

}  // namespace

void BuildLinkScene() {
    MakeBackground("bg/link", Layout::backgroundOrder);
    CreateContentBanks();

    // The board: groups of cards on their own canvas.
    GameObject* board = Canvas::Create("Board", Layout::boardOrder);
    GameObject* groupParent = GameObject::CreateUI("CardParent", board);
    groupParent->Stretch();
    GameObject* hiddenNote = MakeLabel(board, "HiddenNote", "内容已隐藏", {0, -28}, {800, 120}, 56, palette::ink);
    hiddenNote->GetComponent<Text>()->bold = true;
    hiddenNote->SetActive(false);

    // Lines are world polylines under the cards.
    GameObject* lineParent = GameObject::Create("LineParent");
    GameObject* lineTemplate = MakeTemplate("Line");
    auto* renderer = lineTemplate->AddComponent<LineRenderer>();
    renderer->useWorldSpace = false;  // lines slide out with their group
    renderer->sortingOrder = Layout::lineOrder;
    lineTemplate->AddComponent<Line>()->lineRenderer = renderer;
    auto* drawer = lineParent->AddComponent<LineDrawer>();
    drawer->linePrefab = lineTemplate;
    drawer->lineColor = {Layout::lineStart, Layout::lineEnd};
    drawer->linePointMinDistance = Layout::linePointMinDistance;
    drawer->lineWidth = Layout::lineWidth;

    GameObject* cardTemplate = BuildCardTemplate();
    GameObject* groupTemplate = MakeTemplate("CardGroup");
    groupTemplate->MakeRect();
    groupTemplate->SetSizeDelta({Layout::groupWidth, Layout::groupHeight});
    GameObject* rowTemplate = MakeTemplate("CardLine");
    rowTemplate->MakeRect();
    rowTemplate->SetSizeDelta({Layout::groupWidth, Layout::cardSize});
    rowTemplate->AddComponent<HorizontalLayoutGroup>()->spacing = Layout::columnGap3;

    // The interface above everything.
    GameObject* canvas = Canvas::Create("Canvas", Layout::hudOrder);
    GameObject* bar = BuildMessageBar(canvas);

    GameObject* pauseMask = GameObject::CreateUI("PauseMask", canvas);
    pauseMask->Stretch();
    pauseMask->AddComponent<Image>(Sprite{}, Color(1, 1, 1, 0.55f));  // blocks the board while paused
    MakePanel(pauseMask, "Box", {0, -28}, {640, 200}, palette::paper);
    MakeLabel(pauseMask, "Text", "暂停中", {0, -28}, {600, 160}, 72, palette::blue)->GetComponent<Text>()->bold = true;
    pauseMask->SetActive(false);

    GameObject* tools = GameObject::CreateUI("ToolBar", canvas, {Layout::toolX, -28}, {150, 800});
    tools->SetAnchors({1, 0.5f}, {1, 0.5f});
    Button* pauseBtn = ToolButton(tools, "PauseButton", "ui/icon_pause", "暂停", 0, palette::blue);
    Button* continueBtn = ToolButton(tools, "ContinueButton", "ui/icon_continue", "继续", 0, palette::green);
    Button* hideBtn = ToolButton(tools, "HideButton", "ui/icon_eye", "隐藏", 1, palette::purple);
    Button* showBtn = ToolButton(tools, "ShowButton", "ui/icon_eye", "显示", 1, palette::pink);
    Button* settingBtn = ToolButton(tools, "SettingButton", "ui/icon_filter", "设置", 2, palette::orange);
    continueBtn->gameObject()->SetActive(false);
    showBtn->gameObject()->SetActive(false);
    tools->SetActive(false);

    // Settings panel: full-screen shade with the choices on a box.
    GameObject* panel = GameObject::CreateUI("Panel", canvas);
    panel->Stretch();
    panel->AddComponent<Image>(Sprite{}, palette::shade);
    panel->AddComponent<CanvasGroup>();
    auto* panelView = panel->AddComponent<LinkPanel>();
    MakePanel(panel, "Box", {0, -20}, Layout::boxSize, palette::paper);
    MakeLabel(panel, "Title", "连一连  把一样的卡片连起来", {0, Layout::rowTitle}, {1300, 90}, 54, palette::orange)
        ->GetComponent<Text>()
        ->bold = true;
    auto rowLabel = [&](const std::string& name, const std::string& text, float y) {
      MakeLabel(panel, name, text, {Layout::labelX, y}, {150, 80}, 44, palette::ink, TextAnchor::MiddleRight)
          ->GetComponent<Text>()
          ->bold = true;
    };
    rowLabel("TypeTitle", "内容", Layout::rowType1);
    rowLabel("ColumnTitle", "列数", Layout::rowColumns);
    rowLabel("GroupTitle", "组数", Layout::rowGroups);
    rowLabel("LevelTitle", "难度", Layout::rowLevels);

    GameObject* typeGroup = MakeGroup(panel, "TypeGroup");
    for (int i = 0; i < (int)std::size(kTypes); ++i) {
      float x = Layout::toggleX0 + (i % 5) * Layout::toggleStep;
      float y = i < 5 ? Layout::rowType1 : Layout::rowType2;
      Toggle* t = AddChoice(typeGroup, TypeName(kTypes[i]), TypeDisplayName(kTypes[i]), {x, y}, palette::green, i == 0);
      t->gameObject()->AddComponent<GameTypeElement>(kTypes[i]);
    }
    GameObject* columnGroup = MakeGroup(panel, "ColumnGroup");
    for (int n = 2; n <= 3; ++n) {
      Toggle* t = AddChoice(columnGroup, "Column" + std::to_string(n), std::to_string(n) + " 列",
                            {Layout::toggleX0 + (n - 2) * Layout::toggleStep, Layout::rowColumns}, palette::blue, n == 3);
      t->gameObject()->AddComponent<CountControlElement>(n);
    }
    GameObject* cardsGroup = MakeGroup(panel, "CardsGroup");
    for (int n = 1; n <= 5; ++n) {
      Toggle* t = AddChoice(cardsGroup, "Group" + std::to_string(n), std::to_string(n) + " 组",
                            {Layout::toggleX0 + (n - 1) * Layout::toggleStep, Layout::rowGroups}, palette::purple, n == 2);
      t->gameObject()->AddComponent<CountControlElement>(n);
    }
    GameObject* levelGroup = MakeGroup(panel, "LevelGroup");
    for (int n = 1; n <= 5; ++n) {
      Toggle* t = AddChoice(levelGroup, "Level" + std::to_string(n), std::to_string(n) + " 级",
                            {Layout::toggleX0 + (n - 1) * Layout::toggleStep, Layout::rowLevels}, palette::orange, n == 1);
      t->gameObject()->AddComponent<CountControlElement>(n);
    }
    Button* startBtn = MakeButton(panel, "StartButton", "开始", {0, Layout::rowButtons}, {320, 116}, palette::green);
    Button* resumeBtn = MakeButton(panel, "ContinueButton", "继续", {190, Layout::rowButtons}, {320, 116}, palette::blue);
    resumeBtn->gameObject()->SetActive(false);

    MakeHomeButton(canvas);

    // The manager's own object carries the catalogue, the bar, the panel reader and the judge.
    GameObject* managerObj = GameObject::Create("LinkGameManager");
    managerObj->AddComponent<CardData>();
    managerObj->AddComponent<MessageUI>()->messageUI = bar;
    auto* setUp = managerObj->AddComponent<LinkSetUp>();
    setUp->typeGroup = typeGroup;
    setUp->everyCountGroup = columnGroup;
    setUp->cardsGroup = cardsGroup;
    setUp->levelGroup = levelGroup;
    managerObj->AddComponent<LinkLine>();
    auto* manager = managerObj->AddComponent<LinkGameManager>();
    manager->cardPro = cardTemplate;
    manager->parent = groupParent;
    manager->cardGroup = groupTemplate;
    manager->cardLine = rowTemplate;
    manager->lineParent = lineParent;
    manager->groupY = Layout::groupY;
    manager->rowSpacing = Layout::rowSpacing;
    manager->slideTime = Layout::slideTime;
    manager->columnGap2 = Layout::columnGap2;
    manager->columnGap3 = Layout::columnGap3;

    Ref<LinkGameManager> m(manager);
    Ref<LinkPanel> panelRef(panelView);
    Ref<GameObject> toolsRef(tools), maskRef(pauseMask), noteRef(hiddenNote);
    Ref<GameObject> pauseRef(pauseBtn->gameObject()), contRef(continueBtn->gameObject()),
        hideRef(hideBtn->gameObject()), showRef(showBtn->gameObject()), resumeRef(resumeBtn->gameObject()),
        startRef(startBtn->gameObject());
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
    manager->onGameStarted.AddListener([=] {
      *shown = false;
      panelRef->Show(false);
      toolsRef->SetActive(true);
      sync(false);
    });
    manager->onGameCompleted.AddListener([=] {
      toolsRef->SetActive(false);
      maskRef->SetActive(false);
      noteRef->SetActive(false);
    });
    startBtn->onClick.AddListener([=] {
      if (m) m->GameStart();
    });
    resumeBtn->onClick.AddListener([=] {
      panelRef->Show(false);
      if (m) m->GameContinue();
      sync(*shown);
    });
    pauseBtn->onClick.AddListener([=] {
      if (m) m->GamePause();
      sync(*shown);
    });
    continueBtn->onClick.AddListener([=] {
      if (m) m->GameContinue();
      sync(*shown);
    });
    hideBtn->onClick.AddListener([=] {
      if (m) m->HideGameContent();
      *shown = true;
      sync(true);
    });
    showBtn->onClick.AddListener([=] {
      if (m) m->ShowGameContent();
      *shown = false;
      sync(false);
    });
    settingBtn->onClick.AddListener([=] {
      if (m) m->GamePause();
      bool paused = m && Time::timeScale() == 0 && !m->isGameStart;
      resumeRef->SetActive(paused);
      // Start and continue side by side, or start alone in the middle.
      startRef->SetAnchoredPosition({paused ? -190.f : 0.f, Layout::rowButtons});
      panelRef->Show(true);
      sync(*shown);
    });

    GameObject* complete = BuildCompletePanel(canvas, [m] {
      if (m) m->GameStart();
    });
    // Beside replay and home: back to the settings for a different game.
    GameObject* completeBox = complete->Find("Content");
    if (GameObject* replay = completeBox->Find("ReplayButton")) replay->SetAnchoredPosition({-200, -225});
    if (GameObject* home = completeBox->Find("HomeButton")) home->SetAnchoredPosition({200, -225});
    Ref<GameObject> completeRef(complete);
    MakeIconButton(completeBox, "SettingButton", "ui/icon_filter", {0, -225}, 130, palette::blue, [=] {
      completeRef->SetActive(false);
      resumeRef->SetActive(false);
      startRef->SetAnchoredPosition({0, Layout::rowButtons});
      panelRef->Show(true);
    });
    managerObj->AddComponent<CompleteUI>()->completeUI = complete;
}

}  // namespace sprout
