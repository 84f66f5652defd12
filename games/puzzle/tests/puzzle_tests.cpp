// The picture loader: cover fitting, the dialog, bad files, the surviving manager, tracing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Puzzle.h"
#include "headless/TestHarness.h"
#include "picture/Fixtures.h"

namespace sprout {

namespace {

const std::string kPictures = PUZZLE_TEST_PICTURES;
const std::string kWide = kPictures + "/wide.jpg";      // 40 x 20
const std::string kTall = kPictures + "/tall.jpg";      // 20 x 40
const std::string kSquare = kPictures + "/square.jpg";  // 30 x 30

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// ---------------------------------------------------------------- cover fitting

struct FitCase {
  Vector2 frame;
  int w, h;
  float newWidth, newHeight;
};

TEST(PuzzleFit, SizesFromTheExamples) {
  const FitCase cases[] = {
      {{800, 600}, 1000, 500, 1200, 600},  // wide: fitted to 800 x 400, then grown to the height
      {{800, 600}, 500, 1000, 800, 1600},  // tall: fitted to 300 x 600, then grown to the width
      {{800, 600}, 400, 300, 800, 600},    // same shape as the frame: grown to exactly the frame
      {{800, 600}, 600, 600, 800, 800},    // square: fitted by its height, then grown to the width
      {{600, 800}, 600, 600, 800, 800},    // square in a tall frame
      {{800, 600}, 3200, 2400, 800, 600},  // large picture shrunk to the frame
  };
  for (const FitCase& c : cases) {
    PuzzleFileControl fc;
    fc.baseSide = c.frame;
    Texture t;
    t.width = c.w;
    t.height = c.h;
    fc.SetImageScaleResize(t);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(fc.newWidth, c.newWidth, 1e-3f);
    EXPECT_NEAR(fc.newHeight, c.newHeight, 1e-3f);
  }
}

// Whatever the picture, the result keeps its proportions and is the smallest size covering the frame.
TEST(PuzzleFit, AlwaysTheSmallestCover) {
  const Vector2 frames[] = {{1280, 800}, {800, 600}, {600, 800}, {500, 500}};
  const int sides[] = {1, 7, 300, 799, 800, 801, 1280, 4096, 12000};
  for (Vector2 frame : frames)
    for (int w : sides)
      for (int h : sides) {
        PuzzleFileControl fc;
        fc.baseSide = frame;
        Texture t;
        t.width = w;
        t.height = h;
        fc.SetImageScaleResize(t);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " in " + std::to_string((int)frame.x) + "x" +
                     std::to_string((int)frame.y));
        float scale = std::max(frame.x / w, frame.y / h);
        EXPECT_NEAR(fc.newWidth, w * scale, 1e-3f * w * scale);
        EXPECT_NEAR(fc.newHeight, h * scale, 1e-3f * h * scale);
        EXPECT_GE(fc.newWidth, frame.x * 0.999f);
        EXPECT_GE(fc.newHeight, frame.y * 0.999f);
      }
}

TEST(PuzzleFit, EmptyPictureLeavesTheSizeAlone) {
  PuzzleFileControl fc;
  fc.baseSide = {800, 600};
  fc.newWidth = 5;
  fc.newHeight = 6;
  Texture t;
  fc.SetImageScaleResize(t);
  EXPECT_EQ(fc.newWidth, 5);
  EXPECT_EQ(fc.newHeight, 6);
}

// ---------------------------------------------------------------- the scene

// The loader on a scene of its own: the manager, a frame with its picture and a hint that the
// first picture takes away, and the open button.
void BuildLoaderScene() {
  BuildPuzzleManager();
  GameObject* canvas = Canvas::Create("Canvas");
  PictureFrame pf = BuildPictureFrame(canvas, {0, -42}, {1280, 800}, 26, Color::Hex(0xE8729F), Color::white(), 2048);
  GameObject* hint = GameObject::CreateUI("Hint", pf.frame, {0, 0}, {1280, 800});
  hint->SetSiblingIndex(0);
  Ref<GameObject> hintRef(hint);
  pf.control->onPictureShown.AddListener([hintRef] {
    if (GameObject* g = hintRef.Get()) g->SetActive(false);
  });
  BuildOpenButton(canvas, pf.control, {-818, 64}, 170, palette::blue);
}

class PuzzleTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    SceneManager::RegisterScene("LoaderScene", BuildLoaderScene);
    SceneManager::RegisterScene("HomePage", [] { GameObject::Create("Home"); });
    h.Load("LoaderScene");
    h.Frame();
    ASSERT_NE(control(), nullptr);
  }
  PuzzleFileControl* control() {
    GameObject* g = GameObject::FindPath("PuzzleFileControl");
    return g ? g->GetComponent<PuzzleFileControl>() : nullptr;
  }
  RawImage* picture() { return control()->image.Get(); }
  GameObject* hint() { return GameObject::FindPath("Canvas/Frame/Hint"); }
  void SendSpace() {
    RawInputEvent d{RawInputEvent::KeyDown};
    d.key = (int)KeyCode::Space;
    Engine::Get().Inject(d);
    h.Frame();
    RawInputEvent u{RawInputEvent::KeyUp};
    u.key = (int)KeyCode::Space;
    Engine::Get().Inject(u);
    h.Frame(2);  // the answer comes back on a later frame
  }
  // Picks a file (or cancels) through the dialog opened by the space key.
  void Pick(std::optional<std::string> answer) {
    h.backend.dialogAnswers.push_back(std::move(answer));
    SendSpace();
  }
  Rect FrameRect() { return GameObject::FindPath("Canvas/Frame")->ScreenRect(); }
  int WarningsAbout(const std::string& path) {
    int n = 0;
    for (const std::string& l : Debug::Lines())
      if (l.find(path) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(PuzzleTest, EmptyFrameAtFirst) {
  EXPECT_EQ(picture()->texture, nullptr);
  EXPECT_EQ(picture()->color.a, 0);
  EXPECT_TRUE(hint()->activeInHierarchy());
  EXPECT_EQ(control()->baseSide, FrameRect().size());
  EXPECT_EQ(h.backend.dialogsOpened, 0);
}

TEST_F(PuzzleTest, SpaceAndTheOpenButtonOpenTheSameDialog) {
  SendSpace();
  ASSERT_EQ(h.backend.dialogsOpened, 1);
  const FileDialogRequest& r = h.backend.lastDialog;
  EXPECT_EQ(r.title, "打开的窗口");
  EXPECT_EQ(r.startFolder, Application::dataPath());
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].name, "Image Files");
  EXPECT_EQ(r.filters[0].extensions, (std::vector<std::string>{"jpg", "jpeg"}));

  h.backend.lastDialog = {};
  ASSERT_TRUE(h.Click("Canvas/OpenButton"));
  h.Frame();
  EXPECT_EQ(h.backend.dialogsOpened, 2);
  EXPECT_EQ(h.backend.lastDialog.title, "打开的窗口");
  EXPECT_EQ(h.backend.lastDialog.filters.size(), 1u);
}

