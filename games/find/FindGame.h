#pragma once
// The Find game: a name is spoken, the child drags that card onto the finger.
#include <array>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// The "FindGame" scene's builder, and its registration under that name.
void BuildFindScene();
void RegisterFindGame();

// Reads the settings panel with the toggle-group rule.
class FindSetUp : public Behaviour<FindSetUp> {
 public:
  Ref<GameObject> typeGroup;
  Ref<GameObject> sequenceToggle, confoundToggle, tipsToggle;
  Ref<GameObject> countGroup, levelGroup;
  std::string SetGameType() const { return ReadTypeGroup(typeGroup.Get()); }
  bool SetSequence() const { return ReadSwitch(sequenceToggle.Get()); }
  bool SetConfound() const { return ReadSwitch(confoundToggle.Get()); }
  bool SetTips() const { return ReadSwitch(tipsToggle.Get()); }
  int SetCount() const { return ReadCountGroup(countGroup.Get()); }
  int SetLevel() const { return ReadCountGroup(levelGroup.Get()); }
};

// Everything the Find game is tuned by, with its defaults: the boards, the star table, the
// motions and the prompts. The scene builds from one of these and hands it to the manager once
// (FindGameManager::tuning).
struct FindTuning {
  // Card centres in world units for every board size, one layout after another: the layout
  // of n cards starts at entry n(n-1)/2 - 1. The board keeps left of the finger and below the bar.
  std::vector<Vector2> cardPos = {
      // 2 cards
      {-3.3f, -0.4f}, {0.5f, -0.4f},
      // 3 cards
      {-4.6f, 0.0f}, {-1.4f, -0.8f}, {1.8f, 0.0f},
      // 4 cards
      {-3.1f, 1.0f}, {0.3f, 1.0f}, {-3.1f, -1.6f}, {0.3f, -1.6f},
      // 5 cards
      {-4.6f, 1.0f}, {-1.4f, 1.0f}, {1.8f, 1.0f}, {-3.0f, -1.6f}, {0.2f, -1.6f},
      // 6 cards
      {-4.6f, 1.0f}, {-1.4f, 1.0f}, {1.8f, 1.0f}, {-4.6f, -1.6f}, {-1.4f, -1.6f}, {1.8f, -1.6f},
      // 7 cards
      {-5.6f, 1.0f}, {-2.5f, 1.0f}, {0.6f, 1.0f}, {3.7f, 1.0f}, {-4.1f, -1.6f}, {-1.0f, -1.6f}, {2.1f, -1.6f},
      // 8 cards
      {-5.6f, 1.0f}, {-2.5f, 1.0f}, {0.6f, 1.0f}, {3.7f, 1.0f},
      {-5.6f, -1.6f}, {-2.5f, -1.6f}, {0.6f, -1.6f}, {3.7f, -1.6f},
      // 9 cards
      {-4.6f, 2.0f}, {-1.4f, 2.0f}, {1.8f, 2.0f}, {-4.6f, -0.4f}, {-1.4f, -0.4f}, {1.8f, -0.4f},
      {-4.6f, -2.8f}, {-1.4f, -2.8f}, {1.8f, -2.8f},
      // 10 cards
      {-6.3f, 1.0f}, {-3.8f, 1.0f}, {-1.3f, 1.0f}, {1.2f, 1.0f}, {3.7f, 1.0f},
      {-6.3f, -1.6f}, {-3.8f, -1.6f}, {-1.3f, -1.6f}, {1.2f, -1.6f}, {3.7f, -1.6f},
  };
  // By level: the seconds between picture changes (none at level 1) and the wrong count under
  // which the second star comes; a target's time star is three times that many seconds.
  std::vector<int> levelDegree{8, 6, 5, 3, 2};
  int starSecondsPerDegree = 3;
  // From this level on the child finds the card by listening alone: no small picture.
  int listenOnlyFrom = 4;
  int mostTargetsOfAll = 30;  // "All" plays at most this many targets
  int tipsPresses = 3;        // how often the tips button says the name in a round
  float tipsPause = 1;        // seconds the tips button rests after a press
  // Drawing orders of a card at rest and held: the finger (6) between them.
  int restBackgroundOrder = 4, restImageOrder = 5;
  int heldBackgroundOrder = 7, heldImageOrder = 8;
  // Sizes and motions (seconds).
  float heldScale = 1.2f;   // a held card, and a new card before it settles
  float glyphScale = 1.2f;  // a number's or a letter's picture on its card
  float settleTime = 0.5f, backToSizeTime = 0.2f, flyHomeTime = 0.3f, fingerTime = 0.3f;
  float firstNameDelay = 0.5f;  // a new board says its target's name
  float hurryUpAfter = 10;      // seconds without a held card before a prompt, after the first round
  float nameAgainAfter = 4;     // and the name again after the prompt
  float completeWait = 0.5f;
  // The right card's celebration: the others fade, it goes to the centre, grows, bounces, says
  // its name and leaves downwards.
  float fadeOthersTime = 0.5f, celebrateWait = 0.3f, toCentreTime = 0.5f, celebrateScale = 2.5f;
  Vector3 punch{1.05f, 1.05f, 0};
  float punchTime = 0.5f, punchElasticity = 0.1f;
  int punchVibrato = 2;
  float beforeName = 1, afterName = 1, leaveTime = 0.5f;
  Vector3 leaveTo{0, -10, 0};
};

