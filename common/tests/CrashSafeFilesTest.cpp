// The settings and history files survive a kill at any moment of a write: each read finds either
// the old content or the new one, never a broken file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <pugixml.hpp>
#include <random>

#include "common/XMLFileLoad.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {
// What a file may hold after a kill: one of the two contents the writer alternates between.
bool SettingsOk(const std::string& v) { return v == "Animal|True|False|True|6|3" || v == "Num|False|True|False|10|5"; }
bool HistoryOk(const std::string& path) {
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return false;
  auto h = doc.child("root").child("history");
  std::string star = h.attribute("star").value(), time = h.attribute("time").value();
  return (star == "1" && time == "59") || (star == "3" && time == "120");
}
}  // namespace

TEST(CrashSafeFiles, KilledWritersLeaveOldOrNewContent) {
  Harness h;
  // Both files exist before the first kill, as after any earlier game.
  XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Animal, true, false, true, 6, 3);
  XMLFileLoad::WriteHistoryXML(1, 2, 59, 4);
  std::mt19937 rng(1234);
  int kills = 0;
  for (int round = 0; round < 500; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Debug::SetEcho(false);
      for (int i = 0;; ++i) {
        if (i % 2 == 0) {
          XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Num, false, true, false, 10, 5);
          XMLFileLoad::WriteHistoryXML(3, 5, 120, 0);
        } else {
          XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", TypeElement::Animal, true, false, true, 6, 3);
          XMLFileLoad::WriteHistoryXML(1, 2, 59, 4);
        }
      }
    }
    usleep(std::uniform_int_distribution<int>(0, 4000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    kills += WIFSIGNALED(status);
    auto v = XMLFileLoad::ReadXMLFile();
    ASSERT_TRUE(v.has_value()) << "round " << round;
    ASSERT_TRUE(SettingsOk(*v)) << "round " << round << ": " << *v;
    ASSERT_TRUE(HistoryOk(XMLFileLoad::HistoryPath())) << "round " << round;
  }
  EXPECT_EQ(kills, 500);
  // The next start clears the temporaries that kills inside a save left.
  Application::SetPaths(Application::dataPath(), Application::persistentDataPath(), Application::contentPath());
  for (auto& e : std::filesystem::recursive_directory_iterator(h.dataDir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
