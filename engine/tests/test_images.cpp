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

// Pixels for code that works on them (the jigsaw cuts them), textures made from them, and JPEG
// bytes of them that decode to the same picture.
TEST(Images, PixelsTexturesAndJpegRoundTrip) {
  Harness h;
  std::optional<PixelImage> p = Images::Decode(Data("wide.png"), 100);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->width, 100);
  EXPECT_EQ(p->height, 50);
  EXPECT_EQ(p->rgba.size(), 100u * 50 * 4);
  TexturePtr t = Images::CreateTexture(*p);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, 100);
  EXPECT_EQ(h.backend.liveTextures(), 1);

  PixelImage flat;
  flat.width = 16;
  flat.height = 8;
  for (int i = 0; i < 16 * 8; ++i) flat.rgba.insert(flat.rgba.end(), {200, 40, 90, 255});
  auto bytes = Images::EncodeJpeg(flat);
  ASSERT_TRUE(bytes.has_value());
  std::string file = h.dataDir + "/round.jpg";
  ASSERT_TRUE(Files::WriteAtomic(file, *bytes));
  auto back = Images::Decode(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 16);
  EXPECT_EQ(back->height, 8);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back->rgba[4 * 20 + k], flat.rgba[k], 6) << k;

  // Nothing to make a texture or a file of: a log line, no texture.
  size_t lines = Debug::Lines().size();
  PixelImage empty;
  EXPECT_FALSE(Images::CreateTexture(empty));
  EXPECT_FALSE(Images::EncodeJpeg(empty).has_value());
  PixelImage short_;
  short_.width = 4;
  short_.height = 4;
  short_.rgba.resize(10);
  EXPECT_FALSE(Images::CreateTexture(short_)) << "fewer pixels than the size says";
  EXPECT_EQ(Debug::Lines().size(), lines + 3);
  EXPECT_EQ(h.backend.liveTextures(), 1);
}
