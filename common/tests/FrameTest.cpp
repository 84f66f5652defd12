// Time formatting, the message bar, the completion panel with its stars and the frame steps.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Drives the parts that all the games share on a headless Harness: time texts, the message bar,
// the completion panel, the start, tick, pause and close steps, and the widgets around them. The
// fixtures build real objects under a canvas named "Canvas", and the click paths rely on that
// name. The Harness is made before any fixture. Time moves on only through h.Frame and h.Run, so
// each check of a fade or a wait depends on how much was run before it.
struct TimeCase {
  float seconds;
  const char* format;
  const char* text;
};

TEST(GetTimeTest, FormatAndText) {
  // Fractions are cut, not rounded: 59.9 stays 59. Hours may grow to three digits, as 360000 s is
  // 100 hours. The spoken text leaves out minutes that are zero, so 3600 reads as one hour and 0
  // seconds.
  const TimeCase cases[] = {
      {0, "00 : 00 : 00", " 0 秒"},
      {5, "00 : 00 : 05", " 5 秒"},
      {59.9f, "00 : 00 : 59", " 59 秒"},
      {75.4f, "00 : 01 : 15", " 1 分 15 秒"},
      {3600, "01 : 00 : 00", "1 时 0 秒"},
      {3725, "01 : 02 : 05", "1 时 2 分 5 秒"},
      {36000, "10 : 00 : 00", "10 时 0 秒"},
      {360000, "100 : 00 : 00", "100 时 0 秒"},
  };
  for (auto& c : cases) {
    GetTime t(c.seconds);
    EXPECT_EQ(t.timeFormat(), c.format) << c.seconds;
    EXPECT_EQ(t.timeText(), c.text) << c.seconds;
  }
}

// Gives null both when the path leads nowhere and when the object has no Text, so one null check
// covers both. Checks that read ->text directly count on the part being there.
Text* TextAt(GameObject* root, const std::string& path) {
  GameObject* g = root->Find(path);
  return g ? g->GetComponent<Text>() : nullptr;
}

