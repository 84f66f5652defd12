#pragma once
// The Pair game: the child drags the card at the bottom onto the board card that shows the
// same item. PublicManager runs the board; MenuManager and the card-operate controls drive
// the panels; PlayerCard and PlayerControl sit on the player-card template.
#include <functional>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// Rules of play, in world units and seconds.
// Everything the Pair game is tuned by, with its defaults: the board, the rules of a drop, the
// motions and the prompt. The scene builds from one of these and hands it to the manager once
// (PublicManager::tuning).
struct PairTuning {
  // Board card centres in world units, in the order they are filled; the player card's place.
  std::vector<Vector2> positions = {
      {-6.6f, 2.55f}, {-3.3f, 2.55f}, {0, 2.55f}, {3.3f, 2.55f}, {6.6f, 2.55f},
      {-6.6f, -0.25f}, {-3.3f, -0.25f}, {0, -0.25f}, {3.3f, -0.25f}, {6.6f, -0.25f},
  };
  Vector2 playerPosition{0, -3.5f};
  float quadrantSide = 0.92f;  // half the side of the 1.84 picture
  // A quadrant's picture scale: a number's or a letter's glyph, or a drawing.
  Vector3 glyphQuadrants{0.8f, 0.8f, 0};
  Vector3 pictureQuadrants{0.25f, 0.33f, 0};
  int letterDrawingsFrom = 3;  // the level from which letters are colour drawings, not glyphs
  float grabHalfWidth = 1.6f;  // a held card follows a pointer inside this box
  float grabHalfHeight = 1.2f;
  float edgeX = 8.2f;  // the player card never leaves this box
  float edgeY = 4.08f;
  float wrongDx = 0.8f;  // a drop this close to a different card is wrong
  float wrongDy = 0.6f;
  float heldScale = 1.2f;        // the player card while held, and a board card before it grows in
  float idlePrompt = 6.f;        // seconds without holding the card before a prompt
  float nextPlayerDelay = 1.f;   // a new player card this long after a match
  float cardGrowTime = 0.5f;
  float copyFlyTime = 0.5f;
  float copyShrinkDelay = 1.f;
  float copyShrinkTime = 1.f;
  float copyLifetime = 4.f;
};

// The four quadrant children of every Pair card, in this order.
inline const char* const kQuadrants[4] = {"TopLeft/ShapeContent", "TopRight/ShapeContent", "BottomLeft/ShapeContent",
                                          "BottomRight/ShapeContent"};
// The two quadrants faded for a direction (1..4): on the player card, or on each board card.
// Empty for any other direction.
std::vector<std::string> FadedQuadrants(int dirNum, bool playerSide);
// "60" for 60, "37.5" for 37.5: the shortest text that reads back as the same float.
std::string ShortestNumber(float v);

// Marks a board card (match copies and the player card do not carry it).
class PairCard : public Behaviour<PairCard> {};
// Marks the card-operate slider.
class PairSliderControl : public Behaviour<PairSliderControl> {};

class MenuManager : public Behaviour<MenuManager> {
 public:
  Ref<GameObject> menu, completeUI, instructionUI;
  Ref<GameObject> menuButton;  // the 设置 pill: away while the menu it opens is up
  Ref<GameObject> sequenceRan, shapeRan, positionRan;
  Color textColor{73 / 255.f, 176 / 255.f, 1, 1};
  Color textActiveColor = Color::white();

  void ShowMenu();
  void HideMenu();
  void ShowCompleteUI();
  void HideCompleteUI();
  void SetToggleTextColor(bool isOn, GameObject* gameObject);
  void SetSequenceTextColor(bool isOn) { SetToggleTextColor(isOn, sequenceRan.Get()); }
  void SetShapeTextColor(bool isOn) { SetToggleTextColor(isOn, shapeRan.Get()); }
  void SetPositionTextColor(bool isOn) { SetToggleTextColor(isOn, positionRan.Get()); }
};

class PublicManager : public Behaviour<PublicManager> {
 public:
  inline static Ref<PublicManager> instance_;
  static PublicManager* instance() { return instance_.Get(); }

  // Settings read from the panel.
  TypeElement gameType = TypeElement::All;
  bool isSequenceRan = false;
  bool isShapeRan = false;
  bool isPositionRan = false;
  int cardCount = 0;
  int level = 5;
  int diff = 0;
  int dirNum = 0;
  int operateValue = 0;

  // The settings panel.
  std::vector<Ref<GameObject>> typeList;         // Num .. Appliances, each a Toggle with a GameTypeElement
  Ref<ScrollRect> scrollRect;
  std::vector<Ref<GameObject>> menuRanList;      // "MenuToggle_Sequence", "MenuToggle_Shape", "MenuToggle_Position"
  std::vector<Ref<GameObject>> levelList;        // level = position + 1
  std::vector<Ref<GameObject>> countObjectList;  // 10, 8, 6, 4, 3 cards
  Ref<GameObject> setCardOperate;

