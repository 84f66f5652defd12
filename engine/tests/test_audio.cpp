// Clip lengths read from the files' headers: WAV, and Ogg Vorbis where the content is compressed.
#include <gtest/gtest.h>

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
