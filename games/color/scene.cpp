// The Color game scene: settings panel, barrels, the item and its templates, the frame panels.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ColorGame.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// The game's tuning, which the manager gets too.
const ColorTuning kTuning{};

// Everything else a designer would tune in the scene, in one place.
struct Layout {
  // World, in world units.
  static constexpr Vector2 itemSize{2.0f, 2.0f};
  // Narrower than the 2.0 picture by 0.25 on each side, so the empty margin round a shape does not
  // count as the item.
  static constexpr Vector2 itemCollider{1.5f, 1.5f};
  static constexpr Vector2 barrelSize{2.6f, 2.6f};
  static constexpr Vector2 barrelTrigger{2.0f, 2.3f};
  // The plate, ring, still item and shape picture of a barrel all use this one centre; moving it
  // moves them together and keeps them concentric.
  static constexpr Vector3 labelCentre{0, -0.12f, 0};
  // The three label sizes nest: the 0.98 picture fits within the 1.15 plate, and the 1.42 ring
  // reaches past the plate's edge. Change one and check the other two.
  static constexpr Vector2 labelPlate{1.15f, 1.15f};
  static constexpr Vector2 labelRing{1.42f, 1.42f};
  static constexpr Vector2 labelShape{0.98f, 0.98f};
  // The colour's mark, dark on a white badge: at the item's upper right and the barrel's.
  static constexpr Vector2 badge{0.78f, 0.78f}, badgeMark{0.52f, 0.52f};
  // These are offsets from the parent's centre. The item's half size is 1.0 and the badge rim's
  // radius 0.43, so at x 0.78 the badge reaches 1.21 and overhangs the picture's corner; on the
  // barrel it reaches 1.45 against a half size of 1.3.
  static constexpr Vector3 itemBadgePos{0.78f, 0.72f, 0}, barrelBadgePos{1.02f, 0.92f, 0};
  static inline const Color badgeRim = Color::Hex(0x3B3B58);
  static constexpr Vector2 badgeRimSize{0.86f, 0.86f};
  static constexpr Vector2 shaderSize{4.6f, 3.6f};
  // Scales the 4.6 by 3.6 box down to 1.38 by 1.08 for the template's starting state.
  static constexpr Vector3 shaderStartScale{0.3f, 0.3f, 0};
  // White with zero alpha, so a fresh copy of the circle is invisible until something raises its
  // alpha.
  static constexpr Color shaderColor{1, 1, 1, 0};
  // Drawing orders: barrels over an item that travels in (1, 2), the item over everything else.
  static constexpr int barrelOrder = 3, labelOrder = 4, labelShapeOrder = 5, labelDrawingOrder = 6;
  // The circle lies above every barrel layer (3 to 6) and below the item (8 and 9). A new barrel
  // layer has to stay under 7 to keep this.
  static constexpr int shaderOrder = 7, itemFillOrder = 8, itemDrawingOrder = 9;
  // Must stay above the highest world order, 9, or the item would be drawn over the panels.
  static constexpr int uiOrder = 10;

  // The buttons in the top-right corner while playing: pause or continue, and back to the settings.
  static constexpr Vector2 setUpButtonPos{-220, -74};

