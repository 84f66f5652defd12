// The Pair scene: settings panel, board, card templates, card-operate panel, message bar and
// completion panel.
#include <string>
#include <vector>

#include "PairGame.h"

namespace sprout {

namespace {

// Everything a designer tunes in this scene. Screen pixels for widgets (anchored to the
// centre of their parent unless noted), world units for the board.
struct Layout {
  // Board.
  static inline const std::vector<Vector2> positions = {
      {-6.6f, 2.55f}, {-3.3f, 2.55f}, {0, 2.55f}, {3.3f, 2.55f}, {6.6f, 2.55f},
      {-6.6f, -0.25f}, {-3.3f, -0.25f}, {0, -0.25f}, {3.3f, -0.25f}, {6.6f, -0.25f},
  };
  static constexpr Vector2 playerPosition{0, -3.5f};
  static constexpr float shapeBoxSide = 2.5f;    // white rim behind the fill
  static constexpr float shapeFillSide = 2.24f;
  static constexpr float quadrantSide = 0.92f;   // half the side of the 1.84 picture
  static constexpr float colliderSide = 1.8f;
  static constexpr int boardOrder = 10;          // sorting orders: rim, fill, pictures
  static constexpr int playerOrder = 20;
  static constexpr int uiOrder = 50;
  static inline const Color boardRim = Color::white();
  static inline const Color playerRim = Color::Hex(0xFFC83D);
  static inline const Color playerFill = Color::Hex(0xFFFDF6);
  // Shape pairs: rim and fill pictures, and how much larger than the plain card each is drawn
  // so that the picture sits inside it.
  struct Shape {
    const char* rim;
    const char* fill;
    float scale;
  };
  static inline const std::vector<Shape> shapes = {
      {"ui/rounded", "ui/rounded", 1.f},
      {"ui/circle", "ui/circle", 1.1f},
      {"shapes/box_fill", "shapes/box_fill", 1.3f},
      {"shapes/star_fill", "shapes/star_fill", 1.4f},
  };
  static inline const std::vector<const char*> backgrounds = {"bg/pair", "bg/home", "bg/link", "bg/turn"};

  // Colours of the panel chips.
  static inline const Color chipOff = Color::Hex(0xF1F7FF);
  static inline const Color chipOn = Color::Hex(0x2F8FEA);
  static inline const Color labelOff{73 / 255.f, 176 / 255.f, 1, 1};
  static inline const Color labelOn = Color::white();
  static constexpr float chipCorner = 30;

  // Settings panel.
  static constexpr Vector2 panelSize{1600, 960};
  static constexpr float rowLabelX = -690;
  static constexpr float titleY = 410;
  static constexpr float hintY = 345;
  static constexpr float typeRowY = 200;
  static constexpr float randomRowY = 25;
  static constexpr float levelRowY = -105;
  static constexpr float countRowY = -235;
  static constexpr float buttonRowY = -375;
  static constexpr Vector2 typeTile{200, 200};
  static constexpr float typeGap = 20;
  static constexpr float typeViewX = 40;
  static constexpr int typesVisible = 5;
  static constexpr Vector2 randomChip{290, 96};
  static constexpr Vector2 smallChip{130, 96};
  static constexpr float chipLeft = -560;  // left edge of the first chip of a row
  static constexpr float chipGap = 26;

  // Card-operate panel (bottom left of the screen).
  static constexpr Vector2 operateRoot{740, 330};
  static constexpr Vector2 operateRootPos{-960 + 20 + 370, -540 + 16 + 165};
  static constexpr float operateButton = 120;
  static constexpr Vector2 operateBox{560, 300};
};

const char* const kTypeLabels[8] = {"数字", "动物", "字母", "蔬菜", "交通", "衣服", "物品", "家电"};

Color Darken(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A chip toggle: a light pill that fills with blue while on, with a "Label" text on top.
Toggle* MakeChip(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                 int fontSize) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  auto* bg = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOff);
  GameObject* on = GameObject::CreateUI("Checkmark", g, {0, 0}, size);
  auto* onImg = on->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOn);
  onImg->raycastTarget = false;
  GameObject* l = GameObject::CreateUI("Label", g, {0, 0}, size);
  auto* text = l->AddComponent<Text>(label, fontSize, Layout::labelOff);
  text->bold = true;
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = bg;
  t->graphic = onImg;
  return t;
}