TEST_F(PuzzleTest, OnlyOneDialogWhileItIsOpen) {
  // No answer queued yet: the second press comes while the first dialog waits.
  control()->OpenFileDialog();
  control()->OpenFileDialog();
  EXPECT_EQ(h.backend.dialogsOpened, 1);
  EXPECT_TRUE(control()->dialogOpen());
  h.Frame(2);  // the headless dialog answers "cancel"
  EXPECT_FALSE(control()->dialogOpen());
  SendSpace();
  EXPECT_EQ(h.backend.dialogsOpened, 2);
}

TEST_F(PuzzleTest, ChosenPictureCoversTheFrameHalfTransparent) {
  Pick(kWide);
  RawImage* img = picture();
  ASSERT_NE(img->texture, nullptr);
  EXPECT_EQ(img->texture->width, 40);
  EXPECT_EQ(img->texture->height, 20);
  // 40 x 20 in 1280 x 800: the height decides, 1600 x 800.
  EXPECT_NEAR(control()->newWidth, 1600, 1e-3f);
  EXPECT_NEAR(control()->newHeight, 800, 1e-3f);
  EXPECT_EQ(img->gameObject()->sizeDelta(), Vector2(1600, 800));
  EXPECT_EQ(img->color, Color(1, 1, 1, 0.5f));
  EXPECT_FALSE(hint()->activeInHierarchy());
}

