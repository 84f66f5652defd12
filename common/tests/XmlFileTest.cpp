// The settings and history files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <pugixml.hpp>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// The placeholder keeps a failed read apart from an empty file. It also lacks every text searched
// for here, so a check that something is absent needs another one showing that the file exists.
std::string Read(const std::string& path) { return Files::ReadAll(path).value_or("<missing>"); }

TEST(Settings, WrittenTwiceKeepsTheSecond) {
  Harness h;
  ASSERT_FALSE(Files::Exists(Application::dataPath() + "/XmlFile"));  // the folder is made on the first write
  XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Animal, true, false, true, 6, 3);
  EXPECT_TRUE(h.Logged("文件写入成功"));
  // The backend hears of the written file (the browser copies it to its storage then).
  ASSERT_FALSE(h.backend.written.empty());
  EXPECT_EQ(h.backend.written.back(), XMLFileLoad::SettingsPath());
  // Every value differs from the first write, so anything left over from it would show in the line
  // read back.
  XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Appliances, false, true, false, 12, 1);
  // The values come back as one line in a fixed order, joined by bars, with the switches spelled
  // True and False.
  EXPECT_EQ(XMLFileLoad::ReadXMLFile().value_or("<none>"), "Appliances|False|True|False|12|1");
  std::string text = Read(XMLFileLoad::SettingsPath());
  EXPECT_EQ(text.find("<?xml"), std::string::npos);
  EXPECT_EQ(text.find("Animal"), std::string::npos);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  pugi::xml_node game = doc.child("root").child("game");
  std::vector<std::string> order;
  // The order of the attributes is checked on the parsed file, since the line read back does not
  // show how they were stored.
  for (auto a : game.attributes()) order.push_back(a.name());
  EXPECT_EQ(order, (std::vector<std::string>{"type", "sequence", "shape", "position", "count", "level"}));
  EXPECT_EQ(XMLFileLoad::SettingsPath(), Application::dataPath() + "/XmlFile/Config.xml");
}

// Another game's settings in a file of its own beside the Pair settings, which stay untouched.
TEST(Settings, AGameFileOfItsOwn) {
  Harness h;
  const XMLFileLoad::Attributes values{{"source", "Mine"}, {"level", "4"}, {"outline", "False"}};
  ASSERT_TRUE(XMLFileLoad::WriteSettingsFile("/XmlFile/PuzzleConfig.xml", "puzzle", values));
  EXPECT_EQ(Read(Application::dataPath() + "/XmlFile/PuzzleConfig.xml").find("<?xml"), std::string::npos);
  EXPECT_EQ(XMLFileLoad::ReadSettingsFile("/XmlFile/PuzzleConfig.xml"), values);
  // Writing another game's file must not create the Pair settings as a side effect.
  EXPECT_FALSE(Files::Exists(XMLFileLoad::SettingsPath()));
  EXPECT_FALSE(XMLFileLoad::ReadXMLFile().has_value());
  // No way out of the settings folder, and nothing read from a file that is not there.
  EXPECT_FALSE(XMLFileLoad::WriteSettingsFile("/../PuzzleConfig.xml", "puzzle", values));
  EXPECT_FALSE(Files::Exists(Application::dataPath() + "/../PuzzleConfig.xml"));
  EXPECT_FALSE(XMLFileLoad::ReadSettingsFile("/XmlFile/Other.xml").has_value());
  // The switch changes the folder that the same relative name leads to, so the file just written
  // is no longer found.
  Application::SetAndroid(true);
  EXPECT_FALSE(XMLFileLoad::ReadSettingsFile("/XmlFile/PuzzleConfig.xml").has_value()) << "another folder on a tablet";
  Application::SetAndroid(false);
}

TEST(Settings, AndroidKeepsThemInThePersistentFolder) {
  Harness h;
  Application::SetAndroid(true);
  XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Num, false, false, false, 4, 2);
  // Both folders are checked: the file has to be in the persistent one and must not be left in the
  // data folder too.
  EXPECT_TRUE(Files::Exists(Application::persistentDataPath() + "/XmlFile/Config.xml"));
  EXPECT_FALSE(Files::Exists(Application::dataPath() + "/XmlFile/Config.xml"));
  EXPECT_EQ(XMLFileLoad::ReadXMLFile().value_or("<none>"), "Num|False|False|False|4|2");
}

struct ReadCase {
  const char* what;
  const char* file;  // nullptr: no file at all
  std::optional<std::string> value;
  // Whether reading the file is expected to write one line to the log.
  bool logs;
};

