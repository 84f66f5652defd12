// Clip lengths read from the files' headers: WAV, and Ogg Vorbis where the content is compressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {

std::string Data(const char* name) { return std::string(SPROUT_ENGINE_TEST_DATA) + "/" + name; }

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A 16-bit mono PCM WAV of the given number of samples.
std::string Wav(uint32_t rate, uint32_t samples) {
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::string data(samples * 2, '\0');
  return "RIFF" + u32(36 + (uint32_t)data.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
         u32(rate * 2) + u16(2) + u16(16) + "data" + u32((uint32_t)data.size()) + data;
}

}  // namespace

TEST(AudioClips, LengthComesFromTheFileHeader) {
  Harness h;
  std::string dir = h.dataDir + "/content";
  std::filesystem::create_directories(dir);
  Application::SetPaths(h.dataDir + "/data", h.dataDir + "/persistent", dir);
  std::string ogg = Slurp(Data("tone_1.5s.ogg"));
  ASSERT_GT(ogg.size(), 200u);
  struct Case {
    const char* name;
    std::string bytes;
    float seconds;
  };
  const Case cases[] = {
      {"voice.wav", Wav(8000, 12000), 1.5f},
      {"tone.wav", ogg, 1.5f},  // Ogg bytes under the WAV name the game asks for
      {"tone.ogg", ogg, 1.5f},
      {"cut.wav", ogg.substr(0, 100), 0},  // only the first page: no length known
      {"text.wav", Slurp(Data("notes.txt")), 0},
      {"empty.wav", "", 0},
  };
  for (const Case& c : cases) {
    Put(dir + "/" + c.name, c.bytes);
    EXPECT_NEAR(AudioClip::Load(c.name).length, c.seconds, 0.02f) << c.name;
  }
}

TEST(AudioClips, AMissingFileIsMeasuredAgainOnceItArrives) {
  Harness h;
  std::string dir = h.dataDir + "/content";
  std::filesystem::create_directories(dir);
  Application::SetPaths(h.dataDir + "/data", h.dataDir + "/persistent", dir);
  EXPECT_EQ(AudioClip::Load("late").length, 0);
  Put(dir + "/late.wav", Wav(8000, 4000));
  EXPECT_NEAR(AudioClip::Load("late").length, 0.5f, 0.001f);
}

