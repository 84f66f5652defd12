// Every screen a child or a parent sees, with each of its panels open (the table in
// tools/screens.txt, which the screenshots come from too): every object that takes a press is
// large enough and apart from the next, and every text can be read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Scenes.h"
#include "common/TouchAudit.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

struct Screen {
  std::string name, scene, steps;
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<Screen> Screens() {
  std::vector<Screen> out;
  std::ifstream in(SPROUT_SCREENS_FILE);
  std::string line;
  while (std::getline(in, line)) {
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    std::stringstream ss(line);
    std::string name, scene, steps;
    std::getline(ss, name, '|');
    std::getline(ss, scene, '|');
    std::getline(ss, steps);
    std::string script;
    std::stringstream st(steps);
    for (std::string step; std::getline(st, step, ';');) script += Trim(step) + "\n";
    out.push_back({Trim(name), Trim(scene), script});
  }
  return out;
}

TEST(TouchTargets, EveryScreenHasBigTargetsApartAndReadableText) {
  const std::vector<Screen> screens = Screens();
  ASSERT_GT(screens.size(), 20u) << SPROUT_SCREENS_FILE;
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    Harness h(3);
    RegisterAllScenes();
    std::string out;
    ASSERT_EQ(h.Script("scene " + s.scene + "\nwait 1\n" + s.steps, &out), 0) << out;
    for (const std::string& f : AuditTouchTargets()) ADD_FAILURE() << f;
    for (const std::string& f : AuditTextContrast()) ADD_FAILURE() << f;
  }
}

}  // namespace
