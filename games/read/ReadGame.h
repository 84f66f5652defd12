#pragma once
#include <set>
// The Read game: a strip of flash cards of one content type, moved card by card, with the
// Chinese and English names shown and spoken, and a pointing finger when the child is idle.
#include <array>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// The "ReadGame" scene's builder, and its registration under that name.
void BuildReadScene();
void RegisterReadGame();

// Everything the Read game is tuned by, with its defaults: the cover times, the swipe, the idle
// prompt and the motions. The scene builds from one of these and hands it to the manager once
// (ReadGameManager::tuning); the cards and the panel read it there.
struct ReadTuning {
  std::vector<int> hideTimes{0, 5, 10, 15, 30};  // the cover chips' seconds, in chip order (tags 1...)
  int startHideTag = 1;                          // 0 s
  float swipeTravel = 80;   // a drag this far across a card turns it (screen pixels)
  float idleSeconds = 8;    // idle seconds before the finger and the question
  float firstAudioDelay = 1;  // from start to the first card's name
  float enAfterZh = 1;        // from the Chinese to the English name at start
  float fingerTime = 1;
  float fingerRise = 0.12f;  // share of the screen height the finger rises to (and sinks below)
  float whatDelay = 1;       // from the finger's rise to the question
  float cardLift = 60;       // cards stand this far above the screen's middle (screen pixels)
  float moveTime = 1;        // the strip's slide and the scale change
  float enDelay = 1;         // from the Chinese name to the English one after a swipe
  float maskDelay = 0.3f;    // from a click to the side masks
  float clickGuard = 1;      // a card's buttons rest this long after speaking
  float sideScale = 0.75f;   // the cards either side of the current one
  float endArrowAlpha = 0.4f;  // an arrow at the end of the deck greys out
};
// The running game's tuning (the defaults when no game is built).
const ReadTuning& CurrentReadTuning();

// Shows one card: its names, its three pictures and its two clips.
class CardDisplay : public Behaviour<CardDisplay> {
 public:
  CardPtr card;
  int id = 0;
  Ref<Text> name;
  Ref<Text> nameEn;
  Ref<Image> cardImg;
  std::array<Sprite, 3> cardImgs{};
  AudioClip cnAudio, enAudio;

  void Start() override { ShowCard(); }
  void ShowCard();
  // Puts picture style i on the image, with the tint that style needs.
  void ShowImg(int i);
  // The tint of picture style i: white glyphs are drawn black, colour pictures as they are.
  Color ImgColor(int i) const;
};

// Moves the strip, masks the neighbours, speaks the current card. Works on the shared manager.
class CardControl : public Behaviour<CardControl> {
 public:
  void GoToMove(std::string _dir);
  void PlayZhAudio();
  void PlayEnTextAudio();
  void PlayEnAudio();

 private:
  Routine DelayShowToggle();
  Routine HideCard(bool left, bool right);
  Routine DelayShowSideCard();
  Routine DelayClick(Ref<Button> button);
  Routine DelayEnClick(Ref<Button> button);
};

// A swipe across a card turns it, as the spoken instruction promises: leftwards to the next card,
// rightwards to the one before. A swipe is not a tap, so the card does not also say its name.
class CardSwipe : public Behaviour<CardSwipe> {
 public:
  // A turn needs the tuning's swipe travel across, and more across than up or down.
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  bool wasInteractable_ = true;
};

// Reads the settings panel and picks a backdrop.
class SetGameRan : public Behaviour<SetGameRan> {
 public:
  std::vector<Sprite> bgs;       // scene backdrops
  std::vector<Sprite> bg_cards;  // card backgrounds, same indexing
  Ref<GameObject> background, card, LiftBG, RightBG;
  Ref<GameObject> typeGroup, hideTimeGroup;
  Ref<GameObject> ranSeq, isShowCardFixGroup, showZh, showEn, showZhAudio, showEnAudio;

  void SetGameBg();
  std::string SetGameType() const;
  int SetHideTime() const;
  bool SetGameSeq() const;
  bool SetShowCardFix() const;
  bool SetGameLangZh() const;
  bool SetGameLangEn() const;
  bool SetShowZhAudio() const;
  bool SetShowEnAudio() const;
};

