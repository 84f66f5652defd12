#pragma once
// The home page's today button: one big picture that starts the next game of the child's day
// (chosen by the learning model), dots for the day's games, and a small reward when all are done.
#include <vector>

#include "common/Common.h"

namespace sprout {

class TodayButton : public Behaviour<TodayButton> {
 public:
  Ref<Image> picture;
  std::vector<Ref<Image>> dots;  // one a step: filled once played
  Ref<GameObject> reward;        // the trophy shown once when the day is done
  int framesBeforePath = 1;      // frames the page shows before the day's path is worked out
  void Start() override;
  void Update() override;
  void OnTap();
  void Show();
  void CloseReward();

 private:
  int framesSeen_ = 0;
  bool shown_ = false;
  void ShowPath();
};

// Builds the button ("TodayButton") at `pos` on the home page's canvas, with its reward overlay.
TodayButton* BuildTodayButton(GameObject* canvas, Vector2 pos);

}  // namespace sprout