  // Settings panel, in screen pixels.
  static constexpr Vector2 panelPos{0, -14}, panelSize{1600, 880};
  static inline const Color sectionColor = Color::Hex(0xF1ECFF);
  static inline const Color hintColor = palette::mutedText;
  static inline const Color offHintColor = palette::mutedText;
  static constexpr float chipCorner = 24;
  static constexpr Vector2 titlePos{0, 382}, titleSize{900, 80};
  static constexpr int titleFont = 56;
  static constexpr int rowTitleFont = 40;
  // Matching kind.
  static constexpr float typeRowY = 290;
  static constexpr Vector2 typeTitlePos{-640, typeRowY}, typeTitleSize{220, 80};
  static constexpr Vector2 typeGroupPos{-210, typeRowY}, typeGroupSize{600, 90};
  // Measured from the centre of the type group. With a width of 260 the toggles span -270 to -10
  // and 20 to 280, which fits the group's half width of 300.
  static constexpr Vector2 colorTypePos{-140, 0}, shapeTypePos{150, 0}, typeToggleSize{260, 88};
  static constexpr Vector2 typeHintPos{520, typeRowY}, typeHintSize{440, 60};
  static constexpr int typeHintFont = 32;
  static constexpr Vector2 offHintSize{1200, 80};
  static constexpr int offHintFont = 34;
  // The colour and shape sections: a plate, a title box on the left with the choice so far, the chips.
  static constexpr float sectionWidth = 1500;
  // Rows are centred on their y. The colour plate covers 60 to 236 and the shape plate -169 to 45,
  // so 15 pixels separate them, and the number row starts 12 pixels below at -181. Raising a
  // height means moving its neighbours.
  static constexpr float colorSectionY = 148, colorSectionHeight = 176;
  static constexpr float shapeSectionY = -62, shapeSectionHeight = 214;
  // The title box spans -740 to -440 inside the plate's half width of 750; the chips' box spans
  // -430 to 730, 10 pixels to the right of it.
  static constexpr float titleBoxX = -590, titleBoxWidth = 300;
  static constexpr Vector2 sectionTitleSize{280, 60};
  static constexpr float chosenWidth = 280;  // the choice so far under the title
  // Matches the upper limit of four named in the type hint. The shape names are laid out two by
  // two, so a larger number needs a new layout there.
  static constexpr int chosenSlots = 4;
  static constexpr Vector2 chipsPos{150, 0};
  static constexpr float chipsWidth = 1160;
  // Colours.
  static constexpr float colorTitleBoxHeight = 160, colorTitleY = 40;
  static constexpr float chosenColorsY = -30, chosenColorsHeight = 64;
  // Slots stand at -96, -32, 32 and 96, centred under the title, with 10 pixels between
  // neighbouring circles.
  static constexpr float chosenColorX0 = -96, chosenColorStep = 64, chosenColorSide = 54;
  static constexpr float colorChipsHeight = 160;
  // Centred for nine chips: the last one stands at -512 + 8 * 128 = 512. Another number of colours
  // needs a new start or step, since the loop does not recentre the row.
  static constexpr float colorChipX0 = -512, colorChipStep = 128;
  static constexpr Vector2 colorChip{112, 150};
  static constexpr float swatchY = 20;
  // The circles share a centre and go from large to small: the ring shows 10 pixels round the rim,
  // and the rim 3 pixels round the swatch.
  static constexpr float ringSide = 106, rimSide = 86, swatchSide = 80, checkSide = 48;
  static inline const Color rimColor = Color::Hex(0xC3CAD6);
  static constexpr Vector2 colorNamePos{0, -52}, colorNameSize{112, 40};
  static constexpr int colorNameFont = 26;
  // Shapes.
  static constexpr float shapeTitleBoxHeight = 200, shapeTitleY = 62;
  static constexpr float chosenShapesY = -24, chosenShapesHeight = 120;
  static constexpr float chosenShapeX = 68, chosenShapeTopY = 28, chosenShapeBottomY = -30;  // two by two
  static constexpr Vector2 chosenShapeSize{132, 52};
  static constexpr int chosenShapeFont = 32;
  static constexpr float shapeChipsHeight = 200;
  // Centred for eight chips: the last one stands at -497 + 7 * 142 = 497, with 16 pixels between
  // neighbours.
  static constexpr float shapeChipX0 = -497, shapeChipStep = 142;
  static constexpr Vector2 shapeChip{126, 184};
  static constexpr Vector2 shapePicturePos{0, 22}, shapePictureSize{104, 104};
  static constexpr Vector2 shapeNamePos{0, -62}, shapeNameSize{126, 44};
  static constexpr int shapeNameFont = 28;
  // Count and level.
  static constexpr float numberRowY = -226;
  static constexpr Vector2 numberTitleSize{120, 80};
  static constexpr float countTitleX = -715, levelTitleX = 0;
  static constexpr Vector2 countGroupPos{-372, numberRowY}, countGroupSize{600, 90};
  // Centred for four toggles, from -225 to 225, with 10 pixels between them.
  static constexpr float countX0 = -225, countStep = 150;
  static constexpr Vector2 countToggle{140, 88};
  static constexpr Vector2 levelGroupPos{398, numberRowY}, levelGroupSize{680, 90};
  // Centred for five levels: level 1 stands at -268, level 3 at 0 and level 5 at 268.
  static constexpr float levelX0 = -268, levelStep = 134;
  static constexpr Vector2 levelToggle{124, 88};
  static constexpr Vector2 startPos{0, -365};
  // The box and its start button are both built from this one description, so their shared
  // settings cannot drift apart.
  static inline const SettingsPanelLayout settings{.boxPos = panelPos, .boxSize = panelSize, .title = "颜色和形状",
                                                   .titlePos = titlePos, .titleSize = titleSize, .titleFont = titleFont,
                                                   .titleColor = palette::purpleText, .startPos = startPos};

  // The alert over the panel when a choice is refused.
  static constexpr Vector2 alertBoxSize{920, 420};
  static constexpr Vector2 alertIconPos{0, 150}, alertIconSize{80, 80};
  static constexpr int alertIconFont = 64;
  static constexpr Vector2 alertTextPos{0, 40}, alertTextSize{840, 160};
  static constexpr int alertTextFont = 44;
  static constexpr Vector2 alertClosePos{0, -120}, alertCloseSize{300, 100};

  // Completion panel: replay and home this far either side of the settings button.
  static constexpr float completeApart = 200;
};

