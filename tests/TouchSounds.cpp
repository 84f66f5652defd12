// What a child hears without reading: a click on every press, each game's instruction when its
// first screen comes up, when it starts and from the speaker on its bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scenes.h"
#include "common/Feedback.h"
#include "common/GameRecord.h"
#include "common/Widgets.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

class TouchSounds : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    RegisterAllScenes();
    UseTouchSounds();
  }
  void TearDown() override {
    UseTouchSounds(false);
    AudioListener::SetVolume(1);
  }
  int Count(size_t from, const std::string& clip) {
    auto c = h.Clips(from);
    return (int)std::count(c.begin(), c.end(), clip);
  }
  static std::string Wav(const char* name) { return std::string(name) + ".wav"; }
  static std::string Say(const std::string& tile, const char* lang) { return "audio/say/" + tile + "_" + lang + ".wav"; }
};

TEST_F(TouchSounds, EveryGameSaysItsInstructionAsItsFirstScreenComesUp) {
  ASSERT_FALSE(RegisteredGames().empty());
  for (const GameRecord* g : RegisteredGames()) {
    SCOPED_TRACE(g->scene);
    size_t from = h.backend.played.size();
    h.Load(g->scene);
    h.Frame();
    EXPECT_EQ(Count(from, Say(g->tile, "cn")), 1);
    EXPECT_EQ(Count(from, Say(g->tile, "en")), 0) << "English only where a game's English audio is on";
    AudioClip clip = InstructionClip(g->scene, false);
    EXPECT_GT(clip.length, 1.0f) << clip.path << " is baked";
  }
  EXPECT_TRUE(InstructionClip("HomePage", false).empty()) << "a scene without a record has no instruction";
}

// A press that takes effect clicks, at the parents' volume; a disabled button or a press that
// slides off stays silent, and so does every press once the sounds are off.
TEST_F(TouchSounds, PressesClickAtTheVolume) {
  h.Load("HomePage");
  h.Frame();
  GameObject* tile = GameObject::FindPath("Canvas/GameScroll/GameGroup/PairTile");
  ASSERT_NE(tile, nullptr);

  AudioListener::SetVolume(0.5f);
  size_t from = h.backend.played.size();
  h.Tap(h.ScreenOf(tile));
  ASSERT_EQ(Count(from, Wav(sfx::click)), 1) << "a tile";
  EXPECT_FLOAT_EQ(h.backend.played[from].volume, 0.5f);
  h.Frame();  // the Pair scene

  GameObject* toggle = nullptr;
  for (Toggle* t : SceneManager::SceneRoot()->GetComponentsInChildren<Toggle>())
    if (t->IsInteractable() && t->gameObject()->activeInHierarchy()) {
      toggle = t->gameObject();
      break;
    }
  ASSERT_NE(toggle, nullptr);
  from = h.backend.played.size();
  h.Tap(h.ScreenOf(toggle));
  EXPECT_EQ(Count(from, Wav(sfx::click)), 1) << "a toggle";

  Button* b = MakeButton(GameObject::FindPath("Canvas"), "Disabled", "x", {0, -400}, {200, 100}, Color::white());
  b->interactable = false;
  h.Frame();
  from = h.backend.played.size();
  h.Tap(h.ScreenOf(b->gameObject()));
  EXPECT_EQ(Count(from, Wav(sfx::click)), 0) << "a disabled button";
  b->interactable = true;
  h.Press(h.ScreenOf(b->gameObject()));
  h.Move({100, 100});
  h.Release({100, 100});
  EXPECT_EQ(Count(from, Wav(sfx::click)), 0) << "a press that slid off";

  UseTouchSounds(false);
  h.Tap(h.ScreenOf(b->gameObject()));
  EXPECT_EQ(Count(from, Wav(sfx::click)), 0) << "sounds off";
}

// A frame game says it again as it starts and from the speaker on its bar; Find leaves the
// start to the target's name, which follows at once.
TEST_F(TouchSounds, StartAndTheSpeakerSayItAgain) {
  struct Case {
    const char* scene;
    const char* tile;
    const char* start;
    int saidAtStart;
  };
  for (Case c : {Case{"MazeGame", "maze", "Canvas/Panel/StartButton", 1},
                 Case{"FindGame", "find", "Canvas/SetPanel/Panel/StartButton", 0}}) {
    SCOPED_TRACE(c.scene);
    h.Load(c.scene);
    h.Frame();
    // Said again only once the panel's sentence has ended: never over itself.
    float said = InstructionClip(c.scene, false).length;
    h.Run(said + 0.1f);
    size_t from = h.backend.played.size();
    ASSERT_TRUE(h.Click(c.start));
    h.Frame();
    EXPECT_EQ(Count(from, Say(c.tile, "cn")), c.saidAtStart);
    h.Run(said + 1.5f);  // and the target's name after it
    from = h.backend.played.size();
    ASSERT_TRUE(h.Click("Canvas/MessageUI/SpeakerButton"));
    EXPECT_EQ(Count(from, Say(c.tile, "cn")), 1);
    EXPECT_EQ(Count(from, Wav(sfx::click)), 1);
  }
}

