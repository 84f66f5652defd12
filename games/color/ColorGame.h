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

// Reads the settings panel and keeps the colour and shape choice valid.
class ColorSetUp : public Behaviour<ColorSetUp> {
 public:
  Ref<GameObject> typeGroup;   // children 0 and 1: colour matching, shape matching
  Ref<GameObject> colorGroup;  // "ChooseItem" toggles, "TitleBox/Choose" swatches
  Ref<GameObject> shapeGroup;  // "ChooseItem" toggles with "Label", "TitleBox/Choose" names
  Ref<GameObject> countGroup;  // toggles with a "Label_Active" number
  Ref<GameObject> levelGroup;  // toggles with CountControlElement
  Ref<GameObject> alertUI;     // child "Content" is the message
  Color textColor{73 / 255.f, 176 / 255.f, 1, 1};
  Color textActiveColor{1, 1, 1, 1};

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
  std::vector<Toggle*> ItemToggles(GameObject* group) const;
  bool ReadChoice(GameObject* group, const char* tooMany, const char* tooFew, std::vector<int>& codes);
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
  std::vector<Vector2> barrelPos;  // layouts of 2, 3 and 4 barrels one after another
  std::vector<Vector2> currentBarrelPos;
  std::vector<Sprite> imgShape;    // per shape code: the drawing
  std::vector<Sprite> imgShapeBg;  // per shape code: the fill to tint
  Sprite whiteBolder;              // border of the black barrel
  Sprite blackBolder;              // border of every other barrel
  // The baked border is one white ring; these tints give the two borders their colours.
  Color whiteBolderColor = Color::white();
  Color blackBolderColor = Color::black();
  int typeChoose = 0;  // 0 colour, 1 shape, 2 both
  std::vector<int> barrelData;
  int playerIndex = 0;
  int BarrelCount = 0;
  std::vector<int> levelDegree{8, 6, 5, 3, 2};
  std::array<bool, 2> types{true, false};
  std::vector<Color> colors;
  // Each colour's mark, the cue that does not depend on hue, drawn dark on a white badge.
  std::vector<Sprite> marks;
  Color markDark = Color::black();
  std::vector<int> colorCode;
  std::vector<int> currentColors;
  std::vector<std::string> shapes;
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

// On the item: follows the pointer while held, returns to its rest place when let go.
class ColorControl : public Behaviour<ColorControl> {
 public:
  Vector2 zoom{1.2f, 1.2f};
  void Update() override;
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
