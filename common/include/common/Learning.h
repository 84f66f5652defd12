#pragma once
// What the games ask of the learning model: each answer stored, the level to play, the cards to
// bring, the day's path. The model itself (store/learn) is pure; this is its one door to the
// engine and the results store. Nothing of the model is saved: it is rebuilt from the answers.
#include <string>
#include <string_view>
#include <vector>

#include "common/Cards.h"
#include "common/Results.h"
#include "engine/Engine.h"
#include "learn/Learn.h"

namespace sprout {

// One answer of the game in the running scene, for the current child: into the results store's
// outbox (never written on the frame) and into the child's model at once. The time it took is
// the game time since the game started or since the previous answer.
void Answered(std::string_view type, std::string_view item, bool right, int level, bool hint = false);
// The answer clock starts again: a game's start calls it (the frame's start does).
void RestartAnswerClock();

// The current child's model, rebuilt from every answer on this device when the child or the
// store changed, then kept up to date answer by answer.
const learn::Model& Learner();
void ForgetLearner();
// The model's clock: seconds since 1970 (tests set it).
int64_t LearnerNow();
void SetLearnerClock(std::function<int64_t()> clock);

// ---- levels

// A level the parents fixed in the corner for the current child, 0 when it moves by itself.
int PinnedLevel(const std::string& game);
void SetPinnedLevel(const std::string& game, int level);
// The level the current child plays next in a game: the pin, else the rule over the child's
// answers and finished games, else `fallback` (nothing played yet).
int ChosenLevel(const std::string& game, int fallback);
// After a finished game: what the rule makes of it (never moves a pinned level).
learn::LevelChoice LevelAfter(const GameResult& finished);
// Turns on the chip of `level` in a group of level chips (by its CountControlElement, else by a
// name ending in "_N") and the others off. False when the group has no such chip.
bool SetLevelChip(GameObject* group, int level);
// The chip group's level, as ReadCountGroup reads it or by the "_N" name of the chip that is on.
int ReadLevelChip(GameObject* group);

// On a game's level chips: as the scene starts it turns on the chip the child's model chooses,
// and after each game the frame moves it, so the next start plays the new level with no tap on a
// chip. With a path step running for this scene it also takes the step's type and presses start.
class AdaptiveLevel : public Behaviour<AdaptiveLevel> {
 public:
  inline static Ref<AdaptiveLevel> instance_;
  static AdaptiveLevel* instance() { return instance_.Get(); }
  std::string game;
  Ref<GameObject> typeGroup;        // the type chips, when the game has them
  std::function<void()> start;      // what the start button does
  int level = 0;                    // the level set last
  void Awake() override { instance_ = this; }
  void Start() override;
  void Choose();
  void Apply(int level);
};
// What a tap on a button does, for `start` (nothing once the button is gone).
std::function<void()> PressOf(Button* button);
// One call in a game's scene builder: the level chips (and type chips and start) it adapts.
AdaptiveLevel* UseAdaptiveLevel(GameObject* levelGroup, const std::string& game, GameObject* typeGroup = nullptr,
                                std::function<void()> start = {});
// The frame's close step and Pair's own end: the level rule after a finished game, the move said
// aloud and shown with a picture on the completion panel, the chips moved. The move (-1, 0, 1).
int AfterFinishedGame(const GameResult& finished, GameObject* panel);
// On a completion panel: the picture and the spoken line of a level move (hidden for 0).
void ShowLevelMove(GameObject* panel, int move, int level);

// ---- cards

// The cards of one type in the order they should fill a round of k: due and missed ones first,
// a few new ones, then the rest, known ones last. Each game keeps its own rules for how the
// round is built and where the cards lie; this only says which come.
// `newInOrder`: new cards come in the list's order (a game whose round takes the first cards).
std::vector<CardPtr> ChooseCards(const std::vector<CardPtr>& cards, int k, bool newInOrder = false);
// The same for items that are not cards (characters, shapes): indices into `items`.
std::vector<int> ChooseItems(std::string_view type, const std::vector<std::string>& items, int k,
                             bool newInOrder = false);

// Every child's answers as CSV, a table of its own (after a blank line) for the corner's export.
std::string AnswersCsv();

// ---- the day's path

struct TodayPath {
  std::string day;                     // the local day it was made for
  int64_t child = 0;
  std::vector<learn::PathStep> steps;  // three to five games
  int done = 0;                        // steps finished
  bool running = false;                // a step's game is being played from the path
  bool rewarded = false;               // the day's reward was shown
};
// Today's path of the current child (made when first asked for each day and child).
TodayPath& Today();
// Where there are threads, starts working out today's path (and the child's model under it) on a
// worker that reads the answers through a reading of its own; true while it works. False when
// the path is known or has to be worked out on this thread (no threads, the reading failed).
bool PrepareTodayLater();
// Whether today's path is known; takes a finished worker's path over, never waits for one.
bool TodayReady();
// Tests: the worker runs `gate` before it reads (to hold it while frames go on).
void HoldTodayWork(std::function<void()> gate);
// Starts the next step: its scene, with its type and level chosen. False when the day is done.
bool StartTodayStep();
// The step that is being played in the running scene, or null.
const learn::PathStep* RunningTodayStep();
// A finished game: the step it was is done (nothing when it was not the path's).
void TodayGameFinished(const GameResult& finished);
// Forget the path (tests, a new day).
void ForgetToday();

}  // namespace sprout
