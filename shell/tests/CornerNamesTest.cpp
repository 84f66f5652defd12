// The corner with what parents type and where things go wrong: names the font cannot show, names
// too long for their row, a tablet's read-only folder, a results file that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CornerFixture.h"

using namespace sprout;

namespace {

class CornerNames : public CornerFixture {
 protected:
  void TearDown() override {
    CornerFixture::TearDown();
    Application::SetAndroid(false);
  }
  // Types into the name panel as a keyboard would, then presses OK.
  void TypeName(const std::string& typed) {
    ASSERT_TRUE(h.Click("Canvas/Children/AddChild"));
    RawInputEvent e{RawInputEvent::Text};
    e.text = typed;
    Engine::Get().Inject(e);
    h.Frame();
    ASSERT_TRUE(h.Click("Canvas/NameUI/Content/OkButton"));
    h.Frame();
  }
};

TEST_F(CornerNames, WhatIsTypedIsWhatIsKept) {
  Open();
  struct Case {
    std::string typed;
    std::string kept;     // "" when refused
    bool fontRefuses;     // the panel stays with a word why
  } cases[] = {
      {"小红", "小红", false},
      {"Mia\x7F\x01", "Mia", false},
      {"Bad\xFF", "Bad\xEF\xBF\xBD", false},
      {"猫\xF0\x9F\x90\xB1", "", true},  // the CJK font has no colour emoji
  };
  for (const Case& c : cases) {
    size_t before = ResultStore::Get().Children().size();
    TypeName(c.typed);
    if (c.fontRefuses) {
      EXPECT_EQ(ResultStore::Get().Children().size(), before) << c.typed;
      EXPECT_TRUE(GameObject::FindPath("Canvas/NameUI")->activeSelf()) << c.typed;
      EXPECT_NE(TextAt("Canvas/NameUI/Content/Hint").find("cannot be shown"), std::string::npos);
      ASSERT_TRUE(h.Click("Canvas/NameUI/Content/CancelButton"));
      continue;
    }
    ASSERT_EQ(ResultStore::Get().Children().size(), before + 1) << c.typed;
    EXPECT_EQ(ResultStore::Get().Children().back().name, c.kept);
  }
}

TEST_F(CornerNames, ALongNameEndsInAnEllipsisWithinTwoLines) {
  ResultStore& store = ResultStore::Get();
  store.CurrentChild();
  std::string longName;
  for (int i = 0; i < 16; ++i) longName += "长";  // 48 bytes
  int64_t id = store.AddChild(longName, "");
  ASSERT_NE(id, 0);
  store.SetCurrentChild(id);
  Open();
  GameObject* label = GameObject::FindPath("Canvas/Children/Child_2/Name");
  ASSERT_NE(label, nullptr);
  Text* t = label->GetComponent<Text>();
  EXPECT_NE(t->text, longName);
  ASSERT_GE(t->text.size(), 3u);
  EXPECT_EQ(t->text.substr(t->text.size() - 3), "…");
  EXPECT_LE(t->preferredWidth(), 2 * label->rect().width) << t->text;
  // The next child's row starts below this one's two lines.
  GameObject* next = GameObject::FindPath("Canvas/Children/AddChild");
  ASSERT_NE(next, nullptr);
  EXPECT_LE(label->rect().height, std::abs(Harness::ScreenOf(next).y - Harness::ScreenOf(label).y));
}

TEST_F(CornerNames, OnATabletTheExportGoesToTheAppsOwnFolder) {
  std::string persistent = h.dataDir + "/persistent";
  std::filesystem::create_directories(persistent);
  // The app folder cannot take files: it is a path below a plain file.
  std::ofstream(h.dataDir + "/plain") << "x";
  Application::SetPaths(h.dataDir + "/plain/app", persistent, Application::contentPath());
  Application::SetAndroid(true);
  Open();
  ASSERT_TRUE(h.Click("Canvas/ExportButton"));
  EXPECT_TRUE(std::filesystem::exists(persistent + "/sprout-results.csv"));
  EXPECT_NE(TextAt("Canvas/Status").find(persistent + "/sprout-results.csv"), std::string::npos) << TextAt("Canvas/Status");
}

TEST_F(CornerNames, AResultsFileThatCannotBeUsedIsSaidOnScreen) {
  std::string persistent = Application::persistentDataPath();
  std::filesystem::create_directories(persistent);
  std::ofstream(persistent + "/results.db", std::ios::binary) << std::string(4096, '\x5a');  // not a database
  Open();
  EXPECT_NE(TextAt("Canvas/StoreNote").find("cannot be used"), std::string::npos) << TextAt("Canvas/StoreNote");
  // A sound file says nothing.
  ResultStore::Reset();
  std::filesystem::remove_all(persistent);
  Open();
  EXPECT_EQ(GameObject::FindPath("Canvas/StoreNote"), nullptr);
}

}  // namespace
