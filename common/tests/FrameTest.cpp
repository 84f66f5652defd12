// Time formatting, the message bar, the completion panel with its stars and the frame steps.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

struct TimeCase {
  float seconds;
  const char* format;
  const char* text;
};

TEST(GetTimeTest, FormatAndText) {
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
  EXPECT_GT(bar->ScreenRect().y, 900);  // across the top of the screen

  auto* msg = GameObject::Create("Manager")->AddComponent<MessageUI>();
  msg->messageUI = bar;
  msg->isShowMessageUI(true);
  EXPECT_TRUE(bar->activeSelf());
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
  msg->SetMessageThreeContent(3725);
  EXPECT_EQ(TextAt(bar, "Level")->text, "5");
  EXPECT_EQ(TextAt(bar, "Wrong")->text, "7");
  EXPECT_EQ(TextAt(bar, "Time")->text, "01 : 02 : 05");
  msg->isShowMessageUI(false);
  EXPECT_FALSE(bar->activeSelf());
}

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
  GameObject* Star(int n) { return panel->Find("Content/Star/Star_" + std::to_string(n) + "_Active"); }
  float Alpha(int n) { return Star(n)->GetComponent<Image>()->color.a; }
};

TEST(CompletePanel, LayoutAndButtons) {
  Harness h;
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

  f.complete->ShowCompleteUI();
  h.Frame();
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  EXPECT_EQ(f.replays, 1);
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/HomeButton"));
  h.Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "HomePage");
}

TEST(CompletePanel, StarCounts) {
  for (int n = 0; n <= 4; ++n) {
    Harness h;
    PanelFixture f;
    f.complete->ShowCompleteUI();
    f.complete->ResetCompleteUI();
    h.Run(0.2f);
    Debug::Clear();
    f.complete->SetStarCount(n);
    h.Run(1.7f);
    int shown = (n >= 1 && n <= 3) ? n : 0;
    for (int s = 1; s <= 3; ++s) {
      bool earned = s <= shown;
      EXPECT_EQ(f.Star(s)->activeSelf(), earned) << n << " star " << s;
      EXPECT_NEAR(f.Alpha(s), earned ? 1.f : 0.f, 0.01f) << n << " star " << s;
      if (earned) EXPECT_NEAR(f.Star(s)->localScale().x, 1.f, 0.01f);
      EXPECT_EQ(h.Logged(std::to_string(s)), earned) << n << " star " << s;
    }
  }
}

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

struct StarCase {
  float time;
  int wrong;
  int stars;
};

TEST(FrameSteps, StrictStarLimits) {
  const StarCase cases[] = {{9.9f, 2, 3}, {10.f, 2, 2}, {9.9f, 3, 2}, {10.f, 3, 1}, {30.f, 9, 1}, {0, 0, 3}};
  for (auto& c : cases) {
    Harness h;
    CreateContentBanks();
    PanelFixture f;
    GameObject* bar = BuildMessageBar(f.canvas);
    auto* msg = GameObject::Create("Bar")->AddComponent<MessageUI>();
    msg->messageUI = bar;
    GameFrameState s;
    s.level = 2;
    FrameStart(s, msg);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(TextAt(bar, "Level")->text, "2");
    s.gameTime = c.time;
    s.wrong = c.wrong;
    size_t from = h.backend.played.size();
    FrameClose(s, msg, f.complete, 10.f, 3.f);
    EXPECT_EQ(s.starCount, c.stars) << c.time << " " << c.wrong;
    EXPECT_FALSE(s.isGameStart);
    EXPECT_TRUE(f.panel->activeSelf());
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_TRUE(h.Logged("结束游戏"));
    EXPECT_TRUE(h.Logged("星星数量: " + std::to_string(c.stars)));
    auto clips = h.Clips(from);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NE(clips[0].find("audio/common/complete_"), std::string::npos);
    EXPECT_EQ(TextAt(f.panel, "Content/WrongTimes/Times")->text, std::to_string(c.wrong));
  }
}

TEST(FrameSteps, ClockPauseAndContinue) {
  Harness h;
  GameObject* canvas = Canvas::Create("Canvas");
  auto* msg = GameObject::Create("Bar")->AddComponent<MessageUI>();
  msg->messageUI = BuildMessageBar(canvas);
  GameFrameState s;
  Time::SetTimeScale(0);  // left paused by an earlier game
  FrameStart(s, msg);
  EXPECT_EQ(Time::timeScale(), 1);
  for (int i = 0; i < 90; ++i) {
    h.Frame();
    FrameTick(s, msg);
  }
  EXPECT_NEAR(s.gameTime, 1.5f, 0.02f);
  EXPECT_EQ(TextAt(msg->messageUI.Get(), "Time")->text, "00 : 00 : 01");
  FramePause(s);
  EXPECT_EQ(Time::timeScale(), 0);
  h.Frame(30);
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
  Toggle* t = MakeToggle(canvas, "Three", "3", {0, 0}, {220, 90}, palette::blue, false, true);
  GameObject* g = t->gameObject();
  EXPECT_EQ(g->name, "Three");
  EXPECT_NE(g->GetComponent<Image>(), nullptr);
  ASSERT_NE(g->Find("Label"), nullptr);
  ASSERT_NE(g->Find("Label_Active"), nullptr);
  EXPECT_EQ(TextAt(g, "Label")->text, "3");
  ASSERT_NE(t->graphic.Get(), nullptr);
  h.Frame();
  EXPECT_FALSE(t->graphic->enabled());
  EXPECT_FALSE(TextAt(g, "Label_Active")->enabled());
  ASSERT_TRUE(h.Click("Canvas/Three"));
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->graphic->enabled());
  EXPECT_TRUE(TextAt(g, "Label_Active")->enabled());
  EXPECT_FALSE(TextAt(g, "Label")->enabled());
  Toggle* plain = MakeToggle(canvas, "Plain", "猫", {0, 200}, {220, 90});
  EXPECT_EQ(plain->gameObject()->Find("Label_Active"), nullptr);
}

TEST(WidgetsKit, HomeButtonGoesHome) {
  Harness h;
  SceneManager::RegisterScene("HomePage", [] {});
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
