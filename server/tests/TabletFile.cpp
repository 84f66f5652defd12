// The sync step's view of a real results file, without a server: what a step still under way
// for the class a tablet has just left may still write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "store/RecordStore.h"
#include "store/Uid.h"
#include "sync/StoreTablet.h"
#include "sync/Sync.h"

namespace sy = sprout::sync;

namespace {

class TabletFile : public ::testing::Test {
 protected:
  std::string dir, file;
  sprout::RecordStore store;
  void SetUp() override {
    char tmpl[] = "/tmp/sprout-tablet-file.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = dir + "/results.db";
    ASSERT_TRUE(store.Open(file));
  }
  void TearDown() override {
    store.Close();
    std::filesystem::remove_all(dir);
  }
  bool HasChild(const std::string& uid) {
    for (auto& c : store.Children())
      if (c.uid == uid) return true;
    return false;
  }
};

// The tablet joins class B while a step for class A is between its pull's request and its answer:
// the answer comes late and must neither move B's cursor to A's place (B's rows below it would
// never be pulled) nor put A's roster into the file. A file that joined before joinings had ids
// keeps syncing.
TEST_F(TabletFile, AStepForTheClassLeftWritesNothingAfterTheJoin) {
  ASSERT_TRUE(store.SetSettings({{"class_join", "joining-a"}, {"class_cursor", "500"}}));
  sy::StoreTablet late(file, store.device(), "joining-a");
  ASSERT_TRUE(late.ok()) << late.why();
  EXPECT_EQ(late.Cursor(), 500);

  // The join of class B, as the corner saves it.
  ASSERT_TRUE(store.SetSettings({{"class_join", "joining-b"}, {"class_cursor", "0"}}));
  sy::Pull fromA;
  fromA.roster.push_back({sprout::NewUid(), "Anna's child", "", 1798000000});
  late.Merge(fromA);
  late.SetCursor(900);

  sy::StoreTablet now(file, store.device());
  EXPECT_EQ(now.Cursor(), 0) << "class B's cursor stays where the join put it";
  EXPECT_FALSE(HasChild(fromA.roster[0].uid)) << "class A's roster stays out";
  sy::SyncSteps steps(now, "token");
  std::optional<sy::HttpCall> first = steps.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, "/api/pull?since=0");

  // B's own step writes as before.
  sy::Pull fromB;
  fromB.roster.push_back({sprout::NewUid(), "Ben's child", "", 1798000000});
  now.Merge(fromB);
  now.SetCursor(42);
  EXPECT_TRUE(HasChild(fromB.roster[0].uid));
  EXPECT_EQ(sy::StoreTablet(file, store.device(), "joining-b").Cursor(), 42);

  // A file joined by an older version has no joining id: its steps still move its cursor.
  ASSERT_TRUE(store.SetSettings({{"class_join", ""}, {"class_cursor", "7"}}));
  sy::StoreTablet old(file, store.device());
  old.SetCursor(8);
  EXPECT_EQ(old.Cursor(), 8);
}

}  // namespace