  // The board.
  bool isGameStart = false;
  Ref<Image> background;
  std::vector<Sprite> backgrounds;
  PairTuning tuning;  // handed over by the scene
  std::vector<Vector2> cardsGroupPos;
  Ref<GameObject> card;
  Ref<GameObject> parent;
  Ref<GameObject> playerObj;
  Ref<GameObject> player;
  Ref<GameObject> playerParent;  // where player cards are made (the scene root when unset)
  std::vector<Sprite> shapeSprites, shapeContentSprites;
  std::vector<float> shapeScales;  // how much larger than the plain card each shape is drawn
  Sprite currentShapeSprite, currentShapeContentSprite;
  float currentShapeScale = 1;
  std::vector<Sprite> CurrentUseSprites;
  std::vector<AudioClip> currentAudio;
  int total = 0;
  std::vector<int> sequenceNum;
  int playerIndex = 0;
  int cardCreateNum = 0;
  int boardCount = 0;  // board cards shown at a time: cardCount cut to the items and the positions
  float gameTime = 0;
  int wrongTime = 0;
  int starCount = 1;
  Ref<GameObject> messageUI, completeUI, menu;
  Ref<Text> barLevel, barWrong, barTime;  // the message bar's values

  // Play.
  bool isTouch = false;
  float durationPlay = 0;
  GetTime gameCompleteTime{0};

  // Picture side of a card quadrant after its scale, in world units (scene layout).

  void Awake() override;
  void Start() override;
  void Update() override;

  // Settings side.
  void SetGameType();
  void SetRandomType();
  void SetCardCount();
  void SetDiff();
  void SetGame();
  void GetGame();
  // Saves what the panel shows now, without changing the game on screen.
  void SavePanel();

  // Board side.
  void GameStart();
  void ReStartGame();
  void InitCardShape(bool isShape);
  void InitNumGameSprit();
  void InitAnimationGameSprite();
  void InitWordGameSprite();
  void InitOtherGameSprite(const std::vector<Sprite>& sprites, const std::vector<AudioClip>& audioClips);
  // The common steps of the four above: pictures and names, the template's quadrants, the tint, the board.
  void SetUpBoard(const std::vector<Sprite>& sprites, const std::vector<AudioClip>& audioClips, Vector3 quadrantScale,
                  const std::function<void(GameObject*)>& tint);
  void InitCardGroup(int num);
  void CreatePlayer(int num);
  void CreateCardsGroup();
  void CreateCard(int num);
  void BackgroundImgRan();
  void ShowMessageUI();
  void HideMessageUI();
  std::vector<int> RanNumList(int Count) { return RandomFun::RanNumList(Count); }
  int ItemOf(int position) const;

  // Card-operate side.
  void ChangeCardOperate(int value, int index);
  void ResetCardOperate();

  // Play side.
  Routine delayCreatePlayer();
  void SetStarCount(float time);
  StarLimits Limits() const;                // the star rule's limits for this game's count and level
  StarTests EarnedStars(float time) const;  // the two star tests, whatever gentle mode shows
  void SetWrongText();
  bool HasPlayer() const;
  // True while a panel covers the board (settings or completion): the card is not dragged then.
  bool InputBlocked() const;
  // The first board card on screen (copies and cards about to go are skipped), or null.
  GameObject* FirstBoardCard() const;
  void PlayItemName(int item);

 private:
  void ResetStars();
  void EndGame();
  static void SetMessageText(const Ref<Text>& slot, const std::string& text);
};

class CardSilderControl : public Behaviour<CardSilderControl> {
 public:
  Ref<Slider> slider;
  Ref<Text> currentValue;
  Ref<GameObject> setCardOperateBox;
  bool isShow = false;
  void Start() override;
  void OnSliderValueChange();
  void ResetSliderValue();
  void ShowSetCardOperateBox();
  void ResetCardOperate();
};

class CardSliderToggle : public Behaviour<CardSliderToggle> {
 public:
  Ref<GameObject> toggleGroup;  // direct children: the four direction toggles
  Color textColor{73 / 255.f, 176 / 255.f, 1, 1};
  Color textActiveColor = Color::white();
  void Start() override;
  void OnToggleClick(bool _isOn);

 private:
  void ColourLabels(bool setDirection);
};

// A rim around one quarter of a card's picture, so a half stands out on a fill of its own hue
// (a pale digit on its card colour, an orange animal on orange). It copies its sibling
// "ShapeContent" every frame and fades with it: a faded half keeps its rim as faint as itself.
// The rim is dark (a tint that dark turns any picture into its silhouette); a black glyph needs none.
class QuarterOutline : public Behaviour<QuarterOutline> {
 public:
  Vector3 offset{};  // this copy's step out from the quarter, in world units
  static constexpr float width = 0.04f;
  static constexpr Color rim{0.1f, 0.1f, 0.14f, 0.9f};
  void Update() override;
};

// The player card: carried by the mouse or a finger, judged where it is let go.
class PlayerCard : public Carried<PlayerCard> {
 public:
  // Picked up by a press in its grab box and carried by the drag while the pointer stays in
  // it; kept inside the edges.
  bool ReachesPointer(Vector2 world) const override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void Update() override;
};

// Matching and wrong drops of the player card.
class PlayerControl : public Behaviour<PlayerControl> {
 public:
  bool isLeave = true;
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerStay2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  void Update() override;

 private:
  void Judge(GameObject* other, bool released);
  void Match(GameObject* other);
  bool matched_ = false;
  uint64_t lastJudgedFrame_ = 0;
  std::vector<Ref<GameObject>> touching_;
};

// Helpers shared by the manager and the card components.
SpriteRenderer* QuadrantOf(GameObject* card, const std::string& path);
// Sets the scale of the four quadrants, keeping every quadrant's picture at quadrantSide.
void SetQuadrantScale(GameObject* card, Vector3 scale, float quadrantSide);
void SetQuadrantSprite(GameObject* card, const Sprite& picture);
bool DroppedThisFrame();

// The scene's builder and the game's registration record.
void BuildPairScene();
extern const GameRecord kPairRecord;

}  // namespace sprout
