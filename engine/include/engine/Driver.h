#pragma once
// The line-based script driver: one command a line, '#' starts a comment.
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace sprout {

class Driver {
 public:
  Driver(Engine& engine, std::ostream& out, float step = 1.f / 60.f);
  void SetScript(std::string text, std::string sourceName = "script");
  enum class Status { Frame, Done };
  // Runs commands until a frame is needed (the caller then runs one frame of step()).
  Status Next();
  float step() const { return step_; }
  int exitCode() const { return exit_; }
  bool realWindow = false;
  // Screen point of an object: its rectangle's centre for a widget, else its world position.
  static Vector2 ScreenPointOf(GameObject* g);

 private:
  struct Step {
    std::vector<RawInputEvent> events;
    int frames = 0;
    std::function<void()> action;
  };
  void Execute(const std::string& line, int lineNo);
  void Fail(int lineNo, const std::string& msg, int code = 2);
  int FramesFor(float seconds) const;
  Engine& engine_;
  std::ostream& out_;
  float step_;
  std::vector<std::string> lines_;
  std::string source_;
  size_t next_ = 0;
  std::deque<Step> steps_;
  int framesLeft_ = 0;
  bool done_ = false;
  int exit_ = 0;
  size_t logMark_ = 0, clipMark_ = 0;
};

}  // namespace sprout
