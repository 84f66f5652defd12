// The corner's calendar by calendar days (through daylight-saving changes, around midnight), its
// labels, one rounding of seconds, and the name dialog's field and buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "CornerCharts.h"
#include "CornerFixture.h"

using namespace sprout;

namespace {

// Runs with the zone set, and puts the old one back.
class Zone {
 public:
  explicit Zone(const char* tz) {
    const char* was = std::getenv("TZ");
    had_ = was != nullptr;
    // Copied before setenv, which may change or free the storage that getenv's pointer refers to.
    if (had_) old_ = was;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    // A TZ that was not set is removed again, since an empty TZ is not the same as none.
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Seconds since 1970 of a wall-clock time in the zone now set, so a Zone must be alive first. In
// Helsinki 2026-03-29 23:40 is summer time, three hours ahead, and gives 20:40 UTC.
int64_t Local(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  // -1 lets mktime find out whether daylight saving holds on that date; a fixed 0 would put the
  // summer moments an hour off.
  tm.tm_isdst = -1;
  return (int64_t)std::mktime(&tm);
}

// Days since 1970 of "YYYY-MM-DD", and its weekday (0 Monday).
int64_t DayNumber(const std::string& d) {
  // timegm reads the date as UTC, where days are 86400 seconds long, so the division is exact and
  // neighbouring dates differ by 1 even across a clock change.
  std::tm tm{};
  tm.tm_year = std::atoi(d.substr(0, 4).c_str()) - 1900;
  tm.tm_mon = std::atoi(d.substr(5, 2).c_str()) - 1;
  tm.tm_mday = std::atoi(d.substr(8, 2).c_str());
  return (int64_t)timegm(&tm) / 86400;
}
// Day 0 gives 3, Thursday counted from Monday; day 4, 1970-01-05, gives 7 % 7 = 0, a Monday.
int Weekday(const std::string& d) { return (int)((DayNumber(d) + 3) % 7); }  // 1970-01-01 was a Thursday

// The moments of the issue: in the hour around midnight, the days after Helsinki's clocks went
// forward (2026-03-29) and back (2026-10-25), and plain days.
struct Moment {
  const char* what;
  int y, mo, d, h, mi;
} const kMoments[] = {
    {"23:40 after spring forward", 2026, 3, 30, 23, 40}, {"00:20 after spring forward", 2026, 3, 31, 0, 20},
    {"23:40 on the day itself", 2026, 3, 29, 23, 40},     {"23:40 after fall back", 2026, 10, 26, 23, 40},
    {"00:20 after fall back", 2026, 10, 27, 0, 20},       {"23:40 on the day itself", 2026, 10, 25, 23, 40},
    {"noon", 2026, 6, 10, 12, 0},                         {"23:59 new year's eve", 2026, 12, 31, 23, 59},
};

TEST(CornerCalendar, EveryDayOnceInOrderThroughDaylightSavingChanges) {
  Zone zone("Europe/Helsinki");
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.what);
    const int64_t now = Local(m.y, m.mo, m.d, m.h, m.mi);
    for (int weeks : {1, 15}) {
      std::vector<std::string> days = CalendarDays(now, weeks);
      ASSERT_FALSE(days.empty());
      EXPECT_EQ(days.back(), ResultStore::DayOf(now)) << "ends today";
      EXPECT_EQ(Weekday(days.front()), 0) << "starts on a Monday: " << days.front();
      // Full weeks before this one, then this week up to today. 2026-03-30 is a Monday, so 15
      // weeks give 14 * 7 + 0 + 1 = 99 days; Sunday 2026-03-29 gives 105.
      EXPECT_EQ((int)days.size(), (weeks - 1) * 7 + Weekday(days.back()) + 1);
      // A repeated day would differ by 0 and a skipped one by 2, so a step of 1 rules out both.
      for (size_t k = 1; k < days.size(); ++k)
        ASSERT_EQ(DayNumber(days[k]) - DayNumber(days[k - 1]), 1) << days[k - 1] << " then " << days[k];
    }
    std::vector<std::string> last = LastDays(now, 7 * 12);
    EXPECT_EQ(std::set<std::string>(last.begin(), last.end()).size(), last.size());
    EXPECT_EQ(last.back(), ResultStore::DayOf(now));
  }
}

class CornerPages : public CornerFixture {
 protected:
  // The clock is set by a free function and not held by the fixture, so it is cleared here, which
  // gtest runs even after a failed ASSERT.
  void TearDown() override {
    SetCornerClock(0);
    CornerFixture::TearDown();
  }
};

TEST_F(CornerPages, TheCalendarShowsEachDayOnceWithWeekdaysAndMonths) {
  Zone zone("Europe/Helsinki");
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.what);
    SetCornerClock(Local(m.y, m.mo, m.d, m.h, m.mi));
    Open();
    GameObject* cal = GameObject::FindPath("Canvas/Calendar");
    std::set<std::string> cells;
    int count = 0;
    // Cells are told by a name that starts with Day_. Destroyed objects can still be among the
    // children, and counting them could make days seem doubled.
    for (int i = 0; i < cal->childCount(); ++i)
      if (GameObject* c = cal->GetChild(i); !c->destroyed() && c->name.rfind("Day_", 0) == 0) {
        cells.insert(c->name);
        ++count;
      }
    EXPECT_EQ((int)cells.size(), count) << "no day twice";
    EXPECT_EQ(count, (int)CalendarDays(CornerNow(), 15).size());
    EXPECT_TRUE(cells.count("Day_" + ResultStore::DayOf(CornerNow())));
    for (int d = 1; d <= 7; ++d) EXPECT_TRUE(ShownAt("Canvas/Calendar/Weekday_" + std::to_string(d)));
    // The label may be missing on days 01 to 07. The moments above fall on the 10th or later, so
    // for them it has to be there.
    EXPECT_TRUE(ShownAt("Canvas/Calendar/Month_" + ResultStore::DayOf(CornerNow()).substr(0, 7)) ||
                ResultStore::DayOf(CornerNow()).substr(8, 2) < "08")
        << "this month is named over its first column";
  }
}

