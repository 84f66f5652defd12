// The figure in a child's hand: a finger-sized grab square, and the pick-up and drop sounds
// every dragged thing makes, by mouse and by a swiping finger.
#include "MazeTestUtil.h"

namespace sprout {
namespace {
using namespace mazetest;

class MazeHandTest : public ::testing::Test {
 protected:
  Harness h{1};
  MazeMap* map = nullptr;
  void SetUp() override {
    RegisterGame(kMazeRecord);
    h.Load("MazeGame");
    map = MazeMap::instance();
    ChooseSettings(1, 1, false);
    ASSERT_TRUE(h.Click("Canvas/Panel/StartButton"));
    h.Frame();
  }
  Vector2 FigurePos() const { return GameObject::FindWithTag("Player")->position(); }
  static Vector2 ScreenOf(Vector2 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  // The open direction from the first cell along the road.
  Vector2 RoadDirection() const {
    Vector2 d = map->CellPosition((int)map->road[1].x, (int)map->road[1].y) - FigurePos();
    return d / d.magnitude();
  }
  int Count(size_t from, const char* clip) const {
    int n = 0;
    for (auto& c : h.Clips(from)) n += c == std::string(clip) + ".wav";
    return n;
  }
};

TEST_F(MazeHandTest, TheIssueScriptHearsPickUpAndDrop) {
  std::string out;
  h.Load("MazeGame");
  ASSERT_EQ(h.Script("wait 1\nclick Canvas/Panel/StartButton\nwait 0.5\nclips\n"
                     "press 760 695\nclips\nmove 760 691\nrelease 760 691\nwait 0.2\nclips\n",
                     &out),
            0);
  size_t drop = out.rfind("audio/sfx/tick"), pick = out.find("audio/sfx/pop");
  EXPECT_NE(pick, std::string::npos) << out;
  EXPECT_NE(drop, std::string::npos) << out;
  EXPECT_LT(pick, drop) << out;
}

TEST_F(MazeHandTest, APressAnywhereInTheFingerSquarePicksTheFigureUp) {
  const Vector2 home = FigurePos(), dir = RoadDirection();
  struct Case {
    Vector2 off;  // world units from the centre; the square is 0.86 on a side
    bool grabs;
  } cases[] = {{{0, 0}, true},       {{0.4f, 0}, true},   {{0, -0.4f}, true}, {{0.4f, 0.4f}, true},
               {{0.45f, 0}, false},  {{0, 0.45f}, false}, {{-0.5f, 0.5f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.off.x) + ", " + std::to_string(c.off.y));
    GameObject::FindWithTag("Player")->SetPosition({home.x, home.y, 0});
    h.Frame();
    size_t clips = h.backend.played.size();
    Vector2 at = home + c.off;
    h.Press(ScreenOf(at));
    // Pulled 30 px along the road in steps a mouse makes: far more than 12 px from the centre.
    for (int i = 1; i <= 10; ++i) h.Move(ScreenOf(at + dir * (0.03f * i)));
    h.Release(ScreenOf(at + dir * 0.3f));
    h.Run(0.1f);
    float moved = (FigurePos() - home).magnitude();
    if (c.grabs) {
      EXPECT_GT(moved, 0.2f);
      EXPECT_EQ(Count(clips, sfx::pickUp), 1);
      EXPECT_EQ(Count(clips, sfx::drop), 1);
    } else {
      EXPECT_LT(moved, 1e-3f);
      EXPECT_EQ(Count(clips, sfx::pickUp), 0);
      EXPECT_EQ(Count(clips, sfx::drop), 0);
    }
  }
}

TEST_F(MazeHandTest, AFingerSwipeSoundsOnceAtTheStartAndOnceAtTheEnd) {
  size_t clips = h.backend.played.size();
  Vector2 from = ScreenOf(FigurePos());
  Vector2 d = RoadDirection() * 10.f;
  h.TouchBegin(from);
  for (int i = 1; i <= 5; ++i) h.TouchMove(from + d * (float)i);
  h.TouchEnd(from + d * 5.f);
  EXPECT_EQ(Count(clips, sfx::pickUp), 1);
  EXPECT_EQ(Count(clips, sfx::drop), 1);
  // A tap that does not move steers nothing and says nothing.
  clips = h.backend.played.size();
  h.TouchBegin(from);
  h.TouchEnd(from);
  EXPECT_EQ(Count(clips, sfx::pickUp), 0);
  EXPECT_EQ(Count(clips, sfx::drop), 0);
}

}  // namespace
}  // namespace sprout
