// The Color game scene: settings panel, barrels, the item and its templates, the frame panels.
#include <algorithm>
#include <string>
#include <vector>

#include "ColorGame.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune, in one place.
struct Layout {
  // Colours in ColorGameColorElement order; the ninth is black.
  std::vector<Color> colors{
      Color(1.00f, 1.00f, 1.00f), Color(0.92f, 0.18f, 0.20f), Color(1.00f, 0.55f, 0.05f),
      Color(1.00f, 0.84f, 0.05f), Color(0.20f, 0.72f, 0.25f), Color(0.15f, 0.40f, 0.95f),
      Color(0.60f, 0.25f, 0.85f), Color(1.00f, 0.40f, 0.70f), Color(0.08f, 0.08f, 0.10f),
  };
  std::vector<std::string> colorNames{"白色", "红色", "橙色", "黄色", "绿色", "蓝色", "紫色", "粉色", "黑色"};
  // Shapes in ColorGameShapeElement order: picture file and display name.
  std::vector<std::string> shapeFiles{"football", "basketball", "rugby", "cap", "box", "balloon", "pad", "star"};
  std::vector<std::string> shapes{"足球", "篮球", "橄榄球", "帽子", "盒子", "气球", "球拍", "星星"};

  // Starting choice (an accepted one): colour matching, three colours, two shapes, ten items, level 1.
  std::array<bool, 2> types{true, false};
  std::vector<int> startColors{1, 3, 5};
  std::vector<int> startShapes{0, 5};
  std::vector<int> counts{5, 10, 15, 20};
  int startCount = 10;
  int levels = 5;
  int startLevel = 1;

  // World, in world units.
  Vector3 restPlace{0, 1.3f, 0};
  std::vector<Vector2> barrelPos{
      {-3.6f, -2.85f}, {3.6f, -2.85f},                                    // two barrels
      {-5.4f, -2.85f}, {0.f, -2.85f},  {5.4f, -2.85f},                    // three
      {-6.6f, -2.85f}, {-2.2f, -2.85f}, {2.2f, -2.85f}, {6.6f, -2.85f},  // four
  };
  Vector2 itemSize{2.0f, 2.0f};
  Vector2 itemCollider{1.5f, 1.5f};
  Vector2 barrelSize{2.6f, 2.6f};
  Vector2 barrelTrigger{2.0f, 2.3f};
  Vector3 labelCentre{0, -0.12f, 0};
  Vector2 labelPlate{1.15f, 1.15f};
  Vector2 labelRing{1.42f, 1.42f};
  Vector2 labelShape{0.98f, 0.98f};
  Vector2 shaderSize{4.6f, 3.6f};
  Vector3 shaderStartScale{0.3f, 0.3f, 0};
  Color shaderColor{1, 1, 1, 0};
  Color blackBolderColor = Color::Hex(0x3B3B58);
  // Drawing orders: barrels over an item that travels in (1, 2), the item over everything else.
  int barrelOrder = 3, labelOrder = 4, labelShapeOrder = 5, labelDrawingOrder = 6;
  int shaderOrder = 7, itemFillOrder = 8, itemDrawingOrder = 9;
  int uiOrder = 10;

  // Settings panel, in screen pixels.
  Vector2 panelPos{0, -14}, panelSize{1600, 880};
  Color sectionColor = Color::Hex(0xF1ECFF);
  Color chipOnColor{73 / 255.f, 176 / 255.f, 1, 1};
};

const Layout& L() {
  static const Layout l;
  return l;
}

std::string ShapePicture(int code) { return "shapes/" + L().shapeFiles[code]; }
std::string ShapeFill(int code) { return "shapes/" + L().shapeFiles[code] + "_fill"; }

