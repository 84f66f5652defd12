// The SDL backend in a hidden 1280 x 1000 window with the software renderer: pixels read back
// from the presented frame, events pushed into SDL's queue, sound on the dummy device.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/Engine.h"
#include "sdl/SdlBackend.h"

#ifndef SPROUT_TEST_CONTENT_DIR
// Drives the backend both through the engine and by direct calls, then compares pixels, events,
// channels and log lines with worked-out values. The fixture gives each test a temporary folder, a
// new backend and an empty scene; a test builds objects, runs Frame() to draw and read back the
// window, and probes it in logical coordinates with At(). The engine and the log are shared by the
// whole process, so setup clears both and teardown shuts the engine down before its backend goes.
// The dialog tests add a fake program on PATH to the same fixture.
#define SPROUT_TEST_CONTENT_DIR ""
#endif

using namespace sprout;
namespace fs = std::filesystem;

namespace {

struct RGB {
  int r, g, b;
};
std::ostream& operator<<(std::ostream& o, RGB c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }
// The tolerance applies to each channel by itself, so a difference of 6 in all three still passes.
// It absorbs rounding in blending and scaling.
bool Near(RGB a, RGB b, int tol = 6) { return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol; }

constexpr RGB kCream{255, 248, 231}, kBlack{0, 0, 0};

// Asks at() for the colour of each pixel, counted from the top left, and writes an opaque picture.
// Parent folders are made first, so a caller can name a subfolder that does not exist yet.
void SavePng(const std::string& file, int w, int h, const std::function<RGB(int, int)>& at) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  // pitch is the length of a row in bytes and may include padding, so the row is found in bytes
  // before the pixel is indexed as a 32-bit value.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      RGB c = at(x, y);
      ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, 255);
    }
  fs::create_directories(fs::path(file).parent_path());
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

// Writes a 16-bit mono PCM file by hand. The numbers go out in the machine's own byte order, which
// has to be little endian for the header to be valid.
void SaveWav(const std::string& file, float seconds) {
  int rate = 22050, n = (int)(rate * seconds);
  std::ofstream o(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { o.write((const char*)&v, 4); };
  auto u16 = [&](uint16_t v) { o.write((const char*)&v, 2); };
  // The RIFF size is the file without its first 8 bytes: 44 bytes of header less 8, plus two bytes
  // a sample. For 0.2 seconds that is n = 4410, 8820 bytes of sound and a size of 8856.
  o.write("RIFF", 4), u32(36 + n * 2), o.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2),
      u16(16), o.write("data", 4), u32(n * 2);
  // A quiet sine tone: the peak of 3000 is far inside the 16-bit range. Going through int16_t
  // first keeps the bit pattern of the negative half.
  for (int i = 0; i < n; ++i) u16((uint16_t)(int16_t)(3000 * std::sin(i * 0.05)));
}

class SdlTest : public ::testing::Test {
 protected:
  std::unique_ptr<SdlBackendApi> backend;
  std::string content, data;
  // The scale is 2/3, so 1080 logical rows take 720 window rows, and the 280 left over split into
  // a bar of 140 above and one below.
  static constexpr float kScale = 1280.f / 1920.f, kBar = 140;  // 1280 x 1000 holds 1280 x 720

