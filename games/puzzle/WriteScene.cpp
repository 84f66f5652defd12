// The "WriteGame" scene: a picture frame in the middle, the open button on the left, the ink
// palette and the clear button on the right.
#include <string>
#include <vector>

#include "Puzzle.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune, in one place (screen pixels from the screen centre).
struct Layout {
  std::string title = "写一写";
  Vector2 titlePos{0, 474}, titleSize{380, 100};

  Vector2 framePos{0, -42};
  Vector2 frameSide{1280, 800};  // the picture frame; a picture is fitted to cover it
  float frameRim = 26;
  Color rimColor = Color::Hex(0xE8729F);
  Color paperColor = Color::white();
  int maxTextureSide = 2048;

  std::string hintTop = "点左边的按钮，选一张图片";
  std::string hintBottom = "再用手指跟着图片描一描";
  Color hintColor = Color::Hex(0x9A8FB0);

  // Left: open a picture.
  Vector2 leftPanelPos{-818, -4}, leftPanelSize{236, 400};
  Vector2 openPos{-818, 64};
  float openDiameter = 170;
  Color openColor = palette::blue;
  Vector2 openLabelPos{-818, -70};
  std::string openLabel = "打开图片";
  Vector2 keyHintPos{-818, -126};
  std::string keyHint = "或按空格键";

  // Right: ink colours and the clear button.
  Vector2 rightPanelPos{818, -42}, rightPanelSize{236, 800};
  Vector2 paletteLabelPos{818, 304};
  std::string paletteLabel = "选颜色";
  std::vector<Color> inks{Color::Hex(0xE8505B), Color::Hex(0xF5A623), Color::Hex(0xFFC93C),
                          Color::Hex(0x4CB944), Color::Hex(0x3D8FE0), Color::Hex(0x9B6DD6),
                          Color::Hex(0xF27BAA), Color::Hex(0x3B3B58)};
  std::vector<std::string> inkNames{"红", "橙", "黄", "绿", "蓝", "紫", "粉", "黑"};
  float swatchX[2] = {766, 870};
  float swatchTopY = 218, swatchStepY = 104;
  float swatchDiameter = 84;
  Color swatchRing = Color::Hex(0x3B3B58);
  Vector2 clearPos{818, -248};
  float clearDiameter = 130;
  Color clearColor = palette::orange;
  Vector2 clearLabelPos{818, -350};
  std::string clearLabel = "全擦掉";

  float inkWidth = 16;
  float minSpacing = 6;
  int maxPointsPerStroke = 1500;
  int maxStrokes = 300;
  int strokeOrder = 5;  // over the frame's canvas
};

const Layout& L() {
  static const Layout l;
  return l;
}

GameObject* Plain(GameObject* parent, const std::string& name, const Sprite& sprite, Vector2 pos, Vector2 size,
                  Color color) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  g->AddComponent<Image>(sprite, color)->raycastTarget = false;
  return g;
}

// A round ink swatch: a dark ring shows around it while it is the chosen colour.
Toggle* InkSwatch(GameObject* parent, int index, Vector2 pos, ToggleGroup* group, bool on) {
  const Layout& l = L();
  float d = l.swatchDiameter;
  GameObject* g = GameObject::CreateUI("Ink_" + std::to_string(index + 1), parent, pos, {d + 16, d + 16});
  auto* hit = g->AddComponent<Image>(Sprite{}, Color::clear());
  GameObject* ring = Plain(g, "Checkmark", Sprite::Load("ui/circle"), {0, 0}, {d + 16, d + 16}, l.swatchRing);
  Plain(g, "Gap", Sprite::Load("ui/circle"), {0, 0}, {d + 4, d + 4}, Color::white());
  Plain(g, "Swatch", Sprite::Load("ui/circle"), {0, 0}, {d, d}, l.inks[index]);
  GameObject* name = MakeLabel(g, "Label", l.inkNames[index], {0, 0}, {d, d}, 30,
                               index == 2 ? palette::ink : Color::white());
  name->GetComponent<Text>()->bold = true;
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = hit;
  t->graphic = ring->GetComponent<Image>();
  t->group = group;
  t->SetIsOnWithoutNotify(on);
  return t;
}

}  // namespace

