#pragma once
// The memory game: a grid of cells, one target card hidden in a few of them, covers that the
// child turns, peeks, a hide-empty switch, movable overlays and a drag bar.
#include <array>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// The "TurnGame" scene's builder, and its registration under that name.
void BuildTurnScene();
void RegisterTurnGame();

// Reads the settings panel (the last toggle that is on wins).
class TurnSetUp : public Behaviour<TurnSetUp> {
 public:
  Ref<GameObject> typeGroup, gridGroup, countGroup, levelGroup, fixSeqGroup;
  std::string SetGameType() const { return ReadTypeGroup(typeGroup.Get()); }
  int SetGrid() const { return ReadCountGroup(gridGroup.Get()); }
  int SetCount() const { return ReadCountGroup(countGroup.Get()); }
  int SetLevel() const { return ReadCountGroup(levelGroup.Get()); }
  bool SetFixSeq() const { return ReadSwitch(fixSeqGroup.Get()); }
};

// Cell positions (world units, reading order) for each grid value.
class TurnPosManager : public Behaviour<TurnPosManager> {
 public:
  std::vector<Vector2> oneCount, threeCount, fourCount, fiveCount, sixCount, eightCount;
  std::vector<Vector2> pos;
  std::vector<Vector2> GetTurnPos(int _count);
};

// The count-down object: grows and fades its numbers one after another, then covers the grid.
class CountDown : public Behaviour<CountDown> {
 public:
  Ref<GameObject> parent;
  std::vector<Ref<GameObject>> numPrefab;
  std::vector<AudioClip> numAudios;  // the count-down is silent
  void Awake() override { ShowCountDown(); }
  void ShowCountDown();
};

// The face of a cell: one card picture on a world sprite.
class TurnCardDisplay : public Behaviour<TurnCardDisplay> {
 public:
  CardPtr card;
  int id = 0;
  std::string name;
  Ref<GameObject> cardImg;
  std::array<Sprite, 3> cardImgs{};
  AudioClip cnAudio, enAudio;
  // White glyph drawings (numbers, plain letters) are tinted with this so they read on the card.
  Color glyphTint = palette::ink;
  void ShowCard(int _num);
};

// A cell: reacts to presses while the game runs. The engine hands it the presses that land on
// its collider and on no widget.
class TurnDown : public Behaviour<TurnDown> {
 public:
  bool isHave = false;
  int index = 0;
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(PointerEventData&) override;
  Routine DelayCloseUpper(Ref<GameObject> cover);
  Routine DelayOpenAllUpper();
  void CreateAddOne(Vector3 _cardPos);

 private:
  void FoundSteps(GameObject* cover);
};

// Marks a cover; it has no behaviour of its own.
class TurnUpper : public Behaviour<TurnUpper> {};

// The drag bar's handle and the overlays' move and resize handles follow a finger that drags
// them (the engine's drag hooks), never the mouse.
inline bool FingerDrags(const PointerEventData& e) { return e.pointerId >= 0; }

// A handle a finger carries: `canMove` from its press to its release (or until it is put away,
// when no release comes), and every move of the finger handed to the handle's Follow.
template <class T>
class FingerHandle : public Carried<T> {
 public:
  bool canMove = false;
  void OnPointerDown(PointerEventData&) override { canMove = true; }
  void OnPointerUp(PointerEventData&) override { canMove = false; }
  void OnDisable() override { canMove = false; }
  void OnDrag(PointerEventData& e) override {
    if (canMove && FingerDrags(e)) static_cast<T*>(this)->Follow(e.position);
  }
};

// The drag bar's handle: the bar follows the finger up and down while the handle is held.
class TurnOnPush : public FingerHandle<TurnOnPush> {
 public:
  void Follow(Vector2 screen);
};

// A hide overlay's lock and delete.
class TurnHideControl : public Behaviour<TurnHideControl> {
 public:
  Sprite clockImg, unclockImg;
  Ref<GameObject> btnClock;
  Ref<GameObject> hide;
  Ref<GameObject> btnMove, btnScale, btnDelete;
  bool isShow = true;
  void onClock();
  void DeleteSelf();
};

// The move handle of an overlay: the overlay's centre follows the finger.
class TurnHideMove : public FingerHandle<TurnHideMove> {
 public:
  void Follow(Vector2 screen);
};

// The resize handle of an overlay (touch only).
class TurnHideScale : public Carried<TurnHideScale> {
 public:
  bool canScale = false;
  Vector2 startPos{};
  static constexpr Vector2 minSize{320, 322};
  static constexpr Vector2 maxSize{1920, 1080};
  static constexpr float slowness = 60;  // each moving frame grows it by the finger's distance / this
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData&) override { canScale = false; }
  void OnDisable() override { canScale = false; }  // put away while held: no release comes
  void OnDrag(PointerEventData& e) override;
};