TEST(MessageBar, LayoutAndUpdates) {
  Harness h;
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* bar = BuildMessageBar(canvas);
  EXPECT_FALSE(bar->activeSelf());  // the game's start shows it
  for (const char* n : {"LevelTitle", "Level", "WrongTitle", "Wrong", "WrongUnit", "TimeTitle", "Time"}) {
    GameObject* c = bar->Find(n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_EQ(c->parent(), bar) << n;
    EXPECT_NE(c->GetComponent<Text>(), nullptr) << n;
  }
  EXPECT_EQ(TextAt(bar, "Time")->text, "00 : 00 : 00");
  // Screen y grows upward, so a large y means near the top.
  EXPECT_GT(bar->ScreenRect().y, 900);  // across the top of the screen

  auto* msg = GameObject::Create("Manager")->AddComponent<MessageUI>();
  msg->messageUI = bar;
  msg->isShowMessageUI(true);
  EXPECT_TRUE(bar->activeSelf());
  // The false hides the unit after the wrong count.
  msg->SetMessageUI("难度: ", "2", "错误次数: ", "0", false, "时间: ", 75.4f);
  EXPECT_EQ(TextAt(bar, "LevelTitle")->text, "难度: ");
  EXPECT_EQ(TextAt(bar, "Level")->text, "2");
  EXPECT_EQ(TextAt(bar, "Wrong")->text, "0");
  EXPECT_EQ(TextAt(bar, "Time")->text, "00 : 01 : 15");
  EXPECT_FALSE(bar->Find("WrongUnit")->activeSelf());
  msg->SetMessageUI("难度: ", "3", "错误次数: ", "1", true, "时间: ", 0);
  EXPECT_FALSE(bar->Find("WrongUnit")->activeSelf());  // once hidden it stays hidden
  msg->SetMessageOneContent("5");
  msg->SetMessageTwoContent("7");
  // 3725 s is 3600 + 2 * 60 + 5, shown as 01 : 02 : 05.
  msg->SetMessageThreeContent(3725);
  EXPECT_EQ(TextAt(bar, "Level")->text, "5");
  EXPECT_EQ(TextAt(bar, "Wrong")->text, "7");
  EXPECT_EQ(TextAt(bar, "Time")->text, "01 : 02 : 05");
  msg->isShowMessageUI(false);
  EXPECT_FALSE(bar->activeSelf());
}

// The frame writes through the names the parts were built at, so a game that hides a part hides
// what the frame would fill; a bar of another name has its parts too.
TEST(MessageBar, TheFrameWritesIntoTheParts) {
  Harness h;
  GameObject* canvas = Canvas::Create("Canvas");
  MessageBarParts parts = BuildMessageBarParts(canvas, "Bar");
  ASSERT_NE(parts.bar, nullptr);
  EXPECT_EQ(parts.bar->name, "Bar");
  // This stops at the first missing part, because the checks below read through these pointers.
  for (Text* t : parts.pieces()) ASSERT_NE(t, nullptr);
  auto* msg = GameObject::Create("Manager")->AddComponent<MessageUI>();
  msg->messageUI = parts.bar;
  msg->SetMessageUI("难度: ", "4", "错误次数: ", "2", false, "时间: ", 75.4f);
  EXPECT_EQ(parts.levelTitle->text, "难度: ");
  EXPECT_EQ(parts.level->text, "4");
  EXPECT_EQ(parts.wrongTitle->text, "错误次数: ");
  EXPECT_EQ(parts.wrong->text, "2");
  EXPECT_FALSE(parts.wrongUnit->gameObject()->activeSelf());
  EXPECT_EQ(parts.timeTitle->text, "时间: ");
  EXPECT_EQ(parts.time->text, "00 : 01 : 15");
}

// A canvas with a hidden completion panel and the CompleteUI that runs it. The replay callback
// holds this fixture's address, so the fixture must stay where it is while the panel can be
// clicked.
struct PanelFixture {
  GameObject* canvas;
  GameObject* panel;
  CompleteUI* complete;
  int replays = 0;
  PanelFixture() {
    canvas = Canvas::Create("Canvas");
    panel = BuildCompletePanel(canvas, [this] { ++replays; });
    complete = GameObject::Create("Manager")->AddComponent<CompleteUI>();
    complete->completeUI = panel;
  }
  // Stars are named from 1, so n runs from 1 to 3; another n finds nothing, and Alpha would then
  // read through null.
  GameObject* Star(int n) { return panel->Find("Content/Star/Star_" + std::to_string(n) + "_Active"); }
  float Alpha(int n) { return Star(n)->GetComponent<Image>()->color.a; }
};

TEST(CompletePanel, LayoutAndButtons) {
  Harness h;
  // An empty scene is enough: the home button only needs a scene of that name to go to.
  SceneManager::RegisterScene("HomePage", [] {});
  PanelFixture f;
  EXPECT_FALSE(f.panel->activeSelf());
  for (int n = 1; n <= 3; ++n) {
    ASSERT_NE(f.Star(n), nullptr);
    EXPECT_NE(f.Star(n)->GetComponent<Image>(), nullptr);
  }
  ASSERT_NE(TextAt(f.panel, "Content/TimeBox/TimeText"), nullptr);
  ASSERT_NE(TextAt(f.panel, "Content/WrongTimes/Times"), nullptr);
  f.complete->SetCompletTime(75.4f);
  f.complete->SetWrongTime("3");
  EXPECT_EQ(TextAt(f.panel, "Content/TimeBox/TimeText")->text, "00 : 01 : 15");
  EXPECT_EQ(TextAt(f.panel, "Content/WrongTimes/Times")->text, "3");

  // The panel starts hidden, so it is shown and given a frame before its buttons are clicked.
  f.complete->ShowCompleteUI();
  h.Frame();
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  EXPECT_EQ(f.replays, 1);
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/HomeButton"));
  // The scene change is checked only after another frame has run.
  h.Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage");
}

// The typed parts name the very objects the panel is built of, so a game never reads a path;
// any other object has none.
TEST(CompletePanel, PartsAreThePanelsOwnObjects) {
  Harness h;
  PanelFixture f;
  CompletePanelParts p = CompletePanelPartsOf(f.panel);
  EXPECT_EQ(p.panel, f.panel);
  EXPECT_EQ(p.content, f.panel->Find("Content"));
  // The array counts from 0 and the object names from 1, hence n - 1.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(p.stars[n - 1], f.Star(n)->GetComponent<Image>()) << n;
  EXPECT_EQ(p.time, TextAt(f.panel, "Content/TimeBox/TimeText"));
  EXPECT_EQ(p.wrong, TextAt(f.panel, "Content/WrongTimes/Times"));
  EXPECT_EQ(p.timeBox, f.panel->Find("Content/TimeBox"));
  EXPECT_EQ(p.wrongBox, f.panel->Find("Content/WrongTimes"));
  ASSERT_NE(p.replay, nullptr);
  EXPECT_EQ(p.replay->gameObject(), f.panel->Find("Content/ReplayButton"));
  ASSERT_NE(p.home, nullptr);
  EXPECT_EQ(p.home->gameObject(), f.panel->Find("Content/HomeButton"));
  EXPECT_EQ(p.levelMove, f.panel->Find("Content/LevelMove"));
  // An empty replay callback is allowed, and a second panel under the same canvas is told apart by
  // its name.
  CompletePanelParts built = BuildCompletePanelParts(f.canvas, {}, "Second");
  EXPECT_EQ(built.panel, f.canvas->Find("Second"));
  EXPECT_EQ(built.stars[2], f.canvas->Find("Second/Content/Star/Star_3_Active")->GetComponent<Image>());

  PausePanel pause = BuildPausePanel(f.canvas, true);
  // Null, the canvas, a bare object and a pause panel: none is a completion panel, so each must
  // give empty parts.
  for (GameObject* other : {(GameObject*)nullptr, f.canvas, GameObject::Create("Plain"), pause.panel}) {
    CompletePanelParts none = CompletePanelPartsOf(other);
    EXPECT_EQ(none.panel, nullptr);
    EXPECT_EQ(none.stars[0], nullptr);
    EXPECT_EQ(none.time, nullptr);
    ShowStars(none, 3);  // nothing to light, nothing breaks
    ResetCompletePanel(none);
  }
}

TEST(CompletePanel, StarCounts) {
  // 0 and 4 lie just outside the valid counts of 1 to 3 and must light no star at all.
  for (int n = 0; n <= 4; ++n) {
    Harness h;
    PanelFixture f;
    f.complete->ShowCompleteUI();
    // The reset fades the stars out first, and the run below gives it time to finish, so any star
    // seen later comes from SetStarCount.
    f.complete->ResetCompleteUI();
    h.Run(0.2f);
    // The log is emptied so that the star numbers searched for below can only come from this
    // count.
    Debug::Clear();
    f.complete->SetStarCount(n);
    // Long enough for all three stars, the last of which is in after 1.6 s.
    h.Run(1.7f);
    int shown = (n >= 1 && n <= 3) ? n : 0;
    for (int s = 1; s <= 3; ++s) {
      bool earned = s <= shown;
      EXPECT_EQ(f.Star(s)->activeSelf(), earned) << n << " star " << s;
      EXPECT_NEAR(f.Alpha(s), earned ? 1.f : 0.f, 0.01f) << n << " star " << s;
      if (earned) EXPECT_NEAR(f.Star(s)->localScale().x, 1.f, 0.01f);
      // Each star that comes in logs its own number, and a star not earned must log nothing.
      EXPECT_EQ(h.Logged(std::to_string(s)), earned) << n << " star " << s;
    }
  }
}

// The stars follow each other about half a second apart: the first is in at 0.5 s, the second at
// 1.0 s and the third by 1.6 s, and the third is still unseen at the two earlier checks.
TEST(CompletePanel, StarsComeOneAfterAnother) {
  Harness h;
  PanelFixture f;
  f.complete->SetStarCount(3);
  h.Run(0.5f);
  EXPECT_GT(f.Alpha(1), 0.95f);
  EXPECT_LT(f.Alpha(3), 0.05f);
  h.Run(0.5f);
  EXPECT_GT(f.Alpha(2), 0.95f);
  EXPECT_LT(f.Alpha(3), 0.05f);
  h.Run(0.6f);
  EXPECT_GT(f.Alpha(3), 0.95f);
  // A replay fades them out and blows them up, but leaves them active.
  f.complete->ResetCompleteUI();
  h.Run(0.2f);
  EXPECT_TRUE(f.Star(2)->activeSelf());
  EXPECT_NEAR(f.Alpha(2), 0, 0.01f);
  EXPECT_NEAR(f.Star(2)->localScale().x, 2, 0.01f);
}

// A frame game reduced to the frame: the clock in Update, a completion routine that waits, then closes.
class FrameGame : public Behaviour<FrameGame>, public GameFrameState {
 public:
  StarLimits limits;
  float wait = 0.5f;
  // The clock is advanced once a frame, for as long as the game counts as started and time is not
  // paused.
  void Update() override { FrameTick(*this, GetComponent<MessageUI>()); }
  // isGameStart stays true during the wait, so Update keeps counting and the time on the panel
  // includes the wait. FrameClose then ends the game and hands over the result.
  Routine GameComplete() {
    co_await WaitForSeconds(wait);
    FrameClose(*this, GetComponent<MessageUI>(), GetComponent<CompleteUI>(), limits,
               {.type = "Animal", .count = 4, .switches = SwitchText({{"sequence", true}, {"tips", false}})});
  }
};

struct FrameFixture {
  PanelFixture f;
  GameObject* bar;
  FrameGame* game;
  MessageUI* msg;
  FrameFixture() {
    bar = BuildMessageBar(f.canvas);
    // All three components go on the object that holds CompleteUI, because FrameGame finds the
    // other two with GetComponent on its own object.
    GameObject* m = f.complete->gameObject();
    msg = m->AddComponent<MessageUI>();
    msg->messageUI = bar;
    game = m->AddComponent<FrameGame>();
  }
};

struct StarCase {
  const char* what;
  StarLimits limits;
  float time;   // gameTime when the last item is done
  int wrong;
  float wait;   // the completion wait; below 0: close at once
  int stars;
};

// Finishing earns one star, and each limit that is kept earns another. A limit is kept only below
// it: 9.9 s against 10 counts, 10.0 s does not. With TwoTimes(20, 10), 9.9 s beats both limits for
// three stars, 10 s beats only the looser one for two, and 20 s beats neither.
TEST(FrameSteps, StarRuleAndClose) {
  const StarCase cases[] = {
      {"both under", StarLimits::TimeAndWrong(10, 3), 9.9f, 2, -1, 3},
      {"time at the limit", StarLimits::TimeAndWrong(10, 3), 10.f, 2, -1, 2},
      {"wrong at the limit", StarLimits::TimeAndWrong(10, 3), 9.9f, 3, -1, 2},
      {"both at the limits", StarLimits::TimeAndWrong(10, 3), 10.f, 3, -1, 1},
      {"both over", StarLimits::TimeAndWrong(10, 3), 30.f, 9, -1, 1},
      {"nothing spent", StarLimits::TimeAndWrong(10, 3), 0, 0, -1, 3},
      // The clock runs through the wait: 9.8 s done, 10.3 s on the panel, no time star.
      {"the wait is counted", StarLimits::TimeAndWrong(10, 3), 9.8f, 0, 0.5f, 2},
      {"two times under both", StarLimits::TwoTimes(20, 10), 9.9f, 0, -1, 3},
      {"two times at the tighter", StarLimits::TwoTimes(20, 10), 10.f, 0, -1, 2},
      {"two times at the looser", StarLimits::TwoTimes(20, 10), 20.f, 0, -1, 1},
      {"two times ignore wrong", StarLimits::TwoTimes(20, 10), 5.f, 99, -1, 3},
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    SceneManager::RegisterScene("FrameGame", [] {});
    h.Load("FrameGame");
    CreateContentBanks();
    FrameFixture x;
    std::vector<GameResult> results;
    // The listener writes into results, which is declared before it and so outlives it. Each case
    // has its own pair, so no result leaks into the next case.
    FrameResultListener listen([&](const GameResult& r) { results.push_back(r); });
    // A mark to look for later: under a rule that ignores wrong answers the close must leave this
    // text alone.
    x.f.complete->SetWrongTime("-");
    x.game->level = 2;
    x.game->limits = c.limits;
    x.game->wait = c.wait;
    FrameStart(*x.game, x.msg, {.showWrong = c.limits.countsWrong()});
    EXPECT_TRUE(x.bar->activeSelf());
    EXPECT_EQ(TextAt(x.bar, "Level")->text, "2");
    EXPECT_EQ(TextAt(x.bar, "Wrong")->text, c.limits.countsWrong() ? "0" : "");
    // The time and the wrong count are set after FrameStart, which puts both back to 0.
    x.game->gameTime = c.time;
    x.game->wrong = c.wrong;
    // Sounds and log lines from before this point, such as those of the start, are left out of the
    // checks on the close.
    size_t from = h.backend.played.size();
    LogMark mark = h.Mark();
    float shown = c.time;
    // A wait below 0 skips the routine and closes in the same frame, so the case's time is exactly
    // the time that is judged.
    if (c.wait < 0) {
      FrameClose(*x.game, x.msg, x.f.complete, c.limits,
                 {.type = "Animal", .count = 4, .switches = SwitchText({{"sequence", true}, {"tips", false}})});
    } else {
      x.game->StartCoroutine("GameComplete", x.game->GameComplete());
      // Stops 0.05 s short of the end of the wait to see the panel still closed; the next 0.2 s
      // carry it past the end.
      h.Run(c.wait - 0.05f);
      EXPECT_FALSE(x.f.panel->activeSelf());  // still waiting
      EXPECT_TRUE(x.game->isGameStart);
      h.Run(0.2f);
      // 9.8 s plus the wait of 0.5 s gives 10.3 s. The time run after the close is not added, as
      // the game has then stopped.
      shown = c.time + c.wait;
      EXPECT_NEAR(x.game->gameTime, shown, 0.04f);
    }
    EXPECT_EQ(x.game->starCount, c.stars);
    EXPECT_FALSE(x.game->isGameStart);
    EXPECT_TRUE(x.f.panel->activeSelf());
    EXPECT_FALSE(x.bar->activeSelf());
    EXPECT_TRUE(h.LoggedSince(mark, "结束游戏"));
    EXPECT_TRUE(h.LoggedSince(mark, "星星数量: " + std::to_string(c.stars)));
    auto clips = h.Clips(from);
    // Exactly one sound belongs to the close, and it must be one of the completion clips.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NE(clips[0].find("audio/common/complete_"), std::string::npos);
    EXPECT_EQ(TextAt(x.f.panel, "Content/WrongTimes/Times")->text,
              c.limits.countsWrong() ? std::to_string(c.wrong) : "-");
    EXPECT_EQ(TextAt(x.f.panel, "Content/TimeBox/TimeText")->text, GetTime(shown).timeFormat());
    // One result for the hooks, as the panel shows it.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].game, "FrameGame");
    EXPECT_EQ(results[0].kind, "game");
    EXPECT_EQ(results[0].type, "Animal");
    EXPECT_EQ(results[0].count, 4);
    EXPECT_EQ(results[0].switches, "sequence=1;tips=0");
    EXPECT_EQ(results[0].level, 2);
    EXPECT_EQ(results[0].stars, c.stars);
    EXPECT_NEAR(results[0].seconds, shown, 0.04f);
    // A rule that ignores wrong answers reports 0 even if the game counted some, as in the case
    // with 99.
    EXPECT_EQ(results[0].wrong, c.limits.countsWrong() ? c.wrong : 0);
    // Pausing the finished game does nothing, so continuing it does nothing either.
    FramePause(*x.game);
    EXPECT_EQ(Time::timeScale(), 1);
    FrameContinue(*x.game);
    EXPECT_FALSE(x.game->isGameStart);
  }
}

// A pause during the completion wait holds the wait and the clock; the close comes after continue.
TEST(FrameSteps, PauseHoldsTheCompletionWait) {
  Harness h;
  CreateContentBanks();
  FrameFixture x;
  // The limits play no part here; what matters is when the panel opens and what the clock says.
  x.game->limits = StarLimits::TimeAndWrong(100, 3);
  x.game->wait = 1;
  FrameStart(*x.game, x.msg);
  h.Run(2);
  x.game->StartCoroutine("GameComplete", x.game->GameComplete());
  // Half of the 1 s wait has passed when the pause begins.
  h.Run(0.5f);
  FramePause(*x.game);
  float paused = x.game->gameTime;
  // Three seconds would be more than enough to end the wait if the pause did not hold it.
  h.Run(3);
  EXPECT_FALSE(x.f.panel->activeSelf());
  EXPECT_FLOAT_EQ(x.game->gameTime, paused);
  FrameContinue(*x.game);
  // 0.5 + 0.4 = 0.9 s of the wait are done here, so the panel is still closed; the 0.2 s that
  // follow take it to 1.1 s.
  h.Run(0.4f);
  EXPECT_FALSE(x.f.panel->activeSelf());
  h.Run(0.2f);
  EXPECT_TRUE(x.f.panel->activeSelf());
  // 2 s of play and the 1 s wait make 3 s; the paused time is not in it.
  EXPECT_NEAR(x.game->gameTime, 3, 0.05f);
}

// A game whose clock waits for its own go (covers still coming) starts stopped, also from a paused time scale.
TEST(FrameSteps, ClockThatWaitsForTheGame) {
  for (float scale : {1.f, 0.f}) {
    Harness h;
    FrameFixture x;
    // Leftovers of an earlier round, so that the checks below prove FrameStart clears them.
    x.game->gameTime = 7;
    x.game->wrong = 4;
    x.game->starCount = 3;
    Time::SetTimeScale(scale);
    // Even without starting the clock, FrameStart sets the time scale back to 1, or a game begun
    // after a pause would stand still.
    FrameStart(*x.game, x.msg, {.runNow = false});
    EXPECT_EQ(Time::timeScale(), 1) << scale;
    EXPECT_FALSE(x.game->isGameStart) << scale;
    EXPECT_EQ(x.game->gameTime, 0) << scale;
    EXPECT_EQ(x.game->wrong, 0) << scale;
    // The star count starts again at 1, not 0.
    EXPECT_EQ(x.game->starCount, 1) << scale;
    h.Run(1);
    EXPECT_EQ(x.game->gameTime, 0) << scale;
    // From here the game itself lets the clock run, and it counts from this moment.
    x.game->isGameStart = true;
    h.Run(1);
    EXPECT_NEAR(x.game->gameTime, 1, 0.02f) << scale;
  }
}

// Levels count from 1, so level 3 gives the third entry, 5. A level below 1 takes the first entry
// and one beyond the table takes the last, while an empty table gives 1.
TEST(FrameSteps, LevelTableIsClamped) {
  const std::vector<int> degrees{8, 6, 5, 3, 2};
  const std::pair<int, int> cases[] = {{1, 8}, {3, 5}, {5, 2}, {0, 8}, {-4, 8}, {6, 2}, {99, 2}};
  for (auto [level, want] : cases) EXPECT_EQ(DegreeAt(degrees, level), want) << level;
  EXPECT_FLOAT_EQ(DegreeAt(std::vector<float>{3, 0.5f}, 2), 0.5f);
  EXPECT_EQ(DegreeAt(std::vector<int>{}, 2), 1);
}

TEST(FrameSteps, ClockPauseAndContinue) {
  Harness h;
  GameObject* canvas = Canvas::Create("Canvas");
  auto* msg = GameObject::Create("Bar")->AddComponent<MessageUI>();
  msg->messageUI = BuildMessageBar(canvas);
  // A bare state without a component: nothing ticks it by itself, so the test calls FrameTick
  // after each frame.
  GameFrameState s;
  Time::SetTimeScale(0);  // left paused by an earlier game
  FrameStart(s, msg);
  EXPECT_EQ(Time::timeScale(), 1);
  // 90 frames come to 1.5 s, at 60 frames a second.
  for (int i = 0; i < 90; ++i) {
    h.Frame();
    FrameTick(s, msg);
  }
  EXPECT_NEAR(s.gameTime, 1.5f, 0.02f);
  // The bar shows whole seconds only, so 1.5 s reads as 1.
  EXPECT_EQ(TextAt(msg->messageUI.Get(), "Time")->text, "00 : 00 : 01");
  FramePause(s);
  EXPECT_EQ(Time::timeScale(), 0);
  h.Frame(30);
  // A tick during the pause must add nothing to the clock.
  FrameTick(s, msg);
  EXPECT_NEAR(s.gameTime, 1.5f, 0.02f);
  FrameContinue(s);
  EXPECT_TRUE(s.isGameStart);
  EXPECT_EQ(Time::timeScale(), 1);

  // A finished game cannot be paused, so continuing it does nothing either.
  s.isGameStart = false;
  FramePause(s);
  EXPECT_EQ(Time::timeScale(), 1);
  FrameContinue(s);
  EXPECT_FALSE(s.isGameStart);
}

TEST(WidgetsKit, ToggleParts) {
  Harness h;
  GameObject* canvas = Canvas::Create("Canvas");
  // The last argument asks for a second label that is shown while the toggle is on.
  Toggle* t = MakeToggle(canvas, "Three", "3", {0, 0}, {220, 90}, palette::blue, false, true);
  GameObject* g = t->gameObject();
  EXPECT_EQ(g->name, "Three");
  EXPECT_NE(g->GetComponent<Image>(), nullptr);
  ASSERT_NE(g->Find("Label"), nullptr);
  ASSERT_NE(g->Find("Label_Active"), nullptr);
  EXPECT_EQ(TextAt(g, "Label")->text, "3");
  ASSERT_NE(t->graphic.Get(), nullptr);
  // One frame runs before the click, so the off state is checked as the player would first see it.
  h.Frame();
  EXPECT_FALSE(t->graphic->enabled());
  EXPECT_FALSE(TextAt(g, "Label_Active")->enabled());
  ASSERT_TRUE(h.Click("Canvas/Three"));
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->graphic->enabled());
  EXPECT_TRUE(TextAt(g, "Label_Active")->enabled());
  // The two labels lie on the same spot, so the plain one must go when the active one comes.
  EXPECT_FALSE(TextAt(g, "Label")->enabled());
  Toggle* plain = MakeToggle(canvas, "Plain", "猫", {0, 200}, {220, 90});
  EXPECT_EQ(plain->gameObject()->Find("Label_Active"), nullptr);
}