class FindGameManager : public Behaviour<FindGameManager>, public GameFrameState {
 public:
  inline static Ref<FindGameManager> instance_;
  static FindGameManager* instance() { return instance_.Get(); }

  // Scene data.
  Ref<GameObject> cardPrefab;
  Ref<GameObject> cardGroup;
  Ref<GameObject> playerGroup;
  Ref<Button> btnTips;
  // The target's small picture beside the speaker, shown once its name has been said; from
  // this level on the child finds the card by listening alone.
  Ref<GameObject> targetPicture;
  Ref<Image> targetPictureImage;  // its picture
  FindTuning tuning;  // handed over by the scene
  Ref<GameObject> fingerStart, fingerEnd;
  Ref<GameObject> finger;

  // Settings of the running game.
  std::string gameType;
  bool isSeq = false;
  bool isCon = false;
  bool isTips = false;
  int count = 0;

  bool isPlay = false;
  std::string currentName;
  bool isTouch = false;
  float durationPlay = 0;
  int btnTimes = 0;
  int playerIndex = 0;
  std::vector<CardPtr> cardData;
  std::vector<Vector2> cardCurrentPos;
  // A right card is on its way to the centre; a second copy of the target must not advance twice.
  bool isCelebrate = false;

  void Awake() override;
  void Update() override;

  // False (with a log line) when the panel's settings cannot make a game.
  bool GameStart();
  void GamePause();
  void GameContinue();
  void CreateCardGroup();
  GameObject* CreateCard(CardPtr _card, Vector2 _pos, GameObject* _parent);
  void SetCurrentCardPos();
  void DestroyCardGroup();
  void DestroyPlayerGroup();
  void SetWrongText();
  Routine DelayPlayAudio(float _time);
  Routine GameComplete();
  // After a right answer's celebration: clear the board, then the next board or the end.
  void NextCardGroup();

  // Says the current target's name (its Chinese clip); nothing when no target is up.
  void PlayTargetName();
  // Shows the picture the target card wears beside the speaker (below listenOnlyFrom), or hides it.
  void ShowTargetPicture(GameObject* targetCard);
  // The current target record, or null outside a game.
  CardPtr CurrentTarget() const;
  // The level value for the current level (clamped into the table).
  int LevelDegree() const;
  // First layout index of a board of n cards.
  static int LayoutStart(int n) { return n * (n - 1) / 2 - 1; }
  // Largest board the layout table holds.
  int MaxLayoutCount() const;
};

// The tips button: says the name again, three times per target, once a second.
class FindBtnControl : public Behaviour<FindBtnControl> {
 public:
  void OnClickBtn();
  Routine DelayClickBtn();
};

// Shows one card: its three pictures (changing over time above level 1) and its clips.
class FindCardDisplay : public Behaviour<FindCardDisplay> {
 public:
  CardPtr card;
  int id = 0;
  std::string name;
  Ref<GameObject> cardImg;
  std::array<Sprite, 3> cardImgs;
  AudioClip cnAudio, enAudio;
  Vector2 startPos{};
  float time = 0;
  // Index into cardImgs of the picture shown (-1 before any).
  int shown = -1;
  // Colour for white glyph pictures (numbers, plain letters), so they read on the white card.
  Color glyphTint = Color::white();

  void Start() override { ShowCard(); }
  void Update() override;
  void ShowCard();
  void ShowPicture(int r);
};

// Pick-up, follow and drop of a card with the mouse or the first touch.
class FindCardControl : public Carried<FindCardControl> {
 public:
  // Picked up by a press on the card, carried by the drag, flies home on the release.
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void ShowFinger();
  void HideFinger();
  void PickUp();
  void Drop();
  void Follow(Vector2 point);
  void SetOrders(int background, int image);
};

// The drop target: judges every card that enters its trigger area.
class FindFingerControl : public Behaviour<FindFingerControl> {
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
  void Celebrate(GameObject* card);
};

// Shows the pause button only while a game runs or is paused, not over the panels; clears the
// bar and the tips button from under the settings panel.
class FindHud : public Behaviour<FindHud> {
 public:
  Ref<GameObject> pauseButton, setPanel, completePanel;
  void Update() override;
};

// The scene's builder and the game's registration record.
void BuildFindScene();
extern const GameRecord kFindRecord;

}  // namespace sprout
