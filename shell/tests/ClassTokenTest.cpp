// The tablet's device token: in a file of its own that only the user can read, never in the
// results file a parent exports and copies; a token kept the old way is moved out once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ClassLink.h"
#include "ClassToken.h"
#include "common/Results.h"
#include "headless/TestHarness.h"

using namespace sprout;
namespace fs = std::filesystem;

namespace {

const std::string kToken(64, 'a'), kOther = std::string(32, '0') + std::string(32, 'f');

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class ClassTokenFile : public ::testing::Test {
 protected:
  Harness h;
  std::string dir, path;
  void SetUp() override {
    ResultStore::Reset();
    dir = fs::path(ResultStore::Get().path()).parent_path().string();
    path = classtoken::PathFor(ResultStore::Get().path());
  }
  void TearDown() override { ResultStore::Reset(); }
};

// Created 0600 whatever the umask and whatever stood there before; a link in its place is replaced,
// not followed.
TEST_F(ClassTokenFile, WrittenForTheUserAloneWhateverWasThere) {
  std::string elsewhere = dir + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void()> before;
  } cases[] = {
      {"nothing", [] {}},
      {"an old file anyone could read", [&] { std::ofstream(path) << kOther; chmod(path.c_str(), 0666); }},
      {"a link to another file", [&] { std::ofstream(elsewhere) << "keep"; ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0); }},
  };
  mode_t mask = umask(0);  // the widest a process could ask for
  for (const Case& c : cases) {
    fs::remove(path);
    c.before();
    ASSERT_TRUE(classtoken::Save(path, kToken)) << c.what;
    EXPECT_EQ(ModeOf(path), (mode_t)0600) << c.what;
    EXPECT_EQ(classtoken::Load(path), kToken) << c.what;
  }
  umask(mask);
  EXPECT_EQ(Bytes(elsewhere), "keep");
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("class_token."), std::string::npos) << "a temporary left: " << e.path();
}

// What is not a token is not sent to a server.
TEST_F(ClassTokenFile, OnlyATokenIsReadBack) {
  struct Case {
    const char* what;
    std::string content;
    bool link;
    const char* want;
  } cases[] = {
      {"a token and a newline", kToken + "\n", false, "token"},
      {"a token alone", kToken, false, "token"},
      {"too short", kToken.substr(1), false, ""},
      {"not hex", std::string(64, 'g'), false, ""},
      {"a token and more", kToken + kToken, false, ""},
      {"a link to a token", kToken, true, ""},
  };
  for (const Case& c : cases) {
    fs::remove(path);
    std::string target = c.link ? dir + "/target" : path;
    std::ofstream(target, std::ios::binary) << c.content;
    if (c.link) ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(classtoken::Load(path), *c.want ? kToken : "") << c.what;
  }
  fs::remove(path);
  EXPECT_EQ(classtoken::Load(path), "") << "no file";
}

// A tablet that joined with an older version: the token moves to its file at the first look,
// the results file keeps no trace of it (not in the settings, not in the file's bytes), and the
// class is still joined.
TEST_F(ClassTokenFile, ATokenKeptTheOldWayMovesOutOfTheResultsFile) {
  ResultStore& store = ResultStore::Get();
  ASSERT_TRUE(store.SetSettings({{"class_server", "http://127.0.0.1:9"}, {"class_name", "Bees"}, {"class_token", kToken}}));
  ASSERT_FALSE(fs::exists(path));
  EXPECT_EQ(ClassToken(), kToken);
  EXPECT_EQ(store.Setting("class_token"), "");
  EXPECT_EQ(ModeOf(path), (mode_t)0600);
  EXPECT_EQ(JoinedClass(), "Bees");
  store.Flush(5);
  for (const char* ext : {"", "-wal", "-journal"}) {
    std::string f = store.path() + ext;
    if (fs::exists(f)) EXPECT_EQ(Bytes(f).find(kToken), std::string::npos) << "the token's bytes in " << f;
  }
  // Once: the file is the token's place from now on.
  ASSERT_TRUE(classtoken::Save(path, kOther));
  EXPECT_EQ(ClassToken(), kOther);
  LeaveClass();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ClassToken(), "");
  EXPECT_EQ(JoinedClass(), "");
}

}  // namespace
