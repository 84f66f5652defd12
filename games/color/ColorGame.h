#pragma once
// The Color game: drag each coloured shape into the barrel of the same colour and shape.
#include <array>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// The "ColorGame" scene's builder, and its registration under that name.
void BuildColorScene();
// One answered item ("<colour>_<shape>", the element codes) as the coloured shape the child
// dragged: the shape's fill in its colour under the shape's drawing.
bool ColorItemPicture(GameObject* parent, const std::string& name, const std::string& type, const std::string& item,
                      Vector2 pos, float side);
void RegisterColorGame();

// Value tag on every item and every barrel.
class ColorElement : public Behaviour<ColorElement> {
 public:
  enum class ColorGameColorElement : int32_t { All = 0, White, Red, Orange, Yellow, Green, Blue, Purple, Pink, Black };
  enum class ColorGameShapeElement : int32_t { All = 0, Football, BasketBall, Rugby, Cap, Box, Balloon, Pad, Star };
  ColorGameColorElement colorElement = ColorGameColorElement::All;
  ColorGameShapeElement shapeElement = ColorGameShapeElement::All;
};
using ColorGameColorElement = ColorElement::ColorGameColorElement;
using ColorGameShapeElement = ColorElement::ColorGameShapeElement;

// Marks an entry of a choice list whose toggle is off.
inline constexpr int kNotChosen = 99;

// Everything the Color game is tuned by, with its defaults: the colours and shapes, the starting
// choice, the world's places, the star table and the motions. The scene builds from one of these
// and hands it to the manager once (ColorGameManager::tuning).
struct ColorTuning {
  // Colours in ColorGameColorElement order; the ninth is black.
  // Picked to stay apart (CIE76 31 and more between any two) for protanopia, deuteranopia and
  // tritanopia as well as full colour vision; each also has its mark (ui/mark_<code>).
  std::vector<Color> colors{
      Color::Hex(0xFFFFFF), Color::Hex(0xB81A2F), Color::Hex(0xD18623),
      Color::Hex(0xFFD20B), Color::Hex(0x5CD985), Color::Hex(0x173990),
      Color::Hex(0x7F12E6), Color::Hex(0xFF4CAB), Color(0.08f, 0.08f, 0.10f),
  };
  std::vector<std::string> colorNames{"白色", "红色", "橙色", "黄色", "绿色", "蓝色", "紫色", "粉色", "黑色"};
  std::vector<int> lightColors{0, 3};  // white and yellow get a dark check
  // Shapes in ColorGameShapeElement order: picture file and display name.
  std::vector<std::string> shapeFiles{"football", "basketball", "rugby", "cap", "box", "balloon", "pad", "star"};
  std::vector<std::string> shapes{"足球", "篮球", "橄榄球", "帽子", "盒子", "气球", "球拍", "星星"};
  // A mark on its white badge, the check on a light colour and the barrels' border.
  Color markDark = Color::Hex(0x3B3B58);
  Color whiteBolderColor = Color::white();  // the black barrel's border
  Color blackBolderColor = Color::Hex(0x3B3B58);
  // A chosen chip's colour on the settings panel, and a chosen shape's name on it.
  Color chipOnColor{73 / 255.f, 176 / 255.f, 1, 1};
  Color chipNameOnColor = Color::white();

  // Starting choice (an accepted one): colour matching, three colours, two shapes, ten items, level 1.
  std::array<bool, 2> types{true, false};
  std::vector<int> startColors{1, 3, 5};
  std::vector<int> startShapes{0, 5};
  std::vector<int> counts{5, 10, 15, 20};
  int startCount = 10;
  int levels = 5;
  int startLevel = 1;
  // Seconds an item for the time star, and the wrong count under which the second comes, by level.
  std::vector<int> levelDegree{8, 6, 5, 3, 2};

  // World, in world units.
  Vector3 restPlace{0, 1.3f, 0};
  // Barrel centres for two, three and four barrels, one layout after another.
  std::vector<Vector2> barrelPos{
      {-3.6f, -2.85f}, {3.6f, -2.85f},                                    // two barrels
      {-5.4f, -2.85f}, {0.f, -2.85f},  {5.4f, -2.85f},                    // three
      {-6.6f, -2.85f}, {-2.2f, -2.85f}, {2.2f, -2.85f}, {6.6f, -2.85f},  // four
  };

  // Motions, in seconds.
  Vector3 heldScale{1.2f, 1.2f, 0};  // the item while the child holds it
  float backToSizeTime = 0.2f, flyHomeTime = 0.3f;
  float reach = 1;  // the item is picked up and carried by a pointer less than this from it in x and y
  float dropInTime = 0.5f;  // a new item drops to its rest place
  Vector3 markerShownScale{0.55f, 0.72f, 0}, markerLeaveScale{0.8f, 0.72f, 0};
  float markerShowTime = 0.5f, markerLeaveTime = 0.3f;
  float shuffleTime = 1;  // barrels change places (from level 2)
  float intoBarrelTime = 1, intoBarrelRise = 2;
  Vector3 intoBarrelScale{0.3f, 0.3f, 0};
  int travelFillOrder = 1, travelDrawingOrder = 2;  // under the barrels (3 and up) on the way in
  float completeWait = 0.5f;  // from the last item to the completion panel
};