TEST_F(PuzzleTest, SecondPickReplacesThePicture) {
  Pick(kWide);
  TexturePtr first = picture()->texture;
  int live = h.backend.liveTextures();
  Pick(kTall);
  ASSERT_NE(picture()->texture, nullptr);
  EXPECT_NE(picture()->texture, first);
  EXPECT_EQ(picture()->texture->source, kTall);
  // 20 x 40 in 1280 x 800: the width decides, 1280 x 2560.
  EXPECT_EQ(picture()->gameObject()->sizeDelta(), Vector2(1280, 2560));
  first.reset();
  EXPECT_EQ(h.backend.liveTextures(), live);  // the old texture went back to the backend
}

TEST_F(PuzzleTest, CancelChangesNothing) {
  Pick(std::nullopt);
  EXPECT_EQ(picture()->texture, nullptr);
  EXPECT_TRUE(hint()->activeInHierarchy());
  Pick(kSquare);
  TexturePtr shown = picture()->texture;
  Vector2 size = picture()->gameObject()->sizeDelta();
  size_t lines = Debug::Lines().size();
  Pick(std::nullopt);
  EXPECT_EQ(picture()->texture, shown);
  EXPECT_EQ(picture()->gameObject()->sizeDelta(), size);
  EXPECT_EQ(Debug::Lines().size(), lines);
}

// A file that cannot be shown keeps the last picture and the strokes, with one line naming it.
TEST_F(PuzzleTest, BadFilesKeepTheLastPicture) {
  std::string good = Bytes(kWide);
  ASSERT_GT(good.size(), 200u);
  // Picture size readable, but a Huffman table claims more codes than there can be.
  std::string corrupt = good;
  size_t dht = corrupt.find("\xFF\xC4");
  ASSERT_NE(dht, std::string::npos);
  for (size_t i = dht + 5; i < dht + 21; ++i) corrupt[i] = (char)0xFF;
  std::string sofOnly = good;
  size_t sof = sofOnly.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  sofOnly.resize(sof + 12);  // the size is known, the picture is not there
  enum Kind { File, None, Pipe, Zero, Folder };
  struct Bad {
    std::string name, bytes;
    Kind kind;
  };
  const Bad cases[] = {
      {"corrupt.jpg", corrupt, File},
      {"header-only.jpg", sofOnly, File},
      {"notes.jpg", "these are words, not a picture", File},
      {"empty.jpg", "", File},
      {"missing.jpg", "", None},
      // Not plain files: refused at once, never waited on or read without end.
      {"pipe.jpg", "", Pipe},
      {"zero.jpg", "", Zero},
      {"folder.jpg", "", Folder},
  };
  Pick(kSquare);
  ASSERT_NE(picture()->texture, nullptr);
  TexturePtr shown = picture()->texture;
  Vector2 size = picture()->gameObject()->sizeDelta();
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    std::string path = h.dataDir + "/" + b.name;
    if (b.kind == File) ASSERT_TRUE(Files::WriteAtomic(path, b.bytes));
    if (b.kind == Pipe) ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    if (b.kind == Zero) std::filesystem::create_symlink("/dev/zero", path);
    if (b.kind == Folder) std::filesystem::create_directory(path);
    Pick(path);
    EXPECT_EQ(picture()->texture, shown);
    EXPECT_EQ(picture()->gameObject()->sizeDelta(), size);
    EXPECT_EQ(picture()->color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(WarningsAbout(path), 1);
  }
  // The loader still works afterwards.
  Pick(kTall);
  EXPECT_EQ(picture()->texture->source, kTall);
}

TEST_F(PuzzleTest, LargePictureIsScaledDownOnLoad) {
  control()->maxTextureSide = 16;
  Pick(kWide);
  ASSERT_NE(picture()->texture, nullptr);
  EXPECT_EQ(picture()->texture->width, 16);
  EXPECT_EQ(picture()->texture->height, 8);
  // The fit uses the texture as loaded and still covers the frame.
  EXPECT_EQ(picture()->gameObject()->sizeDelta(), Vector2(1600, 800));
}

