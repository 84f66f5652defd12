#pragma once
// The writing game: a character large in a 田字格 grid, faint; the child traces its strokes in
// order with a finger, each judged against the stroke's centre line.
#include <string>
#include <vector>

#include "common/StrokeFile.h"
#include "common/Common.h"
#include "common/GameRecord.h"
#include "common/Results.h"
#include "engine/Engine.h"

namespace sprout {

// The "WriteGame" scene's builder and the game's registration record.
void BuildWriteScene();
extern const GameRecord kWriteRecord;

// ---------------------------------------------------------------- judging

enum class StrokeVerdict { Accepted, TooShort, WrongStart, WrongDirection, OffLine, WrongStroke };
const char* VerdictName(StrokeVerdict v);

// How forgiving a level is, in units of the 1024 box.
struct JudgeRules {
  float nearLine;   // a point this close to the centre line is on it
  float nearStart;  // the trace starts (and ends) this close to the stroke's start (and end)
  float offShare;   // at most this share of the trace may stray from the line
  float coverage;   // the trace runs at least this share of the stroke
};
// Levels 1 (gentlest) to 5; other levels are clamped.
const JudgeRules& RulesFor(int level);
// A trace (box units, in the order drawn) against one stroke's centre line.
StrokeVerdict JudgeStroke(const strokes::Line& trace, const strokes::Line& median, int level);
// The mean distance from the trace's points to the centre line.
float MeanDistance(const strokes::Line& trace, const strokes::Line& median);
// A trace for stroke `next` of a character: as JudgeStroke, and WrongStroke when it fits one of
// the strokes still to come better (two strokes close together must still go in order).
StrokeVerdict JudgeInOrder(const strokes::Glyph& glyph, int next, const strokes::Line& trace, int level);

// ---------------------------------------------------------------- content

// The baked characters, loaded once; empty (with a log line) when the file is missing or damaged.
const std::vector<strokes::Glyph>& WriteGlyphs();
// The characters of one kind ("digit", "letter", "hanzi"), in teaching order.
std::vector<const strokes::Glyph*> GlyphsOfKind(const std::string& kind);
// A white mask of the strokes' outlines (alpha is the ink), `pixelsPerUnit` pixels per box unit,
// cut to `box` (xMin, yMin, xMax, yMax in box units).
PixelImage RasterizeOutline(const std::vector<strokes::Line>& outline, float pixelsPerUnit, Rect box);
// The bounding box of a stroke's outline, in box units.
Rect OutlineBounds(const std::vector<strokes::Line>& outline);

// ---------------------------------------------------------------- scene components

// Reads the settings panel (the last toggle that is on wins).
class WriteSetUp : public Behaviour<WriteSetUp> {
 public:
  Ref<GameObject> kindGroup, countGroup, levelGroup;
  Ref<Toggle> orderToggle, englishToggle;
  std::string SetKind() const;  // "digit", "letter", "hanzi"; empty when none is on
  int SetCount() const { return ReadCountGroup(countGroup.Get()); }
  int SetLevel() const { return ReadCountGroup(levelGroup.Get()); }
  bool SetInOrder() const { return IsOn(orderToggle); }
  bool SetEnglish() const { return IsOn(englishToggle); }

 private:
  static bool IsOn(const Ref<Toggle>& t) { return t.Get() && t->isOn(); }
};

// Carries a content kind on a toggle of the panel.
class WriteKindElement : public Behaviour<WriteKindElement> {
 public:
  std::string kind;
  WriteKindElement() = default;
  explicit WriteKindElement(std::string k) : kind(std::move(k)) {}
};

// The writing surface over the grid: follows one pointer through the engine's drag hooks and
// hands each finished trace to the manager.
class WriteBoard : public Behaviour<WriteBoard> {
 public:
  Ref<LineRenderer> liveInk;  // the line under the finger
  float minSpacing = 4;       // screen pixels between kept points
  int maxPoints = 2000;       // a longer trace stops growing

  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override { Extend(e); }
  void OnDrag(PointerEventData& e) override { Extend(e); }
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { Cancel(); }
  void Cancel();
  bool tracing() const { return tracing_; }
  const std::vector<Vector2>& points() const { return points_; }

 private:
  void Extend(PointerEventData& e);
  void Add(Vector2 screen);
  bool tracing_ = false;
  int pointer_ = 0;
  std::vector<Vector2> points_;  // screen pixels
};

// Plays one stroke's demonstration: a brush runs along the centre line, then fades.
class StrokeDemo : public Behaviour<StrokeDemo> {
 public:
  Ref<LineRenderer> brush;
  std::vector<Vector3> path;  // world points along the centre line
  float speed = 7.5f;         // world units a second
  float hold = 0.35f;         // the finished stroke stays this long before it fades
  float fade = 0.35f;
  Color color = Color::Hex(0xF5A3C7);
  void Play(std::vector<Vector3> points);
  void Stop();
  bool playing() const { return phase_ != Phase::Idle; }
  void Update() override;