// The code is an index from zero and is not checked here; callers loop over the tables or test the
// range first.
std::string ShapePicture(int code) { return "shapes/" + kTuning.shapeFiles[code]; }
// A shape's fill has the drawing's name with "_fill" added. The content test requires both files
// for every shape, at the same pixel size, so that they line up when stacked.
std::string ShapeFill(int code) { return "shapes/" + kTuning.shapeFiles[code] + "_fill"; }

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Makes a child with one world picture, its position relative to the parent. An empty picture name
// gives a renderer without a sprite, to be filled in later. The object is returned so that callers
// can hang children on it or change its renderer.
GameObject* Sprite2D(GameObject* parent, const std::string& name, const std::string& picture, Vector2 size, int order,
                     Color color = Color::white(), Vector3 pos = {}) {
  GameObject* g = GameObject::Create(name, parent);
  g->SetLocalPosition(pos);
  auto* r = g->AddComponent<SpriteRenderer>(picture.empty() ? Sprite{} : Sprite::Load(picture), size, order);
  r->color = color;
  r->preserveAspect = true;
  return g;
}

// Makes one picture in a panel. It lets presses through unless asked otherwise, so decoration laid
// over a toggle does not take the toggle's presses.
GameObject* UiImage(GameObject* parent, const std::string& name, const Sprite& sprite, Vector2 pos, Vector2 size,
                    Color color, bool raycast = false) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  auto* img = g->AddComponent<Image>(sprite, color);
  img->raycastTarget = raycast;
  // A sliced sprite has a border and is meant to stretch to its box, so only a sprite without a
  // left-hand border entry keeps its proportions. An empty sprite has no proportions to keep.
  img->preserveAspect = !sprite.empty() && sprite.border[0] == 0;
  return g;
}

Vector2 Square(float side) { return {side, side}; }

GameObject* SectionPlate(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Layout::sectionColor)->raycastTarget = false;
  return g;
}

GameObject* RowTitle(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size) {
  return MakeBoldLabel(parent, name, text, pos, size, Layout::rowTitleFont, palette::ink);
}

// A colour toggle: a swatch that gets a blue ring and a check while on, its name below.
Toggle* ColorChip(GameObject* parent, int code, Vector2 pos, bool on) {
  // Names count from one: code 0 becomes "Color_1", the same shift that ColorItemPicture undoes
  // when it reads an answer.
  GameObject* g = GameObject::CreateUI("Color_" + std::to_string(code + 1), parent, pos, Layout::colorChip);
  // A transparent image over the whole chip takes the presses, because the circles made by UiImage
  // let them through. The name below the swatch thus belongs to the pressable area too.
  auto* hit = g->AddComponent<Image>(Sprite{}, Color::clear());
  const Vector2 at{0, Layout::swatchY};
  // Made before the rim and the swatch so that it lies behind them and shows as a ring, not as a
  // disc over the colour.
  GameObject* ring = UiImage(g, "Checkmark", Sprite::Load("ui/circle"), at, Square(Layout::ringSide), kTuning.chipOnColor);
  UiImage(g, "Rim", Sprite::Load("ui/circle"), at, Square(Layout::rimSide), Layout::rimColor);
  UiImage(g, "Swatch", Sprite::Load("ui/circle"), at, Square(Layout::swatchSide), kTuning.colors[code]);
  bool light = Contains(kTuning.lightColors, code);
  // A white check would be lost on a light swatch, so the colours listed in lightColors get a dark
  // one.
  GameObject* check = UiImage(g, "Check", Sprite::Load("ui/check"), at, Square(Layout::checkSide),
                              light ? kTuning.markDark : Color::white());
  MakeLabel(g, "Label", kTuning.colorNames[code], Layout::colorNamePos, Layout::colorNameSize, Layout::colorNameFont,
            palette::ink);
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = hit;
  // The toggle shows and hides one graphic, and that is the ring. The check is a second picture,
  // so it needs the listener below.
  t->graphic = ring->GetComponent<Image>();
  t->SetIsOnWithoutNotify(on);
  Ref<Image> checkImg(check->GetComponent<Image>());
  // The starting state is set without a notification, so the listener does not run for it and the
  // check has to be matched by hand.
  checkImg->SetEnabled(on);
  // The listener holds a Ref and asks it for the image at each change, so a check that is gone by
  // then is skipped.
  t->onValueChanged.AddListener([checkImg](bool v) {
    if (Image* c = checkImg.Get()) c->SetEnabled(v);
  });
  return t;
}

// A shape toggle: a chip with the shape's picture and its name; blue while on.
Toggle* ShapeChip(GameObject* parent, int code, Vector2 pos, bool on) {
  GameObject* g = GameObject::CreateUI("Shape_" + std::to_string(code + 1), parent, pos, Layout::shapeChip);
  auto* chip = g->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), Color::white());
  // The blue plate shown while the toggle is on. It comes before the pictures and the name so that
  // they stay visible on top of it.
  GameObject* fill = GameObject::CreateUI("Checkmark", g, {0, 0}, Layout::shapeChip);
  fill->Stretch();
  auto* fillImg = fill->AddComponent<Image>(Sprite::Sliced("ui/rounded", Layout::chipCorner), kTuning.chipOnColor);
  fillImg->raycastTarget = false;
  UiImage(g, "Fill", Sprite::Load(ShapeFill(code)), Layout::shapePicturePos, Layout::shapePictureSize, Color::white());
  UiImage(g, "Picture", Sprite::Load(ShapePicture(code)), Layout::shapePicturePos, Layout::shapePictureSize,
          Color::white());
  // While off, the name has the blue of the filled plate; on that plate the same blue would
  // vanish, so a chip that starts on gets the other colour.
  MakeBoldLabel(g, "Label", kTuning.shapes[code], Layout::shapeNamePos, Layout::shapeNameSize, Layout::shapeNameFont,
                on ? kTuning.chipNameOnColor : kTuning.chipOnColor);
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = chip;
  t->graphic = fillImg;
  t->SetIsOnWithoutNotify(on);
  return t;
}

