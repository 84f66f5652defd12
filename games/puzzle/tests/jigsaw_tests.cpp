// The jigsaw: the cut, snapping, whole games played by touch through the driver, the settings
// file, the remembered picture and bad pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "PuzzleScene.h"

namespace sprout {
namespace {

const std::string kPictures = PUZZLE_TEST_PICTURES;
const std::string kWide = kPictures + "/wide.jpg";  // 40 x 20
const std::string kTall = kPictures + "/tall.jpg";  // 20 x 40

// ---------------------------------------------------------------- the cut

struct LevelCase {
  int level, rows, cols;
  bool tabs;
};
const LevelCase kLevels[] = {{1, 2, 2, false}, {2, 2, 3, false}, {3, 3, 3, true}, {4, 3, 4, true}, {5, 4, 4, true}};

TEST(PuzzleCutTest, LevelsGiveTheirGrids) {
  for (const LevelCase& c : kLevels) {
    PuzzleGrid g = GridForLevel(c.level);
    EXPECT_EQ(g.rows, c.rows) << c.level;
    EXPECT_EQ(g.cols, c.cols) << c.level;
    EXPECT_EQ(g.tabs, c.tabs) << c.level;
  }
  // Out of range: the nearest level.
  EXPECT_EQ(GridForLevel(0).count(), 4);
  EXPECT_EQ(GridForLevel(9).count(), 16);
}

// Every pixel's four sample points belong to exactly one piece each, so the pieces tile the picture
// with no gap and no overlap; a piece owns nothing outside its bounds.
TEST(PuzzleCutTest, PiecesTileThePictureExactly) {
  Harness h;
  const std::pair<int, int> sizes[] = {{400, 260}, {333, 217}};
  for (const LevelCase& c : kLevels)
    for (auto [w, hgt] : sizes) {
      SCOPED_TRACE("level " + std::to_string(c.level) + " " + std::to_string(w) + "x" + std::to_string(hgt));
      PuzzleCut cut = PuzzleCut::Make(w, hgt, GridForLevel(c.level));
      ASSERT_EQ(cut.count(), c.rows * c.cols);
      EXPECT_EQ(cut.xs.front(), 0);
      EXPECT_EQ(cut.xs.back(), w);
      EXPECT_EQ(cut.ys.back(), hgt);
      int bad = 0, outside = 0;
      for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
          int sum = 0;
          for (int p = 0; p < cut.count(); ++p) {
            int cov = cut.Coverage(p, x, y);
            sum += cov;
            PixelRect b = cut.Bounds(p);
            if (cov > 0 && (x < b.x0 || x >= b.x1 || y < b.y0 || y >= b.y1)) ++outside;
          }
          bad += sum != 4;
        }
      EXPECT_EQ(bad, 0);
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(cut.Owner(-1, 5), -1);
      EXPECT_EQ(cut.Owner((float)w, 5), -1);
    }
}

// A tab of one piece is the blank of its neighbour: the edge reads opposite from the two sides,
// the head's middle belongs to the tab's piece although it lies in the neighbour's cell, and the
// picture's own border stays straight.
TEST(PuzzleCutTest, TabsMatchTheirNeighbours) {
  Harness h;
  for (const LevelCase& c : kLevels) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    PuzzleCut cut = PuzzleCut::Make(600, 400, GridForLevel(c.level));
    int tabs = 0;
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.cols; ++col) {
        int a = cut.index(r, col);
        const std::pair<int, int> next[] = {{r, col + 1}, {r + 1, col}};
        for (auto [nr, nc] : next) {
          if (nr >= c.rows || nc >= c.cols) continue;
          int b = cut.index(nr, nc);
          int e = cut.EdgeBetween(a, b);
          EXPECT_EQ(e, -cut.EdgeBetween(b, a));
          if (!c.tabs) {
            EXPECT_EQ(e, 0);
            continue;
          }
          ASSERT_NE(e, 0) << "every inner edge has a tab from level 3";
          ++tabs;
          PixelRect ca = cut.Cell(a), cb = cut.Cell(b);
          bool vertical = nc != col;
          float mid = vertical ? (ca.y0 + ca.y1) / 2.f : (ca.x0 + ca.x1) / 2.f;
          float edge = vertical ? (float)ca.x1 : (float)ca.y1;
          int owner = e > 0 ? a : b;
          int other = e > 0 ? b : a;
          // The head's centre, past the edge in the other piece's cell.
          float into = edge + e * cut.tabInset;
          float along = mid + (vertical ? cut.vShift[r * (c.cols - 1) + col] : cut.hShift[r * c.cols + col]);
          float x = vertical ? into : along, y = vertical ? along : into;
          EXPECT_EQ(cut.Owner(x, y), owner);
          // The other piece keeps the far side of its cell.
          PixelRect co = other == a ? ca : cb;
          EXPECT_EQ(cut.Owner((co.x0 + co.x1) / 2.f, (co.y0 + co.y1) / 2.f), other);
          // The tab's piece reaches over the edge.
          PixelRect bo = cut.Bounds(owner), cell = cut.Cell(owner);
          EXPECT_GT(bo.width() * bo.height(), cell.width() * cell.height());
        }
        // Border edges stay straight: nothing reaches past the picture.
        PixelRect bd = cut.Bounds(a);
        EXPECT_GE(bd.x0, 0);
        EXPECT_GE(bd.y0, 0);
        EXPECT_LE(bd.x1, 600);
        EXPECT_LE(bd.y1, 400);
      }
    EXPECT_EQ(tabs, c.tabs ? c.rows * (c.cols - 1) + (c.rows - 1) * c.cols : 0);
    EXPECT_EQ(cut.EdgeBetween(0, cut.count() - 1), 2) << "not neighbours";
  }
}

