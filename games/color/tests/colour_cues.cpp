// Colour is never the only cue: the game's colours stay apart for the three kinds of colour
// blindness (Machado, Oliveira and Fernandes 2009, severity 1), and every colour has a mark of its
// own on the item and on its barrel, whatever the game matches by.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "ColorScene.h"

namespace sprout {
namespace {

using Mat = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char* name;
  Mat m;  // on linear RGB
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// CIE L*a*b* (D65) of a colour as seen with the given vision.
std::array<double, 3> Lab(const Color& c, const Mat& m) {
  double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)}, l[3];
  for (int i = 0; i < 3; ++i) l[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  double X = (0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2]) / 0.95047;
  double Y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
  double Z = (0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2]) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

double DeltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Well apart for a child at a glance: a CIE76 difference of 25 is an obvious change of colour.
constexpr double kApart = 25;

using ColourCues = ColorScene;

TEST_F(ColourCues, EveryTwoColoursStayApartForEveryKindOfColourVision) {
  const auto& colors = m()->tuning.colors;
  ASSERT_EQ(colors.size(), 9u);
  for (const Vision& v : kVisions) {
    double least = 1e9;
    std::string pair;
    for (size_t i = 0; i < colors.size(); ++i)
      for (size_t j = i + 1; j < colors.size(); ++j) {
        double d = DeltaE(Lab(colors[i], v.m), Lab(colors[j], v.m));
        if (d < least) least = d, pair = std::to_string(i) + " and " + std::to_string(j);
      }
    EXPECT_GE(least, kApart) << v.name << ": colours " << pair;
  }
  // The simulation itself: red and green, far apart to most eyes, come close without red or green cones.
  const Color red = Color::Hex(0xE03020), green = Color::Hex(0x50A030);
  EXPECT_GT(DeltaE(Lab(red, kVisions[0].m), Lab(green, kVisions[0].m)), 60);
  EXPECT_LT(DeltaE(Lab(red, kVisions[2].m), Lab(green, kVisions[2].m)), 20);
}

TEST_F(ColourCues, EveryColourHasItsOwnMarkOnTheItemAndOnItsBarrelInEveryMode) {
  const auto& marks = m()->marks;
  ASSERT_EQ(marks.size(), m()->tuning.colors.size());
  std::set<std::string> distinct;
  for (const Sprite& s : marks) {
    EXPECT_TRUE(Files::Exists(Files::ContentFile(s.path))) << s.path;
    distinct.insert(s.path);
  }
  EXPECT_EQ(distinct.size(), marks.size()) << "one mark per colour";

  auto markOf = [](GameObject* g, const char* path) -> std::string {
    GameObject* at = g->Find(path);
    SpriteRenderer* r = at ? at->GetComponent<SpriteRenderer>() : nullptr;
    return r && r->enabled() ? r->sprite.path : "";
  };
  // Colour, shape and both: in each the item and every barrel show their colour's mark.
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    m()->typeChoose = mode;
    m()->colorCode = {1, 3, 5, 7};
    m()->shapeCode = {0, 1, 5, 7};
    m()->BarrelCreate();
    m()->CreatePlayer();
    h.Frame();
    GameObject* barrels = m()->barrelGroup.Get();
    ASSERT_GE(barrels->childCount(), 2);
    for (int i = 0; i < barrels->childCount(); ++i) {
      GameObject* b = barrels->GetChild(i);
      int a = (int)b->GetComponent<ColorElement>()->colorElement - 1;
      ASSERT_GE(a, 0);
      EXPECT_EQ(markOf(b, "MarkBadge/Mark"), marks[a].path);
    }
    GameObject* item = m()->CurrentPlayer();
    ASSERT_NE(item, nullptr);
    int a = (int)item->GetComponent<ColorElement>()->colorElement - 1;
    EXPECT_EQ(markOf(item, "MarkBadge/Mark"), marks[a].path);
  }
}

}  // namespace
}  // namespace sprout