GameObject* Sprite2D(GameObject* parent, const std::string& name, const std::string& picture, Vector2 size, int order,
                     Color color = Color::white(), Vector3 pos = {}) {
  GameObject* g = GameObject::Create(name, parent);
  g->SetLocalPosition(pos);
  auto* r = g->AddComponent<SpriteRenderer>(picture.empty() ? Sprite{} : Sprite::Load(picture), size, order);
  r->color = color;
  r->preserveAspect = true;
  return g;
}

GameObject* UiImage(GameObject* parent, const std::string& name, const Sprite& sprite, Vector2 pos, Vector2 size,
                    Color color, bool raycast = false) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  auto* img = g->AddComponent<Image>(sprite, color);
  img->raycastTarget = raycast;
  img->preserveAspect = !sprite.empty() && sprite.border[0] == 0;
  return g;
}

GameObject* SectionPlate(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  g->AddComponent<Image>(Sprite::Sliced("ui/rounded", 24), L().sectionColor)->raycastTarget = false;
  return g;
}

// A colour toggle: a swatch that gets a blue ring and a check while on, its name below.
Toggle* ColorChip(GameObject* parent, int code, Vector2 pos, bool on) {
  const Layout& l = L();
  GameObject* g = GameObject::CreateUI("Color_" + std::to_string(code + 1), parent, pos, {112, 150});
  auto* hit = g->AddComponent<Image>(Sprite{}, Color::clear());
  GameObject* ring = UiImage(g, "Checkmark", Sprite::Load("ui/circle"), {0, 20}, {106, 106}, l.chipOnColor);
  UiImage(g, "Rim", Sprite::Load("ui/circle"), {0, 20}, {86, 86}, Color::Hex(0xC3CAD6));
  UiImage(g, "Swatch", Sprite::Load("ui/circle"), {0, 20}, {80, 80}, l.colors[code]);
  bool light = code == 0 || code == 3;
  GameObject* check = UiImage(g, "Check", Sprite::Load("ui/check"), {0, 20}, {48, 48},
                              light ? Color::Hex(0x3B3B58) : Color::white());
  GameObject* label = MakeLabel(g, "Label", l.colorNames[code], {0, -52}, {112, 40}, 26, palette::ink);
  (void)label;
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = hit;
  t->graphic = ring->GetComponent<Image>();
  t->SetIsOnWithoutNotify(on);
  Ref<Image> checkImg(check->GetComponent<Image>());
  checkImg->SetEnabled(on);
  t->onValueChanged.AddListener([checkImg](bool v) {
    if (Image* c = checkImg.Get()) c->SetEnabled(v);
  });
  return t;
}