  // The order matters: the backend has to exist before the engine is given its pointer, and the
  // content folder before the pictures are saved. If the window cannot open, the assertion ends
  // the setup and the test body is not run, but TearDown still is.
  void SetUp() override {
    // mkdtemp writes the chosen name over the X letters, so this must be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/sprout-sdl-XXXXXX";
    data = mkdtemp(tmpl);
    content = data + "/content";
    fs::create_directories(content);
    SdlOptions o;
    o.width = 1280;
    o.height = 1000;
    o.hidden = true;
    o.vsync = false;
    o.keepFrame = true;
    backend = CreateSdlBackend(o);
    ASSERT_TRUE(backend) << "no offscreen window";
    // Test pictures: halves (yellow | cyan), a nine-slice frame (10 px red border, blue middle),
    // and a 2:1 magenta block.
    SavePng(content + "/t/halves.png", 20, 10, [](int x, int) { return x < 10 ? RGB{255, 255, 0} : RGB{0, 255, 255}; });
    SavePng(content + "/t/slice.png", 30, 30, [](int x, int y) {
      bool edge = x < 10 || y < 10 || x >= 20 || y >= 20;
      return edge ? RGB{255, 0, 0} : RGB{0, 0, 255};
    });
    SavePng(content + "/t/wide.png", 40, 20, [](int, int) { return RGB{255, 0, 255}; });
    Debug::SetEcho(std::getenv("SPROUT_TEST_ECHO") != nullptr);
    // Count() looks at the log from here on, so neither an earlier test nor the opening of the
    // window adds to its numbers.
    Debug::Clear();
    // The engine is one object for the process; whatever an earlier test left in it is dropped
    // before it gets the new backend.
    Engine::Get().Shutdown();
    Engine::Get().drawing = true;
    Engine::Get().Init(backend.get(), {content, data, 1});
    SceneManager::RegisterScene("Empty", [] {});
    SceneManager::LoadScene("Empty");
    // Draws the empty scene once, which also fills px_, pw_ and ph_ for Window() and At().
    Frame();
  }
  // The engine goes first because it works on the backend's raw pointer. The error code keeps a
  // failed clean-up of the folder from throwing out of the test.
  void TearDown() override {
    Engine::Get().Shutdown();
    backend.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  // The presented window pixel at window coordinates.
  std::vector<uint8_t> px_;
  int pw_ = 0, ph_ = 0;
  // Advances the engine n steps of 1/60 second and reads back the window once, after the last of
  // them. Probes see the state of that call until the next one.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60);
    EXPECT_TRUE(backend->LastFrame(px_, pw_, ph_));
  }
  // Coordinates count from the top left, four bytes a pixel. A point outside the frame gives -1 in
  // each channel rather than an index past the buffer.
  RGB Window(int x, int y) {
    if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return {-1, -1, -1};
    const uint8_t* p = &px_[((size_t)y * pw_ + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The window pixel showing a logical screen point (origin bottom left).
  RGB At(float lx, float ly) { return Window((int)std::floor(lx * kScale), (int)std::floor(kBar + (1080 - ly) * kScale)); }
  // Counts log lines and not occurrences: a line that holds the text twice adds one.
  static int Count(const std::string& text) {
    int n = 0;
    for (auto& l : Debug::Lines()) n += l.find(text) != std::string::npos;
    return n;
  }
  // The sprite is a square of 2 world units, and a unit is 100 logical pixels here. At {-3, 0} its
  // centre is (660, 540) and it covers x from 560 to 760.
  static GameObject* Sprite2(const char* name, Vector3 pos, Color c, int order, const char* pic = "") {
    GameObject* g = GameObject::Create(name);
    g->SetPosition(pos);
    g->AddComponent<SpriteRenderer>(Sprite::Load(pic), Vector2{2, 2}, order)->color = c;
    return g;
  }
  // Takes the centre in logical screen coordinates, while a UI position counts from the middle of
  // the canvas: {1500, 800} becomes {540, 260}.
  static Image* Img(GameObject* canvas, Vector2 screenCentre, Vector2 size, const std::string& pic = "", Color c = Color::white()) {
    GameObject* g = GameObject::CreateUI("Img", canvas, screenCentre - Vector2{960, 540}, size);
    return g->AddComponent<Image>(Sprite::Load(pic), c);
  }
};

// The squares overlap in a row: green covers x 460..660, red 560..760 and blue 710..910. So x =
// 585 tests green over red, 700 red alone over the yellow canvas image, 745 blue over red and 860
// blue over the background.
TEST_F(SdlTest, SortingBlendingLetterboxAndClipping) {
  // Green is created first but has the higher order; blue is half transparent over red.
  Sprite2("Green", {-4, 0}, Color(0, 1, 0), 5);
  Sprite2("Red", {-3, 0}, Color(1, 0, 0), 0);
  Sprite2("Blue", {-1.5f, 0}, Color(0, 0, 1, 0.5f), 1);
  Sprite2("AboveTheScreen", {0, 6}, Color(1, 0, 1), 0);  // logical y 1040..1240: must not reach the bar
  GameObject* under = Canvas::Create("Under", -1);
  Img(under, {660, 540}, {100, 100}, "", Color(1, 1, 0));  // under the red sprite
  GameObject* canvas = Canvas::Create("Canvas", 10);
  GameObject* mask = GameObject::CreateUI("Mask", canvas, {400, -300}, {200, 100});
  mask->AddComponent<RectMask2D>();
  GameObject* wide = GameObject::CreateUI("Wide", mask, {}, {600, 100});
  wide->AddComponent<Image>(Sprite{}, Color(0, 0, 1));
  Frame();

  EXPECT_TRUE(Near(Window(640, 20), kBlack)) << Window(640, 20);
  EXPECT_TRUE(Near(Window(640, 990), kBlack)) << Window(640, 990);
  // Two pixels above the screen. Without clipping the magenta sprite would cover window rows 33 to
  // 166 at this x, so black here shows that the bar is kept free.
  EXPECT_TRUE(Near(Window(640, kBar - 2), kBlack)) << "nothing drawn above the screen shows in the bar";
  EXPECT_TRUE(Near(At(960, 900), kCream)) << At(960, 900);
  EXPECT_TRUE(Near(At(960 - 375, 540), {0, 255, 0})) << "higher order on top: " << At(585, 540);
  EXPECT_TRUE(Near(At(960 - 260, 540), {255, 0, 0})) << "sprites over a canvas of lower order: " << At(700, 540);
  EXPECT_TRUE(Near(At(960 - 215, 540), {128, 0, 127}, 8)) << "half blue over red: " << At(745, 540);
  // Half of cream plus half of blue: 255/2, 248/2 and (231 + 255)/2 give about 128, 124 and 243.
  EXPECT_TRUE(Near(At(960 - 100, 540), {128, 124, 243}, 8)) << "half blue over cream: " << At(860, 540);
  EXPECT_TRUE(Near(At(1360, 240), {0, 0, 255})) << "inside the mask";
  // The mask spans x 1260..1460 and the blue bar 1060..1660, so x = 1500 lies on the bar but
  // outside the mask.
  EXPECT_TRUE(Near(At(1500, 240), kCream)) << "outside the mask: " << At(1500, 240);
}

// A frame that would show what the screen already shows is neither drawn nor presented; each
// kind of change is drawn once, and the screen keeps showing the last frame meanwhile.
TEST_F(SdlTest, AnUnchangedFrameIsNotPresentedAgain) {
  GameObject* canvas = Canvas::Create("Canvas");
  Image* img = Img(canvas, {960, 540}, {300, 300}, "", Color(1, 0, 0));
  Text* label = GameObject::CreateUI("Label", canvas, {0, 300}, {600, 100})->AddComponent<Text>("甲", 60);
  Frame();
  const long first = backend->Presents();
  Frame(20);
  EXPECT_EQ(backend->Presents(), first) << "an idle screen presents nothing";
  EXPECT_TRUE(Near(At(960, 540), {255, 0, 0})) << "and still shows the last frame";

  auto pushWindowEvent = [] {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
  };
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a colour", [&] { img->color = Color(0, 0, 1); }},
      {"a move", [&] { img->gameObject()->SetAnchoredPosition({50, 0}); }},
      {"a text", [&] { label->text = "乙"; }},
      {"an object shown", [&] { Img(canvas, {300, 300}, {50, 50}, "t/halves.png"); }},
      {"the scene's pictures released", [&] { backend->SceneChanged(); }},
      {"the window shown again", pushWindowEvent},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    long before = backend->Presents();
    c.make();
    Frame(5);
    EXPECT_EQ(backend->Presents(), before + 1) << "drawn once, then idle again";
  }
  EXPECT_TRUE(Near(At(1010, 540), {0, 0, 255})) << "the last change is on the screen: " << At(1010, 540);

  long before = backend->Presents();
  for (int i = 0; i < 5; ++i) {
    img->gameObject()->SetAnchoredPosition({60.f + 10 * i, 0});
    Frame();
  }
  EXPECT_EQ(backend->Presents(), before + 5) << "something moving is drawn every frame";
}

TEST_F(SdlTest, PicturesRegionsFlipsSlicesFillsAndPlaceholders) {
  GameObject* canvas = Canvas::Create("Canvas");
  Image* uv = Img(canvas, {150, 900}, {200, 100}, "t/halves");
  // The region is x, y, width and height as fractions of the picture. Drawn whole, the picture
  // would be yellow at x = 100; with the right half stretched over the same box it is cyan there.
  uv->sprite.uv = {0.5f, 0, 0.5f, 1};
  GameObject* flipped = Sprite2("Flipped", {-5, 0}, Color::white(), 0, "t/halves");
  flipped->GetComponent<SpriteRenderer>()->flipX = true;
  GameObject* turned = Sprite2("Turned", {-2, 0}, Color::white(), 0, "t/halves");
  turned->SetLocalEulerAngles({0, 0, 180});
  // A 2:1 picture in a 200 x 200 box shrinks to 200 x 100 and covers y 850..950, which leaves the
  // probe at 980 on the background.
  Img(canvas, {1100, 900}, {200, 200}, "t/wide")->preserveAspect = true;
  Image* sliced = Img(canvas, {1500, 800}, {300, 300});
  sliced->sprite = Sprite::Sliced("t/slice", 10);
  sliced->type = ImageType::Sliced;
  // Stretched tenfold, the 10 px border becomes 100 px wide. That is why the same offset of 30 px
  // is red here and blue in the nine-slice version.
  Img(canvas, {1500, 400}, {300, 300}, "t/slice");  // the same picture stretched
  Img(canvas, {500, 200}, {400, 100}, "", Color(0, 0, 1))->fillAmount = 0.5f;
  Img(canvas, {1000, 200}, {160, 160}, "t/none");
  std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  int id = backend->CreateTexture(2, 2, red);
  ASSERT_GT(id, 0);
  GameObject* raw = GameObject::CreateUI("Raw", canvas, Vector2{1300, 200} - Vector2{960, 540}, {100, 100});
  auto tex = std::make_shared<Texture>();
  tex->id = id;
  raw->AddComponent<RawImage>()->texture = tex;
  // Several frames, so that the missing picture is drawn more than once before its log lines are
  // counted.
  Frame(3);

  struct Case {
    const char* what;
    Vector2 at;
    RGB want;
  } cases[] = {
      {"uv region: right half only", {100, 900}, {0, 255, 255}},
      {"flipX: cyan on the left", {960 - 560, 540}, {0, 255, 255}},
      {"flipX: yellow on the right", {960 - 440, 540}, {255, 255, 0}},
      {"turned half a turn: cyan on the left", {960 - 260, 560}, {0, 255, 255}},
      {"preserveAspect: picture in the middle", {1100, 900}, {255, 0, 255}},
      {"preserveAspect: free above it", {1100, 980}, kCream},
      {"nine-slice: border keeps 10 px", {1500 - 150 + 4, 800}, {255, 0, 0}},
      {"nine-slice: middle starts after it", {1500 - 150 + 30, 800}, {0, 0, 255}},
      {"stretched: border grows", {1500 - 150 + 30, 400}, {255, 0, 0}},
      {"fill: left half drawn", {500 - 100, 200}, {0, 0, 255}},
      {"fill: right half empty", {500 + 100, 200}, kCream},
      {"runtime texture", {1300, 200}, {255, 0, 0}},
  };
  for (auto& c : cases) EXPECT_TRUE(Near(At(c.at.x, c.at.y), c.want)) << c.what << ": " << At(c.at.x, c.at.y);
  // A missing picture: a grey checker board and one log line however often it is drawn.
  RGB m = At(1000, 200);
  // The background has r = 255 and fails the upper limit, so this cannot pass when nothing is
  // drawn. Red close to blue stands for grey.
  EXPECT_TRUE(m.r > 170 && m.r < 240 && std::abs(m.r - m.b) < 16) << m;
  EXPECT_EQ(Count("picture t/none.png cannot be loaded"), 1);
  EXPECT_EQ(backend->TextureSize("t/halves.png").x, 20);
  EXPECT_EQ(backend->TextureSize("t/none.png").x, 0);
  // The raw image still carries this id, so the texture is destroyed after the last drawn frame.
  backend->DestroyTexture(id);
  // The buffer holds 16 bytes, while 4 x 4 pixels of four bytes need 64.
  EXPECT_EQ(backend->CreateTexture(4, 4, red), 0) << "too few pixels for the size";
}

// A picture is decoded at the size it is drawn; drawn larger later it is decoded again whole, so
// its finest detail shows; its size stays the file's.
TEST_F(SdlTest, PicturesAreDecodedAtTheirDrawnSizeAndAgainWhenDrawnLarger) {
  // Red | blue halves with a 6 px green line down the middle.
  SavePng(content + "/t/big.png", 600, 300, [](int x, int) {
    return x >= 297 && x < 303 ? RGB{0, 255, 0} : x < 300 ? RGB{255, 0, 0} : RGB{0, 0, 255};
  });
  GameObject* canvas = Canvas::Create("Canvas");
  Image* thumb = Img(canvas, {300, 300}, {60, 30}, "t/big");
  Frame();
  EXPECT_TRUE(Near(At(285, 300), {255, 0, 0})) << At(285, 300);
  EXPECT_TRUE(Near(At(315, 300), {0, 0, 255})) << At(315, 300);
  EXPECT_EQ(backend->TextureSize("t/big.png"), Vector2(600, 300)) << "the file's size, not the decoded one";
  thumb->gameObject()->SetSizeDelta({1500, 750});
  thumb->gameObject()->SetAnchoredPosition({0, 0});
  Frame();
  EXPECT_TRUE(Near(At(960, 540), {0, 255, 0}, 40)) << "the line, 15 px wide now: " << At(960, 540);
  EXPECT_TRUE(Near(At(900, 540), {255, 0, 0})) << At(900, 540);
  EXPECT_TRUE(Near(At(1020, 540), {0, 0, 255})) << At(1020, 540);
  EXPECT_EQ(Count("cannot be"), 0);

  // Off the screen a picture is not even read; it is when it comes into view.
  Image* away = Img(canvas, {2400, 540}, {200, 200}, "t/none");
  Frame(2);
  EXPECT_EQ(Count("picture t/none.png cannot be loaded"), 0) << "not read while off the screen";
  away->gameObject()->SetAnchoredPosition({0, 0});
  Frame();
  EXPECT_EQ(Count("picture t/none.png cannot be loaded"), 1) << "read once it shows";
}

// The box of dark pixels in a logical rectangle, in logical pixels (y up).
struct Box {
  // Starts inside out, so the first dark pixel sets all four sides through min and max. With no
  // dark pixel r stays below l, which is what empty() tests.
  float l = 1e9, r = -1e9, b = 1e9, t = -1e9;
  bool empty() const { return r < l; }
};

// Black text is drawn into known rectangles and the box of its dark pixels is measured from the
// window. The numbers 0, 4 and 8 are TextAnchor values, checked below as upper left, middle centre
// and lower right.
TEST_F(SdlTest, TextAnchorsLinesWrapAndMeasure) {
  GameObject* canvas = Canvas::Create("Canvas");
  struct Case {
    int align;
    Rect rect;
    std::string text;
  } cases[] = {
      {0, {100, 700, 500, 300}, "小芽 Sprout"},
      {4, {700, 700, 500, 300}, "配对 123"},
      {8, {1300, 700, 500, 300}, "Sprout 小芽"},
      {0, {100, 100, 160, 500}, "aaa bbb ccc ddd eee fff"},  // wraps at spaces
      {0, {400, 100, 120, 500}, "Supercalifragilistic"},  // a word wider than the box
      {0, {700, 100, 500, 500}, "一\n二\n三"},
  };
  for (auto& c : cases) {
    GameObject* g = GameObject::CreateUI("T", canvas, c.rect.center() - Vector2{960, 540}, c.rect.size());
    g->AddComponent<Text>(c.text, 40, Color::black(), (TextAnchor)c.align);
  }
  Frame();
  auto box = [&](Rect r) {
    Box b;
    // A step of 1.5 logical pixels is one window pixel at the scale of 2/3, so the scan visits
    // neighbouring pixels without gaps.
    for (float y = r.y; y < r.yMax(); y += 1.5f)
      for (float x = r.x; x < r.xMax(); x += 1.5f) {
        RGB p = At(x, y);
        // Both channels must be dark, which takes the glyphs' solid parts and leaves out the paler
        // pixels at their edges.
        if (p.r < 100 && p.g < 100) b.l = std::min(b.l, x), b.r = std::max(b.r, x), b.b = std::min(b.b, y), b.t = std::max(b.t, y);
      }
    return b;
  };
  Box ul = box(cases[0].rect), mc = box(cases[1].rect), lr = box(cases[2].rect);
  ASSERT_FALSE(ul.empty() || mc.empty() || lr.empty()) << "text drawn";
  // Glyphs have some empty space of their own at the sides and more above and below, so the limits
  // are a few pixels rather than zero, and wider for the vertical checks.
  EXPECT_LT(ul.l - 100, 8);
  EXPECT_LT(1000 - ul.t, 20) << "upper left hugs the top";
  EXPECT_NEAR((mc.l + mc.r) / 2, 950, 8);
  EXPECT_NEAR((mc.b + mc.t) / 2, 850, 12);
  EXPECT_LT(1800 - lr.r, 8);
  EXPECT_LT(lr.b - 700, 20) << "lower right sits on the bottom";
  Box wrap = box(cases[3].rect), word = box(cases[4].rect), lines = box(cases[5].rect);
  EXPECT_LE(wrap.r - wrap.l, 160 * 1.03f + 4) << "wrapped inside its width";
  EXPECT_GT(wrap.t - wrap.b, 2 * 40) << "on several lines";
  EXPECT_LE(word.r - word.l, 120 * 1.03f + 4);
  // Taller than one line at size 40, so a word without spaces was broken inside instead of running
  // out of its 120 px box.
  EXPECT_GT(word.t - word.b, 40);
  EXPECT_GT(lines.t - lines.b, 2.2f * 40) << "three lines";

  float cjk = backend->MeasureText("小芽", 100, false);
  EXPECT_NEAR(cjk, 200, 12) << "Chinese characters are square";
  EXPECT_LT(backend->MeasureText("iii", 40, false), backend->MeasureText("WWW", 40, false));
  EXPECT_NEAR(backend->MeasureText("Sprout", 80, false), 2 * backend->MeasureText("Sprout", 40, false), 4);
  // A text of several lines measures as wide as its widest line, not as the sum of its lines.
  EXPECT_EQ(backend->MeasureText("ab\nWWWW", 40, true), backend->MeasureText("WWWW", 40, true));
}

// A text growing through many sizes (a card scaling up) opens two fonts per size, plain and
// outline; opening the outline font must never close the plain one it is drawn with.
TEST_F(SdlTest, OutlinedTextThroughManySizesKeepsItsFonts) {
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* g = GameObject::CreateUI("T", canvas, {0, 0}, {1600, 400});
  Text* t = g->AddComponent<Text>("开始 Start", 10, Color::black());
  t->bold = true;
  t->outlineColor = Color::white();
  // A plain text beside it, so that the count of open fonts also reaches the limit between
  // the plain and the outline font of one text.
  GameObject* p = GameObject::CreateUI("P", canvas, {0, -400}, {1600, 200});
  Text* plain = p->AddComponent<Text>("小芽", 11, Color::black());
  // There are 41 sizes. With two fonts for the outlined text and one for the plain text at each,
  // the loop asks for 123 different fonts.
  for (int px = 10; px <= 90; px += 2) {
    t->fontSize = px;
    // One more than the even size above, so the plain text's odd sizes never share a font with the
    // outlined one.
    plain->fontSize = px + 1;
    Frame();
  }
  int dark = 0;
  // Samples the middle of the screen, where only the outlined text stands; the plain one is
  // centred at y = 140. The picture is that of the last size, 90.
  for (float x = 200; x < 1720; x += 4)
    for (float y = 400; y < 680; y += 4) dark += At(x, y).r < 100;
  EXPECT_GT(dark, 50) << "the text is still drawn";
}

// Quads far larger than the screen, as a picture of extreme shape fitted to cover a frame makes
// them: each is cut to its clip before SDL sees it, and still shows the right source pixels.
TEST_F(SdlTest, HugeQuadsAreCutToTheirClipAndKeepTheirPixels) {
  // Two colours a texture, split in the middle of its long side (or in quadrants).
  auto texture = [&](int w, int h, RGB a, RGB b, RGB c, RGB d) {
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Halves round up, so a side of one pixel belongs wholly to the first half: with h = 1,
        // row 0 is below (1 + 1) / 2 and takes a or b. Row 0 is the top of the picture.
        RGB k = y < (h + 1) / 2 ? (x < (w + 1) / 2 ? a : b) : (x < (w + 1) / 2 ? c : d);
        if (h == 1) k = x < w / 2 ? a : b;
        if (w == 1) k = y < h / 2 ? a : c;
        uint8_t* p = &px[((size_t)y * w + x) * 4];
        p[0] = (uint8_t)k.r, p[1] = (uint8_t)k.g, p[2] = (uint8_t)k.b, p[3] = 255;
      }
    return backend->CreateTexture(w, h, px);
  };
  const RGB red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
  int wide = texture(2048, 1, red, green, red, green);      // a 60000 x 1 picture, loaded
  int tall = texture(1, 2048, blue, blue, yellow, yellow);  // a 1 x 60000 picture, loaded
  int quads = texture(2, 2, red, green, blue, yellow);
  int halves = texture(20, 10, yellow, blue, yellow, blue);
  struct Probe {
    Vector2 at;
    RGB want;
  };
  struct Case {
    const char* name;
    int tex;
    Vector2 size;
    float angle;
    std::vector<Probe> probes;
    Vector2 center{960, 540};
  };
  const Rect frame{320, 140, 1280, 800};  // the picture loader's frame, a mask
  // Sizes follow from the frame: 2048 source pixels of 800 each make 1638400, and 2048 of 1280
  // make 2621440. Centred on the screen, the colours change at x = 960 or y = 540, and a negative
  // width mirrors them. Turned by 90 degrees the wide strip is 800 across. In "ordinary" the quad
  // runs from x = -1180 to 1820 and changes colour at 320, the frame's left edge.
  const Case cases[] = {
      // Cover-fit of 2048 x 1 into 1280 x 800: one source pixel is 800 pixels wide.
      {"wide", wide, {1638400, 800}, 0, {{{700, 540}, red}, {{1200, 540}, green}, {{100, 540}, kCream}}},
      {"wide mirrored", wide, {-1638400, 800}, 0, {{{700, 540}, green}, {{1200, 540}, red}}},
      {"tall", tall, {1280, 2621440}, 0, {{{960, 800}, blue}, {{960, 300}, yellow}, {{960, 1000}, kCream}}},
      // Four source pixels, each millions of screen pixels: cut pixel by pixel.
      {"magnified", quads, {4e6f, 4e6f}, 0, {{{800, 700}, red}, {{1100, 700}, green}, {{800, 300}, blue}, {{1100, 300}, yellow}}},
      // Half off the frame's left edge: what shows is the right half of the picture.
      {"ordinary", halves, {3000, 400}, 0, {{{400, 540}, blue}, {{200, 540}, kCream}, {{1500, 540}, blue}}, {320, 540}},
      {"rotated", wide, {1638400, 800}, 90, {{{960, 540}, red}, {{200, 540}, kCream}}},
  };
  for (const Case& c : cases) {
    // These frames are built straight on the backend, with the clip pushed and popped inside them.
    // The clear colour is kCream as fractions of 255.
    backend->BeginFrame(Color(1, 248 / 255.f, 231 / 255.f));
    backend->PushClip(frame);
    QuadCmd q;
    q.runtimeTexture = c.tex;
    q.center = c.center;
    q.size = c.size;
    q.angle = c.angle;
    q.color = Color::white();
    backend->DrawQuad(q);
    backend->PopClip();
    backend->EndFrame();
    // Read directly, because the fixture's Frame() would run the engine and replace the picture
    // under test.
    ASSERT_TRUE(backend->LastFrame(px_, pw_, ph_));
    for (const Probe& p : c.probes) EXPECT_TRUE(Near(At(p.at.x, p.at.y), p.want)) << c.name << " at " << p.at.x << "," << p.at.y << ": " << At(p.at.x, p.at.y);
    EXPECT_TRUE(Near(Window(5, 5), kBlack)) << c.name << ": the bar above the screen";
  }
}

// A picture laid out at its own size give or take float noise is copied pixel for pixel: the
// software renderer cuts a size of 63.9999 down to 63 and stretched the picture by a pixel
// (blurred, and through a temporary as large as the copy).
TEST_F(SdlTest, APictureAHairOffItsSizeIsCopiedPixelForPixel) {
  const int w = 64, h = 8;
  std::vector<uint8_t> px((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = x % 2 ? 255 : 0;
      uint8_t* p = &px[((size_t)y * w + x) * 4];
      p[0] = p[1] = p[2] = v, p[3] = 255;
    }
  int stripes = backend->CreateTexture(w, h, px);
  struct Case {
    const char* name;
    float dw, dx;  // window pixels off the picture's size and off its place
  };
  const Case cases[] = {{"exact", 0, 0}, {"a hair narrow", -1e-4f, 0}, {"a hair wide", 1e-4f, 0},
                        {"a hair narrow and right", -1e-4f, 1e-4f}, {"a hair left", 0, -1e-4f}};
  for (const Case& c : cases) {
    backend->BeginFrame(Color::white());
    QuadCmd q;
    q.runtimeTexture = stripes;
    q.center = {960 + c.dx / kScale, 540};
    q.size = {(w + c.dw) / kScale, h / kScale};
    q.color = Color::white();
    backend->DrawQuad(q);
    backend->EndFrame();
    ASSERT_TRUE(backend->LastFrame(px_, pw_, ph_));
    const int x0 = 640 - w / 2, y = (int)(kBar + 540 * kScale);
    int wrong = 0;
    for (int x = 0; x < w; ++x) {
      RGB want = x % 2 ? RGB{255, 255, 255} : kBlack;
      wrong += !Near(Window(x0 + x, y), want);
    }
    EXPECT_EQ(wrong, 0) << c.name << ": columns not as in the picture (first " << Window(x0, y) << ", last " << Window(x0 + w - 1, y) << ")";
  }
}

// A background the frame no longer draws goes once another is decoded; small pictures stay, and
// the one released comes back whole when drawn again.
TEST_F(SdlTest, ABackgroundNoLongerDrawnGoesWhenTheNextComes) {
  const RGB red{255, 0, 0}, blue{0, 0, 255};
  SavePng(content + "/t/bg_red.png", 1000, 600, [&](int, int) { return red; });
  SavePng(content + "/t/bg_blue.png", 1000, 600, [&](int, int) { return blue; });
  const size_t big = 1000 * 600 * 4, small = 20 * 10 * 4;  // halves.png is drawn whole (enlarged)
  auto draw = [&](const char* bg, bool halves) {
    backend->BeginFrame(Color::white());
    QuadCmd q;
    q.texture = bg;
    q.center = {960, 540};
    q.size = {1920, 1080};
    q.color = Color::white();
    backend->DrawQuad(q);
    if (halves) {
      q.texture = "t/halves.png";
      q.size = {200, 100};
      backend->DrawQuad(q);
    }
    backend->EndFrame();
    ASSERT_TRUE(backend->LastFrame(px_, pw_, ph_));
  };
  draw("t/bg_red.png", true);
  EXPECT_EQ(backend->TextureBytes(), big + small);
  draw("t/bg_blue.png", false);
  EXPECT_EQ(backend->TextureBytes(), big + small) << "the red one released, the small one kept";
  EXPECT_TRUE(Near(At(100, 100), blue)) << At(100, 100);
  draw("t/bg_red.png", false);
  EXPECT_TRUE(Near(At(100, 100), red)) << At(100, 100);
  EXPECT_EQ(backend->TextureBytes(), big + small);
}

TEST_F(SdlTest, ScreenshotIsTheLogicalScreen) {
  Sprite2("Red", {-3, 0}, Color(1, 0, 0), 0);
  Frame();
  std::string file = data + "/shot.png";
  ASSERT_TRUE(backend->Screenshot(file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_TRUE(s);
  // The file has the logical size although the window is 1280 x 1000, and it holds no bars: the
  // point (10, 10) is background here and would be black in the window.
  EXPECT_EQ(s->w, 1920);
  EXPECT_EQ(s->h, 1080);
  // The loader picks the surface format by the file, so the pixels are brought to one known layout
  // before px() reads them as red, green and blue bytes.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  auto px = [&](int x, int y) {
    const uint8_t* p = (const uint8_t*)c->pixels + y * c->pitch + x * 4;
    return RGB{p[0], p[1], p[2]};
  };
  EXPECT_TRUE(Near(px(660, 540), {255, 0, 0})) << px(660, 540);
  EXPECT_TRUE(Near(px(10, 10), kCream)) << px(10, 10);
  SDL_FreeSurface(c);
  SDL_FreeSurface(s);
  EXPECT_FALSE(backend->Screenshot(data + "/no/such/folder/shot.png"));
  // A full disk: writes past 4 KB fail. The screenshot says so and leaves no file behind.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without special rights.
  small.rlim_cur = 4096;
  // The default action of this signal ends the process when a file grows past the limit. Ignored,
  // the write fails with an error that the backend can report.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit and then the signal are restored, so no other
  // write of the test program meets the small limit.
  bool written = backend->Screenshot(data + "/full.png");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(written);
  EXPECT_FALSE(fs::exists(data + "/full.png"));
  EXPECT_EQ(Count("cannot write " + data + "/full.png"), 1);
  // Looks through the whole folder for a name with .tmp in it, since a partly written file could
  // stay behind under another name than the one asked for.
  for (auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  EXPECT_EQ(Count("cannot write " + data + "/no/such/folder/shot.png"), 1);
}

// Pushes eight events in one go and expects seven back: the left button yields a move and a press,
// while the mouse event from a touch and the letter key yield nothing. Positions must arrive in
// logical coordinates with y upwards.
TEST_F(SdlTest, InputThroughTheLetterbox) {
  std::vector<RawInputEvent> ev;
  backend->PollInput(ev);  // window events of the start
  ev.clear();
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 640;
  e.button.y = 500;  // the middle of the window is the middle of the screen
  push(e);
  e.button.which = SDL_TOUCH_MOUSEID;  // made by SDL from a finger: ignored
  push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 9001;
  e.tfinger.x = 0;
  // SDL gives finger positions as fractions of the window. 0.14 of 1000 rows is row 140, the first
  // below the top bar, which is logical y = 1080.
  e.tfinger.y = kBar / 1000.f;  // top left corner of the screen
  push(e);
  e.tfinger.fingerId = 77;
  e.tfinger.x = 1;
  e.tfinger.y = 1 - kBar / 1000.f;
  push(e);
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 9001;
  push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  push(e);
  e.key.keysym.sym = SDLK_a;  // not a key the game reads
  push(e);
  e = {};
  e.type = SDL_QUIT;
  push(e);
  backend->PollInput(ev);
  using K = RawInputEvent;
  ASSERT_EQ(ev.size(), 7u);
  EXPECT_EQ(ev[0].kind, K::MouseMove);
  EXPECT_EQ(ev[1].kind, K::MouseDown);
  EXPECT_NEAR(ev[1].position.x, 960, 1);
  EXPECT_NEAR(ev[1].position.y, 540, 1);
  EXPECT_EQ(ev[2].kind, K::TouchBegin);
  EXPECT_EQ(ev[2].finger, 0) << "fingers are numbered from 0";
  EXPECT_NEAR(ev[2].position.x, 0, 1);
  EXPECT_NEAR(ev[2].position.y, 1080, 1);
  EXPECT_EQ(ev[3].kind, K::TouchBegin);
  EXPECT_EQ(ev[3].finger, 1);
  EXPECT_NEAR(ev[3].position.x, 1920, 1);
  EXPECT_NEAR(ev[3].position.y, 0, 1);
  EXPECT_EQ(ev[4].kind, K::TouchEnd);
  EXPECT_EQ(ev[4].finger, 0);
  EXPECT_EQ(ev[5].kind, K::KeyDown);
  EXPECT_EQ(ev[5].key, (int)KeyCode::Space);
  EXPECT_EQ(ev[6].kind, K::Quit);
  // A finger that comes later takes the lowest free number again.
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 5;
  push(e);
  ev.clear();
  backend->PollInput(ev);
  ASSERT_EQ(ev.size(), 1u);
  // The first finger was lifted and gave back 0; finger 77 is still down and holds 1.
  EXPECT_EQ(ev[0].finger, 0);
}

TEST_F(SdlTest, SoundClipsCachedMissingAndBroken) {
  // The device opens after the first frame, off the main loop.
  for (int i = 0; i < 2000 && !backend->SoundSettled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(backend->SoundOpen()) << "the dummy device";
  fs::create_directories(content + "/audio");
  SaveWav(content + "/audio/beep.wav", 0.2f);
  std::ofstream(content + "/audio/broken.wav") << "not a sound";
  int a = backend->PlayClip("audio/beep.wav", 1, false);
  int b = backend->PlayClip("audio/beep.wav", 0.5f, true);
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_NE(a, b) << "two sounds at once";
  backend->StopChannel(b);
  EXPECT_EQ(backend->PlayClip("audio/none.wav", 1, false), -1);
  EXPECT_EQ(backend->PlayClip("audio/none.wav", 1, false), -1);
  EXPECT_EQ(backend->PlayClip("audio/broken.wav", 1, false), -1);
  EXPECT_EQ(Count("sound audio/none.wav cannot be played"), 1);
  EXPECT_EQ(Count("sound audio/broken.wav cannot be played"), 1);
  EXPECT_EQ(backend->PlayedClips(), (std::vector<std::string>{"audio/beep.wav", "audio/beep.wav", "audio/none.wav",
                                                                "audio/none.wav", "audio/broken.wav"}));
  // Many at once: channels are added rather than sounds dropped.
  std::set<int> channels;
  for (int i = 0; i < 40; ++i) channels.insert(backend->PlayClip("audio/beep.wav", 1, true));
  EXPECT_EQ(channels.size(), 40u);
  EXPECT_EQ(channels.count(-1), 0u);
}

// Without a device, and muted (which never opens one): clips still get channels, bad ones are
// still reported.
// With the build's font subsets, texts look as with the whole collections, a character the
// subsets lack (a typed name) included: it comes from the collection.
TEST(SdlFonts, SubsetsDrawAsTheCollectionsAndFallBackForOtherCharacters) {
  const std::string subsets = std::string(SPROUT_TEST_CONTENT_DIR) + "/fonts";
  if (!fs::exists(subsets + "/Regular.otf")) GTEST_SKIP() << "no font subsets baked at " << subsets;
  // Dark pixels of one text drawn big, and its measured width.
  auto draw = [](const std::string& dir, const std::string& text, bool bold) {
    SdlOptions o;
    o.width = 800, o.height = 450;
    o.hidden = true, o.vsync = false, o.mute = true, o.keepFrame = true;
    o.fontSubsetDir = dir;
    auto b = CreateSdlBackend(o);
    EXPECT_TRUE(b);
    if (!b) return std::pair<int, float>{0, 0};
    TextCmd t;
    t.text = text;
    t.fontSize = 300;
    t.bold = bold;
    t.color = Color::black();
    t.rect = {0, 0, 1920, 1080};
    // Twice, an empty frame between: the third draws the block the first left in the cache,
    // in the same fonts.
    int dark[3] = {0, 0, 0};
    for (int frame = 0; frame < 3; ++frame) {
      b->BeginFrame(Color::white());
      if (frame != 1) b->DrawText(t);
      b->EndFrame();
      std::vector<uint8_t> px;
      int w = 0, h = 0;
      if (b->LastFrame(px, w, h))
        for (size_t i = 0; i + 3 < px.size(); i += 4) dark[frame] += px[i] < 128;
    }
    EXPECT_EQ(dark[1], 0);
    EXPECT_EQ(dark[2], dark[0]) << "the cached block is drawn as it was made";
    return std::pair<int, float>{dark[2], b->MeasureText(text, 100, bold)};
  };
  struct Case {
    const char* text;
    bool bold;
  } cases[] = {{"小狗 dog", false}, {"小狗 dog", true}, {"龘", false}, {"龘", true}};
  for (const Case& c : cases) {
    auto whole = draw("", c.text, c.bold);
    auto cut = draw(subsets, c.text, c.bold);
    SCOPED_TRACE(std::string(c.text) + (c.bold ? " bold" : ""));
    EXPECT_GT(whole.first, 1000);
    EXPECT_NEAR(cut.first, whole.first, whole.first * 0.03) << "the same glyphs";
    EXPECT_NEAR(cut.second, whole.second, 1.0) << "the same width";
  }
}

// The device opens after the first frame is up, off the main loop: a clip asked for before (the
// first scene's) plays once it is open, one stopped meanwhile never does.
TEST(SdlSoundStart, TheDeviceOpensAfterTheFirstFrameAndClipsAskedForBeforePlay) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char tmpl[] = "/tmp/sprout-sdl-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  SaveWav(dir + "/beep.wav", 0.1f);
  SdlOptions o;
  o.hidden = true;
  o.vsync = false;
  auto b = CreateSdlBackend(o);
  ASSERT_TRUE(b);
  Application::SetPaths(dir + "/d", dir + "/p", dir);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device before the first frame";
  int kept = b->PlayClip("beep.wav", 1, true);
  int stopped = b->PlayClip("beep.wav", 1, true);
  EXPECT_GE(kept, 0);
  EXPECT_NE(kept, stopped);
  b->StopChannel(stopped);
  EXPECT_EQ(b->PlayClip("none.wav", 1, false), -1) << "a missing clip is told at once";
  b->BeginFrame(Color::white());
  b->EndFrame();
  for (int i = 0; i < 2000 && !b->SoundSettled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(b->SoundOpen());
  EXPECT_EQ(b->ClipsPlaying(), 1);
  b->StopChannel(kept);
  EXPECT_EQ(b->ClipsPlaying(), 0) << "the early clip's handle stops it";
  b.reset();
  fs::remove_all(dir);
}

TEST(SdlSilent, NoSoundDeviceOrMutedRunsSilentAndStillReportsBadClips) {
  struct Case {
    const char* driver;
    bool mute;
  } cases[] = {{"no_such_driver", false}, {"dummy", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.mute ? ", muted" : ""));
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    char tmpl[] = "/tmp/sprout-sdl-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    SaveWav(dir + "/beep.wav", 0.1f);
    std::ofstream(dir + "/junk.wav") << "junk";
    Debug::Clear();
    SdlOptions o;
    o.hidden = true;
    o.mute = c.mute;
    auto b = CreateSdlBackend(o);
    ASSERT_TRUE(b) << "a window without sound";
    Application::SetPaths(dir + "/d", dir + "/p", dir);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing opens before the first frame";
    b->BeginFrame(Color::white());
    b->EndFrame();
    for (int i = 0; i < 2000 && !b->SoundSettled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(b->SoundOpen());
    EXPECT_EQ(Debug::Contains("no sound"), !c.mute);
    if (c.mute) EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "muted opens no sound device";
    EXPECT_GE(b->PlayClip("beep.wav", 1, false), 0) << "a good clip still gets a channel";
    EXPECT_EQ(b->PlayClip("junk.wav", 1, false), -1);
    EXPECT_EQ(b->PlayClip("none.wav", 1, false), -1);
    EXPECT_TRUE(Debug::Contains("sound junk.wav cannot be played"));
    EXPECT_TRUE(Debug::Contains("sound none.wav cannot be played"));
    EXPECT_EQ(b->PlayedClips().size(), 3u);
    b.reset();
    fs::remove_all(dir);
  }
}

// Opening failures are checked first, so they are covered even where the real video is absent and
// the rest is skipped. The video is then stepped by hand in 1/60 second and the steps until its
// end are counted.
TEST_F(SdlTest, VideoPlaysAtItsOwnRate) {
  std::string video = std::string(SPROUT_TEST_CONTENT_DIR) + "/video/intro.mp4";
  EXPECT_EQ(backend->VideoOpen("video/none.mp4"), 0);
  std::ofstream(content + "/bad.mp4") << "not a video";
  EXPECT_EQ(backend->VideoOpen("bad.mp4"), 0);
  EXPECT_EQ(Count("video video/none.mp4 cannot be opened"), 1);
  EXPECT_EQ(Count("video bad.mp4 cannot be opened"), 1);
  if (!fs::exists(video)) GTEST_SKIP() << "no baked video at " << video;
  fs::create_directories(content + "/video");
  // Copied because the backend looks up names in this test's own content folder.
  fs::copy_file(video, content + "/video/intro.mp4");
  int h = backend->VideoOpen("video/intro.mp4");
  ASSERT_NE(h, 0);
  EXPECT_TRUE(backend->VideoIsPlaying(h));
  int tex = backend->VideoTexture(h);
  ASSERT_NE(tex, 0) << "the first picture is there at once";
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* raw = GameObject::CreateUI("Video", canvas, {}, {1920, 1080});
  auto t = std::make_shared<Texture>();
  t->id = tex;
  raw->AddComponent<RawImage>()->texture = t;
  int steps = 0;
  std::vector<std::vector<RGB>> seen;
  // Draws a frame and stores 144 probe colours, 16 across and 9 up, for comparison with the next
  // sample.
  auto sample = [&] {
    Frame();
    std::vector<RGB> row;
    for (int y = 100; y < 1080; y += 120)
      for (int x = 100; x < 1920; x += 120) row.push_back(At((float)x, (float)y));
    seen.push_back(row);
  };
  sample();
  // The limit of 600 steps is ten seconds, so a video that never ends fails the length check
  // instead of hanging the test.
  while (backend->VideoIsPlaying(h) && steps < 600) {
    backend->VideoUpdate(h, 1.f / 60);
    // One sample each half second of video, about eight over its length besides the first.
    if (++steps % 30 == 0) sample();
  }
  EXPECT_NEAR(steps / 60.f, 4.0, 0.2) << "the intro lasts four seconds";
  // The id stays the same through playback, so the Texture object made at the start keeps showing
  // the current picture.
  EXPECT_EQ(backend->VideoTexture(h), tex);
  int changes = 0;
  for (size_t i = 1; i < seen.size(); ++i)
    for (size_t k = 0; k < seen[i].size(); ++k) changes += !Near(seen[i][k], seen[i - 1][k], 10);
  EXPECT_GT(changes, 0) << "frames moved on";
  backend->VideoClose(h);
  EXPECT_FALSE(backend->VideoIsPlaying(h));
}

// A stand-in dialog program on PATH that records its arguments and answers as told.
class DialogTest : public SdlTest {
 protected:
  std::string bin, oldPath;
  void SetUp() override {
    SdlTest::SetUp();
    bin = data + "/bin";
    fs::create_directories(bin);
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  // Restores PATH before the base class deletes the folder that the changed PATH points into.
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    SdlTest::TearDown();
  }
  // Writes a shell script that stores its arguments one to a line and then runs body, which prints
  // the answer or sets the exit code. Each run overwrites the stored arguments.
  void FakeZenity(const std::string& body) {
    std::string f = bin + "/zenity";
    // The stream is a temporary and closes at the end of this statement. A file still open for
    // writing could not be executed.
    std::ofstream(f) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << data << "/args\n" << body << "\n";
    chmod(f.c_str(), 0755);
    // The fake's folder comes first, so it is found before an installed program; the system
    // folders stay for tools such as ls that a body calls.
    setenv("PATH", (bin + ":/bin:/usr/bin").c_str(), 1);
  }
  // The outer optional tells whether an answer came at all, the inner one whether a file was
  // chosen. A cancelled dialog is therefore a value holding nothing.
  std::optional<std::optional<std::string>> Run(const FileDialogRequest& r) {
    std::optional<std::optional<std::string>> got;
    backend->OpenFileDialog(r, [&](std::optional<std::string> a) { got = a; });
    std::vector<RawInputEvent> ev;
    // The answer is delivered while input is polled, so the loop keeps polling, for at least 2.5
    // seconds before it gives up.
    for (int i = 0; i < 500 && !got; ++i) {
      backend->PollInput(ev);
      SDL_Delay(5);
    }
    return got;
  }
};

TEST_F(DialogTest, AnswersCancelsArgumentsAndNoProgram) {
  // The spaces around the path and the line end must be trimmed, while the space inside the folder
  // name has to stay.
  FakeZenity("printf '  /home/kid/My Pictures/cat.jpg \\n'");
  // The title is full of characters that a shell would act on; it must reach the program as one
  // unchanged argument.
  FileDialogRequest r{"选择图片 $(touch /tmp/x) \"q\"", "/home/kid", {{"Image Files", {"jpg", "jpeg"}}}};
  auto got = Run(r);
  ASSERT_TRUE(got.has_value()) << "answered on the loop";
  EXPECT_EQ(*got, std::optional<std::string>("/home/kid/My Pictures/cat.jpg"));
  std::ifstream in(data + "/args");
  std::vector<std::string> args;
  for (std::string l; std::getline(in, l);) args.push_back(l);
  // The start folder gains a closing slash, so that it is taken as a folder and not as a file name
  // to preselect.
  EXPECT_EQ(args, (std::vector<std::string>{"--file-selection", "--title=选择图片 $(touch /tmp/x) \"q\"",
                                            "--filename=/home/kid/", "--file-filter=Image Files | *.jpg *.jpeg"}));

  FakeZenity("exit 1");
  got = Run(r);
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->has_value()) << "cancelled";

  // PATH is cut down to the one folder before the fake is removed, so an installed dialog program
  // cannot be found either.
  setenv("PATH", bin.c_str(), 1);
  fs::remove(bin + "/zenity");
  got = Run(r);
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->has_value());
  EXPECT_EQ(Count("no file dialog program"), 1);

  // The dialog gets the three standard streams and nothing else of the game: not its open
  // fonts (opened by the measure below), not SDL's devices.
  backend->MeasureText("字 and text", 40, false);
  backend->MeasureText("粗体", 40, true);
  FakeZenity("ls -l /proc/self/fd > " + data + "/fds; echo /tmp/b.jpg");
  got = Run(r);
  ASSERT_TRUE(got.has_value());
  std::ifstream fds(data + "/fds");
  std::vector<std::string> inherited;
  for (std::string l; std::getline(fds, l);) {
    auto arrow = l.find(" -> ");
    if (arrow == std::string::npos) continue;
    // Takes the word before the arrow, which is the descriptor number: a line ending in "5 ->
    // /dev/null" gives "5" here and "/dev/null" as the target.
    std::string fd = l.substr(l.rfind(' ', arrow - 1) + 1, arrow - l.rfind(' ', arrow - 1) - 1);
    std::string target = l.substr(arrow + 4);
    if (fd == "0" || fd == "1" || fd == "2" || target.find("/fd") != std::string::npos) continue;  // ls's own listing
    inherited.push_back(fd + " -> " + target);
  }
  EXPECT_EQ(inherited, std::vector<std::string>{});

  // Scripted answers stand in for the dialog.
  backend->QueueDialogAnswer("/tmp/a.jpg");
  got = Run(r);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, std::optional<std::string>("/tmp/a.jpg"));
}

}  // namespace