// ---------------------------------------------------------------- templates

// The badge that carries the colour's mark (child "Mark", set by the manager).
void MarkBadge(GameObject* parent, Vector3 pos, int order) {
  // Rim, plate and mark share one drawing order, so the number does not stack them; keep them made
  // from back to front. Plate and mark are children of the rim and move with it.
  GameObject* b = Sprite2D(parent, "MarkBadge", "ui/circle", Layout::badgeRimSize, order, Layout::badgeRim, pos);
  Sprite2D(b, "Plate", "ui/circle", Layout::badge, order, Color::white());
  // Made without a sprite. The manager keeps one mark per colour in its marks list.
  Sprite2D(b, "Mark", "", Layout::badgeMark, order);
}

// The item that is moved: a kinematic body, which forces do not push, with a solid collider, while
// the barrel's is a trigger. It starts with shape 0's pictures and an untinted fill. The child
// names "Color" and "Bolder" are the same in BuildStillItem, so rename them together.
GameObject* BuildItemTemplate() {
  GameObject* t = MakeTemplate("ColorProfab");
  t->AddComponent<ColorControl>();
  t->AddComponent<ColorElement>();
  t->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
  t->AddComponent<BoxCollider2D>(Layout::itemCollider, false);
  Sprite2D(t, "Color", ShapeFill(0), Layout::itemSize, Layout::itemFillOrder);
  // One order above the fill, so the drawing stays over whatever tint the fill is given.
  Sprite2D(t, "Bolder", ShapePicture(0), Layout::itemSize, Layout::itemDrawingOrder);
  MarkBadge(t, Layout::itemBadgePos, Layout::itemDrawingOrder);
  return t;
}

GameObject* BuildShaderTemplate() {
  GameObject* t = MakeTemplate("ShaderProfab");
  t->SetLocalScale(Layout::shaderStartScale);
  Sprite2D(t, "Shader", "ui/circle", Layout::shaderSize, Layout::shaderOrder, Layout::shaderColor);
  return t;
}

// The item's two pictures without control, body or collider, for places where it is just shown.
// With a parent it becomes a child of it; with null it becomes a template of its own.
GameObject* BuildStillItem(GameObject* parent, const std::string& name, Vector2 size, int fillOrder, int drawingOrder) {
  GameObject* g = parent ? GameObject::Create(name, parent) : MakeTemplate(name);
  Sprite2D(g, "Color", ShapeFill(0), size, fillOrder);
  Sprite2D(g, "Bolder", ShapePicture(0), size, drawingOrder);
  return g;
}

GameObject* BuildBarrelTemplate() {
  GameObject* t = MakeTemplate("BarrelProfab");
  t->AddComponent<BarrelControl>();
  t->AddComponent<ColorElement>();
  t->AddComponent<BoxCollider2D>(Layout::barrelTrigger, true);
  Sprite2D(t, "Color", "ui/barrel", Layout::barrelSize, Layout::barrelOrder);
  // The label on the barrel's front: a white plate in a ring, the fitting item on it.
  Sprite2D(t, "Plate", "ui/circle", Layout::labelPlate, Layout::labelOrder, Color::white(), Layout::labelCentre);
  GameObject* ring = Sprite2D(t, "Bolder", "ui/border", Layout::labelRing, Layout::labelOrder, kTuning.blackBolderColor,
                              Layout::labelCentre);
  // Sprite2D keeps proportions by default; the ring has to fill its square box exactly to stay
  // round the plate.
  ring->GetComponent<SpriteRenderer>()->preserveAspect = false;
  // An empty holder at the label's centre, so the still item below it can sit at its own zero
  // position.
  GameObject* pos = GameObject::Create("PrefabPos", t);
  pos->SetLocalPosition(Layout::labelCentre);
  BuildStillItem(pos, "ColorProfab_NoControl", Layout::labelShape, Layout::labelShapeOrder, Layout::labelDrawingOrder);
  // Lies at the same place, size and order as the still item's drawing; it is the shape's drawing
  // alone, without a fill behind it.
  Sprite2D(t, "Shape", ShapePicture(0), Layout::labelShape, Layout::labelDrawingOrder, Color::white(),
           Layout::labelCentre);
  MarkBadge(t, Layout::barrelBadgePos, Layout::labelOrder);
  return t;
}

