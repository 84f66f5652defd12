// Judging one traced stroke against the stroke's centre line.
#include <algorithm>
#include <cmath>

#include "Write.h"

namespace sprout {

namespace {

using strokes::Line;
using strokes::Point;

constexpr float kSpacing = 16;     // box units between the samples both lines are compared at
constexpr int kBackSamples = 2;    // the follow may slip back this far (a wobble)
constexpr float kMinTrace = 0.3f;  // a trace shorter than this share of the stroke is a tap
constexpr float kForward = 0.5f;   // at least this share of the movement goes the stroke's way

const JudgeRules kRules[] = {
    {150, 210, 0.25f, 0.70f},  // 1
    {130, 185, 0.20f, 0.75f},  // 2
    {110, 160, 0.15f, 0.80f},  // 3
    {90, 135, 0.12f, 0.84f},   // 4
    {75, 115, 0.08f, 0.88f},   // 5
};

float Dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

float Length(const Line& l) {
  float s = 0;
  for (size_t i = 1; i < l.size(); ++i) s += Dist(l[i - 1], l[i]);
  return s;
}

// Points every `step` units along the line, both ends kept.
Line Resample(const Line& l, float step) {
  Line out;
  if (l.empty()) return out;
  out.push_back(l.front());
  float carry = 0;
  for (size_t i = 1; i < l.size(); ++i) {
    Point a = l[i - 1], b = l[i];
    float d = Dist(a, b);
    float at = step - carry;
    while (at <= d) {
      float t = at / d;
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      at += step;
    }
    carry = d - (at - step);
  }
  if (Dist(out.back(), l.back()) > 1e-3f) out.push_back(l.back());
  return out;
}

}  // namespace

const char* VerdictName(StrokeVerdict v) {
  switch (v) {
    case StrokeVerdict::Accepted: return "accepted";
    case StrokeVerdict::TooShort: return "too short";
    case StrokeVerdict::WrongStart: return "wrong start";
    case StrokeVerdict::WrongDirection: return "wrong direction";
    case StrokeVerdict::OffLine: return "off the line";
    case StrokeVerdict::WrongStroke: return "another stroke";
  }
  return "?";
}

const JudgeRules& RulesFor(int level) {
  int i = std::clamp(level, 1, (int)std::size(kRules)) - 1;
  return kRules[i];
}

StrokeVerdict JudgeStroke(const Line& trace, const Line& median, int level) {
  const JudgeRules& r = RulesFor(level);
  if (trace.size() < 2 || median.size() < 2) return StrokeVerdict::TooShort;
  const Line m = Resample(median, kSpacing);
  const Line t = Resample(trace, kSpacing);
  const float strokeLength = Length(median);
  if (Length(trace) < kMinTrace * strokeLength || t.size() < 2) return StrokeVerdict::TooShort;

  // Direction: each step of the trace against the stroke's way at its nearest sample.
  float forward = 0, backward = 0;
  for (size_t k = 1; k < t.size(); ++k) {
    size_t best = 0;
    float bestD = 1e30f;
    for (size_t j = 0; j < m.size(); ++j) {
      float d = Dist(t[k], m[j]);
      if (d < bestD) bestD = d, best = j;
    }
    size_t a = best == 0 ? 0 : best - 1, b = std::min(best + 1, m.size() - 1);
    float tx = m[b].x - m[a].x, ty = m[b].y - m[a].y;
    float dot = (t[k].x - t[k - 1].x) * tx + (t[k].y - t[k - 1].y) * ty;
    (dot >= 0 ? forward : backward) += std::fabs(dot);
  }
  if (forward + backward > 0 && forward < kForward * (forward + backward)) return StrokeVerdict::WrongDirection;

  if (Dist(t.front(), m.front()) > r.nearStart) return StrokeVerdict::WrongStart;

  // Follow the line from its start: each trace sample finds its place a little ahead of the last,
  // so a stroke that crosses itself or closes a loop is followed in order.
  const int ahead = (int)std::ceil(r.nearStart * 2 / kSpacing);
  int at = 0, off = 0;
  for (const Point& p : t) {
    int lo = std::max(0, at - kBackSamples), hi = std::min((int)m.size() - 1, at + ahead);
    int best = at;
    float bestD = 1e30f;
    for (int j = lo; j <= hi; ++j) {
      float d = Dist(p, m[j]);
      if (d < bestD) bestD = d, best = j;
    }
    if (bestD > r.nearLine) ++off;
    else at = std::max(at, best);
  }
  if (off > r.offShare * t.size()) return StrokeVerdict::OffLine;
  float reached = m.size() > 1 ? (float)at / (m.size() - 1) : 1;
  if (reached < r.coverage || Dist(t.back(), m.back()) > r.nearStart) return StrokeVerdict::TooShort;
  return StrokeVerdict::Accepted;
}

float MeanDistance(const Line& trace, const Line& median) {
  const Line t = Resample(trace, kSpacing), m = Resample(median, kSpacing);
  if (t.empty() || m.empty()) return 1e30f;
  float sum = 0;
  for (const Point& p : t) {
    float best = 1e30f;
    for (const Point& q : m) best = std::min(best, Dist(p, q));
    sum += best;
  }
  return sum / t.size();
}

StrokeVerdict JudgeInOrder(const strokes::Glyph& glyph, int next, const Line& trace, int level) {
  if (next < 0 || next >= (int)glyph.strokes.size()) return StrokeVerdict::WrongStroke;
  StrokeVerdict v = JudgeStroke(trace, glyph.strokes[next].median, level);
  if (v != StrokeVerdict::Accepted) return v;
  const float own = MeanDistance(trace, glyph.strokes[next].median);
  const float nearStart = RulesFor(level).nearStart;
  for (size_t j = next + 1; j < glyph.strokes.size(); ++j) {
    const Line& other = glyph.strokes[j].median;
    // A stroke that starts far from the trace cannot take it: skip the full judging.
    if (other.empty() || Dist(trace.front(), other.front()) > nearStart) continue;
    if (JudgeStroke(trace, other, level) == StrokeVerdict::Accepted && MeanDistance(trace, other) < own)
      return StrokeVerdict::WrongStroke;
  }
  return v;
}

}  // namespace sprout
