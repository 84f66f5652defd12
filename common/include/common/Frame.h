#pragma once
// The game frame: message bar, completion panel with stars, time formatting, the star rule.
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "common/Banks.h"
#include "common/Results.h"

namespace sprout {

class GetTime {
 public:
  explicit GetTime(float time);
  int hour = 0, minute = 0, second = 0;
  std::string timeFormat() const;  // "00 : 01 : 15"
  std::string timeText() const;    // " 1 分 15 秒"
};

class MessageUI : public Behaviour<MessageUI> {
 public:
  Ref<GameObject> messageUI;  // children "LevelTitle" "Level" "WrongTitle" "Wrong" "WrongUnit" "TimeTitle" "Time"
  void SetMessageUI(const std::string& _title1, const std::string& _content1, const std::string& _title2,
                    const std::string& _content2, bool isShowUnit, const std::string& _title3, float _content3);
  void SetMessageOneContent(const std::string& _content);
  void SetMessageTwoContent(const std::string& _content);
  void SetMessageThreeContent(float _content);
  void isShowMessageUI(bool _isShow);
};

// The completion panel's parts, typed, for the frame and for a game's own end (Pair).
struct CompletePanelParts {
  GameObject* panel = nullptr;
  GameObject* content = nullptr;
  Image* stars[3] = {};  // the lit stars, hidden until shown
  GameObject* timeBox = nullptr;
  Text* time = nullptr;
  GameObject* wrongBox = nullptr;
  Text* wrong = nullptr;
  Button* replay = nullptr;
  Button* home = nullptr;
  GameObject* levelMove = nullptr;
};
// The parts of a panel BuildCompletePanel made (all null for any other object).
CompletePanelParts CompletePanelPartsOf(GameObject* panel);
// The stars light up one after another (fade in, shrink to size, a turn), `count` of the three.
void ShowStars(const CompletePanelParts& parts, int count);
// Back as built for the next game: stars out, no level move.
void ResetCompletePanel(const CompletePanelParts& parts);

class CompleteUI : public Behaviour<CompleteUI> {
 public:
  Ref<GameObject> completeUI;  // a panel BuildCompletePanel made
  void ShowCompleteUI();
  void HideCompleteUI();
  void ResetCompleteUI();
  void SetStarCount(int _num);
  void SetCompletTime(float _time);
  void SetWrongTime(const std::string& _wrong);
};
// Every frame game offers five levels.
inline constexpr int kTopLevel = 5;

// The frame fields every frame game's manager has. A manager derives from this, so the fields
// keep their names on the manager (m->isGameStart, m->gameTime, ...).
struct GameFrameState {
  bool isGameStart = false;
  float gameTime = 0;
  int wrong = 0;
  int starCount = 1;
  int level = 0;  // 0 until the settings panel is read
  int total = 0;
};

// The entry of a per-level table for a level, clamped into the table (1 when it is empty), so
// a level outside the panel's range still gives a limit.
template <class T>
T DegreeAt(const std::vector<T>& levelDegree, int level) {
  if (levelDegree.empty()) return T(1);
  int i = level - 1;
  if (i < 0) i = 0;
  if (i >= (int)levelDegree.size()) i = (int)levelDegree.size() - 1;
  return levelDegree[i];
}

// The limits of one game's star rule. A star for a time strictly below `time`; a second one for
// a wrong count strictly below `wrong`, or, in a game without wrong answers, for a time strictly
// below `tighterTime`.
struct StarLimits {
  float time = 0;
  float wrong = 0;
  std::optional<float> tighterTime;
  static StarLimits TimeAndWrong(float time, float wrong) { return {time, wrong, std::nullopt}; }
  static StarLimits TwoTimes(float time, float tighterTime) { return {time, 0, tighterTime}; }
  bool countsWrong() const { return !tighterTime; }
};
// Which of the two tests a finished game passed.
struct StarTests {
  bool time = false, second = false;
  int stars() const { return 1 + (time ? 1 : 0) + (second ? 1 : 0); }
};
StarTests TestStars(float gameTime, int wrong, const StarLimits& limits);

// Gentle mode (ParentSettings::GentleMode), for the youngest: the bar shows no clock and no wrong
// count while a game runs, no hurry-up prompt plays, and a finished game shows every star. The
// row keeps the stars the tests gave and the gentle flag, so level hints read what was earned.
// The stars a finished game shows: the tests, or all three in gentle mode.
int FrameStars(float gameTime, int wrong, const StarLimits& limits);
// In gentle mode a completion panel shows no wrong count: the box goes and the time box takes
// the middle. `panel` is a panel BuildCompletePanel made.
void ApplyGentleComplete(GameObject* panel);
// Hides the bar's clock (and, when `wrongIsCount`, its wrong count) in gentle mode. The frame calls it on start; games that fill the bar themselves call it too.
void ApplyGentleBar(GameObject* bar, bool wrongIsCount = true);
// A random "hurry up" clip, left out in gentle mode.
void PlayHurryUp();

// Each finished game's GameResult (Results.h) goes to whoever listens: the app connects the
// results store, tests listen themselves.
using FrameResultHook = std::function<void(const GameResult&)>;
// Every finished game of every scene goes to each hook, in the order they were added.
int AddFrameResultHook(FrameResultHook hook);  // an id for RemoveFrameResultHook
void RemoveFrameResultHook(int id);
void ReportGameResult(const GameResult& result);
// A hook for the life of a scope.
class FrameResultListener {
 public:
  explicit FrameResultListener(FrameResultHook hook) : id_(AddFrameResultHook(std::move(hook))) {}
  ~FrameResultListener() { RemoveFrameResultHook(id_); }
  FrameResultListener(const FrameResultListener&) = delete;
  FrameResultListener& operator=(const FrameResultListener&) = delete;

