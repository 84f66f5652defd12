// What a parent types reaches the store and the export as safe text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/Results.h"
#include "store/SafeText.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Checks that typed text is made harmless on its way through a ResultStore opened on a file in the
// harness's data folder. One test records a game for each awkward name and searches the exported
// table; the other reads names back from the store after adding and updating a child.
class ExportSafety : public ::testing::Test {
 protected:
  Harness h;
  ResultStore store;
  void SetUp() override { ASSERT_TRUE(store.Open(h.dataDir + "/results.db")); }
  // The results table: the lines before the blank one that starts the answers table.
  std::vector<std::string> ExportedLines() {
    std::string csv = h.dataDir + "/export.csv";
    EXPECT_TRUE(store.ExportCsv(csv));
    std::ifstream in(csv, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l) && !l.empty();) lines.push_back(l);
    return lines;
  }
};

// Names starting with =, @, + or - must come out quoted, with an apostrophe in front and inner
// quotes doubled, so a spreadsheet takes them as text.
TEST_F(ExportSafety, NamesThatLookLikeFormulasAreWrittenAsText) {
  struct Case {
    const char* name;
    const char* field;  // as the export writes it
  } cases[] = {
      {"=HYPERLINK(\"http://evil\",\"x\")", "\"'=HYPERLINK(\"\"http://evil\"\",\"\"x\"\")\""},
      {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
      {"@SUM(1+1)", "\"'@SUM(1+1)\""},
      {"+86 小明", "\"'+86 小明\""},
      {"-1", "\"'-1\""},
  };
  for (const Case& c : cases) {
    int64_t id = store.AddChild(c.name, "");
    ASSERT_NE(id, 0) << c.name;
    store.SetCurrentChild(id);
    GameResult r;
    r.game = "PairGame";
    r.level = 1;
    r.stars = 2;
    r.switches = "=1+1";  // every text column, not only the name
    ASSERT_FALSE(store.Record(r).empty());
  }
  std::vector<std::string> lines = ExportedLines();
  // The extra line is the table's header, which is why case i is found at line i + 1.
  ASSERT_EQ(lines.size(), 1 + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The commas on both sides make sure that the whole field matches, not a part of it.
    EXPECT_NE(lines[i + 1].find(std::string(",") + cases[i].field + ",PairGame,"), std::string::npos) << lines[i + 1];
    EXPECT_NE(lines[i + 1].find(",\"'=1+1\","), std::string::npos) << lines[i + 1];
  }
}

TEST_F(ExportSafety, ATypedNameIsKeptAsReadableText) {
  struct Case {
    std::string typed, kept;
  } cases[] = {
      {"Mia\x7F", "Mia"},
      {"a\xED\xA0\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string(44, 'x') + "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", std::string(44, 'x')},
  };
  for (const Case& c : cases) {
    int64_t id = store.AddChild(c.typed, "");
    ASSERT_NE(id, 0);
    EXPECT_EQ(store.Child(id)->name, c.kept);
    // The added control character must vanish too, so the kept name is the same: updating cleans
    // as adding does.
    ASSERT_TRUE(store.UpdateChild(id, c.typed + "\x01", ""));
    EXPECT_EQ(store.Child(id)->name, c.kept);
  }
}

}  // namespace