void BuildWriteScene() {
    const Layout& l = L();
    MakeBackground("bg/write");

    BuildPuzzleManager();

    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* titlePlate = MakePanel(canvas, "Title", l.titlePos, l.titleSize, palette::paper);
    titlePlate->GetComponent<Image>()->raycastTarget = false;
    GameObject* titleText = MakeLabel(titlePlate, "Text", l.title, {0, 0}, l.titleSize, 58, palette::ink);
    titleText->GetComponent<Text>()->bold = true;

    // The frame: a coloured rim, white paper, the picture clipped to the paper, the drawing layer.
    PictureFrame pf = BuildPictureFrame(canvas, l.framePos, l.frameSide, l.frameRim, l.rimColor, l.paperColor,
                                        l.maxTextureSide);
    GameObject* frame = pf.frame;
    GameObject* hint = GameObject::CreateUI("Hint", frame, {0, 0}, l.frameSide);
    hint->SetSiblingIndex(0);  // under the picture
    Plain(hint, "Icon", Sprite::Load("ui/icon_folder"), {0, 90}, {170, 170}, l.hintColor)
        ->GetComponent<Image>()
        ->preserveAspect = true;
    MakeLabel(hint, "Top", l.hintTop, {0, -40}, {1100, 70}, 52, l.hintColor);
    MakeLabel(hint, "Bottom", l.hintBottom, {0, -112}, {1100, 60}, 40, l.hintColor);

    GameObject* strokes = GameObject::Create("Strokes");
    GameObject* layer = Plain(frame, "TraceLayer", Sprite{}, {0, 0}, l.frameSide, Color::clear());
    layer->Stretch();
    layer->GetComponent<Image>()->raycastTarget = true;
    auto* board = layer->AddComponent<TraceBoard>();
    board->strokeRoot = strokes;
    board->inkColor = l.inks[0];
    board->inkWidth = l.inkWidth;
    board->minSpacing = l.minSpacing;
    board->maxPointsPerStroke = l.maxPointsPerStroke;
    board->maxStrokes = l.maxStrokes;
    board->sortingOrder = l.strokeOrder;

    PuzzleFileControl* control = pf.control;
    Ref<TraceBoard> boardRef(board);
    Ref<GameObject> hintRef(hint);
    // Strokes belong to the picture they trace: a new picture starts on a clean sheet.
    control->onPictureShown.AddListener([boardRef, hintRef] {
      if (TraceBoard* b = boardRef.Get()) b->Clear();
      if (GameObject* h = hintRef.Get()) h->SetActive(false);
    });

    // Left column: open a picture (touch screens have no space key).
    MakePanel(canvas, "OpenPanel", l.leftPanelPos, l.leftPanelSize, palette::paper)
        ->GetComponent<Image>()
        ->raycastTarget = false;
    BuildOpenButton(canvas, control, l.openPos, l.openDiameter, l.openColor);
    MakeLabel(canvas, "OpenLabel", l.openLabel, l.openLabelPos, {230, 60}, 42, palette::ink)
        ->GetComponent<Text>()
        ->bold = true;
    MakeLabel(canvas, "KeyHint", l.keyHint, l.keyHintPos, {230, 44}, 28, l.hintColor);

    // Right column: ink colours and the clear button.
    MakePanel(canvas, "InkPanel", l.rightPanelPos, l.rightPanelSize, palette::paper)
        ->GetComponent<Image>()
        ->raycastTarget = false;
    MakeLabel(canvas, "InkLabel", l.paletteLabel, l.paletteLabelPos, {230, 56}, 40, palette::ink)
        ->GetComponent<Text>()
        ->bold = true;
    GameObject* inks = GameObject::CreateUI("Inks", canvas, {0, 0}, {1920, 1080});
    auto* group = inks->AddComponent<ToggleGroup>();
    for (int i = 0; i < (int)l.inks.size(); ++i) {
      Vector2 pos{l.swatchX[i % 2], l.swatchTopY - l.swatchStepY * (i / 2)};
      Toggle* t = InkSwatch(inks, i, pos, group, i == 0);
      Color c = l.inks[i];
      t->onValueChanged.AddListener([boardRef, c](bool on) {
        if (TraceBoard* b = boardRef.Get(); b && on) b->SetInkColor(c);
      });
    }
    MakeIconButton(canvas, "ClearButton", "ui/icon_clear", l.clearPos, l.clearDiameter, l.clearColor, [boardRef] {
      if (TraceBoard* b = boardRef.Get()) b->Clear();
    });
    MakeLabel(canvas, "ClearLabel", l.clearLabel, l.clearLabelPos, {230, 56}, 40, palette::ink)
        ->GetComponent<Text>()
        ->bold = true;

    MakeHomeButton(canvas);
}

}  // namespace sprout