// A huge photo chosen in the dialog: the frames go on while it decodes, the old picture stays
// until the new one is ready, and then it is shown. Without threads (as in a page built without
// them) it decodes a slice a frame; with them, on a worker.
TEST_F(PuzzleTest, AHugePictureDecodesWhileTheFramesGoOn) {
  // 6000 x 6000 RGBA that compresses to a few hundred KB: 36 M pixels to inflate and shrink.
  const std::string big = h.dataDir + "/big.png";
  std::ofstream(big, std::ios::binary) << picture::fixtures::StreamedPng(6000, 6000, 6, 6000, [](uint64_t y, uint8_t* row) {
    for (int x = 0; x < 6000; ++x) {
      row[4 * x] = (uint8_t)(x >> 5), row[4 * x + 1] = (uint8_t)(y >> 5), row[4 * x + 2] = 90, row[4 * x + 3] = 255;
    }
  });
  for (bool threads : {false, true}) {
    h.backend.threads = threads;
    Pick(kWide);
    ASSERT_NE(picture()->texture, nullptr);
    TexturePtr before = picture()->texture;
    int shown = control()->pictureSerial();
    Pick(big);
    ASSERT_TRUE(control()->decoding()) << threads;
    int frames = 0;
    for (; control()->decoding() && frames < 100000; ++frames) {
      // Meanwhile the old picture stays and the game draws frames.
      ASSERT_EQ(picture()->texture, before) << threads;
      h.Frame();
      if (threads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(control()->decoding()) << threads;
    EXPECT_GT(frames, 10) << threads;  // many frames, not one that stops for the whole decode
    EXPECT_EQ(control()->pictureSerial(), shown + 1) << threads;
    ASSERT_NE(picture()->texture, nullptr);
    EXPECT_EQ(picture()->texture->source, big);
    EXPECT_EQ(picture()->texture->width, control()->maxTextureSide) << threads;
  }
}

// Two choices in a row: the later one is shown, the earlier one is dropped when it comes back.
TEST_F(PuzzleTest, ALaterChoiceWinsOverOneStillDecoding) {
  Pick(kWide);
  int shown = control()->pictureSerial();
  control()->SetPuzzleImageLater(kTall);
  control()->SetPuzzleImageLater(kSquare);
  h.Frame(3);
  EXPECT_FALSE(control()->decoding());
  EXPECT_EQ(control()->pictureSerial(), shown + 1);
  EXPECT_EQ(picture()->texture->source, kSquare);
}

TEST_F(PuzzleTest, AnswerAfterTheSceneWasLeftIsDropped) {
  h.backend.dialogAnswers.push_back(kWide);
  control()->OpenFileDialog();
  SceneManager::LoadScene("HomePage");
  h.Frame(3);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage");
  EXPECT_EQ(WarningsAbout(kWide), 0);
}

// ---------------------------------------------------------------- the manager

int ManagersAlive() {
  int n = 0;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->destroyed() && g->GetComponent<PuzzleGameManager>()) ++n;
    for (auto& c : g->children()) walk(c.get());
  };
  if (GameObject* a = GameObject::FindPath("PuzzleGameManager")) walk(a->parent());
  return n;
}

TEST_F(PuzzleTest, ManagerSurvivesAndIsNeverDuplicated) {
  PuzzleGameManager* m = PuzzleGameManager::instance.Get();
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->GetComponent<PuzzleSetUp>(), nullptr);
  EXPECT_FALSE(Input::multiTouchEnabled());
  EXPECT_EQ(ManagersAlive(), 1);

  h.Load("HomePage");
  h.Frame();
  EXPECT_EQ(PuzzleGameManager::instance.Get(), m);
  EXPECT_NE(GameObject::FindPath("PuzzleGameManager"), nullptr);
  EXPECT_EQ(GameObject::FindPath("Canvas/Frame"), nullptr);

  for (int visit = 0; visit < 3; ++visit) {
    Input::SetMultiTouchEnabled(true);
    h.Load("LoaderScene");
    h.Frame();
    EXPECT_EQ(PuzzleGameManager::instance.Get(), m);
    EXPECT_EQ(ManagersAlive(), 1);
    EXPECT_FALSE(Input::multiTouchEnabled());
    h.Load("HomePage");
    h.Frame();
  }
  EXPECT_EQ(ManagersAlive(), 1);
}

}  // namespace
}  // namespace sprout
