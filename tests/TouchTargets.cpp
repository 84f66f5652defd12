// Every screen a child or a parent sees, with each of its panels open: the scripts the
// screenshots come from (tools/screens/*.txt), run headless. At each of their screenshots every
// object that takes a press is large enough and apart from the next, and every text can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Scenes.h"
#include "common/TouchAudit.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// A script cut at its screenshots: the lines before each, and the picture's name.
struct Shot {
  std::string lines, name;
};

std::vector<Shot> Shots(const std::filesystem::path& script) {
  std::vector<Shot> out;
  std::ifstream in(script);
  std::string line, lines;
  while (std::getline(in, line)) {
    if (line.rfind("screenshot ", 0) == 0) {
      out.push_back({lines, std::filesystem::path(line.substr(11)).stem().string()});
      lines.clear();
    } else {
      lines += line + "\n";
    }
  }
  return out;
}

TEST(TouchTargets, EveryScreenHasBigTargetsApartAndReadableText) {
  std::vector<std::filesystem::path> scripts;
  for (const auto& e : std::filesystem::directory_iterator(SPROUT_SCREENS_DIR))
    if (e.path().extension() == ".txt") scripts.push_back(e.path());
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty()) << SPROUT_SCREENS_DIR;
  for (const auto& script : scripts) {
    Harness h(1);
    RegisterAllScenes();
    for (const Shot& shot : Shots(script)) {
      SCOPED_TRACE(script.filename().string() + ": " + shot.name);
      std::string out;
      ASSERT_EQ(h.Script(shot.lines, &out), 0) << out;
      for (const std::string& f : AuditTouchTargets()) ADD_FAILURE() << f;
      for (const std::string& f : AuditTextContrast()) ADD_FAILURE() << f;
    }
  }
}

}  // namespace
