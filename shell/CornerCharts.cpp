// The parents' corner's charts: stars a week, time and wrong answers per level, the calendar.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "Corner.h"
#include "CornerCharts.h"

namespace sprout {

int64_t CornerNow() { return (int64_t)std::time(nullptr); }

std::string Fmt(const char* f, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

std::string GameName(const std::string& scene) {
  for (const CornerGame& g : CornerGames())
    if (scene == g.scene) return g.name;
  return scene;
}

void ClearChildren(GameObject* parent) {
  if (!parent) return;
  for (int i = parent->childCount() - 1; i >= 0; --i) Destroy(parent->GetChild(i));
}

namespace {

// A filled rectangle in a chart, anchored by its bottom-left corner.
GameObject* Box(GameObject* parent, const std::string& name, Vector2 bottomLeft, Vector2 size, Color c) {
  GameObject* g = GameObject::CreateUI(name, parent, bottomLeft + size * 0.5f, size);
  g->AddComponent<Image>(Sprite{}, c)->raycastTarget = false;
  return g;
}

// A straight segment between two points of a chart, drawn as a thin rotated box.
void Segment(GameObject* parent, const std::string& name, Vector2 a, Vector2 b, float width, Color c) {
  Vector2 d = b - a;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  GameObject* g = GameObject::CreateUI(name, parent, (a + b) * 0.5f, {len, width});
  g->AddComponent<Image>(Sprite{}, c)->raycastTarget = false;
  g->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg});
}

}  // namespace

void CornerManager::BuildWeeks() {
  GameObject* chart = weekChart.Get();
  if (!chart) return;
  ClearChildren(chart);
  // Stars of each of the last weeks, oldest on the left.
  const int64_t week = 7 * 86400, now = CornerNow();
  std::vector<int> stars(weeks, 0);
  auto days = ResultStore::Get().Days(child, game, ResultStore::DayOf(now - weeks * week + 86400), ResultStore::DayOf(now));
  for (int w = 0; w < weeks; ++w) {
    std::string from = ResultStore::DayOf(now - (weeks - w) * week + 86400), to = ResultStore::DayOf(now - (weeks - 1 - w) * week);
    for (const DayTotal& d : days)
      if (d.day >= from && d.day <= to) stars[w] += d.stars;
  }
  int top = std::max(3, *std::max_element(stars.begin(), stars.end()));
  Vector2 size = ChartLook::chartSize;
  Vector2 origin{-size.x / 2 + 40, -size.y / 2 + 40};
  float plotH = size.y - 90, slot = (size.x - 60) / weeks;
  MakeLabel(chart, "Title", "每周的星星 Stars a week", {0, size.y / 2 - 20}, {size.x, 40}, ChartLook::labelFont, palette::ink)
      ->GetComponent<Text>()->bold = true;
  Box(chart, "Axis", origin, {size.x - 60, 3}, kMuted);
  for (int w = 0; w < weeks; ++w) {
    float h = plotH * stars[w] / (float)top;
    Vector2 at{origin.x + slot * w + slot * 0.15f, origin.y + 3};
    if (stars[w] > 0) Box(chart, "Bar_" + std::to_string(w + 1), at, {slot * 0.7f, h}, kBar);
    if (stars[w] > 0)
      MakeLabel(chart, "Value_" + std::to_string(w + 1), std::to_string(stars[w]), {at.x + slot * 0.35f, at.y + h + 14},
                {slot, 28}, ChartLook::smallFont - 4, kMuted);
  }
  MakeLabel(chart, "Old", Fmt("%.0f 周前", weeks), {origin.x + 40, origin.y - 22}, {140, 30}, ChartLook::smallFont - 4, kMuted);
  MakeLabel(chart, "Now", "本周", {size.x / 2 - 60, origin.y - 22}, {140, 30}, ChartLook::smallFont - 4, kMuted);
}