// Speech is one voice: what a second clip does to the first, by their kinds. Lengths come from
// real files, so that "still speaking" is the clip's own length.
TEST(VoiceChannel, ASecondClipCutsWaitsOrGivesWayByItsKind) {
  Harness h;
  std::string dir = h.dataDir + "/content";
  for (const char* d : {"/say", "/name", "/praise", "/prompt", "/sfx"}) std::filesystem::create_directories(dir + d);
  Application::SetPaths(h.dataDir + "/data", h.dataDir + "/persistent", dir);
  for (const char* f : {"say/a.wav", "say/b.wav", "name/a.wav", "name/b.wav", "praise/a.wav", "praise/b.wav",
                        "prompt/a.wav", "prompt/b.wav"})
    Put(dir + "/" + f, Wav(8000, 8000));  // one second each
  Put(dir + "/sfx/a.wav", Wav(8000, 2000));
  Voice::SetKinds({{"say/", VoiceKind::Instruction},
                   {"name/", VoiceKind::Name},
                   {"praise/", VoiceKind::Praise},
                   {"prompt/", VoiceKind::Prompt}});
  struct Case {
    const char *first, *second;
    const char* now;    // the one speaking right after the second was asked for
    bool secondLater;   // the second is said once the first has ended
  };
  const Case cases[] = {
      {"say/a.wav", "name/a.wav", "name/a.wav", false},      // the name is the task
      {"say/a.wav", "say/a.wav", "say/a.wav", false},        // not said again while being said
      {"say/a.wav", "say/b.wav", "say/a.wav", true},         // the English sentence after the Mandarin one
      {"name/a.wav", "praise/a.wav", "name/a.wav", true},    // praise never cuts a name
      {"name/a.wav", "name/b.wav", "name/a.wav", true},      // every name is heard
      {"name/a.wav", "say/a.wav", "name/a.wav", true},
      {"praise/a.wav", "name/a.wav", "praise/a.wav", true},
      {"praise/a.wav", "praise/b.wav", "praise/a.wav", false},  // one praise is enough
      {"say/a.wav", "praise/a.wav", "praise/a.wav", false},
      {"prompt/a.wav", "name/a.wav", "name/a.wav", false},
      {"name/a.wav", "prompt/a.wav", "name/a.wav", true},
      {"prompt/a.wav", "prompt/a.wav", "prompt/a.wav", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    Voice::Hush();
    h.Run(0.1f);
    size_t from = h.backend.played.size();
    Voice::Say(AudioClip::Load(c.first));
    h.Run(0.3f);
    Voice::Say(AudioClip::Load(c.second));
    Voice::Say(AudioClip::Load("sfx/a.wav"));  // an effect sounds beside whoever speaks
    auto sounding = Voice::Sounding();
    std::vector<std::string> speech;
    for (auto& s : sounding)
      if (Voice::KindOf(s) != VoiceKind::Effect) speech.push_back(s);
    EXPECT_EQ(speech, std::vector<std::string>{c.now});
    EXPECT_EQ(std::count(sounding.begin(), sounding.end(), "sfx/a.wav"), 1);
    h.Run(1.0f);
    auto clips = h.backend.ClipsSince(from);
    int seconds = (int)std::count(clips.begin(), clips.end(), std::string(c.second));
    bool same = std::string(c.first) == c.second;
    EXPECT_EQ(seconds, same ? 1 : (c.secondLater || std::string(c.now) == c.second) ? 1 : 0);
    if (c.secondLater) EXPECT_EQ(Voice::Sounding(), std::vector<std::string>{c.second}) << "its turn came";
    if (std::string(c.now) == c.second && !same)
      EXPECT_GE(h.backend.played[from].stoppedAt, 0) << "the first was cut off, not left under it";
  }
  // The volume reaches speech as it does effects; a new scene forgets what waited.
  AudioListener::SetVolume(0.5f);
  Voice::Hush();
  size_t from = h.backend.played.size();
  Voice::Say(AudioClip::Load("name/a.wav"));
  Voice::Say(AudioClip::Load("name/b.wav"));
  EXPECT_FLOAT_EQ(h.backend.played[from].volume, 0.5f);
  EXPECT_EQ(Voice::Waiting(), std::vector<std::string>{"name/b.wav"});
  SceneManager::RegisterScene("Empty", [] {});
  SceneManager::LoadScene("Empty");
  h.Frame();
  EXPECT_TRUE(Voice::Waiting().empty());
  EXPECT_EQ(Voice::Sounding(), std::vector<std::string>{"name/a.wav"}) << "what is being said finishes";
  AudioListener::SetVolume(1);
  Voice::SetKinds({});
}

// A clip that waited past its moment is left out rather than said about something gone by.
TEST(VoiceChannel, AClipThatWaitedTooLongIsLeftOut) {
  Harness h;
  std::string dir = h.dataDir + "/content";
  std::filesystem::create_directories(dir);
  Application::SetPaths(h.dataDir + "/data", h.dataDir + "/persistent", dir);
  Put(dir + "/long.wav", Wav(8000, 8000 * 12));
  Put(dir + "/late.wav", Wav(8000, 8000));
  Voice::SetKinds({{"long", VoiceKind::Name}, {"late", VoiceKind::Praise}});
  size_t from = h.backend.played.size();
  Voice::Say(AudioClip::Load("long.wav"));
  Voice::Say(AudioClip::Load("late.wav"));
  h.Run(13);
  EXPECT_EQ(h.backend.ClipsSince(from), std::vector<std::string>{"long.wav"});
  Voice::SetKinds({});
}