// Label colour follows the toggle (for the groups whose colour no component of the game sets).
void FollowLabel(Toggle* t) {
  Ref<Text> label = t->gameObject()->Find("Label")->GetComponent<Text>();
  auto apply = [label](bool on) {
    if (Text* l = label.Get()) l->color = on ? Layout::labelOn : Layout::labelOff;
  };
  apply(t->isOn());
  t->onValueChanged.AddListener(apply);
}

GameObject* MakeRowLabel(GameObject* panel, const std::string& name, const std::string& text, float y) {
  GameObject* l = MakeLabel(panel, name, text, {Layout::rowLabelX, y}, {170, 90}, 44, palette::ink, TextAnchor::MiddleLeft);
  l->GetComponent<Text>()->bold = true;
  return l;
}

// A card template: rim, fill, and the picture in four quarters.
GameObject* BuildCardTemplate(const std::string& name, int order, Color rim, Color fill) {
  GameObject* t = MakeTemplate(name);
  auto* box = GameObject::Create("ShapeBox", t)->AddComponent<SpriteRenderer>(
      Sprite::Load(Layout::shapes[0].rim), Vector2{Layout::shapeBoxSide, Layout::shapeBoxSide}, order);
  box->color = rim;
  auto* f = GameObject::Create("ShapeColor", t)->AddComponent<SpriteRenderer>(
      Sprite::Load(Layout::shapes[0].fill), Vector2{Layout::shapeFillSide, Layout::shapeFillSide}, order + 1);
  f->color = fill;
  const char* corners[4] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
  const Vector2 offsets[4] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  const Rect uvs[4] = {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* corner = GameObject::Create(corners[i], t);
    GameObject* q = GameObject::Create("ShapeContent", corner);
    q->SetLocalPosition({offsets[i].x * Layout::quadrantSide / 2, offsets[i].y * Layout::quadrantSide / 2, 0});
    Sprite s;
    s.uv = uvs[i];
    q->AddComponent<SpriteRenderer>(s, Vector2{Layout::quadrantSide, Layout::quadrantSide}, order + 2);
  }
  t->AddComponent<BoxCollider2D>(Vector2{Layout::colliderSide, Layout::colliderSide}, true);
  return t;
}

// The Level, Wrong and Time texts of the bar, with their titles.
GameObject* BuildPairMessageBar(GameObject* canvas) {
  GameObject* bar = BuildMessageBar(canvas, "MessageUI");
  return bar;
}