// Reads the settings panel and keeps the colour and shape choice valid.
class ColorSetUp : public Behaviour<ColorSetUp> {
 public:
  Ref<GameObject> typeGroup;   // children 0 and 1: colour matching, shape matching
  Ref<GameObject> colorGroup;  // the colour section: its chips and the choice so far
  Ref<GameObject> shapeGroup;  // the shape section
  Ref<GameObject> colorItems, shapeItems;    // the chips (toggles; a shape chip's "Label")
  Ref<GameObject> colorChosen, shapeChosen;  // the choice so far: swatches, names
  Ref<GameObject> countGroup;  // toggles with a "Label_Active" number
  Ref<GameObject> levelGroup;  // toggles with CountControlElement
  Ref<GameObject> alertUI;
  Ref<Text> alertText;         // the alert's message

  void Start() override;
  std::array<bool, 2> SetTypeList() const;
  void TypeGroup();
  void ChooseColor();
  void SetColorContent();
  void ChooseShape();
  void SetShapeContent();
  void ShowAlertUI();
  void HideAlertUI();
  int SetCount() const;
  int SetLevel() const;

 private:
  void Alert(const std::string& message);
  std::vector<Toggle*> ItemToggles(GameObject* items) const;
  bool ReadChoice(GameObject* items, const char* tooMany, const char* tooFew, std::vector<int>& codes);
  // Set while the panel itself puts the toggles back to the accepted choice, so that those
  // changes are not judged again half-way through.
  bool syncing_ = false;
};

class ColorGameManager : public Behaviour<ColorGameManager>, public GameFrameState {
 public:
  inline static Ref<ColorGameManager> instance;

  Ref<GameObject> colorPrefab;        // the item: "Color" fill and "Bolder" drawing
  Ref<GameObject> shaderPrefab;       // the marker at the rest place, child "Shader"
  Ref<GameObject> barrelPrefab;       // "Color", "Bolder", "Shape", "PrefabPos/ColorProfab_NoControl"
  Ref<GameObject> colorPreNoControl;  // kept with the layout; the game does not use it
  Ref<GameObject> barrelGroup;
  Ref<GameObject> playerGroup;
  Ref<GameObject> shaderGroup;
  ColorTuning tuning;  // handed over by the scene
  std::vector<Vector2> currentBarrelPos;
  std::vector<Sprite> imgShape;    // per shape code: the drawing
  std::vector<Sprite> imgShapeBg;  // per shape code: the fill to tint
  Sprite whiteBolder;              // border of the black barrel
  Sprite blackBolder;              // border of every other barrel
  // The baked border is one white ring; the tuning's two tints give the borders their colours.
  int typeChoose = 0;  // 0 colour, 1 shape, 2 both
  std::vector<int> barrelData;
  int playerIndex = 0;
  int BarrelCount = 0;
  std::array<bool, 2> types{true, false};  // the matching kind of the game under way
  // Each colour's mark, the cue that does not depend on hue, drawn dark on a white badge.
  std::vector<Sprite> marks;
  std::vector<int> colorCode;
  std::vector<int> currentColors;
  std::vector<int> shapeCode;
  std::vector<int> currentShapes;
  bool isRanPos = false;
  // Puts colour a's mark on the renderer (none when there is none).
  void SetMark(SpriteRenderer* r, int a) const;

  // Screens the manager shows and hides around a game.
  Ref<GameObject> setUpPanel;
  Ref<GameObject> hud;
  Ref<GameObject> pauseButton;
  Ref<GameObject> continueButton;  // none now: continue is on the pause panel
  Ref<GameObject> pauseDim;  // the pause panel, over the board while the game is paused

  void Awake() override;
  void Update() override;
  void GameStart();
  void GamePause();
  void GameContinue();
  void BarrelCreate();
  void CreatePlayer();
  void CreateShader();
  void DestroyShader();
  void RanBarrelPos();
  void DestroyPlayer();
  void DestroyShaderItem();
  void SetWrongText();
  Routine GameComplete();
  // Back to the settings panel: the running game is put away.
  void ShowSetUp();

  ColorSetUp* setUp() const { return GetComponent<ColorSetUp>(); }
  MessageUI* messageUI() const { return GetComponent<MessageUI>(); }
  CompleteUI* completeUI() const { return GetComponent<CompleteUI>(); }
  GameObject* CurrentPlayer() const;

 private:
  GameObject* RestingShader();
  void ShowPanel(GameObject* panel, bool show);
  void ShowPauseState(bool paused);
  // Markers already fading out; a second pick-up takes the next one.
  std::vector<Ref<GameObject>> leavingShaders_;
};

// On the item: carried by the child, back to its rest place when let go.
class ColorControl : public Carried<ColorControl> {
 public:
  // Picked up by a press on its collider, carried by the drag, home again on the release.
  bool ReachesPointer(Vector2 world) const override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  // Picked up and not yet let go: only then is a barrel it meets judged.
  bool IsHeld() const { return picked_; }

 private:
  bool picked_ = false;
};

// On each barrel: judges an item that enters it.
class BarrelControl : public Behaviour<BarrelControl> {
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
};

// The scene's builder and the game's registration record.
void BuildColorScene();
// One answered item ("<colour>_<shape>", the element codes) as the coloured shape the child
// dragged: the shape's fill in its colour under the shape's drawing.
bool ColorItemPicture(GameObject* parent, const std::string& name, const std::string& type, const std::string& item,
                      Vector2 pos, float side);
extern const GameRecord kColorRecord;

}  // namespace sprout
