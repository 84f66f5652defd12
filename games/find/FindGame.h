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

class FindGameManager : public Behaviour<FindGameManager>, public GameFrameState {
 public:
  inline static Ref<FindGameManager> instance_;
  static FindGameManager* instance() { return instance_.Get(); }

  // Scene data.
  Ref<GameObject> cardPrefab;
  Ref<GameObject> cardGroup;
  Ref<GameObject> playerGroup;
  Ref<GameObject> btnTips;
  // The target's small picture beside the speaker, shown once its name has been said; from
  // this level on the child finds the card by listening alone.
  Ref<GameObject> targetPicture;
  static constexpr int listenOnlyFrom = 4;
  std::vector<Vector2> cardPos;
  Vector2 zoom{1.2f, 1.2f};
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
  std::vector<int> levelDegree{8, 6, 5, 3, 2};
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
class FindCardControl : public Behaviour<FindCardControl> {
 public:
  // Picked up by a press on the card, carried by the drag, flies home on the release.
  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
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