// Back to the settings panel during a game says it again; a pause panel alone does not.
TEST_F(TouchSounds, TheSettingsPanelComingBackSaysItAgain) {
  h.Load("FindGame");
  h.Frame();
  ASSERT_TRUE(h.Click("Canvas/SetPanel/Panel/StartButton"));
  h.Run(2);  // the target's name is said
  size_t from = h.backend.played.size();
  ASSERT_TRUE(h.Click("Canvas/PauseButton"));
  h.Frame();
  EXPECT_EQ(Count(from, Say("find", "cn")), 0) << "paused";
  ASSERT_TRUE(h.Click("Canvas/PausePanel/Content/SettingsButton"));
  h.Run(ButtonWordClip("settings").length + 0.1f);  // the button says its word first
  EXPECT_EQ(Count(from, Say("find", "cn")), 1) << "the settings panel is up again";
  h.Run(1);
  EXPECT_EQ(Count(from, Say("find", "cn")), 1) << "once while it stays up";
}

// With English audio on, Read's instruction is said in Mandarin and then, once that has ended,
// in English.
TEST_F(TouchSounds, ReadSaysItInEnglishTooWhenEnglishAudioIsOn) {
  h.Load("ReadGame");
  h.Frame();
  auto* en = GameObject::FindPath("Canvas/SetUpPanel/ShowEnAudio")->GetComponent<Toggle>();
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    en->SetIsOn(on);
    Voice::Hush();  // the panel's own sentence
    size_t from = h.backend.played.size();
    SayInstruction();
    EXPECT_EQ(Count(from, Say("read", "cn")), 1);
    float cn = InstructionClip("ReadGame", false).length;
    h.Run(cn * 0.8f);
    EXPECT_EQ(Count(from, Say("read", "en")), 0) << "not over the Mandarin sentence";
    h.Run(cn * 0.2f + 0.5f);
    EXPECT_EQ(Count(from, Say("read", "en")), on ? 1 : 0);
  }
  // Starting the cards leaves out the English sentence still to come: the cards speak now.
  size_t from = h.backend.played.size();
  SayInstruction();
  ASSERT_TRUE(h.Click("Canvas/SetUpPanel/StartButton"));
  h.Run(InstructionClip("ReadGame", false).length + 1);
  EXPECT_EQ(Count(from, Say("read", "en")), 0);
}

}  // namespace

namespace {
// A home tile says its game's name as the game opens; the game's instruction waits for it.
TEST_F(TouchSounds, AHomeTileSaysItsGamesNameAndTheInstructionFollows) {
  for (const GameRecord* g : RegisteredGames()) {
    SCOPED_TRACE(g->scene);
    h.Load("HomePage");
    h.Run(0.5f);
    std::string tile = g->tile;
    tile[0] = (char)std::toupper(tile[0]);
    GameObject* t = GameObject::FindPath("Canvas/GameScroll/GameGroup/" + tile + "Tile");
    ASSERT_NE(t, nullptr);
    if (!GameObject::FindPath("Canvas/GameScroll")->ScreenRect().Contains(h.ScreenOf(t)))
      ASSERT_TRUE(h.Click("Canvas/RightArrow"));  // the tiles past the first page
    size_t from = h.backend.played.size();
    h.Tap(h.ScreenOf(t));
    h.Frame();
    ASSERT_EQ(SceneManager::ActiveSceneName(), g->scene);
    AudioClip name = GameNameClip(g->tile);
    EXPECT_GT(name.length, 0.3f) << name.path << " is baked";
    EXPECT_EQ(Count(from, name.path), 1);
    std::vector<std::string> speech;
    for (const std::string& c : Voice::Sounding())
      if (Voice::KindOf(c) != VoiceKind::Effect) speech.push_back(c);
    EXPECT_EQ(speech, std::vector<std::string>{name.path}) << "the name, not the instruction over it";
    h.Run(name.length + 0.1f);
    EXPECT_EQ(Count(from, Say(g->tile, "cn")), 1) << "then the instruction";
  }
}
}  // namespace