// The pieces' own pixels put back together give the picture: alpha adds up to opaque and the
// colour inside a piece is the picture's.
TEST(PuzzleCutTest, PiecePixelsAddUpToThePicture) {
  Harness h;
  PixelImage pic;
  pic.width = 150;
  pic.height = 96;
  pic.rgba.resize((size_t)pic.width * pic.height * 4);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      uint8_t* p = &pic.rgba[((size_t)y * pic.width + x) * 4];
      p[0] = (uint8_t)(x * 255 / pic.width), p[1] = (uint8_t)(y * 255 / pic.height), p[2] = 90, p[3] = 255;
    }
  for (const LevelCase& c : kLevels) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    PuzzleCut cut = PuzzleCut::Make(pic.width, pic.height, GridForLevel(c.level));
    std::vector<PieceImage> pieces = CutPieces(cut, pic, 0, 0);
    ASSERT_EQ((int)pieces.size(), cut.count());
    std::vector<int> alpha(pic.width * pic.height, 0);
    int wrongColour = 0;
    for (const PieceImage& p : pieces) {
      ASSERT_EQ(p.pixels.width, p.bounds.width());
      ASSERT_EQ(p.pixels.height, p.bounds.height());
      for (int y = 0; y < p.pixels.height; ++y)
        for (int x = 0; x < p.pixels.width; ++x) {
          const uint8_t* q = &p.pixels.rgba[((size_t)y * p.pixels.width + x) * 4];
          int px = x + p.bounds.x0, py = y + p.bounds.y0;
          alpha[py * pic.width + px] += q[3];
          const uint8_t* s = &pic.rgba[((size_t)py * pic.width + px) * 4];
          if (q[3] > 0 && (q[0] != s[0] || q[1] != s[1] || q[2] != s[2])) ++wrongColour;
        }
    }
    int gaps = 0;
    for (int a : alpha) gaps += std::abs(a - 255) > 2;
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(wrongColour, 0);
  }
}

TEST(PuzzleCutTest, CoverCropTakesTheMiddleTheFrameShows) {
  // A 4 x 2 picture, left half black, right half white, covering a square frame: the frame shows
  // the middle half, so its left half is black and its right half white.
  PixelImage pic;
  pic.width = 4;
  pic.height = 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int k = 0; k < 4; ++k) pic.rgba.push_back(k == 3 ? 255 : (x < 2 ? 0 : 255));
  PixelImage crop = CoverCrop(pic, {200, 100}, {100, 100}, 4, 4);
  ASSERT_EQ(crop.width, 4);
  EXPECT_LT(crop.rgba[0], 60);                // left edge: black
  EXPECT_GT(crop.rgba[(3) * 4], 195);         // right edge: white
}

// ---------------------------------------------------------------- snapping

