// The corner's page of what is known shows each item as its picture: cards as their cards,
// the colour game's items as the coloured shape, and only what has no picture as text.
#include <gtest/gtest.h>

#include "Scenes.h"
#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

class CornerKnownPage : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    ResultStore::Reset();
    ForgetLearner();
    RegisterAllScenes();
  }
  void TearDown() override {
    ForgetLearner();
    ResultStore::Reset();
  }
};

TEST_F(CornerKnownPage, AMissedItemShowsAsItsPicture) {
  struct Case {
    const char* type;
    const char* item;
    bool picture;     // drawn by its game as a coloured shape
    Color fill;       // the shape's colour
  } cases[] = {
      {"Color", "6_2", true, Color::Hex(0x173990)},          // blue basketball
      {"Color", "1_8", true, Color::Hex(0xFFFFFF)},          // white star: the first of each table
      {"Color", "9_1", true, Color(0.08f, 0.08f, 0.10f)},    // black football: the last colour
      {"Color", "10_1", false, {}},                          // no tenth colour
      {"Color", "0_3", false, {}},                           // "All" is no colour
      {"Color", "3_9", false, {}},                           // no ninth shape
      {"Color", "3_2x", false, {}},
      {"Maze", "5x5", false, {}},                            // another game's item stays text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.item);
    ResultStore::Reset();
    ForgetLearner();
    h.Load("ParentsCorner");
    h.Frame();
    Answered(c.type, c.item, false, 1);
    ASSERT_TRUE(h.Click("Canvas/KnownButton"));
    h.Frame();
    GameObject* face = GameObject::FindPath("Canvas/KnownUI/Content/Types/MissedItems/Item_1");
    ASSERT_NE(face, nullptr);
    GameObject* fill = face->Find("Fill");
    if (!c.picture) {
      EXPECT_EQ(fill, nullptr);
      ASSERT_NE(face->GetComponent<Text>(), nullptr);
      EXPECT_EQ(face->GetComponent<Text>()->text, c.item);
      continue;
    }
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(face->GetComponent<Text>(), nullptr);
    Image* img = fill->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->sprite.empty());
    EXPECT_NEAR(img->color.r, c.fill.r, 1e-3);
    EXPECT_NEAR(img->color.g, c.fill.g, 1e-3);
    EXPECT_NEAR(img->color.b, c.fill.b, 1e-3);
    GameObject* drawing = face->Find("Picture");
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->GetComponent<Image>()->sprite.empty());
  }
}

}  // namespace
