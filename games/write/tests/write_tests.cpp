// The writing game: the judge as a table, the baked strokes, whole characters written by touch
// through the driver, order and direction, misses, the demonstration, completion and its record.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Write.h"
#include "headless/TestHarness.h"

namespace sprout {
namespace {

using strokes::Line;
using strokes::Point;

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------- the judge

Line Straight(Point a, Point b, int n = 40) {
  Line l;
  for (int i = 0; i <= n; ++i) l.push_back({a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
  return l;
}

// An anticlockwise loop from the top, like the digit 0.
Line Loop(float startDeg, int n = 72) {
  Line l;
  for (int i = 0; i <= n; ++i) {
    float a = (startDeg + 360.f * i / n) * kPi / 180;
    l.push_back({512 + 250 * std::cos(a), 512 + 340 * std::sin(a)});
  }
  return l;
}

Line Reversed(Line l) { return {l.rbegin(), l.rend()}; }

Line Part(const Line& l, float share) { return Line(l.begin(), l.begin() + (size_t)(l.size() * share)); }

// The same path with a sideways wave of this amplitude (box units).
Line Wobble(const Line& l, float amplitude, float waves = 3) {
  Line out;
  for (size_t i = 0; i < l.size(); ++i) {
    size_t a = i == 0 ? 0 : i - 1, b = std::min(i + 1, l.size() - 1);
    float dx = l[b].x - l[a].x, dy = l[b].y - l[a].y, len = std::hypot(dx, dy);
    float s = amplitude * std::sin(2 * kPi * waves * i / (l.size() - 1));
    out.push_back({l[i].x - dy / len * s, l[i].y + dx / len * s});
  }
  return out;
}

// Starts right, then swings far from the line through the middle.
Line Detour(const Line& l, float by) {
  Line out = l;
  for (size_t i = 0; i < out.size(); ++i) out[i].y += by * std::sin(kPi * i / (out.size() - 1));
  return out;
}

TEST(WriteJudge, Table) {
  const Line bar = Straight({200, 500}, {824, 500});
  const Line zero = Loop(90);
  struct Case {
    const char* what;
    Line median, trace;
    int level;
    StrokeVerdict want;
  };
  const Case cases[] = {
      {"a right trace", bar, bar, 3, StrokeVerdict::Accepted},
      {"a right trace, finest level", bar, bar, 5, StrokeVerdict::Accepted},
      {"the same trace reversed", bar, Reversed(bar), 1, StrokeVerdict::WrongDirection},
      {"far off the line", bar, Detour(bar, 420), 1, StrokeVerdict::OffLine},
      {"too short", bar, Part(bar, 0.5f), 1, StrokeVerdict::TooShort},
      {"a tap", bar, {{200, 500}}, 1, StrokeVerdict::TooShort},
      {"parallel but far below", bar, Straight({200, 200}, {824, 200}), 1, StrokeVerdict::WrongStart},
      {"a loop the right way", zero, zero, 5, StrokeVerdict::Accepted},
      {"a loop the wrong way round", zero, Reversed(zero), 1, StrokeVerdict::WrongDirection},
      {"a loop started at the wrong end", zero, Loop(270), 1, StrokeVerdict::WrongStart},
      {"a loop left half done", zero, Part(zero, 0.55f), 1, StrokeVerdict::TooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(VerdictName(JudgeStroke(c.trace, c.median, c.level)), VerdictName(c.want));
  }
}

// A wobble a little inside each level's band passes at that level; the gentlest level's wobble
// does not pass the finest level.
TEST(WriteJudge, WobblyTracesByLevel) {
  const Line bar = Straight({200, 500}, {824, 500}, 120);
  const Line zero = Loop(90, 180);
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    float a = RulesFor(level).nearLine * 0.8f;
    EXPECT_EQ(JudgeStroke(Wobble(bar, a), bar, level), StrokeVerdict::Accepted);
    EXPECT_EQ(JudgeStroke(Wobble(zero, a, 6), zero, level), StrokeVerdict::Accepted);
  }
  EXPECT_EQ(JudgeStroke(Wobble(bar, RulesFor(1).nearLine * 0.8f), bar, 5), StrokeVerdict::OffLine);
  // Levels outside 1..5 take the nearest level's rules.
  EXPECT_EQ(&RulesFor(0), &RulesFor(1));
  EXPECT_EQ(&RulesFor(9), &RulesFor(5));
}

TEST(WriteJudge, LevelsTightenInOrder) {
  for (int level = 2; level <= 5; ++level) {
    SCOPED_TRACE(level);
    EXPECT_LT(RulesFor(level).nearLine, RulesFor(level - 1).nearLine);
    EXPECT_LT(RulesFor(level).nearStart, RulesFor(level - 1).nearStart);
    EXPECT_LT(RulesFor(level).offShare, RulesFor(level - 1).offShare);
    EXPECT_GT(RulesFor(level).coverage, RulesFor(level - 1).coverage);
  }
}

// ---------------------------------------------------------------- the stroke file

TEST(WriteStrokeFile, RoundTripAndDamage) {
  strokes::Glyph g{"口", "hanzi", "mouth", "write/pictures/53e3", {}};
  g.strokes.push_back({{{100, 900}, {100, 100}}, {{{80, 900}, {120, 900}, {120, 100}, {80, 100}}}});
  g.strokes.push_back({{{100, 900}, {900, 900}, {900, 100}}, {}});
  const std::string bytes = strokes::Write({g});
  auto back = strokes::Read(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].text, "口");
  EXPECT_EQ((*back)[0].picture, "write/pictures/53e3");
  ASSERT_EQ((*back)[0].strokes.size(), 2u);
  EXPECT_EQ((*back)[0].strokes[1].median.size(), 3u);
  EXPECT_EQ((*back)[0].strokes[0].outline[0][2].x, 120);
  const std::pair<const char*, std::string> damaged[] = {
      {"empty", ""},
      {"another file", "PNG\x89" + bytes.substr(4)},
      {"cut short", bytes.substr(0, bytes.size() - 3)},
      {"bytes left over", bytes + "x"},
      {"a newer version", bytes.substr(0, 4) + std::string("\x07\x00", 2) + bytes.substr(6)},
  };
  for (const auto& [what, b] : damaged) {
    SCOPED_TRACE(what);
    std::string why;
    EXPECT_FALSE(strokes::Read(b, &why));
    EXPECT_FALSE(why.empty());
  }
  EXPECT_EQ(strokes::KeyOf("三"), "4e09");
  EXPECT_EQ(strokes::KeyOf("7"), "37");
}

TEST(WriteRaster, FillsInsideOnly) {
  // A square with a square hole (the inner contour runs the other way).
  std::vector<Line> ring = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{25, 25}, {25, 75}, {75, 75}, {75, 25}}};
  PixelImage img = RasterizeOutline(ring, 1, Rect{0, 0, 100, 100});
  ASSERT_EQ(img.width, 100);
  ASSERT_EQ(img.height, 100);
  auto alpha = [&](int x, int y) { return img.rgba[((size_t)y * img.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(10, 10), 255);
  EXPECT_EQ(alpha(50, 50), 0);   // the hole
  EXPECT_EQ(alpha(90, 50), 255);
  // Two overlapping squares the same way round fill their union, overlap included.
  std::vector<Line> two = {{{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {{40, 40}, {100, 40}, {100, 100}, {40, 100}}};
  PixelImage u = RasterizeOutline(two, 1, Rect{0, 0, 100, 100});
  EXPECT_EQ(u.rgba[((size_t)50 * 100 + 50) * 4 + 3], 255);
  EXPECT_EQ(u.rgba[((size_t)10 * 100 + 10) * 4 + 3], 0);  // top left is outside both (rows run down)
}

// Every baked character: each stroke's own centre line is accepted at every level, the same line
// backwards is not, and no later stroke is taken in its place.
TEST(WriteJudge, EveryBakedStrokeInOrder) {
  Harness h;
  const auto& glyphs = WriteGlyphs();
  ASSERT_GE(glyphs.size(), 10u + 26u + 60u) << "bake the content first";
  for (const strokes::Glyph& g : glyphs)
    for (int level : {1, 5})
      for (int i = 0; i < (int)g.strokes.size(); ++i) {
        SCOPED_TRACE(g.text + " stroke " + std::to_string(i + 1) + " level " + std::to_string(level));
        const Line& own = g.strokes[i].median;
        EXPECT_STREQ(VerdictName(JudgeInOrder(g, i, own, level)), "accepted");
        EXPECT_STRNE(VerdictName(JudgeInOrder(g, i, Reversed(own), level)), "accepted");
        for (int j = i + 1; j < (int)g.strokes.size(); ++j)
          EXPECT_STRNE(VerdictName(JudgeInOrder(g, i, g.strokes[j].median, level)), "accepted") << "stroke " << j + 1;
      }
}

// ---------------------------------------------------------------- the scene

class WriteTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    RegisterGame(kWriteRecord);
    SceneManager::RegisterScene("HomePage", [] { GameObject::Create("Home"); });
    h.Load("WriteGame");
    h.Frame();
    ASSERT_NE(m(), nullptr);
    ASSERT_FALSE(WriteGlyphs().empty()) << "bake the content first";
  }
  WriteGameManager* m() { return WriteGameManager::instance(); }
  void Choose(const std::string& kind, int count, int level, bool inOrder) {
    ASSERT_EQ(h.Script("toggle Canvas/Panel/Content/KindGroup/Kind_" + kind + " on\n" +
                       "toggle Canvas/Panel/Content/CountGroup/Count_" + std::to_string(count) + " on\n" +
                       "toggle Canvas/Panel/Content/LevelGroup/Level_" + std::to_string(level) + " on\n" +
                       "toggle Canvas/Panel/Content/InOrder " + (inOrder ? "on" : "off") + "\n"),
              0);
  }
  void Start() { ASSERT_TRUE(h.Click("Canvas/Panel/Content/StartButton")); }
  // Driver lines that trace a centre line with one finger, a point every few box units.
  std::string TouchLines(const Line& median, bool reversed = false) {
    Line l = reversed ? Line(median.rbegin(), median.rend()) : median;
    std::ostringstream s;
    auto at = [&](Point p) {
      Vector2 v = m()->BoxToScreen(p);
      return std::to_string((int)std::lround(v.x)) + " " + std::to_string((int)std::lround(v.y));
    };
    s << "touch begin 0 " << at(l.front()) << "\n";
    for (size_t i = 1; i < l.size(); ++i) {
      Point a = l[i - 1], b = l[i];
      int n = std::max(1, (int)(std::hypot(b.x - a.x, b.y - a.y) / 24));
      for (int k = 1; k <= n; ++k) s << "touch move 0 " << at({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n}) << "\n";
    }
    s << "touch end 0 " << at(l.back()) << "\n";
    return s.str();
  }
  // Writes the current character stroke by stroke through the driver.
  void WriteCurrent() {
    const strokes::Glyph* g = m()->glyph();
    ASSERT_NE(g, nullptr);
    for (const strokes::Stroke& s : g->strokes) ASSERT_EQ(h.Script(TouchLines(s.median)), 0);
  }
  int Count(const std::string& text) {
    int n = 0;
    for (const std::string& l : Debug::Lines())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(WriteTest, WritesThreeMouthSevenAndAByTouch) {
  struct Want {
    const char* kind;
    int count;
    const char* text;
  };
  // In order: 一 二 三 十 口 of the characters, 0 to 7 of the digits, A first of the letters.
  const Want wants[] = {{"hanzi", 3, "三"}, {"hanzi", 5, "口"}, {"digit", 8, "7"}, {"letter", 3, "A"}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.text);
    Choose(w.kind, w.count, 3, true);
    // The first game starts from the panel, the next ones from the completion panel's settings.
    if (GameObject::FindPath("Canvas/CompleteUI")->activeSelf())
      ASSERT_EQ(h.Script("click Canvas/CompleteUI/Content/SettingsButton\n"), 0);
    Start();
    bool found = false;
    for (int i = 0; i < w.count; ++i) {
      ASSERT_EQ(m()->current, i);
      const std::string text = m()->glyph()->text;
      // A character written twice in the table (一 of three and of five) shows its line each time.
      const LogMark mark = h.Mark();
      WriteCurrent();
      EXPECT_TRUE(h.LoggedSince(mark, "写完了: " + text));
      found = found || text == w.text;
      h.Run(3);  // the name is said, the picture shows, the next character comes
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(m()->wrong, 0);
  }
}

TEST_F(WriteTest, OnlyTheRightOrderAndDirectionCount) {
  Choose("hanzi", 3, 3, true);
  Start();
  h.Run(3);
  // 一: reversed is refused; then written.
  const strokes::Glyph* one = m()->glyph();
  ASSERT_EQ(one->text, "一");
  ASSERT_EQ(h.Script(TouchLines(one->strokes[0].median, true)), 0);
  EXPECT_EQ(m()->nextStroke, 0);
  EXPECT_EQ(m()->wrong, 1);
  EXPECT_TRUE(h.Logged("这一笔不对"));
  WriteCurrent();
  h.Run(3);
  // 二: the lower stroke first is refused, with the gentle sound; the upper one then counts,
  // with the click.
  const strokes::Glyph* two = m()->glyph();
  ASSERT_EQ(two->text, "二");
  auto played = [&](size_t from, const char* clip) {
    for (const std::string& c : h.Clips(from))
      if (c.find(clip) != std::string::npos) return true;
    return false;
  };
  size_t mark = h.Clips().size();
  ASSERT_EQ(h.Script(TouchLines(two->strokes[1].median)), 0);
  EXPECT_EQ(m()->nextStroke, 0);
  EXPECT_EQ(m()->wrong, 2);
  EXPECT_TRUE(played(mark, "sfx/soft"));
  EXPECT_FALSE(played(mark, "sfx/click"));
  mark = h.Clips().size();
  ASSERT_EQ(h.Script(TouchLines(two->strokes[0].median)), 0);
  EXPECT_EQ(m()->nextStroke, 1);
  EXPECT_TRUE(h.Logged("写对了一笔"));
  EXPECT_TRUE(played(mark, "sfx/click"));
  EXPECT_FALSE(played(mark, "sfx/soft"));
  EXPECT_EQ(h.Script("expect-log 错误次数\n"), 1);  // the bar's title is no log line
}

TEST_F(WriteTest, DemonstrationFirstTimeAndAfterThreeMisses) {
  Choose("digit", 3, 1, true);
  Start();
  EXPECT_EQ(Count("示范第 1 笔"), 1);
  EXPECT_TRUE(m()->demo->playing());
  GameObject* dot = GameObject::FindPath("Board/Grid/StartDot");
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->activeSelf());
  const strokes::Line& zero = m()->glyph()->strokes[0].median;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(h.Script(TouchLines(zero, true)), 0);
  EXPECT_EQ(m()->wrong, 3);
  EXPECT_EQ(Count("示范第 1 笔"), 2);
  // The finest level shows no dot.
  Choose("digit", 3, 5, true);
  ASSERT_EQ(h.Script("click Canvas/PauseButton\nclick Canvas/PausePanel/Content/SettingsButton\nclick Canvas/Panel/Content/StartButton\n"), 0);
  EXPECT_FALSE(dot->activeSelf());
}

TEST_F(WriteTest, WholeGameEndsWithStarsAndARecord) {
  std::vector<GameResult> results;
  FrameResultListener listen([&](const GameResult& r) { results.push_back(r); });
  Choose("letter", 3, 2, false);
  Start();
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    seen.push_back(m()->glyph()->text);
    WriteCurrent();
    h.Run(3);
  }
  EXPECT_TRUE(h.Logged("结束游戏"));
  EXPECT_TRUE(h.Logged("星星数量: 3"));
  EXPECT_FALSE(m()->isGameStart);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  GameObject* done = GameObject::FindPath("Canvas/CompleteUI");
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(done->activeSelf());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].game, "WriteGame");
  EXPECT_EQ(results[0].count, 3);
  EXPECT_EQ(results[0].level, 2);
  EXPECT_EQ(results[0].type, "letter");
  EXPECT_EQ(results[0].switches, "order=0;english=1");
  EXPECT_EQ(results[0].stars, 3);
}

// Gentle mode: no clock or miss count in front of the child, and three stars for finishing.
TEST_F(WriteTest, GentleModeShowsNoClockAndGivesThreeStars) {
  ResultStore::Reset();
  ParentSettings::SetGentleMode(true);
  Choose("digit", 3, 5, true);
  Start();
  GameObject* bar = GameObject::FindPath("Canvas/MessageUI");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Find("Level")->activeSelf());
  for (const char* hidden : {"Time", "Wrong", "WrongTitle", "TimeTitle"}) EXPECT_FALSE(bar->Find(hidden)->activeSelf()) << hidden;
  const Line& zero = m()->glyph()->strokes[0].median;
  for (int i = 0; i < 12; ++i) ASSERT_EQ(h.Script(TouchLines(zero, true)), 0);  // many misses
  for (int i = 0; i < 3; ++i) {
    WriteCurrent();
    h.Run(3);
  }
  EXPECT_EQ(m()->wrong, 12);
  EXPECT_TRUE(h.Logged("星星数量: 3"));
  ParentSettings::SetGentleMode(false);
  ResultStore::Reset();
}

