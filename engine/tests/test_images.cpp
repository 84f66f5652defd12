// Decoding pictures from any file: good ones become textures, bad ones a log line.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "headless/TestHarness.h"
#include "picture/Fixtures.h"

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

// ---------------------------------------------------------------- pictures made here

namespace {

using namespace picture::fixtures;

// An 8-bit grey PNG whose compressed data is `rawBytes` of zeros, so that it can hold far more
// than its declared w x h pixels need.
std::string GreyPng(uint32_t w, uint32_t h, uint64_t rawBytes) { return StreamedPng(w, h, 0, rawBytes / (1 + w)); }

// Colour of a test picture at (x, y): four quadrants, red, green, blue and white.
std::array<uint8_t, 3> Quadrant(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  bool right = x >= w / 2, bottom = y >= h / 2;
  if (!right && !bottom) return {255, 0, 0};
  if (right && !bottom) return {0, 255, 0};
  if (!right) return {0, 0, 255};
  return {255, 255, 255};
}

struct PngSink {
  std::string out;
};
void Append(png_structp p, png_bytep d, size_t n) {
  static_cast<PngSink*>(png_get_io_ptr(p))->out.append(reinterpret_cast<char*>(d), n);
}
void NoFlush(png_structp) {}

// An RGB quadrant picture, written row by row (interlaced or not) with libpng itself.
std::string QuadrantPng(uint32_t w, uint32_t h, bool interlaced) {
  PngSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &sink, Append, NoFlush);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  int passes = png_set_interlace_handling(png);
  std::vector<uint8_t> row((size_t)w * 3);
  for (int p = 0; p < passes; ++p)
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        auto c = Quadrant(x, y, w, h);
        std::memcpy(&row[(size_t)x * 3], c.data(), 3);
      }
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return sink.out;
}

std::string QuadrantJpeg(uint32_t w, uint32_t h, bool progressive) {
  return Jpeg(w, h, progressive, [&](uint32_t x, uint32_t y) { return Quadrant(x, y, w, h); });
}

std::string Save(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

TEST(Images, MoreCompressedDataThanTheSizeHoldsIsRefused) {
  // Noise that does not compress, so that the rows the picture needs take hundreds of KB of the
  // file and the surplus starts far into it.
  uint32_t seed = 1;
  auto noise = [&](uint64_t y, uint8_t* row) {
    for (int x = 0; x < 512; ++x) row[x] = y < 512 ? (uint8_t)((seed = seed * 1103515245u + 12345u) >> 24) : 0;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool refused;
  };
  // 512 x 512 grey pixels need 512 rows of 513 bytes; the bombs inflate to 64 MB (a 1 MB file
  // of the same kind inflates to 1 GB).
  const Case cases[] = {
      {"bomb.png", GreyPng(512, 512, 64u << 20), true},
      {"late-bomb.png", StreamedPng(512, 512, 0, (64u << 20) / 513, noise), true},
      {"fair.png", GreyPng(512, 512, 512 * 513), false},
      {"fair-noise.png", StreamedPng(512, 512, 0, 512, noise), false},
  };
  for (const Case& c : cases) {
    Harness h;
    TexturePtr t = Images::LoadTexture(Save(h.dataDir, c.name, c.bytes));
    EXPECT_EQ(!t, c.refused) << c.name;
    if (c.refused) {
      ASSERT_EQ(Debug::Lines().size(), 1u) << c.name;
      EXPECT_NE(Debug::Lines()[0].find(c.name), std::string::npos);
      EXPECT_NE(Debug::Lines()[0].find("more data than its 512 x 512 pixels"), std::string::npos) << Debug::Lines()[0];
    } else {
      ASSERT_TRUE(t) << c.name << ": " << Debug::Lines().front();
      EXPECT_EQ(t->width, 512);
      EXPECT_TRUE(Debug::Lines().empty()) << c.name;
    }
  }
}

TEST(Images, LargePicturesComeOutScaledDownWithTheirColours) {
  struct Case {
    const char* name;
    std::string bytes;
    int maxSide, width, height;
  };
  const Case cases[] = {
      {"plain.png", QuadrantPng(640, 480, false), 4096, 640, 480},
      {"plain-shrunk.png", QuadrantPng(640, 480, false), 100, 100, 75},
      {"interlaced.png", QuadrantPng(333, 222, true), 4096, 333, 222},
      {"interlaced-shrunk.png", QuadrantPng(640, 480, true), 64, 64, 48},
      {"baseline.jpg", QuadrantJpeg(1600, 1200, false), 300, 300, 225},
      {"progressive.jpg", QuadrantJpeg(1600, 1200, true), 300, 300, 225},
      {"odd.jpg", QuadrantJpeg(1001, 333, false), 4096, 1001, 333},
      {"wide.png", QuadrantPng(6000, 2, false), 2048, 2048, 1},
  };
  for (const Case& c : cases) {
    Harness h;
    HeadlessBackend& b = h.backend;
    DecodedPicture pic = b.DecodePicture(c.bytes, c.maxSide, 256'000'000);
    ASSERT_TRUE(pic.error.empty()) << c.name << ": " << pic.error;
    EXPECT_EQ(pic.width, c.width) << c.name;
    EXPECT_EQ(pic.height, c.height) << c.name;
    ASSERT_EQ(pic.rgba.size(), (size_t)pic.width * pic.height * 4) << c.name;
    if (pic.height < 4) continue;
    // The middle of each quadrant keeps its colour, opaque.
    for (auto [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
      int x = (int)(fx * pic.width), y = (int)(fy * pic.height);
      auto want = Quadrant((uint32_t)(fx * 1000), (uint32_t)(fy * 1000), 1000, 1000);
      const uint8_t* p = &pic.rgba[((size_t)y * pic.width + x) * 4];
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], want[k], 8) << c.name << " at " << x << "," << y << " channel " << k;
      EXPECT_EQ(p[3], 255) << c.name;
    }
  }
}

