// The parents' corner's charts: stars a week, time and wrong answers per level, the calendar.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "Corner.h"
#include "CornerCharts.h"

namespace sprout {

namespace {
int64_t g_clock = 0;  // a test's fixed "now"; 0 for the real clock
}  // namespace

int64_t CornerNow() { return g_clock ? g_clock : (int64_t)std::time(nullptr); }
void SetCornerClock(int64_t now) { g_clock = now; }

int WholeSeconds(float seconds) { return seconds > 0 ? (int)seconds : 0; }

// Counted by the calendar, at local noon: a day of 23 or 25 hours (a daylight-saving change)
// neither repeats nor skips a day, at any hour of the clock.
std::vector<std::string> LastDays(int64_t now, int n) {
  std::vector<std::string> out;
  if (n <= 0) return out;
  std::time_t tt = (std::time_t)now;
  std::tm today{};
  localtime_r(&tt, &today);
  out.reserve(n);
  for (int k = n - 1; k >= 0; --k) {
    std::tm d = today;
    d.tm_hour = 12;
    d.tm_min = d.tm_sec = 0;
    d.tm_isdst = -1;
    d.tm_mday -= k;
    std::mktime(&d);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &d);
    out.push_back(buf);
  }
  return out;
}

std::vector<std::string> CalendarDays(int64_t now, int weeks) {
  std::time_t tt = (std::time_t)now;
  std::tm tm{};
  localtime_r(&tt, &tm);
  const int weekday = (tm.tm_wday + 6) % 7;  // Monday first
  return LastDays(now, weeks * 7 - (6 - weekday));
}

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


}  // namespace

namespace {

const char* const kWeekdays[7] = {"一", "二", "三", "四", "五", "六", "日"};

GameObject* Caption(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                    Color c = kMuted, TextAnchor a = TextAnchor::MiddleCenter) {
  return MakeLabel(parent, name, text, pos, size, ChartLook::smallFont - 4, c, a);
}

void ChartTitle(GameObject* chart, const std::string& text, float y, float width) {
  MakeLabel(chart, "Title", text, {0, y}, {width, 40}, ChartLook::labelFont, palette::ink)->GetComponent<Text>()->bold = true;
}

// One measure as bars over its own axes: the y axis says what is counted and up to how much.
struct BarPlot {
  std::string name;      // object names start with it
  std::string unit;      // the y axis' caption
  Vector2 origin;        // the axes' corner in the chart
  Vector2 size;          // the plot area
  Color bar, text;
  std::vector<float> values;  // one a slot; < 0 for no data
  std::vector<std::string> slots;  // the x labels (empty to leave a slot unlabelled)
  const char* valueFormat = "%.0f";
  float minTop = 3;
};

void DrawBars(GameObject* chart, const BarPlot& p) {
  float top = p.minTop;
  for (float v : p.values) top = std::max(top, v);
  Box(chart, p.name + "AxisX", p.origin, {p.size.x, 3}, kMuted);
  Box(chart, p.name + "AxisY", p.origin, {3, p.size.y}, kMuted);
  Caption(chart, p.name + "Unit", p.unit, {p.origin.x + 100, p.origin.y + p.size.y + 10}, {180, 28}, kMuted,
          TextAnchor::MiddleLeft);
  Caption(chart, p.name + "Top", Fmt(p.valueFormat, top), {p.origin.x - 26, p.origin.y + p.size.y}, {50, 28}, kMuted,
          TextAnchor::MiddleRight);
  Caption(chart, p.name + "Zero", "0", {p.origin.x - 26, p.origin.y}, {50, 28}, kMuted, TextAnchor::MiddleRight);
  const int n = (int)p.values.size();
  const float slot = p.size.x / std::max(1, n);
  for (int i = 0; i < n; ++i) {
    const float x = p.origin.x + slot * i;
    if (i < (int)p.slots.size() && !p.slots[i].empty())
      Caption(chart, p.name + "Slot_" + std::to_string(i + 1), p.slots[i], {x + slot / 2, p.origin.y - 22}, {slot + 20, 28});
    if (p.values[i] <= 0) continue;
    const float h = p.size.y * p.values[i] / top;
    Box(chart, p.name + "Bar_" + std::to_string(i + 1), {x + slot * 0.2f, p.origin.y + 3}, {slot * 0.6f, h}, p.bar);
    Caption(chart, p.name + "Value_" + std::to_string(i + 1), Fmt(p.valueFormat, p.values[i]),
            {x + slot / 2, p.origin.y + 3 + h + 14}, {slot + 20, 28}, p.text);
  }
}

}  // namespace

void CornerManager::BuildWeeks() {
  GameObject* chart = weekChart.Get();
  if (!chart) return;
  ClearChildren(chart);
  // Stars of each of the last weeks (seven calendar days each, the last ending today), oldest left.
  const std::vector<std::string> days = LastDays(CornerNow(), weeks * 7);
  std::map<std::string, int> starsOn;
  for (const DayTotal& d : ResultStore::Get().Days(child, game, days.front(), days.back())) starsOn[d.day] += d.stars;
  BarPlot p;
  p.name = "Week";
  p.unit = "星星 stars";
  const Vector2 size = ChartLook::chartSize;
  p.origin = {-size.x / 2 + 70, -size.y / 2 + 45};
  p.size = {size.x - 110, size.y - 130};
  p.bar = kBar;
  p.text = palette::orangeText;
  for (int w = 0; w < weeks; ++w) {
    int stars = 0;
    for (int k = 0; k < 7; ++k) stars += starsOn.count(days[w * 7 + k]) ? starsOn[days[w * 7 + k]] : 0;
    p.values.push_back((float)stars);
    p.slots.push_back(w == 0 ? Fmt("%.0f 周前", weeks - 1) : w == weeks - 1 ? "本周" : "");
  }
  ChartTitle(chart, "每周的星星 Stars a week", size.y / 2 - 20, size.x);
  DrawBars(chart, p);
}

