#pragma once
// The game frame: message bar, completion panel with stars, time formatting, the star rule.
#include <functional>
#include <string>
#include <vector>

#include "common/Banks.h"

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

class CompleteUI : public Behaviour<CompleteUI> {
 public:
  Ref<GameObject> completeUI;  // "Content/Star/Star_N_Active", "Content/TimeBox/TimeText", "Content/WrongTimes/Times"
  void ShowCompleteUI();
  void HideCompleteUI();
  void ResetCompleteUI();
  void SetStarCount(int _num);
  void SetCompletTime(float _time);
  void SetWrongTime(const std::string& _wrong);
};

// The frame fields every frame game's manager has, and the shared steps on them.
struct GameFrameState {
  bool isGameStart = false;
  float gameTime = 0;
  int wrong = 0;
  int starCount = 1;
  int level = 1;
  int total = 0;
};
// Steps 3 to 5 of a game start: counters reset, time scale back to 1, message bar shown.
void FrameStart(GameFrameState& s, MessageUI* msg, bool showWrong = true);
// Every frame while running: the clock and the bar.
void FrameTick(GameFrameState& s, MessageUI* msg);
void FramePause(GameFrameState& s);
void FrameContinue(GameFrameState& s);
// Closing steps 3 to 9 with the given limits: stars by strictly-less tests, panel, log, clip.
void FrameClose(GameFrameState& s, MessageUI* msg, CompleteUI* complete, float timeLimit, float wrongLimit,
                bool showWrong = true);

// Layouts of the shared panels, with the exact child names the frame reads.
// The message bar across the top of the canvas.
GameObject* BuildMessageBar(GameObject* canvas, const std::string& name = "MessageUI");
// The completion panel (hidden) with three stars, time, wrong count, replay and home buttons.
GameObject* BuildCompletePanel(GameObject* canvas, std::function<void()> onReplay, const std::string& name = "CompleteUI");
// A third round button in the middle of the completion panel's row, replay and home moved apart
// to either side of it (choose the settings again); null when the panel has no content.
Button* AddCompleteButton(GameObject* complete, const std::string& name, const std::string& icon, Color color,
                          float apart, std::function<void()> onClick);

}  // namespace sprout