// ---------------------------------------------------------------- settings panel

struct Panel {
  GameObject* root;
  GameObject* typeGroup;
  GameObject* colorGroup;
  GameObject* shapeGroup;
  GameObject* colorItems, *colorChosen;  // the chips, and the choice so far under the title
  GameObject* shapeItems, *shapeChosen;
  GameObject* countGroup;
  GameObject* levelGroup;
  Button* start;
};

// Colour or shape matching, and the hints shown where a section is hidden because its kind is off.
void BuildTypeRow(Panel& p) {
  RowTitle(p.root, "TypeTitle", "配对方式", Layout::typeTitlePos, Layout::typeTitleSize);
  p.typeGroup = GameObject::CreateUI("TypeGroup", p.root, Layout::typeGroupPos, Layout::typeGroupSize);
  // The group holds toggles and nothing else, since JudgeEveryChange expects a Toggle on every
  // child. That is why the title and the hint hang on the root. The order matters as well: colour
  // first, shape second, as in kTuning.types.
  MakeToggle(p.typeGroup, "ColorType", "按颜色", Layout::colorTypePos, Layout::typeToggleSize, palette::blue,
             kTuning.types[0]);
  MakeToggle(p.typeGroup, "ShapeType", "按形状", Layout::shapeTypePos, Layout::typeToggleSize, palette::blue,
             kTuning.types[1]);
  MakeLabel(p.root, "TypeHint", "每种选两到四个", Layout::typeHintPos, Layout::typeHintSize, Layout::typeHintFont,
            Layout::hintColor);

  // Stands at the centre of its section and is made before it, so the section's plate covers it;
  // hiding the plate brings it into view.
  MakeLabel(p.root, "ColorOffHint", "按颜色配对时在这里选颜色", {0, Layout::colorSectionY}, Layout::offHintSize,
            Layout::offHintFont, Layout::offHintColor);
  MakeLabel(p.root, "ShapeOffHint", "按形状配对时在这里选形状", {0, Layout::shapeSectionY}, Layout::offHintSize,
            Layout::offHintFont, Layout::offHintColor);
}

// A section's plate, its group (what the reader reads) and the title box on its left.
GameObject* BuildSection(GameObject* root, const std::string& plateName, const std::string& groupName, float y,
                         float height, float titleBoxHeight, GameObject** group) {
  // The nesting is plate, group, title box. BuildColorScene hides a whole section through the
  // group's parent, so the group has to stay a direct child of the plate. The group is written
  // through the last argument, which must not be null; the title box is returned for the caller to
  // fill.
  GameObject* section = SectionPlate(root, plateName, {0, y}, {Layout::sectionWidth, height});
  *group = GameObject::CreateUI(groupName, section, {0, 0}, {Layout::sectionWidth, height});
  return GameObject::CreateUI("TitleBox", *group, {Layout::titleBoxX, 0}, {Layout::titleBoxWidth, titleBoxHeight});
}

void BuildColorSection(Panel& p) {
  GameObject* title = BuildSection(p.root, "ColorSection", "ColorGroup", Layout::colorSectionY,
                                   Layout::colorSectionHeight, Layout::colorTitleBoxHeight, &p.colorGroup);
  RowTitle(title, "Title", "选颜色", {0, Layout::colorTitleY}, Layout::sectionTitleSize);
  GameObject* swatches = p.colorChosen =
      GameObject::CreateUI("Choose", title, {0, Layout::chosenColorsY}, {Layout::chosenWidth, Layout::chosenColorsHeight});
  for (int k = 0; k < Layout::chosenSlots; ++k)
    UiImage(swatches, "Choose_" + std::to_string(k + 1), Sprite::Load("ui/circle"),
            {Layout::chosenColorX0 + k * Layout::chosenColorStep, 0}, Square(Layout::chosenColorSide), Color::white());
  // The chips get a parent of their own, apart from the title box, because every child of it must
  // carry a Toggle for JudgeEveryChange.
  GameObject* items = p.colorItems =
      GameObject::CreateUI("ChooseItem", p.colorGroup, Layout::chipsPos, {Layout::chipsWidth, Layout::colorChipsHeight});
  // The loop index is the colour's code, so a chip's place among its siblings equals its index in
  // kTuning.colors. Inserting another child here would break that match.
  for (int i = 0; i < (int)kTuning.colors.size(); ++i)
    ColorChip(items, i, {Layout::colorChipX0 + i * Layout::colorChipStep, 0}, Contains(kTuning.startColors, i));
}

