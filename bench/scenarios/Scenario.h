#pragma once
// Each game scene driven into its busiest state, the same way for every benchmark: a setup
// (load, settings, start) that is not measured, then input planned frame by frame as a child
// would give it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace sprout::bench {

// Input for the frames to come: each step runs before a frame and stays first in the queue
// until it returns true.
class Plan {
 public:
  using Step = std::function<bool()>;
  void Then(Step s) { steps_.push_back(std::move(s)); }
  void Wait(int frames);
  void Press(Vector2 p, bool touch);
  void MoveTo(Vector2 p, bool touch);
  void Release(Vector2 p, bool touch);
  // Press at a, move to b over frames, release at b.
  void Drag(Vector2 a, Vector2 b, int frames, bool touch, bool release = true);
  bool empty() const { return steps_.empty(); }
  void Clear() { steps_.clear(); }
  void RunOne();  // before a frame

 private:
  std::deque<Step> steps_;
};

void Send(RawInputEvent::Kind k, Vector2 p, int finger = 0);
Vector2 ScreenOf(GameObject* g);          // widget or world object, logical pixels
Vector2 ScreenOfWorld(Vector3 world);
GameObject* Path(const std::string& path);  // null with a message when missing
bool SetToggle(const std::string& path, bool on);
bool ClickPath(const std::string& path, std::function<void(int)> frame);
bool Click(GameObject* g, std::function<void(int)> frame);  // false when it is not shown

class Scenario {
 public:
  virtual ~Scenario() = default;
  std::string scene;
  std::string state;  // what the busy state is, for the report
  int cycle = 1800;   // frames before the scenario starts again from its setup
  // Settings and the start button; frame(n) runs n frames (the caller times them).
  virtual void Setup(std::function<void(int)> frame) = 0;
  // Plans the next input when the queue has run dry.
  virtual void Next(Plan& plan) = 0;
  // True when the game has ended and the setup has to run again.
  virtual bool Over() { return false; }
  std::mt19937 rng{7};
};

// All scenes measured, in report order: HomePage, then the registered games in tile order.
std::vector<std::string> ScenarioScenes();
std::vector<std::unique_ptr<Scenario>> AllScenarios();
std::unique_ptr<Scenario> MakeScenario(const std::string& scene);

// Registers every scene of the program once.
void RegisterScenesOnce();

// Drives a scenario frame by frame: setup, then planned input; starts again from the setup
// after cycle frames or when the game is over. The callbacks run the frames.
class Runner {
 public:
  explicit Runner(Scenario& s) : s_(s) {}
  // Loads the scene and runs the setup; returns the longest setup frame in ms.
  double Start(const std::function<double()>& timedFrame);
  // One measured frame (input, then the frame); restarts are untimed, inside.
  double Step(const std::function<double()>& timedFrame);
  int restarts = 0;

 private:
  Scenario& s_;
  Plan plan_;
  int frames_ = 0;
};

}  // namespace sprout::bench
