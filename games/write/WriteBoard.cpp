// The writing surface and the stroke demonstration.
#include <algorithm>
#include <cmath>

#include "Write.h"

namespace sprout {

namespace {
// Puts a screen point on the z = 0 plane, whatever depth the camera gives back, so the live ink
// stays flat and lines up with the demonstration, whose points PlayDemo flattens the same way.
Vector3 World(Vector2 screen) {
  Vector3 w = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
  w.z = 0;
  return w;
}
}  // namespace

// ---------------------------------------------------------------- board

void WriteBoard::OnPointerDown(PointerEventData& e) {
  if (tracing_) return;  // one finger writes at a time
  WriteGameManager* m = WriteGameManager::instance();
  if (!m || !m->isGameStart) return;
  if (StrokeDemo* d = m->demo.Get()) d->Stop();  // the child wants to write now
  tracing_ = true;
  // Extend and OnPointerUp compare against this id, so a second finger can neither add points nor
  // end the stroke.
  pointer_ = e.pointerId;
  points_.clear();
  if (LineRenderer* l = liveInk.Get()) {
    l->positions.clear();
    l->SetColor(m->inkColor);
  }
  Add(e.position);
  Add(e.position);  // two points in one place draw a dot under the finger
}

void WriteBoard::Extend(PointerEventData& e) {
  if (!tracing_ || e.pointerId != pointer_) return;
  Add(e.position);
}

// Keeps the trace in screen pixels for judging and the same points in world units for drawing. The
// first two points skip the spacing test, which lets OnPointerDown's doubled point through; from
// the third on, a point nearer than minSpacing to the last kept one is dropped. At maxPoints the
// trace stops growing but is still judged on lift.
void WriteBoard::Add(Vector2 screen) {
  if ((int)points_.size() >= maxPoints) return;
  if (points_.size() >= 2 && Vector2::Distance(points_.back(), screen) < minSpacing) return;
  points_.push_back(screen);
  if (LineRenderer* l = liveInk.Get()) l->positions.push_back(World(screen));
}

void WriteBoard::OnPointerUp(PointerEventData& e) {
  if (!tracing_ || e.pointerId != pointer_) return;
  Add(e.position);
  tracing_ = false;
  WriteGameManager* m = WriteGameManager::instance();
  StrokeVerdict v = m ? m->OnTrace(points_) : StrokeVerdict::TooShort;
  LineRenderer* l = liveInk.Get();
  if (!l) return;
  if (v == StrokeVerdict::Accepted || !m) {
    l->positions.clear();  // the stroke's own ink takes its place
    return;
  }
  // A miss greys and fades, so the child sees where it went.
  Color from = m->missColor;
  Ref<LineRenderer> ref(l);
  DOVirtual(this, 1, 0, m->missFade, [ref, from](float a) {
    if (LineRenderer* x = ref.Get()) {
      x->SetColor(Color(from.r, from.g, from.b, from.a * a));
      if (a <= 0) x->positions.clear();
    }
  });
}

void WriteBoard::Cancel() {
  tracing_ = false;
  points_.clear();
  if (LineRenderer* l = liveInk.Get()) l->positions.clear();
}

// ---------------------------------------------------------------- demonstration

void StrokeDemo::Play(std::vector<Vector3> points) {
  path = std::move(points);
  length_ = 0;
  for (size_t i = 1; i < path.size(); ++i) length_ += Vector3::Distance(path[i - 1], path[i]);
  t_ = 0;
  // Update reads path[0] while drawing, so a path of fewer than two points must stay Idle.
  phase_ = path.size() >= 2 ? Phase::Draw : Phase::Idle;
  if (LineRenderer* b = brush.Get()) {
    b->positions.clear();
    b->SetColor(color);
  }
}

void StrokeDemo::Stop() {
  phase_ = Phase::Idle;
  if (LineRenderer* b = brush.Get()) b->positions.clear();
}

void StrokeDemo::Update() {
  LineRenderer* b = brush.Get();
  if (phase_ == Phase::Idle || !b) return;
  t_ += Time::deltaTime();
  if (phase_ == Phase::Draw) {
    // The line is rebuilt up to the distance covered so far. At speed 7.5 after 0.8 s reach is 6:
    // on a path (0,0), (3,0), (3,4) the first segment uses up 3, the second gets k = (6 - 3) / 4 =
    // 0.75, and the tip is at (3,3).
    float reach = t_ * speed;
    b->positions.clear();
    float walked = 0;
    b->positions.push_back(path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
      float d = Vector3::Distance(path[i - 1], path[i]);
      if (walked + d >= reach) {
        // Repeated points give d = 0; k = 1 avoids dividing by it.
        float k = d > 0 ? (reach - walked) / d : 1;
        b->positions.push_back(path[i - 1] + (path[i] - path[i - 1]) * k);
        break;
      }
      walked += d;
      b->positions.push_back(path[i]);
    }
    // t_ restarts at each change of phase, so hold and fade are timed from their own beginnings.
    if (reach >= length_) phase_ = Phase::Hold, t_ = 0;
  } else if (phase_ == Phase::Hold) {
    if (t_ >= hold) phase_ = Phase::Fade, t_ = 0;
  } else {
    float a = std::max(0.f, 1 - t_ / fade);
    b->SetColor(Color(color.r, color.g, color.b, color.a * a));
    if (a <= 0) Stop();
  }
}

}  // namespace sprout