// Colours the labels of the four language switches by their state.
class SetBtnFun : public Behaviour<SetBtnFun> {
 public:
  Ref<GameObject> showZhText, showEnText, showZhAudio, showEnAudio;
  Color textColor{0.28627452f, 0.6901961f, 1, 1};
  Color textActiveColor{1, 1, 1, 1};

  void Start() override;
  void SetToggleTextColor(bool isOn, GameObject* toggle);
  void SetShowZhTextColor(bool isOn);
  void SetShowEnTextColor(bool isOn);
  void SetShowZhAudioColor(bool isOn);
  void SetShowEnAudioColor(bool isOn);
};

class ReadGameManager : public Behaviour<ReadGameManager> {
 public:
  ReadTuning tuning;  // handed over by the scene
  inline static Ref<ReadGameManager> instance_;
  static ReadGameManager* instance() { return instance_.Get(); }

  Ref<GameObject> cardProfab;        // the card template (never drawn)
  Ref<GameObject> parent;            // the strip; its parent holds "ClickImg_Right" and "ClickImg_Lift"
  Ref<GameObject> toggleImgBtn;      // three picture-style toggles
  Ref<GameObject> Figger;            // the finger of the idle prompt
  Ref<GameObject> btnTipsAudio;      // idle-prompt toggle with a child "Background"
  bool isShowTipsAudio = true;
  Ref<GameObject> LiftMask, RightMask;
  Ref<GameObject> messageUI;
  Ref<Text> barType, barName, barTime;  // the bar's slots: the type, the card's name, the time
  Ref<GameObject> typeGroup;
  std::string type;
  int hideTime = 0;
  bool isShowCardFix = false;
  bool isSeq = false;
  bool isShowEn = false, isShowZh = false;
  bool isShowZhAudio = false, isShowEnAudio = false;
  std::vector<CardPtr> cardData;
  std::vector<Ref<GameObject>> cards;
  std::vector<CardPtr> typeCards;
  int current = 0;
  std::vector<Vector2> cardPos;
  int screenX = 0, screenY = 0;
  bool isGameStart = false;
  float duration = 0;
  AudioClip currentZhAudio, currentEnAudio;
  float gameTime = 0;
  // The cards this browsing session has shown, for the parents' corner.
  std::set<int> seenCards;

  // Scene controls beyond the game itself: the settings panel, pause screen and the counter.
  Ref<GameObject> setUpPanel;
  Ref<GameObject> panelShade;  // dims a game behind the settings panel
  Ref<GameObject> pauseUI;
  Ref<GameObject> hud;
  Ref<Text> counter;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override { RecordSession(); }

  void StartGame();
  // One row for the session that is ending (nothing when no card was shown).
  void RecordSession();
  void GamePause();
  void GameContinue();
  void ToggleImg();
  void InitToggleImg();
  void ChangeMessageName();
  void OnToggleTipsAudio();
  void UnitCardGroup();
  void ShowMessageUI();
  void PlayCurrentCardAudio();
  void PlayWhatAudio();
  // Opens the settings panel over a paused game; closing it goes on with that game.
  void ShowSetUp();
  void HideSetUp();

  static std::string TypeLabel(const std::string& type);
  CardDisplay* CurrentDisplay() const;
  // The click area over one side ("ClickImg_Right" or "ClickImg_Lift"), its arrow's disc and icon.
  struct SideArrow {
    Ref<Button> area;
    Ref<Image> disc, icon;
  };
  SideArrow rightArrow, leftArrow;
  std::vector<Ref<Image>> styleThumbs;  // each picture-style chip's thumbnail
  Button* ClickArea(bool right) const { return (right ? rightArrow : leftArrow).area.Get(); }
  void SetClickAreas(bool enabled) const;
  SetGameRan* setGameRan() const { return GetComponent<SetGameRan>(); }

 private:
  Routine DelayPlayEnAudio();
  Routine FollowToggles();
  void MoveFinger(bool up);
  void ShowPanel(bool show);
  void RefreshControls();
};

// The scene's builder and the game's registration record.
void BuildReadScene();
extern const GameRecord kReadRecord;

}  // namespace sprout
