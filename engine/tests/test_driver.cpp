// The script driver: commands, errors with line numbers, determinism.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "headless/TestHarness.h"

using namespace sprout;

namespace {
// Draws from Random on its updates, so the scene's state depends on the seed.
// SameSeedSameScriptSameState needs this to tell two seeds apart.
struct Wanderer : Behaviour<Wanderer> {
  void Update() override {
    if (Random::value() < 0.1f) DOMove(gameObject(), {Random::Range(-5.f, 5.f), Random::Range(-3.f, 3.f), 0}, 0.3f);
  }
};
// Call it after creating the Harness and before a script names the scene. Go spans x from -100 to
// 100 and Switch from 250 to 350 around the canvas centre, so a tap on one cannot reach the other.
void RegisterTestScene() {
  SceneManager::RegisterScene("Test", [] {
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* b = GameObject::CreateUI("Go", canvas, {0, 0}, {200, 100});
    b->AddComponent<Image>();
    b->AddComponent<Text>("开始", 40);
    // Listeners report through the log, which is what expect-log reads.
    b->AddComponent<Button>()->onClick.AddListener([] { Debug::Log("按下了"); });
    GameObject* t = GameObject::CreateUI("Switch", canvas, {300, 0}, {100, 100});
    t->AddComponent<Image>();
    t->AddComponent<Toggle>()->onValueChanged.AddListener([](bool on) { Debug::Log(on ? "开" : "关"); });
    for (int i = 0; i < 5; ++i) GameObject::Create("W" + std::to_string(i))->AddComponent<Wanderer>();
  });
}
}  // namespace