void BuildScene() {
  CreateContentBanks();

  GameObject* bg = MakeBackground("bg/pair");

  GameObject* managerObj = GameObject::Create("PublicManager");
  auto* pm = managerObj->AddComponent<PublicManager>();
  auto* mm = managerObj->AddComponent<MenuManager>();
  auto* home = managerObj->AddComponent<HomeManager>();
  pm->background = bg->GetComponentInChildren<Image>(true);
  for (const char* b : Layout::backgrounds) pm->backgrounds.push_back(Sprite::Load(b));
  pm->vector2s = Layout::positions;
  pm->playerPosition = Layout::playerPosition;
  pm->quadrantSide = Layout::quadrantSide;
  for (const Layout::Shape& sh : Layout::shapes) {
    pm->shapeSprites.push_back(Sprite::Load(sh.rim));
    pm->shapeContentSprites.push_back(Sprite::Load(sh.fill));
    pm->shapeScales.push_back(sh.scale);
  }

  // Board and templates.
  GameObject* board = GameObject::Create("Board");
  GameObject* cards = GameObject::Create("CardsGroup", board);
  GameObject* players = GameObject::Create("PlayerGroup", board);
  pm->parent = cards;
  pm->playerParent = players;
  GameObject* cardT = BuildCardTemplate("Card", Layout::boardOrder, Layout::boardRim, Color::white());
  cardT->AddComponent<PairCard>();
  pm->card = cardT;
  GameObject* playerT = BuildCardTemplate("Player", Layout::playerOrder, Layout::playerRim, Layout::playerFill);
  playerT->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  playerT->AddComponent<PlayerCard>();
  playerT->AddComponent<PlayerControl>();
  pm->playerObj = playerT;

  // Widgets.
  GameObject* canvas = Canvas::Create("Canvas", Layout::uiOrder);
  MakeHomeButton(canvas);

  Ref<PublicManager> pmRef = pm;
  Ref<MenuManager> mmRef = mm;

  // Restart and settings buttons, bottom right.
  Button* restart = MakeIconButton(canvas, "RestartButton", "ui/icon_replay", {0, 0}, 120, palette::green);
  restart->gameObject()->SetAnchors({1, 0}, {1, 0});
  restart->gameObject()->SetAnchoredPosition({-90, 86});
  restart->onClick.AddPersistentNoArgs(pm, &PublicManager::ReStartGame);
  Button* settings = MakeButton(canvas, "MenuButton", "设置", {0, 0}, {200, 110}, palette::blue);
  settings->gameObject()->SetAnchors({1, 0}, {1, 0});
  settings->gameObject()->SetAnchoredPosition({-270, 86});

  GameObject* bar = BuildPairMessageBar(canvas);
  pm->messageUI = bar;

  // Card-operate panel.
  GameObject* operate = GameObject::CreateUI("SetCardOperate", canvas, Layout::operateRootPos, Layout::operateRoot);
  auto* slc = operate->AddComponent<CardSilderControl>();
  auto* slt = operate->AddComponent<CardSliderToggle>();
  pm->setCardOperate = operate;
  {
    const float bx = -Layout::operateRoot.x / 2 + Layout::operateButton / 2;
    const float by = -Layout::operateRoot.y / 2 + Layout::operateButton / 2;
    Button* eye = MakeIconButton(operate, "OperateButton", "ui/icon_eye", {bx, by}, Layout::operateButton, palette::purple);
    eye->onClick.AddPersistentNoArgs(slc, &CardSilderControl::ShowSetCardOperateBox);

    const float boxX = Layout::operateRoot.x / 2 - Layout::operateBox.x / 2;
    GameObject* box = MakePanel(operate, "SetCardOperateBox", {boxX, 0}, Layout::operateBox, palette::paper);
    slc->setCardOperateBox = box;
    MakeLabel(box, "Title", "另一半", {-150, 100}, {200, 60}, 36, palette::ink)->GetComponent<Text>()->bold = true;
    GameObject* value = MakeLabel(box, "CurrentValue", "0", {180, 100}, {120, 60}, 40, palette::purple);
    value->GetComponent<Text>()->bold = true;
    slc->currentValue = value->GetComponent<Text>();

    GameObject* sg = GameObject::CreateUI("Slider", box, {0, 28}, {440, 36});
    sg->AddComponent<Image>(Sprite::Load("ui/slider_track"), Color::Hex(0xE2DAF2));
    GameObject* fillArea = GameObject::CreateUI("Fill Area", sg, {0, 0}, {440, 36});
    fillArea->Stretch();
    GameObject* fillImg = GameObject::CreateUI("Fill", fillArea, {0, 0}, {0, 36});
    fillImg->AddComponent<Image>(Sprite::Load("ui/slider_track"), palette::purple)->raycastTarget = false;
    GameObject* handle = GameObject::CreateUI("Handle", sg, {0, 0}, {64, 64});
    handle->AddComponent<Image>(Sprite::Load("ui/slider_knob"), Color::white());
    auto* slider = sg->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    slider->fillRect = fillImg;
    slider->handleRect = handle;
    slider->SetValueWithoutNotify(0);
    slider->onValueChanged.AddPersistentNoArgs(slc, &CardSilderControl::OnSliderValueChange);
    sg->AddComponent<PairSliderControl>();
    slc->slider = slider;

    GameObject* dirs = GameObject::CreateUI("Directions", box, {0, -80}, {520, 90});
    auto* group = dirs->AddComponent<ToggleGroup>();
    slt->toggleGroup = dirs;
    const char* names[4] = {"上半", "下半", "左半", "右半"};
    for (int i = 0; i < 4; ++i) {
      Toggle* t = MakeChip(dirs, "Direction_" + std::to_string(i + 1), names[i], {-195.f + i * 130.f, 0}, {116, 80}, 34);
      t->gameObject()->AddComponent<CountControlElement>(i + 1);
      t->group = group;
      t->SetIsOnWithoutNotify(i == 0);
      t->onValueChanged.AddPersistent(slt, &CardSliderToggle::OnToggleClick);
    }
    box->SetActive(false);
  }

  // Completion panel.
  GameObject* complete = BuildCompletePanel(canvas, [pmRef, mmRef] {
    if (MenuManager* m = mmRef.Get()) m->HideCompleteUI();
    if (PublicManager* p = pmRef.Get()) p->ReStartGame();
  });
  pm->completeUI = complete;
  {
    GameObject* content = complete->Find("Content");
    // Replay, home and settings side by side.
    if (GameObject* r = content->Find("ReplayButton")) r->SetAnchoredPosition({-220, -225});
    if (GameObject* hb = content->Find("HomeButton")) hb->SetAnchoredPosition({-40, -225});
    Button* again = MakeButton(content, "SettingsButton", "设置", {180, -225}, {200, 110}, palette::blue);
    again->onClick.AddListener([mmRef] {
      if (MenuManager* m = mmRef.Get()) {
        m->HideCompleteUI();
        m->ShowMenu();
      }
    });
  }

  // Settings panel.
  GameObject* menu = GameObject::CreateUI("Menu", canvas);
  menu->Stretch();
  menu->AddComponent<Image>(Sprite{}, palette::shade);
  GameObject* panel = MakePanel(menu, "Panel", {0, 0}, Layout::panelSize, palette::paper);
  pm->menu = menu;
  {
    GameObject* title = MakeLabel(panel, "Title", "配对游戏", {0, Layout::titleY}, {600, 100}, 64, palette::pink);
    title->GetComponent<Text>()->bold = true;
    GameObject* hint = MakeLabel(panel, "Hint", "把下面的卡片拖到一样的图片上", {0, Layout::hintY}, {900, 50}, 32,
                                 Darken(palette::ink, 1.4f));
    (void)hint;

    Button* homeBtn = MakeIconButton(panel, "HomeButton", "ui/icon_home", {-Layout::panelSize.x / 2 + 90, Layout::titleY},
                                     112, palette::orange);
    homeBtn->onClick.AddPersistentNoArgs(home, &HomeManager::GoToHome);
    Button* close = MakeIconButton(panel, "CloseButton", "ui/icon_close", {Layout::panelSize.x / 2 - 90, Layout::titleY},
                                   100, palette::red);
    close->onClick.AddPersistentNoArgs(mm, &MenuManager::HideMenu);
    close->gameObject()->SetActive(false);
    Ref<GameObject> closeRef = close->gameObject();
    settings->onClick.AddListener([mmRef, closeRef] {
      if (GameObject* c = closeRef.Get()) c->SetActive(true);
      if (MenuManager* m = mmRef.Get()) m->ShowMenu();
    });

    // Content types in a scroll view that shows five at a time.
    MakeRowLabel(panel, "TypeTitle", "图片", Layout::typeRowY);
    const float viewW = Layout::typesVisible * Layout::typeTile.x + (Layout::typesVisible - 1) * Layout::typeGap + 2 * Layout::typeGap / 2;
    GameObject* view = GameObject::CreateUI("TypeScroll", panel, {Layout::typeViewX, Layout::typeRowY}, {viewW, Layout::typeTile.y + 20});
    view->AddComponent<Image>(Sprite{}, Color(1, 1, 1, 0.01f));  // takes the drags between the tiles
    view->AddComponent<RectMask2D>();
    const float contentW = 8 * Layout::typeTile.x + 7 * Layout::typeGap + Layout::typeGap;
    GameObject* content = GameObject::CreateUI("Content", view, {0, 0}, {contentW, Layout::typeTile.y + 20});
    content->SetPivot({0, 0.5f});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    pm->scrollRect = scroll;
    auto* typeGroup = content->AddComponent<ToggleGroup>();
    for (int i = 0; i < 8; ++i) {
      TypeElement type = (TypeElement)(i + 1);
      float x = Layout::typeGap / 2 + Layout::typeTile.x / 2 + i * (Layout::typeTile.x + Layout::typeGap) - contentW / 2;
      GameObject* g = GameObject::CreateUI("TypeToggle_" + TypeName(type), content, {x, 0}, Layout::typeTile);
      auto* tileBg = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOff);
      GameObject* on = GameObject::CreateUI("Checkmark", g, {0, 0}, Layout::typeTile);
      auto* onImg = on->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::chipOn);
      onImg->raycastTarget = false;
      GameObject* icon = GameObject::CreateUI("Icon", g, {0, 22}, {128, 128});
      std::string pic = "cards/" + TypeName(type) + (type == TypeElement::Word ? "/2/0" : "/1/0");
      auto* iconImg = icon->AddComponent<Image>(Sprite::Load(pic), type == TypeElement::Num ? palette::orange : Color::white());
      iconImg->preserveAspect = true;
      iconImg->raycastTarget = false;
      GameObject* l = GameObject::CreateUI("Label", g, {0, -70}, {190, 50});
      l->AddComponent<Text>(kTypeLabels[i], 36, Layout::labelOff)->bold = true;
      auto* t = g->AddComponent<Toggle>();
      t->targetGraphic = tileBg;
      t->graphic = onImg;
      t->group = typeGroup;
      g->AddComponent<GameTypeElement>(type);
      t->SetIsOnWithoutNotify(type == TypeElement::Animal);
      FollowLabel(t);
      pm->typeList.push_back(g);
    }
    Ref<ScrollRect> scrollRef = scroll;
    Button* left = MakeIconButton(panel, "ScrollLeft", "ui/icon_arrow_left", {Layout::typeViewX - viewW / 2 - 46, Layout::typeRowY},
                                  72, palette::blue);
    left->onClick.AddListener([scrollRef] {
      if (ScrollRect* s = scrollRef.Get()) s->SetHorizontalNormalizedPosition(0);
    });
    Button* right = MakeIconButton(panel, "ScrollRight", "ui/icon_arrow_right", {Layout::typeViewX + viewW / 2 + 46, Layout::typeRowY},
                                   72, palette::blue);
    right->onClick.AddListener([scrollRef] {
      if (ScrollRect* s = scrollRef.Get()) s->SetHorizontalNormalizedPosition(1);
    });

    // The three random switches.
    MakeRowLabel(panel, "RandomTitle", "随机", Layout::randomRowY);
    const char* ranNames[3] = {"MenuToggle_Sequence", "MenuToggle_Shape", "MenuToggle_Position"};
    const char* ranLabels[3] = {"顺序随机", "形状随机", "位置随机"};
    std::vector<Toggle*> ran;
    for (int i = 0; i < 3; ++i) {
      float x = Layout::chipLeft + Layout::randomChip.x / 2 + i * (Layout::randomChip.x + Layout::chipGap);
      Toggle* t = MakeChip(panel, ranNames[i], ranLabels[i], {x, Layout::randomRowY}, Layout::randomChip, 40);
      ran.push_back(t);
      pm->menuRanList.push_back(t->gameObject());
    }
    for (int i = 0; i < 3; ++i) {
      auto* m = ran[i]->gameObject()->AddComponent<MenuManager>();
      m->menu = menu;
      m->completeUI = complete;
      m->sequenceRan = ran[0]->gameObject();
      m->shapeRan = ran[1]->gameObject();
      m->positionRan = ran[2]->gameObject();
      if (i == 0) ran[i]->onValueChanged.AddPersistent(m, &MenuManager::SetSequenceTextColor);
      if (i == 1) ran[i]->onValueChanged.AddPersistent(m, &MenuManager::SetShapeTextColor);
      if (i == 2) ran[i]->onValueChanged.AddPersistent(m, &MenuManager::SetPositionTextColor);
    }

    // Level 1 to 5.
    MakeRowLabel(panel, "LevelTitle", "难度", Layout::levelRowY);
    GameObject* levels = GameObject::CreateUI("LevelGroup", panel, {0, Layout::levelRowY}, {10, 10});
    auto* levelGroup = levels->AddComponent<ToggleGroup>();
    for (int i = 0; i < 5; ++i) {
      float x = Layout::chipLeft + Layout::smallChip.x / 2 + i * (Layout::smallChip.x + Layout::chipGap);
      Toggle* t = MakeChip(levels, "Level_" + std::to_string(i + 1), std::to_string(i + 1), {x, 0}, Layout::smallChip, 44);
      t->group = levelGroup;
      t->SetIsOnWithoutNotify(i == 0);
      FollowLabel(t);
      pm->levelList.push_back(t->gameObject());
    }

    // Board cards at a time.
    MakeRowLabel(panel, "CountTitle", "张数", Layout::countRowY);
    GameObject* counts = GameObject::CreateUI("CountGroup", panel, {0, Layout::countRowY}, {10, 10});
    auto* countGroup = counts->AddComponent<ToggleGroup>();
    const int countValues[5] = {10, 8, 6, 4, 3};
    for (int i = 0; i < 5; ++i) {
      float x = Layout::chipLeft + Layout::smallChip.x / 2 + i * (Layout::smallChip.x + Layout::chipGap);
      Toggle* t = MakeChip(counts, "Count_" + std::to_string(countValues[i]), std::to_string(countValues[i]), {x, 0},
                           Layout::smallChip, 44);
      t->gameObject()->AddComponent<CountControlElement>(countValues[i]);
      t->group = countGroup;
      t->SetIsOnWithoutNotify(countValues[i] == 4);
      FollowLabel(t);
      pm->countObjectList.push_back(t->gameObject());
    }

    // Save and start.
    GameObject* saved = MakeLabel(panel, "SavedHint", "", {-330, Layout::buttonRowY - 78}, {400, 44}, 30, palette::green);
    Ref<Text> savedText = saved->GetComponent<Text>();
    Button* save = MakeButton(panel, "SaveButton", "保存设置", {-330, Layout::buttonRowY}, {340, 112}, palette::blue);
    save->onClick.AddListener([pmRef, savedText] {
      PublicManager* p = pmRef.Get();
      if (!p) return;
      size_t before = Debug::Lines().size();
      p->SavePanel();
      bool ok = false;
      for (size_t i = before; i < Debug::Lines().size(); ++i) ok |= Debug::Lines()[i].find("文件写入成功") != std::string::npos;
      if (Text* t = savedText.Get()) {
        t->text = ok ? "已保存" : "保存失败";
        t->color = ok ? palette::green : palette::red;
      }
      p->CancelInvoke("HideSavedHint");
      p->Invoke("HideSavedHint", 2.f, [savedText] {
        if (Text* t = savedText.Get()) t->text = "";
      });
    });
    Button* start = MakeButton(panel, "StartButton", "开始", {330, Layout::buttonRowY}, {340, 112}, palette::green);
    start->onClick.AddListener([pmRef, mmRef] {
      PublicManager* p = pmRef.Get();
      if (!p) return;
      p->ReStartGame();
      if (p->isGameStart)
        if (MenuManager* m = mmRef.Get()) {
          m->HideMenu();
          m->HideCompleteUI();
        }
    });
  }
  mm->menu = menu;
  mm->completeUI = complete;
  mm->sequenceRan = pm->menuRanList[0];
  mm->shapeRan = pm->menuRanList[1];
  mm->positionRan = pm->menuRanList[2];
  menu->SetAsLastSibling();
}

}  // namespace

void BuildPairScene() { BuildScene(); }

}  // namespace sprout