void CornerManager::BuildLevels(const std::vector<ResultRow>& rows) {
  GameObject* chart = levelChart.Get();
  if (!chart) return;
  ClearChildren(chart);
  Vector2 size = ChartLook::chartSize;
  MakeLabel(chart, "Title", "每一关 Per level: 秒 seconds, 错 wrong", {0, size.y / 2 - 20}, {size.x, 40},
            ChartLook::labelFont, palette::ink)
      ->GetComponent<Text>()->bold = true;
  // Average seconds and wrong answers at each level 1..5.
  float secs[5] = {}, wrong[5] = {};
  int n[5] = {};
  for (const ResultRow& r : rows)
    if (r.kind == "game" && r.level >= 1 && r.level <= 5) {
      secs[r.level - 1] += r.seconds;
      wrong[r.level - 1] += (float)r.wrong;
      n[r.level - 1]++;
    }
  float topS = 30, topW = 3;
  for (int i = 0; i < 5; ++i)
    if (n[i]) {
      secs[i] /= n[i];
      wrong[i] /= n[i];
      topS = std::max(topS, secs[i]);
      topW = std::max(topW, wrong[i]);
    }
  Vector2 origin{-size.x / 2 + 60, -size.y / 2 + 40};
  float plotW = size.x - 120, plotH = size.y - 100;
  Box(chart, "Axis", origin, {plotW, 3}, kMuted);
  auto point = [&](int i, float v, float top) { return Vector2{origin.x + plotW * (i + 0.5f) / 5, origin.y + plotH * v / top}; };
  for (int i = 0; i < 5; ++i)
    MakeLabel(chart, "Level_" + std::to_string(i + 1), std::to_string(i + 1), {point(i, 0, 1).x, origin.y - 22}, {60, 30},
              ChartLook::smallFont - 4, kMuted);
  struct Series {
    const char* name;
    float* v;
    float top;
    Color c;
    Vector2 label;  // seconds above their dots, wrong counts to the right, so the two never overlap
  } series[] = {{"Seconds", secs, topS, kSeconds, {0, 24}}, {"Wrong", wrong, topW, kWrong, {44, 6}}};
  for (const Series& s : series) {
    int last = -1;
    for (int i = 0; i < 5; ++i) {
      if (!n[i]) continue;
      Vector2 p = point(i, s.v[i], s.top);
      if (last >= 0) Segment(chart, std::string(s.name) + "Line_" + std::to_string(i), point(last, s.v[last], s.top), p, 6, s.c);
      GameObject* dot = GameObject::CreateUI(std::string(s.name) + "_" + std::to_string(i + 1), chart, p, {20, 20});
      dot->AddComponent<Image>(Sprite::Load("ui/circle"), s.c)->raycastTarget = false;
      MakeLabel(chart, std::string(s.name) + "Value_" + std::to_string(i + 1), Fmt(s.v == secs ? "%.0f" : "%.1f", s.v[i]),
                p + s.label, {90, 28}, ChartLook::smallFont - 4, s.c);
      last = i;
    }
  }
}

void CornerManager::BuildCalendar() {
  GameObject* cal = calendar.Get();
  if (!cal) return;
  ClearChildren(cal);
  const int64_t now = CornerNow(), day = 86400;
  std::tm tm{};
  std::time_t tt = (std::time_t)now;
  localtime_r(&tt, &tm);
  int weekday = (tm.tm_wday + 6) % 7;  // Monday first
  int total = calendarWeeks * 7 - (6 - weekday);
  auto days = ResultStore::Get().Days(child, game, ResultStore::DayOf(now - (total - 1) * day), ResultStore::DayOf(now));
  std::map<std::string, int> played;
  for (const DayTotal& d : days) played[d.day] = d.games;
  MakeLabel(cal, "Title", "玩过的日子 Days played", {0, ChartLook::chartSize.y / 2 - 20}, {700, 40}, ChartLook::labelFont, palette::ink)
      ->GetComponent<Text>()->bold = true;
  float pitch = ChartLook::dayCell + ChartLook::dayGap;
  Vector2 topLeft{-pitch * calendarWeeks / 2 + pitch / 2, pitch * 3 - 20};
  for (int k = 0; k < total; ++k) {
    int64_t t = now - (int64_t)(total - 1 - k) * day;
    int col = (k + 0) / 7, row = k % 7;
    std::string d = ResultStore::DayOf(t);
    auto it = played.find(d);
    Color c = kDayOff;
    if (it != played.end()) {
      c = kDayOn;
      c.a = std::min(1.f, 0.45f + 0.18f * (float)it->second);
    }
    GameObject* cell = GameObject::CreateUI("Day_" + d, cal, topLeft + Vector2{col * pitch, -row * pitch},
                                            {ChartLook::dayCell, ChartLook::dayCell});
    cell->AddComponent<Image>(Sprite{}, c)->raycastTarget = false;
  }
}

}  // namespace sprout