TEST(PuzzleSnap, WithinAFifthOfThePiece) {
  const Vector2 home{500, 300}, size{200, 100};
  struct Case {
    Vector2 off;
    bool snaps;
  } cases[] = {
      {{0, 0}, true},      {{40, 0}, true},     {{40.5f, 0}, false},   {{-40, 0}, true},  {{-40.5f, 0}, false},
      {{0, 20}, true},     {{0, 20.5f}, false}, {{0, -20}, true},      {{40, 20}, true},  {{40, 20.5f}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithinSnap(home + c.off, home, size, 0.2f), c.snaps) << c.off.x << "," << c.off.y;
}

// ---------------------------------------------------------------- the scene

class PuzzleGameTest : public PuzzleScene {
 protected:
  void Start(int level, int picture = 0) {
    Run("toggle Canvas/Panel/Content/LevelGroup/Level_" + std::to_string(level) +
        " on\nclick Canvas/Panel/Content/PictureGroup/Picture_" + std::to_string(picture + 1) +
        "\nclick Canvas/Panel/Content/StartButton\nwait 0.2\n");
  }
  static std::string Path(PuzzlePiece* p) { return p->gameObject()->Path(); }
  static std::string At(Vector2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  // Every piece dragged home by touch, in a shuffled order, as driver lines.
  std::string DragAllHome() {
    std::string s;
    auto pieces = board()->Pieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
      PuzzlePiece* p = pieces[(i * 5) % pieces.size()];
      s += "touch-drag " + Path(p) + " " + At(p->home) + " 0.3\n";
    }
    return s;
  }
  bool Shown(const std::string& path) {
    GameObject* g = GameObject::FindPath(path);
    return g && g->activeInHierarchy();
  }
};

TEST_F(PuzzleGameTest, StartScattersThePiecesAroundTheFrame) {
  Start(3);
  ASSERT_EQ(board()->Pieces().size(), 9u);
  Rect frame = board()->frame->ScreenRect();
  for (PuzzlePiece* p : board()->Pieces()) {
    SCOPED_TRACE(Path(p));
    EXPECT_FALSE(p->placed);
    Rect r = p->gameObject()->Find("Picture")->ScreenRect();
    // On a table: beside the frame, on the screen.
    EXPECT_TRUE(r.xMax() < frame.xMin() || r.xMin() > frame.xMax());
    EXPECT_GE(r.xMin(), 0);
    EXPECT_LE(r.xMax(), 1920);
    EXPECT_GE(r.yMin(), 0);
    EXPECT_LE(r.yMax(), 1080);
    EXPECT_LT(p->tableScale, 1);
    // Its place is inside the frame.
    EXPECT_TRUE(frame.Contains(p->home));
  }
  EXPECT_EQ(loader()->image->color, Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(Shown("Canvas/Frame/Outlines"));
  EXPECT_TRUE(board()->state.isGameStart);
}

TEST_F(PuzzleGameTest, DroppedWithinAFifthSnapsOtherwiseStaysWhereDropped) {
  Start(3);
  auto pieces = board()->Pieces();
  PuzzlePiece* p = pieces[4];
  size_t clips = h.backend.PlayedClips().size();
  // Just outside a fifth to the right: it stays there, nothing is counted wrong.
  Vector2 outside = p->home + Vector2{p->size.x * 0.2f + 3, 0};
  Run("touch-drag " + Path(p) + " " + At(outside) + "\nwait 0.3\n");
  EXPECT_FALSE(p->placed);
  EXPECT_NEAR(p->centre().x, outside.x, 0.5f);
  EXPECT_NEAR(p->centre().y, outside.y, 0.5f);
  EXPECT_EQ(board()->state.wrong, 0);
  EXPECT_EQ(board()->placedCount(), 0);
  // Just inside, below: it snaps into its place with a click.
  Vector2 inside = p->home + Vector2{0, -(p->size.y * 0.2f - 3)};
  Run("touch-drag " + Path(p) + " " + At(inside) + "\nwait 0.3\n");
  EXPECT_TRUE(p->placed);
  EXPECT_NEAR(p->centre().x, p->home.x, 0.01f);
  EXPECT_NEAR(p->centre().y, p->home.y, 0.01f);
  EXPECT_EQ(p->gameObject()->localScale().x, 1);
  // In place it lies flat: the picture without its shadow; a loose one keeps its shadow, drawn
  // from its own picture under it.
  EXPECT_FALSE(p->shadow->gameObject()->activeSelf());
  PuzzlePiece* other = board()->Pieces()[0];
  ASSERT_FALSE(other->placed);
  EXPECT_TRUE(other->shadow->gameObject()->activeSelf());
  EXPECT_EQ(other->shadow->texture, other->picture->texture);
  EXPECT_LT(other->shadow->gameObject()->GetSiblingIndex(), other->picture->gameObject()->GetSiblingIndex());
  auto played = h.Clips(clips);
  EXPECT_NE(std::find(played.begin(), played.end(), "audio/sfx/click.wav"), played.end());
  // A placed piece stays put.
  Vector2 before = p->centre();
  Run("touch-drag " + Path(p) + " 100 100\n");
  EXPECT_EQ(p->centre(), before);
  EXPECT_EQ(board()->placedCount(), 1);
}

// A whole 3 x 3 of a built-in picture, every piece dragged home by touch.
TEST_F(PuzzleGameTest, WholePuzzleOfABuiltInPictureByTouch) {
  Start(3, 2);
  ASSERT_EQ(board()->Pieces().size(), 9u);
  EXPECT_EQ(loader()->picture()->source, "builtin:2");
  std::string out = Run(DragAllHome() + "wait 1\nexpect-log 拼图完成\nlog\n");
  EXPECT_EQ(board()->placedCount(), 9);
  EXPECT_FALSE(board()->state.isGameStart);
  EXPECT_TRUE(Shown("Canvas/CompleteUI"));
  EXPECT_FALSE(Shown("Canvas/CompleteUI/Content/WrongTimes"));
  // Quick: three stars (finishing, no wrong answers, time).
  EXPECT_NE(out.find("星星数量: 3"), std::string::npos) << out;
  EXPECT_NE(out.find("结束游戏"), std::string::npos);
  EXPECT_EQ(board()->wholeImage->color.a, 1);

  // The next picture: the following built-in one, a new puzzle.
  Run("click Canvas/CompleteUI/Content/NextButton\nwait 0.2\n");
  EXPECT_EQ(loader()->picture()->source, "builtin:3");
  EXPECT_FALSE(Shown("Canvas/CompleteUI"));
  EXPECT_EQ(board()->placedCount(), 0);
  EXPECT_TRUE(board()->state.isGameStart);
}

// A whole 3 x 3 of a JPEG chosen in the dialog, then the picture is there on the next visit.
TEST_F(PuzzleGameTest, WholePuzzleOfAChosenJpegByTouch) {
  Run("dialog " + kWide + "\nclick Canvas/Panel/Content/OpenButton\nwait 0.2\n");
  ASSERT_NE(loader()->picture(), nullptr);
  EXPECT_EQ(loader()->picture()->source, kWide);
  EXPECT_TRUE(GameObject::FindPath("Canvas/Panel/Content/SourceGroup/Source_Mine")->GetComponent<Toggle>()->isOn());
  EXPECT_TRUE(Files::Exists(board()->RememberedPath()));
  Run("toggle Canvas/Panel/Content/LevelGroup/Level_3 on\nclick Canvas/Panel/Content/StartButton\nwait 0.2\n");
  ASSERT_EQ(board()->Pieces().size(), 9u);
  Run(DragAllHome() + "wait 1\nexpect-log 拼图完成\n");
  EXPECT_TRUE(Shown("Canvas/CompleteUI"));

  // Next visit: the settings and the picture are back, from the files.
  h.Load("HomePage");
  h.Load("PuzzleGame");
  h.Frame();
  EXPECT_TRUE(GameObject::FindPath("Canvas/Panel/Content/SourceGroup/Source_Mine")->GetComponent<Toggle>()->isOn());
  EXPECT_TRUE(GameObject::FindPath("Canvas/Panel/Content/LevelGroup/Level_3")->GetComponent<Toggle>()->isOn());
  ASSERT_NE(loader()->picture(), nullptr);
  EXPECT_EQ(loader()->picture()->source, board()->RememberedPath());
  EXPECT_EQ(loader()->picture()->width, 40);
  EXPECT_EQ(loader()->picture()->height, 20);
}

// A picture chosen while a puzzle runs replaces it at once (the space key, as in the loader).
TEST_F(PuzzleGameTest, SpaceDuringAPuzzleReplacesThePicture) {
  Start(2);
  h.backend.dialogAnswers.push_back(kTall);
  Run("key space\nwait 0.2\n");
  ASSERT_EQ(h.backend.dialogsOpened, 1);
  EXPECT_EQ(h.backend.lastDialog.title, "打开的窗口");
  ASSERT_EQ(h.backend.lastDialog.filters.size(), 1u);
  EXPECT_EQ(h.backend.lastDialog.filters[0].name, "Image Files");
  EXPECT_EQ(loader()->picture()->source, kTall);
  EXPECT_EQ(board()->Pieces().size(), 6u);
  EXPECT_EQ(board()->placedCount(), 0);
  // 20 x 40 in 1000 x 640: the width decides.
  EXPECT_EQ(loader()->image->gameObject()->sizeDelta(), Vector2(1000, 2000));
}

// Cut once a picture and level: a replay, frames and pauses reuse the textures.
TEST_F(PuzzleGameTest, PiecesAreCutOncePerPictureAndLevel) {
  Start(4);
  EXPECT_EQ(board()->cutsMade(), 1);
  h.Run(1);
  Run("click Canvas/PauseButton\nclick Canvas/PausePanel/Content/SettingsButton\nclick Canvas/Panel/Content/ContinueButton\nwait 0.2\n");
  EXPECT_TRUE(board()->state.isGameStart);
  board()->GameStart();  // the completion panel's replay
  EXPECT_EQ(board()->cutsMade(), 1);
  Run("click Canvas/PauseButton\nclick Canvas/PausePanel/Content/SettingsButton\ntoggle Canvas/Panel/Content/LevelGroup/Level_5 on\n"
      "click Canvas/Panel/Content/StartButton\nwait 0.2\n");
  EXPECT_EQ(board()->cutsMade(), 2);
  EXPECT_EQ(board()->Pieces().size(), 16u);
}

// Stars by time: under 12 s a piece at level 1 three, under twice that two, slower one; in gentle
// mode three for finishing.
TEST_F(PuzzleGameTest, StarsByTimeOrForFinishing) {
  struct Case {
    float wait;
    bool gentle;
    int stars;
  } cases[] = {{2 * 4 * 12 + 1, false, 1}, {4 * 12 + 1, false, 2}, {1, false, 3}, {2 * 4 * 12 + 1, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wait) + (c.gentle ? " gentle" : ""));
    ParentSettings::SetGentleMode(c.gentle);
    h.Load("PuzzleGame");
    h.Frame();
    Start(1);
    h.Run(c.wait);
    size_t mark = Debug::Lines().size();
    Run(DragAllHome() + "wait 1\n");
    bool found = false;
    for (size_t i = mark; i < Debug::Lines().size(); ++i)
      found = found || Debug::Lines()[i] == "星星数量: " + std::to_string(c.stars);
    EXPECT_TRUE(found);
  }
  ParentSettings::SetGentleMode(false);
}

// Bad files through the dialog leave the picture and the puzzle as they were, with one log line.
TEST_F(PuzzleGameTest, BadFilesKeepThePictureAndThePuzzle) {
  Start(3);
  Run("touch-drag " + Path(board()->Pieces()[0]) + " " + At(board()->Pieces()[0]->home) + "\n");
  ASSERT_EQ(board()->placedCount(), 1);
  int serial = loader()->pictureSerial();
  const std::pair<const char*, const char*> cases[] = {
      {"notes.jpg", "not a picture"}, {"empty.jpg", ""}, {"missing.jpg", nullptr}};
  for (auto [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::string path = h.dataDir + "/" + name;
    if (bytes) ASSERT_TRUE(Files::WriteAtomic(path, bytes));
    size_t mark = Debug::Lines().size();
    Run("dialog " + path + "\nclick Canvas/OpenButton\nwait 0.2\n");
    int lines = 0;
    for (size_t i = mark; i < Debug::Lines().size(); ++i) lines += Debug::Lines()[i].find(path) != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(loader()->pictureSerial(), serial);
    EXPECT_EQ(board()->placedCount(), 1);
    EXPECT_TRUE(board()->state.isGameStart);
  }
  EXPECT_FALSE(Files::Exists(board()->RememberedPath()));
}

// The settings go to a file of their own and come back; values a hand-edited file gets wrong
// leave the defaults.
TEST_F(PuzzleGameTest, SettingsFileOfItsOwn) {
  Run("toggle Canvas/Panel/Content/OutlineToggle off\n");
  Start(4, 5);
  std::string path = Application::dataPath() + "/XmlFile/PuzzleConfig.xml";
  auto text = Files::ReadAll(path);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("<puzzle source=\"BuiltIn\" picture=\"5\" level=\"4\" outline=\"False\""), std::string::npos)
      << *text;
  EXPECT_FALSE(Shown("Canvas/Frame/Outlines"));
  EXPECT_TRUE(Files::Exists(XMLFileLoad::SettingsPath()) == false) << "the Pair settings are not touched";

  struct Case {
    const char* file;
    int level, picture;
    bool outline;
  } cases[] = {
      {"<root><puzzle source=\"BuiltIn\" picture=\"2\" level=\"5\" outline=\"False\"/></root>", 5, 2, false},
      {"<root><puzzle source=\"Elsewhere\" picture=\"99\" level=\"9\" outline=\"maybe\"/></root>", 1, 0, true},
      {"<root><puzzle level=\"2\"/></root>", 2, 0, true},
      // Just past either end of the level table: the first level.
      {"<root><puzzle level=\"6\"/></root>", 1, 0, true},
      {"<root><puzzle level=\"0\"/></root>", 1, 0, true},
      // A remembered picture that is gone: the built-in ones.
      {"<root><puzzle source=\"Mine\" picture=\"1\" level=\"3\" outline=\"True\"/></root>", 3, 1, true},
      {"not xml at all", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Files::WriteAtomic(path, c.file));
    h.Load("HomePage");
    h.Load("PuzzleGame");
    h.Frame();
    EXPECT_TRUE(GameObject::FindPath("Canvas/Panel/Content/LevelGroup/Level_" + std::to_string(c.level))
                    ->GetComponent<Toggle>()
                    ->isOn());
    EXPECT_TRUE(GameObject::FindPath("Canvas/Panel/Content/PictureGroup/Picture_" + std::to_string(c.picture + 1))
                    ->GetComponent<Toggle>()
                    ->isOn());
    EXPECT_EQ(GameObject::FindPath("Canvas/Panel/Content/OutlineToggle")->GetComponent<Toggle>()->isOn(), c.outline);
    EXPECT_TRUE(GameObject::FindPath("Canvas/Panel/Content/SourceGroup/Source_BuiltIn")->GetComponent<Toggle>()->isOn());
    EXPECT_EQ(loader()->picture()->source, "builtin:" + std::to_string(c.picture));
  }
}

// The remembered copy is bounded: a large picture is kept no larger than rememberSide.
TEST_F(PuzzleGameTest, RememberedPictureIsBounded) {
  PixelImage big;
  big.width = 2400;
  big.height = 1500;
  big.rgba.assign((size_t)big.width * big.height * 4, 200);
  auto bytes = Images::EncodeJpeg(big);
  ASSERT_TRUE(bytes.has_value());
  std::string path = h.dataDir + "/big.jpg";
  ASSERT_TRUE(Files::WriteAtomic(path, *bytes));
  Run("dialog " + path + "\nclick Canvas/Panel/Content/OpenButton\nwait 0.2\n");
  ASSERT_TRUE(Files::Exists(board()->RememberedPath()));
  auto kept = Images::Decode(board()->RememberedPath());
  ASSERT_TRUE(kept.has_value());
  EXPECT_LE(std::max(kept->width, kept->height), board()->tuning.rememberSide);
  // What is kept is what the frame shows, at the cut's pixels: all the jigsaw ever cuts of it.
  ASSERT_NE(loader()->picture(), nullptr);
  EXPECT_EQ(kept->width, loader()->picture()->width);
  EXPECT_EQ(kept->height, loader()->picture()->height);
  EXPECT_LT((long long)kept->width * kept->height, (long long)big.width * big.height / 4);
  // Written whole: no temporary file is left beside it.
  std::filesystem::path dir = std::filesystem::path(board()->RememberedPath()).parent_path();
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(PuzzleGameTest, ManagerSurvivesBothScenesAndIsNeverDuplicated) {
  PuzzleGameManager* m = PuzzleGameManager::instance.Get();
  ASSERT_NE(m, nullptr);
  // Another scene that builds the manager too (the loader is shared) keeps the first one.
  for (const char* scene : {"OtherScene", "PuzzleGame", "HomePage", "PuzzleGame"}) {
    h.Load(scene);
    h.Frame();
    EXPECT_EQ(PuzzleGameManager::instance.Get(), m) << scene;
    GameObject* kept = GameObject::FindPath("PuzzleGameManager");
    ASSERT_NE(kept, nullptr) << scene;
    int n = 0;
    for (auto& c : kept->parent()->children()) n += !c->destroyed() && c->GetComponent<PuzzleGameManager>();
    EXPECT_EQ(n, 1) << scene;
  }
}

}  // namespace
}  // namespace sprout