 private:
  int id_;
};

// The clock's pause and continue on a running flag, for games with panels of their own: pause
// only a running game, continue only a paused time scale. True when it did something.
bool PauseClock(bool& isGameStart);
bool ContinueClock(bool& isGameStart);
// A game left paused is over (a new game, the settings panel, a scene that has no pause): time
// runs again; the game's own flags are its to set.
void EndPause();

// How a game starts its frame.
struct FrameOpen {
  bool showWrong = true;  // false: the bar's wrong value stays empty and the panel's is not set
  bool runNow = true;     // false: the clock waits until the game sets isGameStart itself
  bool say = true;        // false: no spoken instruction (the game speaks at once itself)
};
// The counters reset, the time scale back to 1, the message bar shown with the level. Set
// `level` first.
void FrameStart(GameFrameState& s, MessageUI* msg, FrameOpen open = {});
// Every frame while running: the clock and the bar.
void FrameTick(GameFrameState& s, MessageUI* msg);
void FramePause(GameFrameState& s);
void FrameContinue(GameFrameState& s);
void FrameSetWrong(const GameFrameState& s, MessageUI* msg);
// The closing steps after the game's wait and its own steps: clock stopped, panel shown, stars by
// the strictly-less tests, time and wrong count on the panel, log lines, the clip, the bar
// hidden, then the result to the hooks. The game fills its settings in `result` (type, count,
// switches); the frame adds the scene, level, stars, seconds and wrong count.
void FrameClose(GameFrameState& s, MessageUI* msg, CompleteUI* complete, const StarLimits& limits,
                GameResult result = {});
// A game's switches as the results store keeps them: "sequence=1;shape=0".
std::string SwitchText(const std::vector<std::pair<std::string, bool>>& switches);

// Layouts of the shared panels, with the exact child names the frame reads.
// The message bar across the top of the canvas, and its parts, typed, for a game that fills it
// itself (Read).
struct MessageBarParts {
  GameObject* bar = nullptr;
  Text* levelTitle = nullptr;  // "LevelTitle"
  Text* level = nullptr;       // "Level"
  Text* wrongTitle = nullptr;  // "WrongTitle"
  Text* wrong = nullptr;       // "Wrong"
  Text* wrongUnit = nullptr;   // "WrongUnit"
  Text* timeTitle = nullptr;   // "TimeTitle"
  Text* time = nullptr;        // "Time"
  Button* speaker = nullptr;   // "SpeakerButton"
  // The pieces left to right, as the bar lays them out.
  std::vector<Text*> pieces() const { return {levelTitle, level, wrongTitle, wrong, wrongUnit, timeTitle, time}; }
};
MessageBarParts BuildMessageBarParts(GameObject* canvas, const std::string& name = "MessageUI");
GameObject* BuildMessageBar(GameObject* canvas, const std::string& name = "MessageUI");
// The completion panel (hidden) with three stars, time, wrong count, replay and home buttons.
CompletePanelParts BuildCompletePanelParts(GameObject* canvas, std::function<void()> onReplay,
                                           const std::string& name = "CompleteUI");
// The same, handing back the panel.
GameObject* BuildCompletePanel(GameObject* canvas, std::function<void()> onReplay, const std::string& name = "CompleteUI");
// The pause panel (hidden): a backdrop that dims the board and blocks it, over it a box with the
// title and round buttons with icons and captions in both languages, each said aloud when
// pressed: continue, the one big button in the middle; start over (↻) apart in the lower left;
// and, when the game has a way back to its settings, settings in the lower right. `box` names
// the box, `settingsName` the settings button.
struct PausePanel {
  GameObject* panel = nullptr;
  Button* continueButton = nullptr;  // "ContinueButton"
  Button* restartButton = nullptr;   // "RestartButton"
  Button* settingsButton = nullptr;  // null without a settings button
};
PausePanel BuildPausePanel(GameObject* canvas, bool withSettings, const std::string& name = "PausePanel",
                           const std::string& box = "Content", const std::string& settingsName = "SettingsButton");
// Start over: the panel goes away and the game's own start button does what it does (a new game
// with the settings as they stand).
void RestartFromPause(const PausePanel& pause, Button* start);
// The pause of a game whose corner pause button had no panel: pressing it runs `pause` and
// shows the panel over the board; continue hides it and runs `resume`; start over uses `start`;
// with `settings`, the settings button hides the panel and runs it (the game opens its settings
// panel, the game still paused behind it).
struct GamePauseSteps {
  std::function<void()> pause, resume, settings;
};
PausePanel BuildGamePause(GameObject* canvas, Button* pauseButton, Button* start, GamePauseSteps steps,
                          const std::string& name = "PausePanel");
// A third round button in the middle of the completion panel's row, replay and home moved apart
// to either side of it (choose the settings again); null when the panel has no content.
Button* AddCompleteButton(GameObject* complete, const std::string& name, const std::string& icon, Color color,
                          float apart, std::function<void()> onClick);

}  // namespace sprout