TEST(Images, APictureOfTwelveThousandPixelsASideIsShownScaledDown) {
  Harness h;
  // 144 million pixels, compressed to a small file: decoded row by row into 2048 x 2048.
  std::string path = Save(h.dataDir, "big.png", GreyPng(12000, 12000, 12000ull * 12001));
  TexturePtr t = Images::LoadTexture(path, 2048);
  ASSERT_TRUE(t) << (Debug::Lines().empty() ? "" : Debug::Lines().front());
  EXPECT_EQ(t->width, 2048);
  EXPECT_EQ(t->height, 2048);
  // Beyond the pixel bound it is still refused, before any decoding.
  std::string huge = Save(h.dataDir, "huge.png", GreyPng(20000, 20000, 1000));
  EXPECT_FALSE(Images::LoadTexture(huge, 2048));
  EXPECT_TRUE(Debug::Contains("20000 x 20000 pixels is too large"));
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

// A decode in slices (a picture chosen while the game runs) gives what the whole decode gives, to
// the pixel and to the refusal, wherever the slices fall: every PNG layout of the fuzz seeds,
// JPEGs of each kind, and damaged files.
TEST(Images, APictureDecodedInSlicesIsTheSameAsWhole) {
  Harness h;
  const std::string seeds = std::string(SPROUT_ENGINE_TEST_DATA) + "/../../../fuzz/corpus/picture";
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  for (const auto& e : std::filesystem::directory_iterator(seeds))
    files.push_back({e.path().string(), Files::ReadAll(e.path().string(), Files::kPictureBytes).value_or("")});
  for (const char* d : {"wide.png", "small.jpg", "truncated.jpg", "looping.png"})
    files.push_back({d, Files::ReadAll(Data(d), Files::kPictureBytes).value_or("")});
  ASSERT_GE(files.size(), 20u);
  // Two larger ones that must take many slices: noisy rows the deflate cannot shrink, and a JPEG.
  uint32_t noise = 1;
  const std::string bigPng = picture::fixtures::StreamedPng(300, 300, 2, 300, [&](uint64_t, uint8_t* row) {
    for (int i = 0; i < 900; ++i) row[i] = (uint8_t)((noise = noise * 1103515245u + 12345u) >> 24);
  });
  const std::string bigJpeg =
      picture::fixtures::Jpeg(300, 300, false, [](uint32_t x, uint32_t y) { return std::array<uint8_t, 3>{(uint8_t)x, (uint8_t)y, 7}; });
  files.push_back({"noise.png", bigPng});
  files.push_back({"big.jpg", bigJpeg});
  for (const auto& [f, bytes] : files) {
    for (long long slice : {1LL, 37LL, 1000LL}) {
      DecodedPicture whole = h.backend.DecodePicture(bytes, 16, 4'000'000);
      auto s = h.backend.SlicedPicture(bytes, 16, 4'000'000);
      int steps = 1;
      while (!s->Step(slice)) ++steps;
      DecodedPicture parts = s->Take();
      EXPECT_EQ(parts.error, whole.error) << f << " " << slice;
      EXPECT_EQ(parts.width, whole.width) << f;
      EXPECT_EQ(parts.height, whole.height) << f;
      EXPECT_TRUE(parts.rgba == whole.rgba) << f << " " << slice;
      if (slice == 1 && (f == "noise.png" || f == "big.jpg")) EXPECT_GT(steps, 10) << f << ": decoded in few slices";
    }
  }
}
