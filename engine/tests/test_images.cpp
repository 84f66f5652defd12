// Decoding pictures from any file: good ones become textures, bad ones a log line.
#include <gtest/gtest.h>

#include "headless/TestHarness.h"

using namespace sprout;

static std::string Data(const char* name) { return std::string(SPROUT_ENGINE_TEST_DATA) + "/" + name; }

TEST(Images, GoodPicturesDecodeAndLargeOnesShrink) {
  Harness h;
  TexturePtr t = Images::LoadTexture(Data("small.jpg"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, 40);
  EXPECT_EQ(t->height, 30);
  TexturePtr w = Images::LoadTexture(Data("wide.png"), 100);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->width, 100);
  EXPECT_EQ(w->height, 50);
  EXPECT_EQ(h.backend.liveTextures(), 2);
  t.reset();
  EXPECT_EQ(h.backend.liveTextures(), 1) << "a texture goes back when its last holder lets go";
}

TEST(Images, BadFilesGiveOneLineNamingTheFile) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.jpg", "no such file"},
      {"notes.txt", "not a PNG or JPEG"},
      {"truncated.jpg", "cannot be decoded"},
      {"huge.png", "too large"},
      {"looping.png", "damaged"},  // sent the PNG decoder into an endless loop
  };
  for (const Case& c : cases) {
    Harness h;
    EXPECT_FALSE(Images::LoadTexture(Data(c.file))) << c.file;
    ASSERT_EQ(Debug::Lines().size(), 1u) << c.file;
    EXPECT_NE(Debug::Lines()[0].find(c.file), std::string::npos);
    EXPECT_NE(Debug::Lines()[0].find(c.reason), std::string::npos) << Debug::Lines()[0];
  }
}
