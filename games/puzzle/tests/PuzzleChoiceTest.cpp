// The picture a child chooses on the panel: kept for the next visit without 开始, a cancelled
// first file window going back to the built-in pictures, and the thumbnail in its own shape.
#include <gtest/gtest.h>

#include <cmath>

#include "PuzzleScene.h"

namespace sprout {
namespace {

const std::string kPictures = PUZZLE_TEST_PICTURES;
const char* kPanel = "Canvas/Panel/Content/";

class PuzzleChoice : public PuzzleScene {
 protected:
  bool On(const std::string& rel) {
    GameObject* g = GameObject::FindPath(kPanel + rel);
    return g && g->GetComponent<Toggle>()->isOn();
  }
  void Revisit() {
    h.Load("HomePage");
    h.Load("PuzzleGame");
    h.Frame();
  }
};

TEST_F(PuzzleChoice, APictureChosenAndLeftWithoutStartIsThereOnTheNextVisit) {
  Run("click Canvas/Panel/Content/PictureGroup/Picture_3\nwait 0.2\n");
  Revisit();
  EXPECT_TRUE(On("PictureGroup/Picture_3"));
  EXPECT_EQ(loader()->picture()->source, "builtin:2");

  Run("dialog " + kPictures + "/wide.jpg\nclick Canvas/Panel/Content/OpenButton\nwait 0.2\n");
  EXPECT_TRUE(On("SourceGroup/Source_Mine"));
  Revisit();
  EXPECT_TRUE(On("SourceGroup/Source_Mine"));
  EXPECT_EQ(loader()->picture()->source, board()->RememberedPath());
}

TEST_F(PuzzleChoice, CancellingTheFirstFileWindowGoesBackToTheBuiltInPictures) {
  // The first pick fails in either way: cancelled, or a file that is no picture.
  for (std::string answer : {std::string("cancel"), kPictures + "/missing.jpg"}) {
    SCOPED_TRACE(answer);
    Revisit();
    const int opened = h.backend.dialogsOpened;
    Run("dialog " + answer + "\nclick Canvas/Panel/Content/SourceGroup/Source_Mine\nwait 0.2\n");
    EXPECT_EQ(h.backend.dialogsOpened, opened + 1);
    EXPECT_TRUE(On("SourceGroup/Source_BuiltIn"));
    EXPECT_FALSE(On("SourceGroup/Source_Mine"));
    // 开始 now starts a puzzle of the built-in picture, with no second window.
    Run("click Canvas/Panel/Content/StartButton\nwait 0.2\n");
    EXPECT_EQ(h.backend.dialogsOpened, opened + 1);
    EXPECT_TRUE(board()->state.isGameStart);
    EXPECT_EQ(loader()->picture()->source.rfind("builtin:", 0), 0u);
  }
}

TEST_F(PuzzleChoice, TheThumbnailKeepsThePicturesShape) {
  GameObject* thumb = GameObject::FindPath(std::string(kPanel) + "MineThumb");
  ASSERT_NE(thumb, nullptr);
  const Vector2 box = thumb->sizeDelta();
  for (const char* file : {"wide.jpg", "tall.jpg", "square.jpg"}) {
    SCOPED_TRACE(file);
    Run("dialog " + kPictures + "/" + file + "\nclick Canvas/Panel/Content/OpenButton\nwait 0.2\n");
    RawImage* raw = thumb->GetComponent<RawImage>();
    ASSERT_TRUE(raw->texture);
    const Rect uv = raw->uvRect;
    // The part shown, in the picture's pixels, has the box's shape; and it is the middle.
    const float shownW = uv.width * raw->texture->width, shownH = uv.height * raw->texture->height;
    EXPECT_NEAR(shownW / shownH, box.x / box.y, 0.02f);
    EXPECT_NEAR(uv.x + uv.width / 2, 0.5f, 1e-3);
    EXPECT_NEAR(uv.y + uv.height / 2, 0.5f, 1e-3);
    EXPECT_TRUE(std::fabs(uv.width - 1) < 1e-4 || std::fabs(uv.height - 1) < 1e-4) << "as much as fits";
  }
}

}  // namespace
}  // namespace sprout