// How a Turn game plays, with its defaults. The manager is one (as it is a GameFrameState), so
// the fields keep their names on it; the scene lays out what shows them from the same values.
struct TurnTuning {
  float stayTime = 3;  // the uncovered grid stays this long before the count-down
  std::vector<int> levelDegree{8, 6, 5, 3, 2};  // per level: the star limits' base
  int peeks = 3;             // btnCount at every start
  float peekTime = 2;        // covers stay away this long during a peek
  float completeWait = 5;    // from the last find to the completion panel
  float coverStep = 0.2f;    // each cover pops in over this long
  float flipTime = 0.5f;     // a cover turns away or back over this long
  float addHideGuard = 1;    // the add-overlay button rests this long after a press
  float cellFill = 0.9f;     // share of the spacing a cell takes
  float wrongOpen = 1;       // a wrong cell stays open this long before its cover returns
  float revealWait = 1;      // from the last find to the reveal of every cell
  float addOneRise = 1;      // world units the add-one rises before it flies
  float addOneStep = 0.5f;   // each half of the add-one's flight
  Vector3 wiggle{0.06f, 0, 0};  // a tap while the pictures are shown: a small shake
  float wiggleTime = 0.3f;
  float menuButtonsApart = 100;  // start and continue side by side while paused
};

class TurnGameManager : public Behaviour<TurnGameManager>, public GameFrameState, public TurnTuning {
 public:
  inline static Ref<TurnGameManager> instance_;
  static TurnGameManager* instance() { return instance_.Get(); }

  Ref<GameObject> onPush;
  Ref<GameObject> upperParent;
  Ref<GameObject> downParent;
  Ref<GameObject> upperPrefab;
  Ref<GameObject> downPrefab;
  Ref<GameObject> countDownPrefab;
  std::vector<AudioClip> numAudios;
  std::vector<Ref<GameObject>> numPrefab;
  Ref<GameObject> tipsCountPos;
  Ref<GameObject> addOne;
  Ref<GameObject> TipsBtn;
  Ref<GameObject> toggleHideEmpty;
  Ref<GameObject> addHide;
  Ref<GameObject> hidePrefab;
  Ref<GameObject> hideGroup;
  Ref<GameObject> tipsUI;
  Ref<Text> cardTipsName, cardTipsCount;
  Ref<GameObject> cardTipsImg;
  Ref<Text> cardTipsFindCount;
  std::vector<Sprite> upperImgs;
  std::string gameType;
  int gridCount = 0;
  int count = 0;
  bool isFix = false;
  std::vector<Vector2> currentPos;
  std::vector<CardPtr> cardData;
  std::vector<int> haveCardCount;
  int currentCardData = 0;
  Sprite currentCardImg;
  int findCount = 0;
  int playerIndex = 0;
  int btnCount = peeks;
  TurnGameManager() { level = 1; }

  // Shown beside the start: the peek button's count, the pause button, the settings panel.
  Ref<Text> tipsBtnCount;
  Ref<GameObject> pauseBtn;
  Ref<GameObject> settingsPanel;
  Ref<GameObject> continueBtn, startBtn;
  Ref<GameObject> pausePanel;  // the one pause panel, over the paused board
  // The picture and tint the target shows in this game.
  Color currentCardColor = Color::white();
  AudioClip currentCardAudio;
  bool hasGame = false;      // a game is under way (started, not yet complete)
  bool hiddenEmpty = false;  // the empty cells are hidden now

  void Awake() override;
  void Start() override;
  void Update() override;

  // False (with a log line) when the panel cannot make a game; the running one then goes on.
  bool GameStart();
  void GamePause();
  void GameContinue();
  void TipsBtnClick();
  void HideEmptyGrid();
  void CreateHide();
  void DeleteHide();
  void SetWrongText();
  Routine GameComplete();
  void Upper();

  // The play-screen controls around the frame operations.
  void OpenMenu();
  bool IsMenuOpen() const;
  // The last card is found: the reveal and the completion panel follow, nothing more to pause.
  bool Decided() const { return hasGame && count > 0 && findCount >= count; }
  // The pictures are in view to be remembered (before the covers, or under a peek).
  bool Showing() const { return hasGame && !isGameStart && !Decided(); }
  void CloseMenu();
  void StartFromMenu();
  void ContinueFromMenu();
  void SayTarget();

  void CreateGridCard();
  // One cell turned, for the learning model.
  void AnswerTurned(bool found);
  void CreateCard(CardPtr _card, Vector2 _pos, GameObject* _parent, bool _isHave, int _num, int _index);
  void CreateUpperGroup();
  void ShowCountDown();
  void DestroyUpperGroup();
  void DestroyDownGroup();
  GameObject* CoverOf(int index) const;

  // Cover turns shared by the cells and the peek.
  static Tween FlipAway(GameObject* cover, float duration = TurnTuning{}.flipTime);
  static Tween BringBack(GameObject* cover, float duration = TurnTuning{}.flipTime);
  static void ClearCoverPicture(GameObject* cover);

 private:
  Routine DelayCloseUpper();
  Routine DelayBtnClick();
  void SetTipsShown(bool shown);
  void ShowDragBar();
  // Scale of cells and covers so that a grid with this spacing fits.
  void FitCellScale();
};

// The scene's builder and the game's registration record.
void BuildTurnScene();
extern const GameRecord kTurnRecord;

}  // namespace sprout
