// Drawing lines: the drawer that extends the line being drawn and the polyline itself.
#include "Link.h"

namespace sprout {

void Line::Awake() {
  if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
}

// The distance is measured from the last point kept, so slow moves add up until they reach the
// minimum, while a resting pointer adds nothing. The first point is always taken.
void Line::AddPoint(Vector2 newPoint) {
  if (pointsCount > 0 && Vector2::Distance(GetLastPoint(), newPoint) < pointsMinDistance) return;
  points.push_back(newPoint);
  pointsCount++;
  if (LineRenderer* r = lineRenderer.Get()) {
    // The count grows first, so that the index written next exists.
    r->SetPositionCount(pointsCount);
    r->SetPosition(pointsCount - 1, {newPoint.x, newPoint.y, 0});
  }
}

Vector2 Line::GetLastPoint() const {
  LineRenderer* r = lineRenderer.Get();
  if (!r || r->positionCount() == 0) return points.empty() ? Vector2{} : points.back();
  Vector3 p = r->GetPosition(r->positionCount() - 1);
  return {p.x, p.y};
}

void Line::SetLineColor(const ColorGradient& colorGradient) {
  if (LineRenderer* r = lineRenderer.Get()) {
    r->startColor = colorGradient.start;
    r->endColor = colorGradient.end;
  }
}

void Line::SetPointMinDistance(float distance) { pointsMinDistance = distance; }

void Line::SetLineWidth(float width) {
  if (LineRenderer* r = lineRenderer.Get()) r->SetWidth(width);
}

void LineDrawer::Awake() { instance_ = this; }

void LineDrawer::Start() { cam = Camera::main(); }

void LineDrawer::Update() {
  // The card's OnPointerUp has to run before this on a release: it judges and extends currentLine,
  // which EndDraw lets go of.
  if (Pointer::AnyReleased()) EndDraw();
}

void LineDrawer::BeginDraw() {
  GameObject* copy = Instantiate(linePrefab.Get(), gameObject());
  if (!copy) {
    Debug::Log("连线游戏: 缺少线条模板");
    return;
  }
  // A line still being drawn when another begins (mouse and finger at once) was never judged.
  if (Line* old = currentLine.Get()) Destroy(old->gameObject());
  currentLine = copy->GetComponent<Line>();
  if (Line* line = currentLine.Get()) {
    line->SetLineColor(lineColor);
    line->SetPointMinDistance(linePointMinDistance);
    line->SetLineWidth(lineWidth);
  }
}

// Does nothing without a current line, so the closing call in OnPointerUp adds no point to a line
// the judgement has removed.
void LineDrawer::Draw(Vector2 screen) {
  Line* line = currentLine.Get();
  Camera* c = cam ? cam : Camera::main();
  if (!line || !c) return;
  Vector3 w = c->ScreenToWorldPoint({screen.x, screen.y, 0});
  line->AddPoint({w.x, w.y});
}

void LineDrawer::EndDraw() {
  Line* line = currentLine.Get();
  // A single point is no line. Longer ones stay under the drawer and slide out with their group.
  if (line && line->pointsCount <= 1) Destroy(line->gameObject());
  currentLine = nullptr;
}

}  // namespace sprout