TEST(WidgetsKit, HomeButtonGoesHome) {
  Harness h;
  SceneManager::RegisterScene("HomePage", [] {});
  // The scene's builder makes the button when the scene is loaded, so the test finds it by path
  // afterwards.
  SceneManager::RegisterScene("Game", [] { MakeHomeButton(Canvas::Create("Canvas")); });
  h.Load("Game");
  GameObject* b = GameObject::FindPath("Canvas/HomeButton");
  ASSERT_NE(b, nullptr);
  Rect r = b->ScreenRect();
  EXPECT_LT(r.x, 200);  // top-left corner
  EXPECT_GT(r.y, 850);
  ASSERT_TRUE(h.Click("Canvas/HomeButton"));
  h.Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage");
}

}  // namespace

namespace {
// The completion panel has its own home button: the corner one, dimmed under the backdrop, goes
// away while the panel is up and comes back after.
// Each of the scene switch's operations loads its own scene, and only that one.
TEST(WidgetsKit, SceneSwitchOperationsLoadTheirScenes) {
  // Pairs each operation with the scene it must load, as member pointers, so that one loop can run
  // them all.
  const std::pair<void (HomeManager::*)(), const char*> cases[] = {
      {&HomeManager::GoToHome, "HomePage"},         {&HomeManager::GoToPairGame, "PairGame"},
      {&HomeManager::GoToMazeGame, "MazeGame"},     {&HomeManager::GoToFindGame, "FindGame"},
      {&HomeManager::GoToReadGame, "ReadGame"},     {&HomeManager::GoToLinkGame, "LinkGame"},
      {&HomeManager::GoToColorGame, "ColorGame"},   {&HomeManager::GoToWriteGame, "WriteGame"},
      {&HomeManager::GoToTurnGame, "TurnGame"},
  };
  for (const auto& [op, scene] : cases) {
    SCOPED_TRACE(scene);
    Harness h;
    // Every target is registered in each round, so an operation that loads the wrong scene really
    // arrives there and fails the name check below.
    for (const auto& [unused, name] : cases) SceneManager::RegisterScene(name, [] {});
    // The start scene holds nothing but the HomeManager, which the operation is called on.
    SceneManager::RegisterScene("Start", [] { GameObject::Create("Switch")->AddComponent<HomeManager>(); });
    h.Load("Start");
    HomeManager* hm = GameObject::FindPath("Switch")->GetComponent<HomeManager>();
    (hm->*op)();
    h.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), scene);
  }
}

