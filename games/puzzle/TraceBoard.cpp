// Strokes traced over the picture.
#include <algorithm>

#include "Puzzle.h"

namespace sprout {

namespace {
Vector3 World(Vector2 screen) {
  Vector3 w = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
  w.z = 0;
  return w;
}
}  // namespace

void TraceBoard::OnPointerDown(PointerEventData& e) {
  if (current_) return;  // another pointer is drawing
  pointer_ = e.pointerId;
  BeginStroke(e.position);
}

void TraceBoard::Extend(PointerEventData& e) {
  if (!current_ || e.pointerId != pointer_) return;
  AddPoint(e.position, false);
}

void TraceBoard::OnPointerUp(PointerEventData& e) {
  if (!current_ || e.pointerId != pointer_) return;
  AddPoint(e.position, false);
  EndStroke();
}

void TraceBoard::EndStroke() { current_ = nullptr; }

Vector2 TraceBoard::Clamp(Vector2 p) const {
  // Strokes stay inside the frame, their round ends included.
  Rect r = gameObject()->ScreenRect();
  float h = std::min({inkWidth / 2, r.width / 2, r.height / 2});
  return {std::clamp(p.x, r.xMin() + h, r.xMax() - h), std::clamp(p.y, r.yMin() + h, r.yMax() - h)};
}

void TraceBoard::BeginStroke(Vector2 screen) {
  GameObject* root = strokeRoot.Get() ? strokeRoot.Get() : gameObject();
  // A long session keeps its newest strokes only.
  while (maxStrokes > 0 && strokeCount() >= maxStrokes) DestroyImmediate(root->GetChild(0));
  GameObject* g = GameObject::Create("Stroke", root);
  auto* line = g->AddComponent<LineRenderer>();
  line->SetWidth(inkWidth / Camera::main()->PixelsPerUnit());
  line->SetColor(inkColor);
  line->sortingOrder = sortingOrder;
  last_ = Clamp(screen);
  // Two points in one place draw a dot, so a tap leaves a mark too.
  line->positions = {World(last_), World(last_)};
  current_ = line;
}

void TraceBoard::AddPoint(Vector2 screen, bool force) {
  LineRenderer* line = current_.Get();
  if (!line) return;
  Vector2 p = Clamp(screen);
  if (!force && Vector2::Distance(p, last_) < minSpacing) return;
  if (line->positions.size() == 2 && line->positions[0] == line->positions[1])
    line->positions[1] = World(p);
  else
    line->positions.push_back(World(p));
  last_ = p;
  if (maxPointsPerStroke > 1 && line->positionCount() >= maxPointsPerStroke) {
    // Go on as a new stroke from the same point, so no stroke grows without end.
    BeginStroke(p);
  }
}

void TraceBoard::Clear() {
  EndStroke();
  GameObject* root = strokeRoot.Get() ? strokeRoot.Get() : gameObject();
  while (root->childCount() > 0) DestroyImmediate(root->GetChild(root->childCount() - 1));
}

int TraceBoard::strokeCount() const {
  GameObject* root = strokeRoot.Get() ? strokeRoot.Get() : gameObject();
  return root->childCount();
}

std::vector<LineRenderer*> TraceBoard::Strokes() const {
  std::vector<LineRenderer*> out;
  GameObject* root = strokeRoot.Get() ? strokeRoot.Get() : gameObject();
  for (int i = 0; i < root->childCount(); ++i)
    if (auto* l = root->GetChild(i)->GetComponent<LineRenderer>()) out.push_back(l);
  return out;
}

}  // namespace sprout
