// One voice at a time in every game: whenever ▶ is pressed (while the instruction is still being
// said, or after it), and through the names, praise and prompts that follow, at most one clip of
// speech sounds; the instruction is never started again over itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scenes.h"
#include "common/Feedback.h"
#include "common/GameRecord.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

std::vector<std::string> Speech() {
  std::vector<std::string> out;
  for (const std::string& c : Voice::Sounding())
    if (Voice::KindOf(c) != VoiceKind::Effect) out.push_back(c);
  return out;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " + ") + x;
  return s;
}

}  // namespace

TEST(OneVoice, AfterEveryStartInEveryGameOneVoiceSpeaks) {
  RegisterAllScenes();
  ASSERT_FALSE(RegisteredGames().empty());
  for (float pressAfter : {1.0f, 5.0f}) {
    for (const GameRecord* g : RegisteredGames()) {
      SCOPED_TRACE(std::string(g->scene) + ", ▶ after " + std::to_string(pressAfter) + " s");
      Harness h;
      RegisterAllScenes();
      UseTouchSounds();
      h.Load(g->scene);
      h.Run(pressAfter);
      GameObject* start = FindActive(SceneManager::SceneRoot(), "StartButton");
      ASSERT_NE(start, nullptr);
      size_t from = h.backend.played.size();
      h.Tap(h.ScreenOf(start));
      EXPECT_LE(Speech().size(), 1u) << Join(Speech());
      std::string instruction = InstructionClip(g->scene, false).path;
      int spoken = 0;
      for (int frame = 0; frame < 8 * 60; ++frame) {
        // The speaker on the bar, pressed while the game speaks.
        if (frame == 90)
          if (GameObject* sp = FindActive(SceneManager::SceneRoot(), "SpeakerButton")) h.Tap(h.ScreenOf(sp));
        h.Frame();
        auto now = Speech();
        ASSERT_LE(now.size(), 1u) << "frame " << frame << ": " << Join(now);
        spoken += (int)now.size();
      }
      if (pressAfter < 2) {
        auto clips = h.Clips(0);
        EXPECT_EQ(std::count(clips.begin(), clips.begin() + (long)from + 2, instruction), 1)
            << "the instruction is not started again while it is being said";
      }
      EXPECT_GT(spoken, 0) << "the game speaks after ▶: the check above saw speech";
      UseTouchSounds(false);
    }
  }
}

// The Turn game's first card name is not buried under the instruction: it cuts it.
TEST(OneVoice, ACardNameCutsTheInstruction) {
  Harness h;
  RegisterAllScenes();
  h.Load("TurnGame");
  h.Run(1.0f);
  size_t from = h.backend.played.size();
  ASSERT_TRUE(h.Click("Canvas/Panel/Content/StartButton"));
  auto now = Speech();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(Voice::KindOf(now[0]), VoiceKind::Name) << now[0];
  bool cut = false;
  for (size_t i = 0; i < from; ++i)
    if (h.backend.played[i].path == "audio/say/turn_cn.wav") cut = h.backend.played[i].stoppedAt >= 0;
  EXPECT_TRUE(cut) << "the instruction stops as the name starts";
}