TEST(CompletePanel, PutsTheCornerHomeAwayWhileShown) {
  Harness h;
  SceneManager::RegisterScene("Fixture", [] {
    GameObject* canvas = Canvas::Create("Canvas");
    auto* complete = GameObject::Create("Manager")->AddComponent<CompleteUI>();
    complete->completeUI = BuildCompletePanel(canvas, {});
    // The corner button goes on the same canvas as the panel, because HideCornerHome searches the
    // parent of its own object.
    MakeHomeButton(canvas);
  });
  h.Load("Fixture");
  GameObject* corner = GameObject::FindPath("Canvas/HomeButton");
  auto* complete = GameObject::FindPath("Manager")->GetComponent<CompleteUI>();
  ASSERT_TRUE(corner->activeSelf());
  complete->ShowCompleteUI();
  h.Frame();
  EXPECT_FALSE(corner->activeSelf());
  // The panel's button has the same name but lies deeper, under Content, and must not be hidden
  // with the corner one.
  EXPECT_TRUE(GameObject::FindPath("Canvas/CompleteUI/Content/HomeButton")->activeInHierarchy());
  complete->HideCompleteUI();
  h.Frame();
  EXPECT_TRUE(corner->activeSelf());
}
}  // namespace

namespace {
// Gentle mode gives every star for finishing, whatever the time and the wrong count; off, the
// limits decide.
TEST(FrameStars, GentleModeGivesEveryStarOffTheLimitsDecide) {
  // The same 30 s with 5 wrong answers earn one star by the limits and three in gentle mode. 15 s
  // against 20 and 10 beat only the looser limit, for two stars, and gentle mode gives three even
  // at 300 s.
  struct Case {
    bool gentle;
    float time;
    int wrong;
    StarLimits limits;
    int stars;
  } cases[] = {
      {false, 10, 0, StarLimits::TimeAndWrong(20, 2), 3},   {false, 30, 5, StarLimits::TimeAndWrong(20, 2), 1},
      {true, 30, 5, StarLimits::TimeAndWrong(20, 2), 3},    {false, 15, 0, StarLimits::TwoTimes(20, 10), 2},
      {true, 300, 0, StarLimits::TwoTimes(20, 10), 3},
  };
  Harness h;
  for (const Case& c : cases) {
    ParentSettings::SetGentleMode(c.gentle);
    EXPECT_EQ(FrameStars(c.time, c.wrong, c.limits), c.stars) << c.gentle << " " << c.time << " s " << c.wrong;
  }
  // The setting is switched off again so that it does not reach later tests. The loop uses EXPECT,
  // so a failed case does not skip this line.
  ParentSettings::SetGentleMode(false);
}
}  // namespace

