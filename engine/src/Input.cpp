/*
 * Turns each frame's raw events into the state that the Input queries read. InputBeginFrame clears
 * what lasts one frame, completes releases put off from the frame before, then applies the new
 * events in order; it has to run before a frame's queries. Everything lives in the single
 * InputState returned by S().
 */
#include "Internal.h"

namespace sprout {

namespace {
struct TouchSlot {
  Touch t;
  bool changedThisFrame = false;
  bool endPending = false;  // an end that came in the same frame as the begin waits a frame
};
// held spans the whole press, while down and up last one frame. Text and key-down flags are also
// cleared at each frame start.
struct InputState {
  bool held = false, down = false, up = false;
  bool upPending = false;
  Vector2 mouse{};
  std::vector<TouchSlot> touches;  // reported touches (only the first while multi-touch is off)
  bool multiTouch = false;
  static constexpr int kKeys = 4;
  bool keyDown[kKeys] = {};
  bool keyHeld[kKeys] = {};
  std::string typed;  // this frame's text
  bool textInput = false;
};
InputState& S() {
  static InputState s;
  return s;
}
}  // namespace

// The multi-touch setting is carried over; presses, touches and text are dropped.
void InputReset() {
  bool mt = S().multiTouch;
  S() = InputState{};
  S().multiTouch = mt;
}

void InputBeginFrame(std::vector<RawInputEvent>& events) {
  InputState& s = S();
  s.down = s.up = false;
  for (bool& k : s.keyDown) k = false;
  s.typed.clear();
  // Handled before the new events, so a MouseDown in this batch finds held false and counts as a
  // new press.
  if (s.upPending) {
    s.upPending = false;
    s.held = false;
    s.up = true;
  }
  // Touches that ended last frame are gone; the rest rest until they move.
  std::erase_if(s.touches, [](const TouchSlot& t) { return t.t.phase == TouchPhase::Ended || t.t.phase == TouchPhase::Canceled; });
  // Runs after the removal above, so a touch whose delayed end is delivered here stays visible as
  // Ended for this frame and is removed in the next.
  for (auto& t : s.touches) {
    t.changedThisFrame = false;
    t.t.deltaPosition = {};
    if (t.endPending) {
      t.endPending = false;
      t.t.phase = TouchPhase::Ended;
      t.changedThisFrame = true;
    } else {
      t.t.phase = TouchPhase::Stationary;
    }
  }
  for (const RawInputEvent& e : events) {
    switch (e.kind) {
      case RawInputEvent::MouseDown:
        s.mouse = e.position;
        if (!s.held) {
          s.held = true;
          s.down = true;
        }
        break;
      case RawInputEvent::MouseUp:
        s.mouse = e.position;
        if (s.held) {
          // down is still set only if the press came in this same batch. Such a click reads as
          // down and held in this frame, then as up in the next.
          if (s.down)
            s.upPending = true;  // the press must be seen for one frame first
          else {
            s.held = false;
            s.up = true;
          }
        }
        break;
      case RawInputEvent::MouseMove:
        s.mouse = e.position;
        break;
      case RawInputEvent::TouchBegin: {
        bool known = false;
        for (auto& t : s.touches) known |= t.t.fingerId == e.finger;
        if (known) break;
        if (!s.multiTouch && !s.touches.empty()) break;  // only the first touch is reported
        TouchSlot slot;
        slot.t.fingerId = e.finger;
        slot.t.position = e.position;
        slot.t.phase = TouchPhase::Began;
        slot.changedThisFrame = true;
        s.touches.push_back(slot);
        break;
      }
      case RawInputEvent::TouchMove:
        for (auto& t : s.touches)
          if (t.t.fingerId == e.finger) {
            // Deltas add up over a frame: moves from x = 0 to 3 and then to 5 give 5. A touch that
            // began this frame keeps the phase Began even when it moves.
            t.t.deltaPosition += e.position - t.t.position;
            t.t.position = e.position;
            if (t.t.phase == TouchPhase::Stationary) t.t.phase = TouchPhase::Moved;
            t.changedThisFrame = true;
          }
        break;
      case RawInputEvent::TouchEnd:
        for (auto& t : s.touches)
          if (t.t.fingerId == e.finger) {
            t.t.deltaPosition += e.position - t.t.position;
            t.t.position = e.position;
            // Began can only mean this frame, since the loop above rewrites the phase of each
            // touch kept from earlier.
            if (t.t.phase == TouchPhase::Began)
              t.endPending = true;
            else
              t.t.phase = TouchPhase::Ended;
          }
        break;
      case RawInputEvent::KeyDown:
        if (e.key >= 0 && e.key < InputState::kKeys) {
          // Repeated KeyDown events for a held key do not raise keyDown again. Codes outside the
          // arrays are ignored.
          if (!s.keyHeld[e.key]) s.keyDown[e.key] = true;
          s.keyHeld[e.key] = true;
        }
        break;
      case RawInputEvent::KeyUp:
        if (e.key >= 0 && e.key < InputState::kKeys) s.keyHeld[e.key] = false;
        break;
      case RawInputEvent::Text:
        if (s.textInput) s.typed += e.text;
        break;
      case RawInputEvent::Quit:
        Application::Quit();
        break;
    }
  }
}

bool Input::GetMouseButtonDown(int b) { return b == 0 && S().down; }
bool Input::GetMouseButton(int b) { return b == 0 && S().held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().up; }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
int Input::touchCount() { return (int)S().touches.size(); }
Touch Input::GetTouch(int i) {
  auto& t = S().touches;
  // An index out of range gives a default Touch.
  if (i < 0 || i >= (int)t.size()) return Touch{};
  return t[i].t;
}
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { S().multiTouch = on; }
bool Input::GetKeyDown(KeyCode k) { return S().keyDown[(int)k]; }
bool Input::GetKey(KeyCode k) { return S().keyHeld[(int)k]; }
const std::string& Input::inputString() { return S().typed; }
bool Input::textInput() { return S().textInput; }
void Input::SetTextInput(bool on) {
  // The backend is told only when the setting really changes.
  if (S().textInput == on) return;
  S().textInput = on;
  if (Backend* b = W().backend) b->SetTextInput(on);
}

}  // namespace sprout
