#pragma once
// The parents' corner: the gate on the home page, whose-turn badge, and the corner's pages of every
// child's results.
#include <array>
#include <string>
#include <vector>

#include "common/Common.h"
#include "common/Results.h"
#include "GateRules.h"

namespace sprout {

// A button that reports how long it has been held down (the gate's first step).
class HoldButton : public Selectable {
 public:
  bool held() const { return pressed_ && IsInteractable(); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<HoldButton>(*this); }
  const char* TypeName() const override { return "HoldButton"; }
};

// The adults' gate: hold the lock for three seconds, then type the answer of a sum on a number
// pad. A wrong answer keeps the gate shut for a growing while, shown as a clock that empties;
// the close button needs no reading.
class ParentGate : public Behaviour<ParentGate> {
 public:
  static constexpr float kHoldSeconds = 3;
  static constexpr int kKeys = 12;  // ten digits, erase, enter
  Ref<GameObject> gateUI;        // the whole overlay
  Ref<GameObject> holdStep;      // the lock to hold, with its filling ring
  Ref<GameObject> questionStep;  // the sum, the typed field and the pad
  Ref<GameObject> waitStep;      // the clock while a wrong answer keeps the gate shut
  Ref<HoldButton> holdButton;
  Ref<Image> holdFill;
  Ref<Text> question;
  Ref<Text> field;
  Ref<Image> waitFill;
  Ref<Text> waitText;
  std::string target = "ParentsCorner";

  float held = 0;
  double englishAt = -1;  // when the English sentence follows the Mandarin one (unscaled seconds)
  gate::Sum sum;
  std::string typed;

  void ShowGate();
  void HideGate();
  void Press(gate::Key key, char digit = 0);
  void Update() override;
  // Seconds the gate stays shut from now (0 when open to a try).
  static float LockedFor();
  // Forgets wrong answers, as a fresh start does.
  static void ResetLockout();

 private:
  void Ask();
  void ShowStep(GameObject* step);
  void Judge();
};

// Whose turn it is: the current child's picture and name on the home page; a tap passes the turn
// to the next child.
class ChildBadge : public Behaviour<ChildBadge> {
 public:
  Ref<Image> picture;
  Ref<Text> name;
  void Start() override;
  void NextChild();
  void Show();
};

// The corner's pages: one child, one game (or all), their plots, totals and last games.
class CornerManager : public Behaviour<CornerManager> {
 public:
  Ref<GameObject> childList;   // the children's buttons
  Ref<GameObject> gameTabs;    // "All" and every game
  Ref<GameObject> totals;      // the four totals
  Ref<GameObject> weekChart;   // stars per week as bars
  Ref<GameObject> levelChart;  // seconds and wrong answers per level as lines
  Ref<GameObject> calendar;    // days played
  Ref<GameObject> lastGames;   // the last ten games
  Ref<Text> status;            // what the last action did (export, a new child)
  Ref<Toggle> gentle;
  Ref<Slider> volume;
  Ref<GameObject> nameUI;      // the panel that takes a new child's name
  Ref<Text> nameText;
  Ref<Text> nameHint;          // why a typed name was not taken

  int64_t child = 0;
  int childFirst = 0;  // the first child in sight when the class is longer than the column
  std::string game;  // "" for every game
  std::string typedName;
  int weeks = 12;
  int calendarWeeks = 15;
  bool volumeToSave = false;

  void Start() override;
  void Update() override;
  void SelectChild(int64_t id);
  // Moves the children's column by `rows` (negative: back towards the first child).
  void ScrollChildren(int rows);
  void SelectGame(const std::string& scene);
  void Refresh();
  void ShowNameUI();
  void HideNameUI();
  void AddTypedChild();
  void Export();
  void OnGentle(bool on);
  void OnVolume(float v);
  void SaveVolume();
  void OnDestroy() override { SaveVolume(); }

 private:
  // `keepChosen`: the chosen child is brought into sight (not after the parent scrolled away).
  void BuildChildren(bool keepChosen);
  void BuildTotals(const std::vector<ResultRow>& rows);
  void BuildWeeks();
  void BuildLevels(const std::vector<ResultRow>& rows);
  void BuildCalendar();
  void BuildLastGames(const std::vector<ResultRow>& rows);
};

// The children's column: a drag up or down moves it a row for every row's length.
class ChildScroll : public Behaviour<ChildScroll> {
 public:
  Ref<CornerManager> manager;
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float pulled_ = 0;  // canvas units dragged since the last row
};

// The games the corner shows, from the games' registration records.
struct CornerGame {
  const char* scene;
  const char* name;
};
std::vector<CornerGame> CornerGames();

// Scenes only the parents' gate opens: never a start scene from outside (a page address, a
// shortcut), whatever it names.
bool IsGatedScene(const std::string& scene);

// Builders used by the home page.
void BuildParentGate(GameObject* canvas, Vector2 buttonPos, float buttonSize);
void BuildChildBadge(GameObject* canvas, Vector2 pos);
void BuildParentsCorner();

}  // namespace sprout