namespace {

// The message bar's typed parts are the bar's own texts, in its layout's order.
TEST(MessageBar, PartsAreTheBarsOwnTexts) {
  Harness h;
  GameObject* canvas = Canvas::Create("Canvas");
  MessageBarParts p = BuildMessageBarParts(canvas);
  ASSERT_NE(p.bar, nullptr);
  EXPECT_EQ(p.bar, canvas->Find("MessageUI"));
  // The order matters: entry i of pieces() is compared with the text of name i.
  const char* names[] = {"LevelTitle", "Level", "WrongTitle", "Wrong", "WrongUnit", "TimeTitle", "Time"};
  std::vector<Text*> pieces = p.pieces();
  ASSERT_EQ(pieces.size(), std::size(names));
  for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i], TextAt(p.bar, names[i])) << names[i];
  ASSERT_NE(p.speaker, nullptr);
  EXPECT_EQ(p.speaker->gameObject(), p.bar->Find("SpeakerButton"));
}

// A time scale left at 0 by a pause is set going again; a running one is left as it is.
TEST(FrameSteps, EndPauseOnlyEndsAPause) {
  const std::pair<float, float> cases[] = {{0, 1}, {1, 1}};
  for (auto [before, after] : cases) {
    Harness h;
    Time::SetTimeScale(before);
    EndPause();
    EXPECT_EQ(Time::timeScale(), after) << before;
  }
}