TEST_F(CornerPages, SecondsAreRoundedOneWayAndEachChartHasOneMeasureWithItsAxes) {
  GameResult r;
  r.game = "PuzzleGame";
  r.level = 1;
  r.stars = 3;
  // 4.93 tells two ways of rounding apart: dropping the fraction gives 4, rounding to nearest
  // would give 5.
  r.seconds = 4.93f;
  ASSERT_NE(RecordResult(r), "");
  // The completion panel's clock and the corner agree: 4 whole seconds.
  EXPECT_EQ(GetTime(4.93f).timeFormat(), "00 : 00 : 04");
  Open();
  ASSERT_TRUE(h.Click("Canvas/GameTabs/Tab_PuzzleGame"));
  h.Frame();
  // The space before the 4 keeps a number such as 14 from matching.
  EXPECT_NE(TextAt("Canvas/LastGames/Row_1").find(" 4 秒"), std::string::npos) << TextAt("Canvas/LastGames/Row_1");
  EXPECT_EQ(TextAt("Canvas/LevelChart/SecondsValue_1"), "4");
  // Seconds and wrong answers each on their own axes, each named.
  EXPECT_EQ(TextAt("Canvas/LevelChart/SecondsUnit"), "秒 seconds");
  EXPECT_EQ(TextAt("Canvas/LevelChart/WrongUnit"), "错 wrong");
  EXPECT_TRUE(ShownAt("Canvas/LevelChart/SecondsAxisY"));
  EXPECT_TRUE(ShownAt("Canvas/LevelChart/WrongAxisY"));
  EXPECT_EQ(TextAt("Canvas/WeekChart/WeekUnit"), "星星 stars");
}

TEST_F(CornerPages, TheNameFieldShowsAHintAndACaretAndTheButtonsFitTheirLabels) {
  Open();
  ASSERT_TRUE(h.Click("Canvas/Children/AddChild"));
  EXPECT_TRUE(ShownAt("Canvas/NameUI/Content/Field/Placeholder"));
  EXPECT_TRUE(ShownAt("Canvas/NameUI/Content/Field/Caret"));
  std::string out;
  ASSERT_EQ(h.Script("type 小明\nwait 0.1\n", &out), 0) << out;
  EXPECT_FALSE(ShownAt("Canvas/NameUI/Content/Field/Placeholder"));
  GameObject* caret = GameObject::FindPath("Canvas/NameUI/Content/Field/Caret");
  EXPECT_GT(caret->anchoredPosition().x, 0.f) << "after the typed name";
  for (const char* b : {"OkButton", "CancelButton"}) {
    SCOPED_TRACE(b);
    GameObject* label = GameObject::FindPath(std::string("Canvas/NameUI/Content/") + b + "/Text");
    ASSERT_NE(label, nullptr);
    // The label's preferred width must fit the room it has, or the word would need a second line.
    EXPECT_LE(label->GetComponent<Text>()->preferredWidth(), label->ScreenRect().width) << "one line";
  }
  // The gentle switch says what it changes.
  EXPECT_FALSE(TextAt("Canvas/GentleMode/Hint").empty());
}

}  // namespace