TEST(Driver, CommandsDriveTheScene) {
  Harness h;
  RegisterTestScene();
  std::string out;
  int code = h.Script(
      "scene Test\n"
      "wait 0.1  # a comment\n"
      "find Go\n"
      "click Canvas/Go\n"
      "expect-log 按下了\n"
      "toggle Canvas/Switch on\n"
      "expect-log 开\n"
      "dump Canvas/Go\n",
      &out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Canvas/Go\n"), std::string::npos);
  EXPECT_NE(out.find("\"text\":\"开始\""), std::string::npos);
  // A 200 x 100 button centred on a 1920 x 1080 screen starts at (1920 - 200) / 2 = 860 and (1080
  // - 100) / 2 = 490.
  EXPECT_NE(out.find("\"rect\":[860.000,490.000,200.000,100.000]"), std::string::npos) << out;
}

// Code 2 marks a line that cannot be carried out as written, such as bad syntax or an unknown
// scene or path. Code 1 marks a valid command that failed: an expectation not met or a screenshot
// not written. Line numbers count from 1.
TEST(Driver, BadLinesStopWithTheirLineNumber) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"wait 1\nfly away\n", 2, "test:2: unknown command \"fly\""},
      {"wait x\n", 2, "test:1: bad number"},
      {"tap 10\n", 2, "test:1: usage: tap X Y"},
      {"scene Test\nwait 0.1\nclick Canvas/Nope\n", 2, "test:3: no active object at path \"Canvas/Nope\""},
      {"touch hover 1 2 3\n", 2, "test:1: touch phase"},
      {"scene Test\nwait 0.1\nexpect-log never said\n", 1, "test:3: no log line contains"},
      {"scene Nowhere\n", 2, "unknown scene"},
      {"wait 1e30\n", 2, "test:1: wait is longer than a day"},
      {"wait nan\n", 2, "test:1: bad number"},
      {"wait 0.1\nscreenshot /tmp/none.png\nwait 1\n", 1, "test:2: screenshot /tmp/none.png could not be written"},
  };
  // A new Harness per case keeps log lines and scenes of one script out of the next.
  for (const Case& c : cases) {
    Harness h;
    RegisterTestScene();
    std::string out;
    EXPECT_EQ(h.Script(c.script, &out), c.code) << c.script;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

// The tap lands on the centre of Go, so input is covered as well as random movement. The second
// check proves that the seed matters; without it a dump that ignored the wanderers would pass.
TEST(Driver, SameSeedSameScriptSameState) {
  auto run = [](uint64_t seed) {
    Harness h(seed);
    RegisterTestScene();
    std::string out;
    h.Script("scene Test\nwait 2\ntap 960 540\nwait 1\ndump\n", &out);
    return std::hash<std::string>{}(out);
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

// An echo holds at most 200 bytes of the script, counted before escaping, followed by the number
// left out.
TEST(Driver, ErrorMessagesCutAndEscapeTheLineTheyEcho) {
  using namespace std::string_literals;
  const std::string big(10 << 20, 'x');  // a 10 MB line
  struct Case {
    std::string script;
    int code;
    std::string message;
  };
  // In the first case "wait " takes 5 of the 200 bytes, leaving 195 for the x's. In the one with
  // 198 a's, the next character needs 3 bytes and would end at 201, so both characters, 6 bytes,
  // are left out. The s suffix keeps the zero byte inside the string, where a plain literal would
  // end.
  const Case cases[] = {
      {"wait " + big + "\n", 2,
       "test:1: bad number in \"wait " + std::string(195, 'x') + "\" (and " + std::to_string(big.size() - 195) +
           " bytes more)"},
      {"fly\x1b]0;owned\x07\x1b[2J now\n", 2, "unknown command \"fly\\x1b]0;owned\\x07\\x1b[2J\""},
      {"tap 1 2\0z\n"s, 2, "bad number in \"tap 1 2\\x00z\""},
      {"tap 1 \"2\\\n", 2, "bad number in \"tap 1 \\\"2\\\\\""},
      {"click Canvas/\xff\xfe\xc3\n", 2, "no active object at path \"Canvas/\\xff\\xfe\\xc3\""},
      {"click Canvas/图片\n", 2, "no active object at path \"Canvas/图片\""},
      // A character the limit would cut is left out whole.
      {std::string(198, 'a') + "图片\n", 2, "unknown command \"" + std::string(198, 'a') + "\" (and 6 bytes more)"},
      {"expect-log " + std::string(300, 'y') + "\n", 1, "no log line contains \"" + std::string(200, 'y') + "\" (and 100 bytes more)"},
  };
  for (const Case& c : cases) {
    Harness h;
    RegisterTestScene();
    std::string out;
    EXPECT_EQ(h.Script(c.script, &out), c.code) << out.substr(0, 300);
    EXPECT_NE(out.find(c.message), std::string::npos) << out.substr(0, 600);
    EXPECT_LT(out.size(), 1000u);
    // The cast matters where char is signed: bytes of UTF-8 text would otherwise be negative and
    // fail the comparison.
    for (char ch : out) EXPECT_TRUE((unsigned char)ch >= 0x20 || ch == '\n') << "raw byte " << (int)ch;
  }
}

// Unlike in other commands, # does not start a comment here, and inner spaces belong to the path.
// Leading spaces and a trailing carriage return are dropped, and cancel queues an empty answer.
TEST(Driver, DialogTakesTheRestOfTheLine) {
  struct Case {
    const char* line;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"dialog /home/x/My Pictures/图片 一.jpg\n", "/home/x/My Pictures/图片 一.jpg"},
      {"dialog   /tmp/#1 picture.jpg\n", "/tmp/#1 picture.jpg"},
      {"dialog /tmp/a.jpg\r\n", "/tmp/a.jpg"},
      {"dialog cancel\n", std::nullopt},
  };
  for (const Case& c : cases) {
    Harness h;
    std::string out;
    ASSERT_EQ(h.Script(c.line, &out), 0) << out;
    ASSERT_EQ(h.backend.dialogAnswers.size(), 1u) << c.line;
    EXPECT_EQ(h.backend.dialogAnswers.front(), c.answer) << c.line;
  }
  // Spaces alone are no path: a usage error, not an empty answer.
  Harness h;
  std::string out;
  EXPECT_EQ(h.Script("dialog   \n", &out), 2);
  EXPECT_NE(out.find("test:1: usage: dialog PATH|cancel"), std::string::npos) << out;
}

// A mark sees only the lines after it, also across a clear of the log.
TEST(DebugLog, LinesSinceAMark) {
  Harness h;
  Debug::Log("before");
  LogMark m = Debug::Mark();
  EXPECT_TRUE(Debug::LogSince(m).empty());
  Debug::Log("after one");
  Debug::LogWarning("after two");
  EXPECT_EQ(Debug::LogSince(m), (std::vector<std::string>{"after one", "after two"}));
  EXPECT_TRUE(Debug::ContainsSince(m, "after"));
  EXPECT_FALSE(Debug::ContainsSince(m, "before"));
  EXPECT_TRUE(h.Logged("before"));  // the whole log still has it
  // Taken with three lines in the log. After the clear there is one, so a mark that merely counted
  // lines would miss "fresh".
  LogMark late = Debug::Mark();
  Debug::Clear();
  Debug::Log("fresh");
  EXPECT_EQ(Debug::LogSince(m), (std::vector<std::string>{"fresh"}));
  EXPECT_EQ(Debug::LogSince(late), (std::vector<std::string>{"fresh"}));
  EXPECT_FALSE(h.LoggedSince(Debug::Mark(), "fresh"));
}