// Every settings panel comes from one layout: the box, its title, a row's label and the start
// button land where the layout says, the start button as "StartButton" in the box.
TEST(SettingsPanel, BuiltWhereTheLayoutSays) {
  // The first layout checks the defaults; the second gives its own positions, sizes, fonts and
  // colours, so a value fixed in the code instead of taken from the layout would show.
  const SettingsPanelLayout layouts[] = {
      {},
      {.boxPos = {0, -30}, .boxSize = {1400, 800}, .boxColor = palette::yellow, .title = "认读卡片",
       .titlePos = {10, 300}, .titleSize = {500, 90}, .titleFont = 50, .titleColor = palette::orangeText,
       .labelX = -600, .labelSize = {180, 80}, .labelFont = 38, .labelColor = palette::blueText,
       .labelAlign = TextAnchor::MiddleCenter, .startPos = {330, -375}},
  };
  for (const SettingsPanelLayout& l : layouts) {
    SCOPED_TRACE(l.title);
    Harness h;
    GameObject* canvas = Canvas::Create("Canvas");
    int started = 0;
    SettingsPanelParts p = BuildSettingsBox(canvas, "Panel", l);
    ASSERT_NE(p.box, nullptr);
    EXPECT_EQ(p.box->anchoredPosition(), l.boxPos);
    EXPECT_EQ(p.box->sizeDelta(), l.boxSize);
    EXPECT_EQ(p.box->GetComponent<Image>()->color, l.boxColor);
    ASSERT_NE(p.title, nullptr);
    // The returned title must be the very Text found under the box by name, not just an equal one.
    EXPECT_EQ(p.title, TextAt(p.box, "Title"));
    EXPECT_EQ(p.title->text, l.title);
    EXPECT_EQ(p.title->fontSize, l.titleFont);
    EXPECT_EQ(p.title->color, l.titleColor);
    EXPECT_EQ(p.title->gameObject()->anchoredPosition(), l.titlePos);
    EXPECT_EQ(p.title->gameObject()->sizeDelta(), l.titleSize);

    Text* row = BuildRowLabel(p.box, l, "CountTitle", "数量", 50);
    EXPECT_EQ(row, TextAt(p.box, "CountTitle"));
    // x comes from the layout and y from the call, here 50.
    EXPECT_EQ(row->gameObject()->anchoredPosition(), Vector2(l.labelX, 50));
    EXPECT_EQ(row->gameObject()->sizeDelta(), l.labelSize);
    EXPECT_EQ(row->fontSize, l.labelFont);
    EXPECT_EQ(row->color, l.labelColor);
    EXPECT_EQ(row->alignment, l.labelAlign);

    // The callback changes a counter of this round, so the check below sees that one click runs it
    // exactly once.
    Button* start = BuildSettingsStart(p.box, l, [&] { ++started; });
    EXPECT_EQ(start->gameObject(), p.box->Find("StartButton"));
    EXPECT_EQ(start->gameObject()->anchoredPosition(), l.startPos);
    h.Frame();
    ASSERT_TRUE(h.Click("Canvas/Panel/StartButton"));
    EXPECT_EQ(started, 1);
  }
}

}  // namespace