void BuildShapeSection(Panel& p) {
  GameObject* title = BuildSection(p.root, "ShapeSection", "ShapeGroup", Layout::shapeSectionY,
                                   Layout::shapeSectionHeight, Layout::shapeTitleBoxHeight, &p.shapeGroup);
  RowTitle(title, "Title", "选形状", {0, Layout::shapeTitleY}, Layout::sectionTitleSize);
  GameObject* names = p.shapeChosen =
      GameObject::CreateUI("Choose", title, {0, Layout::chosenShapesY}, {Layout::chosenWidth, Layout::chosenShapesHeight});
  // Fills the two by two block row by row: slots 0 and 1 are top left and top right, 2 and 3
  // bottom left and bottom right. The texts start empty.
  for (int k = 0; k < Layout::chosenSlots; ++k)
    MakeBoldLabel(names, "Choose_" + std::to_string(k + 1), "",
                  {k % 2 ? Layout::chosenShapeX : -Layout::chosenShapeX,
                   k < 2 ? Layout::chosenShapeTopY : Layout::chosenShapeBottomY},
                  Layout::chosenShapeSize, Layout::chosenShapeFont, kTuning.chipOnColor);
  GameObject* items = p.shapeItems =
      GameObject::CreateUI("ChooseItem", p.shapeGroup, Layout::chipsPos, {Layout::chipsWidth, Layout::shapeChipsHeight});
  for (int i = 0; i < (int)kTuning.shapes.size(); ++i)
    ShapeChip(items, i, {Layout::shapeChipX0 + i * Layout::shapeChipStep, 0}, Contains(kTuning.startShapes, i));
}

void BuildCountAndLevel(Panel& p) {
  RowTitle(p.root, "CountTitle", "数量", {Layout::countTitleX, Layout::numberRowY}, Layout::numberTitleSize);
  p.countGroup = MakeToggleGroup(p.root, "CountGroup", Layout::countGroupPos, Layout::countGroupSize);
  // Toggles are named after the count itself, not its index. One starts on only if startCount is
  // among the counts.
  for (int i = 0; i < (int)kTuning.counts.size(); ++i)
    MakeGroupToggle(p.countGroup, "Count_" + std::to_string(kTuning.counts[i]), std::to_string(kTuning.counts[i]),
                    {Layout::countX0 + i * Layout::countStep, 0}, Layout::countToggle, palette::orange,
                    kTuning.counts[i] == kTuning.startCount, true);
  RowTitle(p.root, "LevelTitle", "难度", {Layout::levelTitleX, Layout::numberRowY}, Layout::numberTitleSize);
  p.levelGroup = MakeToggleGroup(p.root, "LevelGroup", Layout::levelGroupPos, Layout::levelGroupSize);
  // Levels count from one, hence n - 1 in the position: level 2 stands at -268 + 134 = -134.
  for (int n = 1; n <= kTuning.levels; ++n) {
    Toggle* t = MakeGroupToggle(p.levelGroup, "Level_" + std::to_string(n), std::to_string(n),
                                {Layout::levelX0 + (n - 1) * Layout::levelStep, 0}, Layout::levelToggle, palette::green,
                                n == kTuning.startLevel, true);
    // The level number travels with the toggle as a component, so it can be read without parsing
    // the name.
    t->gameObject()->AddComponent<CountControlElement>(n);
  }
}

// Builds the box, then its rows from top to bottom, then the start button. The struct starts with
// null pointers, and each step fills in its own; the result is complete only after the last step.
Panel BuildSetUpPanel(GameObject* canvas) {
  Panel p{};
  p.root = BuildSettingsBox(canvas, "SetUpPanel", Layout::settings).box;
  SayWhenShown(p.root);
  BuildTypeRow(p);
  BuildColorSection(p);
  BuildShapeSection(p);
  BuildCountAndLevel(p);
  p.start = BuildSettingsStart(p.root, Layout::settings);
  return p;
}

// Builds the refusal alert, hidden, and gives the reader its text and its root. The text starts
// empty, so it has to be set before the alert is shown. The button reaches the reader through a
// Ref and does nothing once the reader is gone.
GameObject* BuildAlert(GameObject* canvas, ColorSetUp* setUp) {
  GameObject* alert = MakeBackdrop(canvas, "AlertUI");  // blocks the panel behind
  MakePanel(alert, "Box", {0, 0}, Layout::alertBoxSize, palette::paper);
  MakeBoldLabel(alert, "Icon", "!", Layout::alertIconPos, Layout::alertIconSize, Layout::alertIconFont, palette::orangeText);
  setUp->alertText = MakeBoldLabel(alert, "Content", "", Layout::alertTextPos, Layout::alertTextSize, Layout::alertTextFont,
                                   palette::ink)->GetComponent<Text>();
  alert->SetActive(false);
  setUp->alertUI = alert;
  Ref<ColorSetUp> reader(setUp);
  MakeButton(alert, "CloseButton", "知道了", Layout::alertClosePos, Layout::alertCloseSize, palette::blue, [reader] {
    if (ColorSetUp* s = reader.Get()) s->HideAlertUI();
  });
  return alert;
}

// ---------------------------------------------------------------- the scene's steps

struct ColorScene {
  // What the building steps hand on to each other. BuildManager fills the four components and
  // BuildColorScene the canvas; the later steps use them without a null check, so the order of
  // calls matters.
  ColorGameManager* m = nullptr;
  ColorSetUp* setUp = nullptr;
  MessageUI* message = nullptr;
  CompleteUI* complete = nullptr;
  GameObject* canvas = nullptr;
};

