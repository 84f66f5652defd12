#pragma once
// The maze game: the manager (start, clock, pause, tips, completion), the settings reader,
// the figure's controller and the goal.
#include <array>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// The "MazeGame" scene's builder, and its registration under that name.
void BuildMazeScene();
void RegisterMazeGame();

// The panel's maze sizes, for grid values 1 to 6: columns, rows and the corner index.
inline constexpr std::array<std::array<int, 3>, 6> kMazeSizes{
    {{6, 6, 0}, {8, 6, 1}, {8, 8, 2}, {12, 8, 3}, {12, 10, 4}, {18, 10, 5}}};

// Reads the settings panel with the toggle-group rule.
class MazeSetUp : public Behaviour<MazeSetUp> {
 public:
  Ref<GameObject> gridGroup;
  Ref<GameObject> levelGroup;
  Ref<GameObject> tipsGroup;  // carries the one tips toggle
  // Columns, rows, corner index; 0, 0, 0 when no known grid toggle is on.
  std::array<int, 3> SetMapSize() const;
  int SetLevel() const;
  bool SetTipBtn() const;
  static std::array<int, 3> MapSizeOf(int gridValue);
};

// How a maze plays, with its defaults (the manager is one, as it is a GameFrameState, so the
// fields keep their names on it).
struct MazeTuning {
  // Seconds a cell, a level each: three stars under this times the cells, two under twice that.
  std::vector<float> levelDegree{3, 2, 1, 0.5f, 0.2f};
  // Inner walls a widening pass opens, a level each: more open walls, more ways through.
  std::vector<int> wallsPerPass{2, 3, 5, 6, 8};
  int tips = 3;                // the path may be shown this often a game
  float tipShowTime = 3;       // the path stays this long
  float tipStep = 0.2f;        // each marker of the path shrinks into place over this long
  float tipStartScale = 2;
  Color tipColor = Color(1, 157 / 255.f, 92 / 255.f, 0);  // faded in to full strength
  Vector3 goalPunch{0.3f, 0.3f, 0};  // the goal jumps when reached
  float goalPunchTime = 0.5f;
  int goalPunchVibrato = 6;
  float goalPunchElasticity = 0.5f;
  float completeDelay = 0.5f;  // from the goal to the completion panel
  // The fence just outside the outline (world units): its gap and thickness.
  float fenceGap = 0.5f, fenceThick = 0.2f;
};

class MazeGameManager : public Behaviour<MazeGameManager>, public GameFrameState, public MazeTuning {
 public:
  inline static Ref<MazeGameManager> instance_;
  static MazeGameManager* instance() { return instance_.Get(); }

  std::vector<Sprite> playerImgs;
  Ref<GameObject> player;  // the figure's template
  std::vector<Vector2> mapStartPoint;
  Ref<GameObject> tipParent;
  Ref<GameObject> TipButton;
  int tipCount = 0;
  std::array<int, 3> mapSize{0, 0, 0};
  bool isShowTipBtn = false;
  Vector2 playerPos{};

  // Scene pieces beside the frame: the settings panel (hidden by a start that goes ahead) and
  // the invisible fence that keeps the figure from walking out through the entrance.
  Ref<GameObject> setUpPanel;
  Ref<GameObject> fence;
  Ref<GameObject> gameButtons;  // pause and tips, shown while a game is on
  // Set by the first entry into the goal; later entries of the same game do nothing.
  bool isFinish = false;

  void Awake() override;
  void Update() override;

  // False (with a log line, nothing changed) when the panel names no grid size or no level.
  bool GameStart();
  void GamePause();
  void GameContinue();
  void TipBtnClick();
  Routine DelayTipBtn();
  Routine GameComplete();

  // The goal was entered: starts GameComplete on the goal's object, once per game.
  void OnReachGoal(Component* goal);

 private:
  void StopTips();
  void PlaceFence();
  Button* TipButtonWidget() const { return TipButton ? TipButton->GetComponent<Button>() : nullptr; }
  Sequence tipSequence_;
};

class MazePlayerControl : public Behaviour<MazePlayerControl> {
 public:
  Ref<Rigidbody2D> rigidbody;
  float speed = 2.5f;          // world units per second under a swiping finger
  float grabSize = 0.86f;      // the square a press must land in to pick the figure up (larger than its picture)
  void Awake() override;
  void Update() override;

 private:
  static Vector3 FollowTo(Rigidbody2D& body, Vector2 from, Vector2 to);
  bool grabbed_ = false;   // the mouse picked the figure up and still holds it
  bool steering_ = false;  // a finger is swiping the figure along
};

class MazeFinal : public Behaviour<MazeFinal> {
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
};

// The scene's builder and the game's registration record.
void BuildMazeScene();
extern const GameRecord kMazeRecord;

}  // namespace sprout
