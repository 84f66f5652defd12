#pragma once
// A throwaway tenth game, registered only in the test build: a settings panel with its start, one
// big star to touch, and the frame's bar, pause and completion panels. It shows that a folder and
// one word in the list are all a new game needs.
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// How the game is tuned, with its defaults; the scene hands it to the manager once.
struct TenthTuning {
  float starTime = 10;  // a second star for touching the star sooner than this (seconds)
  int level = 1;
};

class TenthGameManager : public Behaviour<TenthGameManager>, public GameFrameState {
 public:
  TenthTuning tuning;
  Ref<GameObject> settingsPanel, star, pauseButton;
  bool GameStart();
  void Touched();
  void GamePause() { FramePause(*this); }
  void GameContinue() { FrameContinue(*this); }
  void OpenSettings();
  void Update() override { FrameTick(*this, GetComponent<MessageUI>()); }
};

void BuildTenthScene();
extern const GameRecord kTenthRecord;

}  // namespace sprout
