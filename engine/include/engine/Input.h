#pragma once
#include <string>
// Input state of the current frame: mouse button 0, touches, the space key, the screen size.
// Mouse and touch are kept apart: a touch never shows up as a mouse press.
// Game code reads the pointer through Pointer (engine/Pointer.h), not through these calls.
#include <vector>

#include "engine/Math.h"

namespace sprout {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class KeyCode { Space, Escape, Return, Backspace };

struct Touch {
  int fingerId = 0;
  Vector2 position{};       // logical screen pixels, origin bottom left
  Vector2 deltaPosition{};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);
  static bool GetKeyDown(KeyCode k);
  static bool GetKey(KeyCode k);
  // Text typed this frame (UTF-8), while text input is on; on a tablet turning it on shows the keyboard.
  static const std::string& inputString();
  static void SetTextInput(bool on);
  static bool textInput();
};

class Screen {
 public:
  static int width() { return 1920; }
  static int height() { return 1080; }
};

}  // namespace sprout