// The manager's object carries the panel reader and the frame panels; the templates hang on it.
void BuildManager(ColorScene& s) {
  GameObject* managerObj = GameObject::Create("ColorGameManager");
  ColorGameManager* m = s.m = managerObj->AddComponent<ColorGameManager>();
  s.setUp = managerObj->AddComponent<ColorSetUp>();
  s.message = managerObj->AddComponent<MessageUI>();
  s.complete = managerObj->AddComponent<CompleteUI>();

  m->tuning = kTuning;
  // One mark per colour, loaded in order, so marks[i] belongs to colors[i]. A new colour needs its
  // own "ui/mark_" picture.
  for (int i = 0; i < (int)kTuning.colors.size(); ++i) m->marks.push_back(Sprite::Load("ui/mark_" + std::to_string(i)));
  m->types = kTuning.types;
  // Turns the two switches into one number: both on gives 2, colour alone 0, shape alone 1. With
  // both off it is 1 as well, so types must be consulted to tell these two apart.
  m->typeChoose = kTuning.types[0] ? (kTuning.types[1] ? 2 : 0) : 1;
  for (int i = 0; i < (int)kTuning.shapeFiles.size(); ++i) {
    // Drawing and fill are pushed in the same turn, so one index picks the matching pair from both
    // lists.
    m->imgShape.push_back(Sprite::Load(ShapePicture(i)));
    m->imgShapeBg.push_back(Sprite::Load(ShapeFill(i)));
  }
  m->whiteBolder = Sprite::Load("ui/border");
  m->blackBolder = Sprite::Load("ui/border");
  m->colorPrefab = BuildItemTemplate();
  m->shaderPrefab = BuildShaderTemplate();
  m->barrelPrefab = BuildBarrelTemplate();
  // Null as the parent makes this a template. It has the full item size and the item's orders,
  // unlike the small copy on the barrel's label.
  m->colorPreNoControl =
      BuildStillItem(nullptr, "ColorPreNoControl", Layout::itemSize, Layout::itemFillOrder, Layout::itemDrawingOrder);
}

// The world: barrels at the bottom, the item's rest place above them.
void BuildWorld(ColorGameManager* m) {
  GameObject* world = GameObject::Create("GameWorld");
  m->barrelGroup = GameObject::Create("BarrelGroup", world);
  GameObject* player = GameObject::Create("PlayerGroup", world);
  // The item's group and the circle's group share the rest place, so the circle is centred behind
  // a resting item. Move both or neither.
  player->SetPosition(kTuning.restPlace);
  m->playerGroup = player;
  GameObject* shader = GameObject::Create("ShaderGroup", world);
  shader->SetPosition(kTuning.restPlace);
  m->shaderGroup = shader;
}

// Pause and back to the settings in the top-right corner while playing; the one pause panel.
void BuildHud(ColorScene& s) {
  // The corner buttons hang on one stretched object, so a single switch shows or hides them
  // together. The pause panel hangs on the canvas instead and does not depend on that switch.
  GameObject* hud = GameObject::CreateUI("Hud", s.canvas);
  hud->Stretch();
  Button* pause = MakeCornerButton(hud, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                                   palette::blue, [] {
                                     // The manager is looked up at the press, not captured, so a
                                     // press without a living manager does nothing.
                                     if (auto* g = ColorGameManager::instance.Get()) g->GamePause();
                                   });
  MakeCornerButton(hud, "SetUpButton", "ui/icon_filter", corner::topRight, Layout::setUpButtonPos, palette::purple, [] {
    if (auto* g = ColorGameManager::instance.Get()) g->ShowSetUp();
  });
  // The scene opens on the settings, so the playing buttons start hidden.
  hud->SetActive(false);
  s.m->hud = hud;
  s.m->pauseButton = pause->gameObject();

  // Over the board and the corner buttons: continue, start over, or the settings.
  PausePanel p = BuildPausePanel(s.canvas, true);
  p.continueButton->onClick.AddListener([] {
    if (auto* g = ColorGameManager::instance.Get()) g->GameContinue();
  });
  // Starting over uses the same GameStart as the settings' start button and the replay button, so
  // a change there affects all three.
  p.restartButton->onClick.AddListener([] {
    if (auto* g = ColorGameManager::instance.Get()) g->GameStart();
  });
  p.settingsButton->onClick.AddListener([] {
    if (auto* g = ColorGameManager::instance.Get()) g->ShowSetUp();
  });
  s.m->pauseDim = p.panel;
}

// Every change of a type, colour or shape toggle is judged by the panel reader.
void JudgeEveryChange(GameObject* parent, ColorSetUp* setUp, void (ColorSetUp::*judge)()) {
  // Attaches one method of the reader to every toggle under the parent. Only children that exist
  // now are covered, so call it after the chips are made. Each child must have a Toggle, as the
  // result is used unchecked.
  Ref<ColorSetUp> reader(setUp);
  for (int i = 0; i < parent->childCount(); ++i)
    parent->GetChild(i)->GetComponent<Toggle>()->onValueChanged.AddListener([reader, judge](bool) {
      // The new value is ignored: switching off is judged like switching on, and the method gets
      // no hint of which toggle changed.
      if (ColorSetUp* s = reader.Get()) (s->*judge)();
    });
}