// A shape toggle: a chip with the shape's picture and its name; blue while on.
Toggle* ShapeChip(GameObject* parent, int code, Vector2 pos, bool on, Color textColor, Color textActiveColor) {
  const Layout& l = L();
  GameObject* g = GameObject::CreateUI("Shape_" + std::to_string(code + 1), parent, pos, {126, 184});
  auto* chip = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", 24), Color::white());
  GameObject* fill = GameObject::CreateUI("Checkmark", g, {0, 0}, {126, 184});
  fill->Stretch();
  auto* fillImg = fill->AddComponent<Image>(Sprite::Sliced("ui/rounded", 24), l.chipOnColor);
  fillImg->raycastTarget = false;
  UiImage(g, "Fill", Sprite::Load(ShapeFill(code)), {0, 22}, {104, 104}, Color::white());
  UiImage(g, "Picture", Sprite::Load(ShapePicture(code)), {0, 22}, {104, 104}, Color::white());
  GameObject* label = MakeLabel(g, "Label", l.shapes[code], {0, -62}, {126, 44}, 28, on ? textActiveColor : textColor);
  label->GetComponent<Text>()->bold = true;
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = chip;
  t->graphic = fillImg;
  t->SetIsOnWithoutNotify(on);
  return t;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// ---------------------------------------------------------------- templates

GameObject* BuildItemTemplate() {
  const Layout& l = L();
  GameObject* t = MakeTemplate("ColorProfab");
  t->AddComponent<ColorControl>();
  t->AddComponent<ColorElement>();
  t->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  t->AddComponent<BoxCollider2D>(l.itemCollider, false);
  Sprite2D(t, "Color", ShapeFill(0), l.itemSize, l.itemFillOrder);
  Sprite2D(t, "Bolder", ShapePicture(0), l.itemSize, l.itemDrawingOrder);
  return t;
}

GameObject* BuildShaderTemplate() {
  const Layout& l = L();
  GameObject* t = MakeTemplate("ShaderProfab");
  t->SetLocalScale(l.shaderStartScale);
  Sprite2D(t, "Shader", "ui/circle", l.shaderSize, l.shaderOrder, l.shaderColor);
  return t;
}

GameObject* BuildStillItem(GameObject* parent, const std::string& name, Vector2 size, int fillOrder, int drawingOrder) {
  GameObject* g = parent ? GameObject::Create(name, parent) : MakeTemplate(name);
  Sprite2D(g, "Color", ShapeFill(0), size, fillOrder);
  Sprite2D(g, "Bolder", ShapePicture(0), size, drawingOrder);
  return g;
}

GameObject* BuildBarrelTemplate() {
  const Layout& l = L();
  GameObject* t = MakeTemplate("BarrelProfab");
  t->AddComponent<BarrelControl>();
  t->AddComponent<ColorElement>();
  t->AddComponent<BoxCollider2D>(l.barrelTrigger, true);
  Sprite2D(t, "Color", "ui/barrel", l.barrelSize, l.barrelOrder);
  // The label on the barrel's front: a white plate in a ring, the fitting item on it.
  Sprite2D(t, "Plate", "ui/circle", l.labelPlate, l.labelOrder, Color::white(), l.labelCentre);
  GameObject* ring = Sprite2D(t, "Bolder", "ui/border", l.labelRing, l.labelOrder, l.blackBolderColor, l.labelCentre);
  ring->GetComponent<SpriteRenderer>()->preserveAspect = false;
  GameObject* pos = GameObject::Create("PrefabPos", t);
  pos->SetLocalPosition(l.labelCentre);
  BuildStillItem(pos, "ColorProfab_NoControl", l.labelShape, l.labelShapeOrder, l.labelDrawingOrder);
  Sprite2D(t, "Shape", ShapePicture(0), l.labelShape, l.labelDrawingOrder, Color::white(), l.labelCentre);
  return t;
}

// ---------------------------------------------------------------- settings panel

struct Panel {
  GameObject* root;
  GameObject* typeGroup;
  GameObject* colorGroup;
  GameObject* shapeGroup;
  GameObject* countGroup;
  GameObject* levelGroup;
  Button* start;
};

Panel BuildSetUpPanel(GameObject* canvas, const ColorSetUp& look) {
  const Layout& l = L();
  Panel p{};
  p.root = MakePanel(canvas, "SetUpPanel", l.panelPos, l.panelSize, palette::paper);
  MakeLabel(p.root, "Title", "颜色和形状", {0, 382}, {900, 80}, 56, palette::purple)->GetComponent<Text>()->bold = true;

  // Matching kind.
  MakeLabel(p.root, "TypeTitle", "配对方式", {-640, 290}, {220, 80}, 40, palette::ink)->GetComponent<Text>()->bold = true;
  p.typeGroup = GameObject::CreateUI("TypeGroup", p.root, {-210, 290}, {600, 90});
  MakeToggle(p.typeGroup, "ColorType", "按颜色", {-140, 0}, {260, 84}, palette::blue, l.types[0]);
  MakeToggle(p.typeGroup, "ShapeType", "按形状", {150, 0}, {260, 84}, palette::blue, l.types[1]);
  MakeLabel(p.root, "TypeHint", "每种选两到四个", {520, 290}, {440, 60}, 32, Color::Hex(0x8A8FA8));

  // Shown where a section is hidden because its matching kind is off.
  MakeLabel(p.root, "ColorOffHint", "按颜色配对时在这里选颜色", {0, 148}, {1200, 80}, 34, Color::Hex(0xA0A4B8));
  MakeLabel(p.root, "ShapeOffHint", "按形状配对时在这里选形状", {0, -62}, {1200, 80}, 34, Color::Hex(0xA0A4B8));

  // Colours.
  GameObject* colorSection = SectionPlate(p.root, "ColorSection", {0, 148}, {1500, 176});
  p.colorGroup = GameObject::CreateUI("ColorGroup", colorSection, {0, 0}, {1500, 176});
  GameObject* colorTitle = GameObject::CreateUI("TitleBox", p.colorGroup, {-590, 0}, {300, 160});
  MakeLabel(colorTitle, "Title", "选颜色", {0, 40}, {280, 60}, 40, palette::ink)->GetComponent<Text>()->bold = true;
  GameObject* swatches = GameObject::CreateUI("Choose", colorTitle, {0, -30}, {280, 64});
  for (int k = 0; k < 4; ++k)
    UiImage(swatches, "Choose_" + std::to_string(k + 1), Sprite::Load("ui/circle"), {-96 + k * 64.f, 0}, {54, 54},
            Color::white());
  GameObject* colorItems = GameObject::CreateUI("ChooseItem", p.colorGroup, {150, 0}, {1160, 160});
  for (int i = 0; i < (int)l.colors.size(); ++i)
    ColorChip(colorItems, i, {-512 + i * 128.f, 0}, Contains(l.startColors, i));

  // Shapes.
  GameObject* shapeSection = SectionPlate(p.root, "ShapeSection", {0, -62}, {1500, 214});
  p.shapeGroup = GameObject::CreateUI("ShapeGroup", shapeSection, {0, 0}, {1500, 214});
  GameObject* shapeTitle = GameObject::CreateUI("TitleBox", p.shapeGroup, {-590, 0}, {300, 200});
  MakeLabel(shapeTitle, "Title", "选形状", {0, 62}, {280, 60}, 40, palette::ink)->GetComponent<Text>()->bold = true;
  GameObject* names = GameObject::CreateUI("Choose", shapeTitle, {0, -24}, {280, 120});
  for (int k = 0; k < 4; ++k)
    MakeLabel(names, "Choose_" + std::to_string(k + 1), "", {k % 2 ? 68.f : -68.f, k < 2 ? 28.f : -30.f}, {132, 52}, 32,
              l.chipOnColor)
        ->GetComponent<Text>()
        ->bold = true;
  GameObject* shapeItems = GameObject::CreateUI("ChooseItem", p.shapeGroup, {150, 0}, {1160, 200});
  for (int i = 0; i < (int)l.shapes.size(); ++i)
    ShapeChip(shapeItems, i, {-497 + i * 142.f, 0}, Contains(l.startShapes, i), look.textColor, look.textActiveColor);

  // Count and level.
  MakeLabel(p.root, "CountTitle", "数量", {-715, -236}, {120, 80}, 40, palette::ink)->GetComponent<Text>()->bold = true;
  p.countGroup = GameObject::CreateUI("CountGroup", p.root, {-372, -236}, {600, 90});
  auto* countToggles = p.countGroup->AddComponent<ToggleGroup>();
  for (int i = 0; i < (int)l.counts.size(); ++i) {
    Toggle* t = MakeToggle(p.countGroup, "Count_" + std::to_string(l.counts[i]), std::to_string(l.counts[i]),
                           {-225 + i * 150.f, 0}, {140, 80}, palette::orange, l.counts[i] == l.startCount, true);
    t->group = countToggles;
  }
  MakeLabel(p.root, "LevelTitle", "难度", {0, -236}, {120, 80}, 40, palette::ink)->GetComponent<Text>()->bold = true;
  p.levelGroup = GameObject::CreateUI("LevelGroup", p.root, {398, -236}, {680, 90});
  auto* levelToggles = p.levelGroup->AddComponent<ToggleGroup>();
  for (int n = 1; n <= l.levels; ++n) {
    Toggle* t = MakeToggle(p.levelGroup, "Level_" + std::to_string(n), std::to_string(n), {-268 + (n - 1) * 134.f, 0},
                           {124, 80}, palette::green, n == l.startLevel, true);
    t->gameObject()->AddComponent<CountControlElement>(n);
    t->group = levelToggles;
  }

  p.start = MakeButton(p.root, "StartButton", "开始", {0, -360}, {340, 110}, palette::green);
  return p;
}

GameObject* BuildAlert(GameObject* canvas) {
  GameObject* alert = GameObject::CreateUI("AlertUI", canvas);
  alert->Stretch();
  alert->AddComponent<Image>(Sprite{}, palette::shade);  // blocks the panel behind
  MakePanel(alert, "Box", {0, 0}, {920, 420}, palette::paper);
  MakeLabel(alert, "Icon", "!", {0, 150}, {80, 80}, 64, palette::orange)->GetComponent<Text>()->bold = true;
  GameObject* content = MakeLabel(alert, "Content", "", {0, 40}, {840, 160}, 44, palette::ink);
  content->GetComponent<Text>()->bold = true;
  alert->SetActive(false);
  return alert;
}

}  // namespace