TEST(Settings, ReadingOddFiles) {
  // An attribute that is missing leaves its place empty between the bars, so the later values keep
  // their positions: no position gives True||8. The order in the file does not matter. A file
  // without a game node is passed over silently, while one that cannot be parsed is logged.
  const ReadCase cases[] = {
      {"missing", nullptr, std::nullopt, false},
      {"no position", "<root><game type=\"Fruit\" sequence=\"True\" shape=\"True\" count=\"8\" level=\"2\"/></root>",
       "Fruit|True|True||8|2", false},
      {"other layout", "<?xml version=\"1.0\"?>\n<root>\n  <game level=\"5\" type=\"Word\" count=\"3\" position=\"False\" "
                       "shape=\"False\" sequence=\"False\" />\n</root>",
       "Word|False|False|False|3|5", false},
      {"root without child", "<root/>", std::nullopt, false},
      {"malformed", "<root><game type=\"Animal\"", std::nullopt, true},
      {"empty", "", std::nullopt, true},
  };
  for (auto& c : cases) {
    Harness h;
    std::string path = XMLFileLoad::SettingsPath();
    // A null pointer means no file at all, while an empty string makes a file of no bytes. The two
    // differ in the result: only the empty file is logged.
    if (c.file) {
      Files::CreateDirectories(Application::dataPath() + "/XmlFile");
      ASSERT_TRUE(Files::WriteAtomic(path, c.file));
    }
    // Taken after the file is written, so that only lines from the read are counted.
    size_t before = Debug::Lines().size();
    EXPECT_EQ(XMLFileLoad::ReadXMLFile(), c.value) << c.what;
    EXPECT_EQ(Debug::Lines().size() - before, c.logs ? 1u : 0u) << c.what;
  }
}

TEST(Settings, APipeOrADeviceAtTheSettingsPathIsNotWaitedOn) {
  // Opening a pipe for reading normally waits for a writer, and /dev/zero never comes to an end. A
  // reader that did not look at the kind of file first would hang the test on either.
  for (const char* kind : {"pipe", "zero"}) {
    Harness h;
    std::string path = XMLFileLoad::SettingsPath();
    Files::CreateDirectories(Application::dataPath() + "/XmlFile");
    if (std::string(kind) == "pipe")
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/zero", path);
    EXPECT_FALSE(XMLFileLoad::ReadXMLFile().has_value()) << kind;
    int lines = 0;
    // A line counts only when it gives both the reason and the path, and there must be exactly
    // one.
    for (auto& l : Debug::Lines()) lines += l.find("not a regular file") != std::string::npos && l.find(path) != std::string::npos;
    EXPECT_EQ(lines, 1) << kind;
    // The next save puts a plain file in its place.
    XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Num, false, false, false, 4, 2);
    EXPECT_EQ(XMLFileLoad::ReadXMLFile(), std::optional<std::string>("Num|False|False|False|4|2")) << kind;
  }
}

TEST(Settings, FileNamesStayInsideTheDataFolder) {
  Harness h;
  // The name climbs out of the settings folder, so nothing may be written and no success logged.
  XMLFileLoad::WriteXMLFile("/../Config.xml", TypeElement::Num, false, false, false, 4, 2);
  EXPECT_FALSE(Files::Exists(Application::dataPath() + "/../Config.xml"));
  EXPECT_FALSE(h.Logged("文件写入成功"));
}

TEST(Settings, AFolderInTheWayStoresNothing) {
  Harness h;
  // A plain file where the folder should be: the write fails and says nothing of success.
  ASSERT_TRUE(Files::WriteAtomic(Application::dataPath() + "/XmlFile", "x"));
  // Taken after the blocking file is written, so that only the settings write is judged.
  size_t reported = h.backend.written.size();
  XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Num, false, false, false, 4, 2);
  EXPECT_FALSE(h.Logged("文件写入成功"));
  EXPECT_EQ(h.backend.written.size(), reported) << "a failed write is not reported as written";
  EXPECT_FALSE(XMLFileLoad::ReadXMLFile().has_value());
}

TEST(History, OnlyTheLastResultInWholeSeconds) {
  Harness h;
  // This result must be gone after the second write, since the file holds a single history node.
  XMLFileLoad::WriteHistoryXML(2, 1, 100, 4);
  float gameTime = 59.9f;
  // The cast cuts the fraction off and does not round: 59.9 is stored as 59.
  XMLFileLoad::WriteHistoryXML(3, 2, (int)gameTime, 0);
  // Unlike the settings, a history write logs no success line.
  EXPECT_FALSE(h.Logged("文件写入成功"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Read(XMLFileLoad::HistoryPath()).c_str()));
  pugi::xml_node hist = doc.child("root").child("history");
  EXPECT_STREQ(hist.attribute("star").value(), "3");
  EXPECT_STREQ(hist.attribute("level").value(), "2");
  EXPECT_STREQ(hist.attribute("time").value(), "59");
  EXPECT_STREQ(hist.attribute("wrong").value(), "0");
  EXPECT_EQ(doc.child("root").select_nodes("history").size(), 1u);
  EXPECT_EQ(XMLFileLoad::HistoryPath(), Application::dataPath() + "/XmlFile/PairHistory.xml");
}

}  // namespace