Panel BuildSettingsPanel(ColorScene& s) {
  Panel panel = BuildSetUpPanel(s.canvas);
  s.m->setUpPanel = panel.root;
  panel.root->AddComponent<CanvasGroup>();
  // The reader must have all its groups before JudgeEveryChange connects the toggles, since a
  // judging method may run at the first press after that.
  s.setUp->typeGroup = panel.typeGroup;
  s.setUp->colorGroup = panel.colorGroup;
  s.setUp->shapeGroup = panel.shapeGroup;
  s.setUp->colorItems = panel.colorItems;
  s.setUp->colorChosen = panel.colorChosen;
  s.setUp->shapeItems = panel.shapeItems;
  s.setUp->shapeChosen = panel.shapeChosen;
  s.setUp->countGroup = panel.countGroup;
  s.setUp->levelGroup = panel.levelGroup;
  panel.start->onClick.AddListener([] {
    if (auto* g = ColorGameManager::instance.Get()) g->GameStart();
  });
  // Needs the finished level toggles and the start button, so it comes after BuildSetUpPanel.
  UseAdaptiveLevel(panel.levelGroup, "ColorGame", nullptr, PressOf(panel.start));
  return panel;
}

void BuildColorCompletePanel(ColorScene& s) {
  GameObject* done = BuildCompletePanel(s.canvas, [] {
    if (auto* g = ColorGameManager::instance.Get()) g->GameStart();
  });
  s.complete->completeUI = done;
  AddCompleteButton(done, "SetUpButton", "ui/icon_filter", palette::purple, Layout::completeApart, [] {
    if (auto* g = ColorGameManager::instance.Get()) g->ShowSetUp();
  });
}

}  // namespace

// Draws an answered item as a picture in a panel, fill tinted and drawing on top. The text "3_2"
// becomes colour index 2 and shape index 1. Another type, a null parent, a malformed text or a
// code out of range returns false before anything is created.
bool ColorItemPicture(GameObject* parent, const std::string& name, const std::string& type, const std::string& item,
                      Vector2 pos, float side) {
  if (type != "Color" || !parent) return false;
  // The answers name the element codes, one above the tables' indices (0 is "All").
  int colour = 0, shape = 0;
  char rest = 0;
  // The extra %c catches trailing characters: "3_2" reads two values and passes, "3_2x" reads
  // three and "3" only one, and both are refused.
  if (std::sscanf(item.c_str(), "%d_%d%c", &colour, &shape, &rest) != 2) return false;
  colour -= 1;
  shape -= 1;
  // Code 0 has become -1 by now, so an "All" is refused here together with codes past the end of
  // the tables.
  if (colour < 0 || colour >= (int)kTuning.colors.size() || shape < 0 || shape >= (int)kTuning.shapeFiles.size())
    return false;
  GameObject* g = GameObject::CreateUI(name, parent, pos, Square(side));
  UiImage(g, "Fill", Sprite::Load(ShapeFill(shape)), {0, 0}, Square(side), kTuning.colors[colour]);
  UiImage(g, "Picture", Sprite::Load(ShapePicture(shape)), {0, 0}, Square(side), Color::white());
  return true;
}

// Builds the whole scene, in an order that matters: the manager comes first because later steps
// write into its components, and the canvas comes before anything that hangs on it. The alert is
// built after the other panels so that it lies over them. The judging listeners come last, when
// the reader has its groups and its alert, so setting up the starting choices does not trigger
// them.
void BuildColorScene() {
  CreateContentBanks();
  MakeBackground("bg/color");
  ColorScene s;
  BuildManager(s);
  BuildWorld(s.m);
  s.canvas = Canvas::Create("Canvas", Layout::uiOrder);
  BuildHud(s);
  s.message->messageUI = BuildMessageBar(s.canvas);
  Panel panel = BuildSettingsPanel(s);
  MakeHomeButton(s.canvas);
  BuildColorCompletePanel(s);
  BuildAlert(s.canvas, s.setUp);
  JudgeEveryChange(panel.typeGroup, s.setUp, &ColorSetUp::TypeGroup);
  JudgeEveryChange(panel.colorItems, s.setUp, &ColorSetUp::ChooseColor);
  JudgeEveryChange(panel.shapeItems, s.setUp, &ColorSetUp::ChooseShape);
  // The sections of the matching kinds that are off start hidden; the title boxes show the choice.
  panel.colorGroup->parent()->SetActive(kTuning.types[0]);
  // The group's parent is the section's plate, so this hides plate, title and chips at once and
  // uncovers the hint beneath.
  panel.shapeGroup->parent()->SetActive(kTuning.types[1]);
}

}  // namespace sprout