 private:
  enum class Phase { Idle, Draw, Hold, Fade };
  Phase phase_ = Phase::Idle;
  float t_ = 0, length_ = 0;
};

// How the writing game plays and looks, with its defaults (the manager is one, as it is a
// GameFrameState); the scene lays out what shows these values from the same ones.
struct WriteTuning {
  // Opaque, so that where two strokes overlap the faint character is not darker.
  Color faintColor = Color::Hex(0xDEDDE4);
  Color nextColor = Color::Hex(0xFBCB9E);
  Color inkColor = Color::Hex(0x3B3B58);
  Color missColor = Color::Hex(0xB0B0C0);
  float inkFade = 0.25f;
  float missFade = 0.6f;
  float nextCharacterWait = 2.2f;  // the written character, its picture and its name stay this long
  float completeWait = 0.5f;
  float dotPulse = 0.18f;        // the start dot breathes by this share of its size
  float dotPulseSpeed = 5;       // radians a second
  float arrowAlong = 150;        // box units from a stroke's start to its arrow
  float textureScale = 1.25f;    // texture pixels per screen pixel of a stroke
  float englishGap = 0.25f;      // seconds between the Mandarin and the English name
  float pictureStartScale = 0.5f;  // the meaning's picture grows from this
  float pictureGrowTime = 0.35f;
  Vector3 doneShake{0.06f, 0.06f, 0};  // the grid jumps when a character is written
  float doneShakeTime = 0.5f;
  int doneShakeVibrato = 6;
  std::vector<int> levelDegree{40, 32, 26, 20, 16};  // seconds a character for the time star
  std::vector<int> wrongDegree{4, 3, 3, 2, 2};       // misses a character for the wrong star
  int missesBeforeDemo = 3;
  float menuButtonsApart = 170;  // start and continue side by side while paused
};

class WriteGameManager : public Behaviour<WriteGameManager>, public GameFrameState, public WriteTuning {
 public:
  inline static Ref<WriteGameManager> instance_;
  static WriteGameManager* instance() { return instance_.Get(); }

  // Scene objects.
  Ref<GameObject> grid;         // the grid's paper (screen rectangle of the 1024 box)
  Ref<GameObject> strokeLayer;  // one raw image per stroke of the character
  Ref<GameObject> startDot, startArrow;
  Ref<WriteBoard> board;
  Ref<StrokeDemo> demo;
  Ref<GameObject> picturePanel, pictureWaiting;
  Ref<Image> picture;
  Ref<Text> pictureName, characterLabel, progressText;
  Ref<GameObject> settingsPanel, pauseBtn, continueBtn, startBtn;
  std::vector<Ref<Text>> barCounts;  // the bar's miss count and clock, with their titles

  // Settings of the current game.
  std::string kind = "hanzi";
  bool inOrder = false;
  bool sayEnglish = true;

  // Progress.
  std::vector<const strokes::Glyph*> queue;
  int current = -1;     // index into queue
  int nextStroke = 0;   // index into the current glyph's strokes
  int missesOnStroke = 0;
  bool hasGame = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The frame: start, pause, continue, wrong count, completion.
  bool GameStart();
  void GamePause();
  void GameContinue();
  void SetWrongText();
  Routine GameComplete();

  // The play.
  void ShowCharacter(int index);
  // A finished trace in screen pixels; the verdict it got (Accepted moves on).
  StrokeVerdict OnTrace(const std::vector<Vector2>& screen);
  void PlayDemo();
  const strokes::Glyph* glyph() const;
  // Screen pixels of a box point and back.
  Vector2 BoxToScreen(strokes::Point p) const;
  strokes::Point ScreenToBox(Vector2 s) const;

  // The settings panel.
  void OpenMenu();
  void CloseMenu();
  bool IsMenuOpen() const;
  void StartFromMenu();
  void ContinueFromMenu();

 private:
  void ShowHints();
  void HideHints();
  void StrokeAccepted();
  void CharacterDone();
  Routine NextCharacter();
  void SayCharacter(const strokes::Glyph& g);
  void ShowPicture(const strokes::Glyph* g);  // null: waiting for the character
  void ClearStrokes();
  GameObject* StrokeImage(int i) const;
  std::vector<bool> demoShown_;
  // The current character's misses and whether a demonstration was shown: its answer.
  int charMisses_ = 0;
  bool charHelped_ = false;
};

}  // namespace sprout
