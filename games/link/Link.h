#pragma once
// The Link game: columns of the same cards; the child draws a line between the cards of the
// same name in neighbouring columns. A finished group slides out and the next slides in.
#include <array>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// The "LinkGame" scene's builder, and its registration under that name.
void BuildLinkScene();
void RegisterLinkGame();

// The pointer that draws is the engine's current pointer: the mouse, or the first touch, which
// drives everything the same way.
struct LinkPointer {
  // The card under a pointer this frame (null for nothing or for a collider that is not a card).
  static GameObject* PickCard(int pointerId);
};

// The face of one card and its link state.
class LinkCardDisplay : public Behaviour<LinkCardDisplay> {
 public:
  CardPtr card;
  int id = 0;
  std::string name;
  Ref<Image> cardImg;  // the inner picture ("mask/Content")
  std::array<Sprite, 3> cardImgs;
  AudioClip cnAudio, enAudio;
  bool isPair = false;
  int TwoLinkNum = 0;
  void ShowCard(int num);
};

// Press, release and the re-press guard of one card.
class CardLinkControl : public Behaviour<CardLinkControl> {
 public:
  enum class CardPos { One = 0, Two = 1, Three = 2 };
  bool canPress = true;
  Vector2 zoom{1.2f, 1.2f};
  float time = 0;
  CardPos cardPosition = CardPos::One;
  Ref<GameObject> liftMark, rightMark;  // where a line may start or end on this card

  bool HandlesPointer() const override { return true; }
  // The line follows the pointer that pressed this card, through the engine's drag hooks.
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void Update() override;

 private:
  bool pressAccepted_ = false;  // the gesture under way began with an accepted press
};

// Start and end colour along a line.
struct ColorGradient {
  Color start = Color::white();
  Color end = Color::white();
};

// One drawn polyline.
class Line : public Behaviour<Line> {
 public:
  Ref<LineRenderer> lineRenderer;
  std::vector<Vector2> points;
  int pointsCount = 0;
  float pointsMinDistance = 0.1f;
  void Awake() override;
  void AddPoint(Vector2 newPoint);
  Vector2 GetLastPoint() const;
  void SetLineColor(const ColorGradient& colorGradient);
  void SetPointMinDistance(float distance);
  void SetLineWidth(float width);
};

// How the lines look, with their defaults (the drawer is one).
struct LineLook {
  ColorGradient lineColor{Color::Hex(0xFF8A3D), Color::Hex(0xE94F9B)};
  float linePointMinDistance = 0.06f;  // world units between points
  float lineWidth = 0.14f;             // world units
};

// Creates the lines under its own object and extends the one being drawn with the points the
// pressed card's hooks hand it: the press, each move of the drag, and the release when the
// judgement keeps the line.
class LineDrawer : public Behaviour<LineDrawer>, public LineLook {
 public:
  inline static Ref<LineDrawer> instance_;
  static LineDrawer* instance() { return instance_.Get(); }
  Ref<GameObject> linePrefab;
  Ref<Line> currentLine;
  Camera* cam = nullptr;  // the main camera lives outside the scene tree
  void Awake() override;
  void Start() override;
  void Update() override;
  void BeginDraw();
  void Draw(Vector2 screen);  // the point of the pointer that draws, screen pixels
  void EndDraw();
};

// The judgement of a link from the card where the gesture started.
class LinkLine : public Behaviour<LinkLine> {
 public:
  inline static Ref<LinkLine> instance_;
  static LinkLine* instance() { return instance_.Get(); }
  Ref<GameObject> startCard;
  void Awake() override { instance_ = this; }
  void IsLink(GameObject* _endObj);
  void DestoryLine();
  void WrongWarn(GameObject* _obj);
};

// An image stretched from its parent's origin to the pointer and turned towards it.
class Arrow : public Behaviour<Arrow> {
 public:
  Vector2 startPos{}, endPos{}, arrowPos{};
  Ref<GameObject> arrow;
  float arrowLength = 0;
  float arrowTan = 0;
  void Awake() override { arrow = gameObject(); }
  void Update() override;
  void SetStartPos(Vector2 _startPos);
  void SetArrow();
};

// Reads the settings panel.
class LinkSetUp : public Behaviour<LinkSetUp> {
 public:
  Ref<GameObject> typeGroup, everyCountGroup, cardsGroup, levelGroup;
  std::string SetGameType() const { return ReadTypeGroup(typeGroup.Get()); }
  int SetEveryCount() const { return ReadCountGroup(everyCountGroup.Get()); }
  int SetCardGroup() const { return ReadCountGroup(cardsGroup.Get()); }
  int SetLevel() const { return ReadCountGroup(levelGroup.Get()); }
};

// The settings panel stays active while it is put away, so the panel can still be read when
// a game is replayed from the completion panel; it only stops drawing and taking presses.
class LinkPanel : public Behaviour<LinkPanel> {
 public:
  void Show(bool on);
  bool shown() const;
};

// How a Link game plays and where its groups lie, with the defaults (the manager is one, as it
// is a GameFrameState, so the fields keep their names on it).
struct LinkTuning {
  std::vector<int> levelDegree{8, 6, 5, 3, 2};  // per level: the star limits' base
  float groupY = -0.28f;    // world y of a resting group
  float rowSpacing = 290;   // pixels between rows
  float columnGap2 = 520, columnGap3 = 330;  // pixels between the cards of a row
  float slideTime = 1;      // a group slides out and the next in over this long
  float repressGuard = 1;   // a card takes a new press only this long after its last
  float pulseStep = 0.2f;   // a pressed card grows to its zoom and back, each over this long
  float flashStep = 0.2f;   // a wrong card turns red, stays, turns back, each this long
  // A wrong card shudders as it flashes red: the shake tells it without its colour.
  Vector3 wrongShudder{-0.14f, -0.14f, 0};
  float wrongShudderTime = 0.45f;
  int wrongShudderVibrato = 6;
  float menuButtonsApart = 190;  // start and continue either side of the middle while paused
};

class LinkGameManager : public Behaviour<LinkGameManager>, public GameFrameState, public LinkTuning {
 public:
  inline static Ref<LinkGameManager> instance_;
  static LinkGameManager* instance() { return instance_.Get(); }

  Ref<GameObject> cardPro, parent, cardGroup, cardLine, lineParent;
  std::string gameType;
  int everyCount = 0;
  int cardGroupCount = 0;
  int screenX = 0, screenY = 0;
  int everyGroupCountMax = 6;
  int everyGroupCurrentCount = 0;
  std::vector<CardPtr> cardData;

  // A group is on its way in: cards take no presses until it rests.
  bool isGroupMoving = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void GameStart();
  void GamePause();
  void GameContinue();
  void HideGameContent();
  void ShowGameContent();
  void ClearGameObj();
  void UnitGameCard();
  void CreateCardGroup(bool isMore);
  void UnitCardGroup(int num, bool isMore);
  void CreateCard(CardPtr _card, int _cardPos, int _imgNum, GameObject* _parent);
  void SetWrongText();
  Routine GameComplete();

  // Fired after the game has started or ended (the scene swaps its buttons).
  Event<> onGameStarted, onGameCompleted;
};

// The scene's builder and the game's registration record.
void BuildLinkScene();
extern const GameRecord kLinkRecord;

}  // namespace sprout