void CornerManager::BuildLevels(const std::vector<ResultRow>& rows) {
  GameObject* chart = levelChart.Get();
  if (!chart) return;
  ClearChildren(chart);
  const Vector2 size = ChartLook::chartSize;
  ChartTitle(chart, "每一关 Per level", size.y / 2 - 20, size.x);
  // Seconds and wrong answers of different games do not add up: one game at a time.
  if (game.empty()) {
    Caption(chart, "PickAGame", "选一个游戏, 看它的每一关  Pick a game to see its levels", {0, 0}, {size.x - 40, 40});
    return;
  }
  // Average whole seconds and wrong answers at each level 1..5, each on a chart of its own.
  float secs[5] = {}, wrong[5] = {};
  int n[5] = {};
  for (const ResultRow& r : rows)
    if (r.kind == "game" && r.level >= 1 && r.level <= 5) {
      secs[r.level - 1] += (float)WholeSeconds(r.seconds);
      wrong[r.level - 1] += (float)r.wrong;
      n[r.level - 1]++;
    }
  BarPlot time, miss;
  time.name = "Seconds";
  time.unit = "秒 seconds";
  time.bar = kSeconds;
  time.text = palette::blueText;
  time.minTop = 30;
  miss.name = "Wrong";
  miss.unit = "错 wrong";
  miss.bar = kWrong;
  miss.text = palette::redText;
  miss.valueFormat = "%.1f";
  const float half = size.x / 2;
  time.origin = {-half + 60, -size.y / 2 + 70};
  miss.origin = {20 + 60, -size.y / 2 + 70};
  time.size = miss.size = {half - 100, size.y - 160};
  for (int i = 0; i < 5; ++i) {
    time.values.push_back(n[i] ? (float)WholeSeconds(secs[i] / n[i]) : -1);
    miss.values.push_back(n[i] ? wrong[i] / n[i] : -1);
    time.slots.push_back(std::to_string(i + 1));
    miss.slots.push_back(std::to_string(i + 1));
  }
  DrawBars(chart, time);
  DrawBars(chart, miss);
  Caption(chart, "SecondsLevels", "关 level", {time.origin.x + time.size.x / 2, time.origin.y - 48}, {200, 28});
  Caption(chart, "WrongLevels", "关 level", {miss.origin.x + miss.size.x / 2, miss.origin.y - 48}, {200, 28});
}

void CornerManager::BuildCalendar() {
  GameObject* cal = calendar.Get();
  if (!cal) return;
  ClearChildren(cal);
  const std::vector<std::string> days = CalendarDays(CornerNow(), calendarWeeks);
  std::map<std::string, int> played;
  for (const DayTotal& d : ResultStore::Get().Days(child, game, days.front(), days.back())) played[d.day] = d.games;
  ChartTitle(cal, "玩过的日子 Days played", ChartLook::chartSize.y / 2 - 20, 700);
  const float pitch = ChartLook::dayCell + ChartLook::dayGap;
  const Vector2 topLeft{-pitch * calendarWeeks / 2 + pitch / 2 + 20, pitch * 3 - 40};
  // Monday to Sunday down the left, each month's name over the column of its first day.
  for (int row = 0; row < 7; ++row)
    Caption(cal, "Weekday_" + std::to_string(row + 1), kWeekdays[row], topLeft + Vector2{-pitch, -row * pitch}, {36, 30});
  for (size_t k = 0; k < days.size(); ++k) {
    const std::string& d = days[k];
    const int col = (int)k / 7, row = (int)k % 7;
    const int month = std::atoi(d.substr(5, 2).c_str()), mday = std::atoi(d.substr(8, 2).c_str());
    // The first column names its month too, unless the next month begins right after it.
    const bool firstColumn = k == 0 && mday + 7 * 3 <= 31;
    if ((mday == 1 && k > 0) || firstColumn)
      Caption(cal, "Month_" + d.substr(0, 7), std::to_string(month) + "月", topLeft + Vector2{col * pitch + 10, pitch * 0.9f},
              {70, 28}, kMuted, TextAnchor::MiddleLeft);
    auto it = played.find(d);
    Color c = kDayOff;
    if (it != played.end()) {
      c = kDayOn;
      c.a = std::min(1.f, 0.45f + 0.18f * (float)it->second);
    }
    const Vector2 at = topLeft + Vector2{col * pitch, -row * pitch};
    if (k + 1 == days.size()) {
      // Today, ringed.
      GameObject* ring = GameObject::CreateUI("Today", cal, at, {ChartLook::dayCell + 8, ChartLook::dayCell + 8});
      ring->AddComponent<Image>(Sprite{}, palette::ink)->raycastTarget = false;
    }
    GameObject* cell = GameObject::CreateUI("Day_" + d, cal, at, {ChartLook::dayCell, ChartLook::dayCell});
    cell->AddComponent<Image>(Sprite{}, c)->raycastTarget = false;
  }
}

}  // namespace sprout
