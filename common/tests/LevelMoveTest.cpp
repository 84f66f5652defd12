// The level moves by itself: games played through the frame with their answers, the chips of
// the settings panel moved after each, and the move shown with a picture on the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// One scripted game: how many answers are given right and wrong, and how long it lasts. The
// fixture closes games under limits of 10 seconds and 1 wrong, so {8, 0, 30} misses on time alone
// while {1, 7, 30} misses on both.
struct Game {
  int right, wrong;
  float seconds;  // under 10 earns the time star
};

// The harness is the first member, so it is built before the listener and outlives it. The learner
// model, its clock and the result store are reached through free and static functions rather than
// held here, so both constructor and destructor clear them to keep one case from leaking into the
// next.
struct Fixture {
  Harness h;
  GameObject* chips = nullptr;
  CompleteUI* complete = nullptr;
  FrameResultListener store{[](const GameResult& r) { RecordResult(r); }};
  Fixture(int startLevel) {
    ResultStore::Reset();
    ForgetLearner();
    // The learner's time stands still, so results do not depend on when or how fast the test runs.
    SetLearnerClock([] { return (int64_t)1'800'000'000; });
    GameObject* canvas = Canvas::Create("Canvas");
    chips = MakeNumberRow(canvas, "LevelGroup", "Level", {1, 2, 3, 4, 5}, 0, 0, {88, 88}, 100, palette::green,
                          startLevel, {600, 100});
    // The chips are tied to the active scene's name. A pin has to be set under that same name to
    // reach them.
    UseAdaptiveLevel(chips, SceneManager::ActiveSceneName());
    GameObject* owner = GameObject::Create("Manager");
    complete = owner->AddComponent<CompleteUI>();
    complete->completeUI = BuildCompletePanel(canvas, {});
    h.Frame(2);  // the chips take the chosen level after the scene's start hooks
  }
  ~Fixture() {
    SetLearnerClock({});
    ForgetLearner();
    ResultStore::Reset();
  }
  // One game at the level the chips show, as a game's start reads it.
  void Play(const Game& g) {
    // The level is read from the chips, not passed in, so a move made after one game is what the
    // next game is played at.
    GameFrameState s;
    s.level = ReadLevelChip(chips);
    FrameStart(s, nullptr);
    complete->ResetCompleteUI();
    // Both loops name their items from 0, so an item can be missed first and then answered right.
    // With {8, 2, 5}, items 0 and 1 get both answers, and 2 to 7 get a right one alone.
    for (int i = 0; i < g.wrong; ++i) Answered("Animal", std::to_string(i), false, s.level);
    for (int i = 0; i < g.right; ++i) Answered("Animal", std::to_string(i), true, s.level);
    s.wrong = g.wrong;
    s.gameTime = g.seconds;
    FrameClose(s, nullptr, complete, StarLimits::TimeAndWrong(10, 1));
    h.Frame();
  }
};

TEST(LevelMove, ClimbsWhenEasyComesDownWhenHardAndShowsIt) {
  // Climbing takes more than one easy game, while a single hard one brings the level down: from 3,
  // one hard game gives 2 and two give 1. Six easy games from 1 end at 4, which fits a step every
  // second game, the last falling on the sixth.
  const Game easy{8, 0, 5}, hard{1, 7, 30}, slowRight{8, 0, 30};
  struct Case {
    const char* what;
    int start;
    std::vector<Game> games;
    bool gentle;
    int pin;
    int level;  // the chips after the last game
    int shown;  // the move on the panel after the last game: 1, -1, 0
  } cases[] = {
      {"a child who is always right climbs with no tap on a chip", 1, {easy, easy, easy, easy, easy, easy}, false, 0, 4, 1},
      {"one easy game is not enough", 2, {easy}, false, 0, 2, 0},
      {"a child who fails is brought down", 3, {hard}, false, 0, 2, -1},
      {"and again", 3, {hard, hard}, false, 0, 1, -1},
      {"right but slow stays", 2, {slowRight, slowRight, slowRight}, false, 0, 2, 0},
      {"gentle mode's three stars are not success", 2, {slowRight, slowRight, slowRight}, true, 0, 2, 0},
      {"easy in gentle mode still climbs", 2, {easy, easy}, true, 0, 3, 1},
      {"a pinned level stays", 2, {easy, easy, easy, easy}, false, 2, 2, 0},
  };
  for (const Case& c : cases) {
    Fixture f(c.start);
    ParentSettings::SetGentleMode(c.gentle);
    SetPinnedLevel(SceneManager::ActiveSceneName(), c.pin);
    f.h.Frame(2);
    for (const Game& g : c.games) f.Play(g);
    EXPECT_EQ(ReadLevelChip(f.chips), c.level) << c.what;
    GameObject* move = f.complete->completeUI->Find("Content/LevelMove");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->activeSelf(), c.shown != 0) << c.what;
    if (c.shown) {
      std::string picture = move->Find("Picture")->GetComponent<Image>()->sprite.name();
      EXPECT_NE(picture.find(c.shown > 0 ? "level_up" : "level_down"), std::string::npos) << c.what << " " << picture;
      // Said aloud after the completion clip.
      f.h.Run(2);
      bool said = false;
      for (const std::string& clip : f.h.backend.PlayedClips())
        said |= clip.find(c.shown > 0 ? "learn_up" : "learn_down") != std::string::npos;
      EXPECT_TRUE(said) << c.what;
    }
    // A replay puts it away.
    f.complete->ResetCompleteUI();
    EXPECT_FALSE(move->activeSelf()) << c.what;
    // The fixture's destructor leaves gentle mode alone, so the loop switches it off itself.
    ParentSettings::SetGentleMode(false);
  }
}

TEST(LevelMove, TheModelIsRebuiltFromTheStoredAnswers) {
  Fixture f(1);
  for (int i = 0; i < 3; ++i) f.Play({8, 2, 5});
  size_t items = Learner().items.size();
  const learn::Memory* m = Learner().Find("Animal", "0");
  ASSERT_NE(m, nullptr);
  // The count is copied out because the pointer belongs to the model that is about to be
  // forgotten. The later checks look the item up again.
  int seen = m->seen;
  // The answers must be in storage before the model is dropped, since they are what it is rebuilt
  // from.
  ASSERT_TRUE(ResultStore::Get().Flush(10));
  ForgetLearner();
  EXPECT_EQ(Learner().items.size(), items);
  ASSERT_NE(Learner().Find("Animal", "0"), nullptr);
  EXPECT_EQ(Learner().Find("Animal", "0")->seen, seen);
  // Three games of 8 right and 2 wrong answers make 30 rows. Repeated items add rows, not new
  // items.
  EXPECT_EQ(ResultStore::Get().Answers(ResultStore::Get().CurrentChild()).size(), 30u);
}

TEST(LevelMove, TheExportHasEveryAnswerAndRunsNoFormula) {
  Fixture f(1);
  f.Play({2, 1, 5});
  // A spreadsheet would run a cell starting with = or @ as a formula. The export has to put an
  // apostrophe in front of such text.
  Answered("Write", "=HYPERLINK(\"x\")", false, 1);
  Answered("Write", "@a,b", true, 1);
  ASSERT_TRUE(ResultStore::Get().Flush(10));
  std::string path = f.h.dataDir + "/export.csv";
  ASSERT_TRUE(ResultStore::Get().ExportCsv(path));
  std::ifstream in(path);
  std::string csv((std::istreambuf_iterator<char>(in)), {});
  size_t table = csv.find("\nanswer,child,name,game,type,item,right,ms,level,hint,played_at\n");
  ASSERT_NE(table, std::string::npos);
  std::string answers = csv.substr(table);
  // The cut starts at the newline before the header, which gives the first two newlines. The game
  // adds 2 right and 1 wrong answers, and the two direct calls make it five rows.
  EXPECT_EQ(std::count(answers.begin(), answers.end(), '\n'), 2 + 5);  // blank, header, five rows
  EXPECT_NE(answers.find(",Animal,0,0,"), std::string::npos);         // a wrong one
  EXPECT_NE(answers.find(",Animal,0,1,"), std::string::npos);         // and the right one
  // The field is quoted and its inner quotes doubled, so =HYPERLINK("x") becomes
  // "'=HYPERLINK(""x"")".
  EXPECT_NE(answers.find(",\"'=HYPERLINK(\"\"x\"\")\",0,"), std::string::npos) << answers;
  EXPECT_NE(answers.find(",\"'@a,b\",1,"), std::string::npos) << answers;
}

}  // namespace
