#pragma once
// The pointer for world objects.
//
// Once a frame, right after the input snapshot, the engine writes one record per pointer (the
// mouse, then every reported touch; with multi-touch off only the first touch is reported, as
// Input does): pressed, held or released this frame, its id, its screen and world point (through
// the main camera), and on the frames it goes down or comes up whether a widget is under it and
// the topmost collider under it.
//
// Reading the pointer: `Pointer::Current()` is the record a one-pointer game follows (the first
// touch while a finger is on the screen, otherwise the mouse); `Pointer::All()` lists every
// record. Read them from any hook; they stay the same for the whole frame.
//
// Hooks: right after the widget events, a press that no widget is under goes to the world
// object under it: the topmost collider's object, or the nearest ancestor of it, that has an
// enabled component answering HandlesPointer() (for press, release and click) or HandlesDrag()
// (for drag begin, drag and end). Those components get the same OnPointer... hooks widgets get,
// with worldPosition (and, on press and release, collider) filled in; drags start after 10
// pixels, and a drag taken by another object than the pressed one cancels the press, as on
// widgets. The release goes to the object where the press
// began, wherever the pointer is then; a click follows when the release is over that same
// object. An object on a canvas is a widget and gets widget events only. A press origin
// destroyed before the release gets nothing more. Hooks run while the time scale is 0 too.
//
// A tap on a world thing: a collider on it and a component with HandlesPointer() and
// OnPointerClick(). A thing the child carries: a `Carried<T>` (HandlesPointer() and
// HandlesDrag()), picked up in OnPointerDown, moved to worldPosition in OnDrag (every move once
// the drag has started, finger or mouse), let go in OnPointerUp. Code that still follows a pointer from Update asks the one
// carry rule, `PointerRecord::Carries()`: a finger carries a thing as it moves, the mouse while
// it is held.
//
// Topmost means drawn last: the highest sorting order (a canvas's order for an object on a
// canvas, else the highest order of the sprite and line renderers on the object and below it,
// 0 when it draws nothing), then the later in tree order, as widgets and drawing order them.
#include <vector>

#include "engine/Core.h"
#include "engine/Physics.h"

namespace sprout {

struct PointerRecord {
  int pointerId = -1;      // -1 the mouse, otherwise the finger id
  bool pressed = false;    // went down this frame
  bool held = false;       // is down (from the frame of the press until the frame before the release)
  bool released = false;   // came up this frame
  bool moved = false;      // a touch that moved this frame, or the mouse at a new point
  Vector2 screenPosition{};  // logical screen pixels, origin bottom left
  Vector2 delta{};           // movement since the last frame, screen pixels
  Vector3 worldPosition{};   // through the main camera, z 0
  // Filled on the frames the pointer goes down and comes up; null and false on the others.
  Ref<Collider2D> collider;  // the topmost collider under it
  bool overWidget = false;   // a widget that takes rays is under it
  bool isTouch() const { return pointerId >= 0; }
  bool active() const { return pressed || held || released; }
  // Whether what this pointer holds follows it this frame: a finger's as it moves, the mouse's
  // while the button is held (so it sits under the pointer from the press on).
  bool Carries() const { return isTouch() ? moved : held; }
};

// The base of a world thing the child carries (see above): it takes presses and drags through
// its collider; the thing says what picking up, carrying and letting go do.
// A Carried thing that answers ReachesPointer() for a point takes a press there as if its
// collider were under it (still the topmost of what is hit), so its reach can be its game's
// grab box without changing the collider the physics uses.
namespace detail {
void AddReacher(Component* c);
void RemoveReacher(Component* c);
}  // namespace detail

template <class T>
class Carried : public Behaviour<T> {
 public:
  Carried() { detail::AddReacher(this); }
  Carried(const Carried& o) : Behaviour<T>(o) { detail::AddReacher(this); }
  ~Carried() override { detail::RemoveReacher(this); }
  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(PointerEventData& e) override = 0;
  void OnDrag(PointerEventData& e) override = 0;
  void OnPointerUp(PointerEventData& e) override = 0;
};

class Pointer {
 public:
  // The first touch while any touch is reported, otherwise the mouse.
  static const PointerRecord& Current();
  // The mouse first, then each reported touch.
  static const std::vector<PointerRecord>& All();
  // The record of a pointer id, or null when that pointer is not reported this frame.
  static const PointerRecord* Find(int pointerId);
  // Whether any pointer came up this frame (a drop, wherever it happened).
  static bool AnyReleased();
};

}  // namespace sprout