TEST_F(WriteTest, PictureAndNameAfterWriting) {
  Choose("hanzi", 5, 3, true);
  Start();
  GameObject* panel = GameObject::FindPath("Canvas/PicturePanel");
  ASSERT_NE(panel, nullptr);
  Image* img = panel->Find("Picture")->GetComponent<Image>();
  EXPECT_TRUE(img->sprite.empty());
  EXPECT_TRUE(panel->Find("Waiting")->activeSelf());
  WriteCurrent();  // 一
  EXPECT_FALSE(panel->Find("Waiting")->activeSelf());
  EXPECT_EQ(img->sprite.name(), "write/pictures/count_1");
  bool cn = false;
  for (const std::string& c : h.Clips()) cn = cn || c.find("voice/write/cn/4e00") != std::string::npos;
  EXPECT_TRUE(cn);
  h.Run(1);
  bool en = false;
  for (const std::string& c : h.Clips()) en = en || c.find("voice/write/en/4e00") != std::string::npos;
  EXPECT_TRUE(en);
}

TEST_F(WriteTest, PauseStopsTheClockAndTheBoard) {
  Choose("digit", 3, 3, true);
  Start();
  h.Run(1);
  ASSERT_EQ(h.Script("click Canvas/PauseButton\nclick Canvas/PausePanel/Content/SettingsButton\n"), 0);
  float t = m()->gameTime;
  h.Run(1);
  EXPECT_EQ(m()->gameTime, t);
  EXPECT_FALSE(m()->isGameStart);
  ASSERT_EQ(h.Script("click Canvas/Panel/Content/ContinueButton\n"), 0);
  h.Run(1);
  EXPECT_GT(m()->gameTime, t);
}

}  // namespace
}  // namespace sprout