void BuildColorScene() {
    const Layout& l = L();
    CreateContentBanks();
    MakeBackground("bg/color");

    // The manager's object carries the panel reader and the frame panels.
    GameObject* managerObj = GameObject::Create("ColorGameManager");
    auto* m = managerObj->AddComponent<ColorGameManager>();
    auto* setUp = managerObj->AddComponent<ColorSetUp>();
    auto* message = managerObj->AddComponent<MessageUI>();
    auto* complete = managerObj->AddComponent<CompleteUI>();

    m->colors = l.colors;
    m->shapes = l.shapes;
    m->types = l.types;
    m->typeChoose = l.types[0] ? (l.types[1] ? 2 : 0) : 1;
    m->barrelPos = l.barrelPos;
    for (int i = 0; i < (int)l.shapeFiles.size(); ++i) {
      m->imgShape.push_back(Sprite::Load(ShapePicture(i)));
      m->imgShapeBg.push_back(Sprite::Load(ShapeFill(i)));
    }
    m->whiteBolder = Sprite::Load("ui/border");
    m->blackBolder = Sprite::Load("ui/border");
    m->whiteBolderColor = Color::white();
    m->blackBolderColor = l.blackBolderColor;
    m->colorPrefab = BuildItemTemplate();
    m->shaderPrefab = BuildShaderTemplate();
    m->barrelPrefab = BuildBarrelTemplate();
    m->colorPreNoControl = BuildStillItem(nullptr, "ColorPreNoControl", l.itemSize, l.itemFillOrder, l.itemDrawingOrder);

    // The world: barrels at the bottom, the item's rest place above them.
    GameObject* world = GameObject::Create("GameWorld");
    m->barrelGroup = GameObject::Create("BarrelGroup", world);
    GameObject* player = GameObject::Create("PlayerGroup", world);
    player->SetPosition(l.restPlace);
    m->playerGroup = player;
    GameObject* shader = GameObject::Create("ShaderGroup", world);
    shader->SetPosition(l.restPlace);
    m->shaderGroup = shader;

    // The screens.
    GameObject* canvas = Canvas::Create("Canvas", l.uiOrder);
    GameObject* hud = GameObject::CreateUI("Hud", canvas);
    hud->Stretch();
    Button* pause = MakeIconButton(hud, "PauseButton", "ui/icon_pause", {0, 0}, 112, palette::blue,
                                   [] { if (auto* g = ColorGameManager::instance.Get()) g->GamePause(); });
    Button* cont = MakeIconButton(hud, "ContinueButton", "ui/icon_continue", {0, 0}, 112, palette::green,
                                  [] { if (auto* g = ColorGameManager::instance.Get()) g->GameContinue(); });
    Button* back = MakeIconButton(hud, "SetUpButton", "ui/icon_filter", {0, 0}, 112, palette::purple,
                                  [] { if (auto* g = ColorGameManager::instance.Get()) g->ShowSetUp(); });
    for (auto [b, x] : {std::pair{pause, -84.f}, {cont, -84.f}, {back, -220.f}}) {
      b->gameObject()->SetAnchors({1, 1}, {1, 1});
      b->gameObject()->SetAnchoredPosition({x, -74});
    }
    cont->gameObject()->SetActive(false);
    hud->SetActive(false);
    m->hud = hud;
    m->pauseButton = pause->gameObject();
    m->continueButton = cont->gameObject();

    message->messageUI = BuildMessageBar(canvas);

    Panel panel = BuildSetUpPanel(canvas, *setUp);
    m->setUpPanel = panel.root;
    panel.root->AddComponent<CanvasGroup>();
    setUp->typeGroup = panel.typeGroup;
    setUp->colorGroup = panel.colorGroup;
    setUp->shapeGroup = panel.shapeGroup;
    setUp->countGroup = panel.countGroup;
    setUp->levelGroup = panel.levelGroup;
    panel.start->onClick.AddListener([] { if (auto* g = ColorGameManager::instance.Get()) g->GameStart(); });

    MakeHomeButton(canvas);

    GameObject* done = BuildCompletePanel(canvas, [] { if (auto* g = ColorGameManager::instance.Get()) g->GameStart(); });
    complete->completeUI = done;
    if (GameObject* content = done->Find("Content")) {
      if (GameObject* replay = content->Find("ReplayButton")) replay->SetAnchoredPosition({-200, -225});
      if (GameObject* home = content->Find("HomeButton")) home->SetAnchoredPosition({200, -225});
      MakeIconButton(content, "SetUpButton", "ui/icon_filter", {0, -225}, 130, palette::purple,
                     [] { if (auto* g = ColorGameManager::instance.Get()) g->ShowSetUp(); });
    }

    GameObject* alert = BuildAlert(canvas);
    setUp->alertUI = alert;
    Ref<ColorSetUp> reader(setUp);
    MakeButton(alert, "CloseButton", "知道了", {0, -120}, {300, 100}, palette::blue, [reader] {
      if (ColorSetUp* s = reader.Get()) s->HideAlertUI();
    });

    // Every change of a type, colour or shape toggle is judged by the panel reader.
    for (int i = 0; i < panel.typeGroup->childCount(); ++i)
      panel.typeGroup->GetChild(i)->GetComponent<Toggle>()->onValueChanged.AddListener([reader](bool) {
        if (ColorSetUp* s = reader.Get()) s->TypeGroup();
      });
    GameObject* colorItems = panel.colorGroup->Find("ChooseItem");
    for (int i = 0; i < colorItems->childCount(); ++i)
      colorItems->GetChild(i)->GetComponent<Toggle>()->onValueChanged.AddListener([reader](bool) {
        if (ColorSetUp* s = reader.Get()) s->ChooseColor();
      });
    GameObject* shapeItems = panel.shapeGroup->Find("ChooseItem");
    for (int i = 0; i < shapeItems->childCount(); ++i)
      shapeItems->GetChild(i)->GetComponent<Toggle>()->onValueChanged.AddListener([reader](bool) {
        if (ColorSetUp* s = reader.Get()) s->ChooseShape();
      });

    // The sections of the matching kinds that are off start hidden; the title boxes show the choice.
    panel.colorGroup->parent()->SetActive(l.types[0]);
    panel.shapeGroup->parent()->SetActive(l.types[1]);
}

}  // namespace sprout
