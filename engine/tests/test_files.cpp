// Reading and writing outside files: only regular files of a sane size are read, without ever
// blocking; a save cannot be redirected and leaves no temporary behind.
#include <gtest/gtest.h>
#include <chrono>
#include <sys/wait.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "headless/TestHarness.h"

using namespace sprout;
namespace fs = std::filesystem;

namespace {
std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(Files, ReadsOnlyRegularFilesOfASaneSize) {
  Harness h;
  std::string dir = h.dataDir;
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir + "/zero");
  fs::create_directory(dir + "/folder");
  {
    std::ofstream big(dir + "/big.xml");
    big << "<root/>";
  }
  fs::resize_file(dir + "/big.xml", Files::kSettingsBytes + 1);  // sparse: costs no disk
  std::ofstream(dir + "/small.xml") << "<root><game/></root>";
  struct Case {
    const char* name;
    bool read;
    const char* reason;  // in the log line, or "" when nothing is logged
  };
  const Case cases[] = {
      {"pipe", false, "not a regular file"},  // opening it for reading would block for ever
      {"zero", false, "not a regular file"},  // reading it would never end
      {"folder", false, "folder"},
      {"big.xml", false, "larger than 1 MB"},
      {"missing.xml", false, ""},  // the first run has no settings yet: no line
      {"small.xml", true, ""},
  };
  for (const Case& c : cases) {
    Debug::Clear();
    std::string path = dir + "/" + c.name;
    auto text = Files::ReadAll(path);
    EXPECT_EQ(text.has_value(), c.read) << c.name;
    if (c.read) EXPECT_EQ(*text, "<root><game/></root>");
    if (*c.reason) {
      ASSERT_EQ(Debug::Lines().size(), 1u) << c.name;
      EXPECT_NE(Debug::Lines()[0].find(path), std::string::npos) << Debug::Lines()[0];
      EXPECT_NE(Debug::Lines()[0].find(c.reason), std::string::npos) << Debug::Lines()[0];
    } else {
      EXPECT_TRUE(Debug::Lines().empty()) << c.name << ": " << Debug::Lines()[0];
    }
  }
  // The bound is the caller's: a picture may be larger than a settings file.
  std::string why;
  EXPECT_TRUE(Files::ReadAll(dir + "/big.xml", Files::kPictureBytes, why)) << why;
  EXPECT_FALSE(Files::ReadAll(dir + "/small.xml", 4, why));
  EXPECT_NE(why.find("larger than"), std::string::npos) << why;
  // A header read takes the first bytes of a file of any size, and still refuses a pipe.
  auto head = Files::ReadHead(dir + "/big.xml", 7);
  ASSERT_TRUE(head);
  EXPECT_EQ(*head, "<root/>");
  EXPECT_FALSE(Files::ReadHead(dir + "/pipe", 7));
}

TEST(Files, ASaveIsNotRedirectedByALinkBesideIt) {
  Harness h;
  std::string target = h.dataDir + "/Config.xml", victim = h.dataDir + "/victim.txt";
  std::ofstream(victim) << "keep me";
  // Links at every name an earlier writer would have used for its temporary.
  for (std::string suffix : {std::string(".tmp"), ".tmp" + std::to_string(::getpid()), std::string(".tmp0"), std::string(".new")})
    fs::create_symlink(victim, target + suffix);
  ASSERT_TRUE(Files::WriteAtomic(target, "new settings"));
  EXPECT_EQ(Slurp(victim), "keep me");
  EXPECT_EQ(Slurp(target), "new settings");
  EXPECT_FALSE(fs::is_symlink(target));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "the mode of any new file";
  // Nothing but the links planted above is left beside the target.
  int entries = 0;
  for (auto& e : fs::directory_iterator(h.dataDir)) entries += !fs::is_symlink(e.symlink_status());
  EXPECT_EQ(entries, 4) << "data, persistent, victim and the target";
}

// Whatever the umask (the browser's file system starts at 0777), a saved file stays readable and
// writable by the program that saved it; group and others follow the umask.
TEST(Files, ASavedFileIsReadableUnderAnyUmask) {
  Harness h;
  struct Case {
    mode_t mask, want;
  } cases[] = {{0777, 0600}, {0077, 0600}, {0027, 0640}, {0022, 0644}, {0, 0666}};
  mode_t before = ::umask(0);
  for (const Case& c : cases) {
    ::umask(c.mask);
    std::string target = h.dataDir + "/Config" + std::to_string(c.mask) + ".xml";
    bool wrote = Files::WriteAtomic(target, "<saved/>");
    ::umask(before);
    ASSERT_TRUE(wrote) << std::oct << c.mask;
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.want) << "umask " << std::oct << c.mask;
    EXPECT_EQ(Slurp(target), "<saved/>");
  }
}

TEST(Files, AFailedSaveSaysSoAndLeavesNothing) {
  Harness h;
  std::string folder = h.dataDir + "/gone";
  EXPECT_FALSE(Files::WriteAtomic(folder + "/Config.xml", "x"));
  ASSERT_EQ(Debug::Lines().size(), 1u);
  EXPECT_NE(Debug::Lines()[0].find("cannot write " + folder + "/Config.xml"), std::string::npos);
}

// Only temporaries whose writer is gone go at start: its process has ended, or the file is older
// than any write takes. A second copy's write in flight stays.
TEST(Files, TemporariesOfACutOffSaveGoAtStart) {
  std::string dir;
  {
    Harness h;
    dir = h.dataDir + "/keep";
  }
  fs::create_directories(dir + "/data/XmlFile");
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string me = std::to_string(::getpid()), dead = std::to_string(gone);
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  const struct {
    std::string name;
    bool stale;  // written five minutes ago
    bool kept;
  } files[] = {
      {"data/XmlFile/Config.xml.tmpA1b2C3", true, false},  // the older form, cut off long ago
      {"data/XmlFile/PairHistory.xml.tmpzZ9_x0", false, true},  // the older form, maybe in flight
      {"data/XmlFile/Config.xml.tmp" + dead + ".A1b2C3", false, false},  // its writer has ended
      {"data/XmlFile/Config.xml.tmp" + me + ".Q1w2E3", false, true},  // a running copy's write
      {"data/XmlFile/Config.xml.tmp" + me + ".R1t2Y3", true, false},  // no write takes minutes
      {"data/XmlFile/Config.xml", true, true},
      {"data/XmlFile/notes.tmp", true, true},  // not one of ours
      {"data/XmlFile/Config.xml.tmpshort", true, true},
      {"data/XmlFile/Config.xml.tmp12x.A1b2C3", true, true},
  };
  for (auto& f : files) {
    std::ofstream(dir + "/" + f.name) << "x";
    if (f.stale) fs::last_write_time(dir + "/" + f.name, old);
  }
  Application::SetPaths(dir + "/data", dir + "/persistent", "");
  for (auto& f : files) EXPECT_EQ(fs::exists(dir + "/" + f.name), f.kept) << f.name;
  fs::remove_all(dir);
}

// A second copy of the program started on the same folder (a double tap on the launcher) while
// the first saves: no save of the first fails.
TEST(Files, ASecondCopyStartingLosesNoSaveOfTheFirst) {
  Harness h;
  std::string data = h.dataDir + "/data", persistent = h.dataDir + "/persistent";
  fs::create_directories(data + "/XmlFile");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    close(fds[0]);
    Debug::SetEcho(false);
    std::string big(256 * 1024, 'c');
    int failed = 0;
    for (int i = 0; i < 400; ++i) failed += !Files::WriteAtomic(data + "/XmlFile/Config.xml", big);
    if (write(fds[1], &failed, sizeof failed) != (ssize_t)sizeof failed) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  // The second copy starts again and again while the first saves.
  int starts = 0;
  for (int status = 0; waitpid(first, &status, WNOHANG) == 0; ++starts) Application::SetPaths(data, persistent, "");
  int failed = -1;
  ASSERT_EQ(read(fds[0], &failed, sizeof failed), (ssize_t)sizeof failed);
  close(fds[0]);
  EXPECT_GT(starts, 10);
  EXPECT_EQ(failed, 0) << "saves of the first copy failed while the second started " << starts << " times";
}

TEST(Files, TheDataFolderFollowsTheUsersHomeWithoutHome) {
  auto saved = [](const char* n) -> std::optional<std::string> {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
  struct passwd* pw = ::getpwuid(::getuid());
  ASSERT_TRUE(pw && pw->pw_dir);
  std::string user = pw->pw_dir;
  struct Case {
    const char* home;
    const char* xdg;
    std::string folder;
  };
  const Case cases[] = {
      {nullptr, nullptr, user + "/.local/share/sprout"},
      {"", "", user + "/.local/share/sprout"},
      {"relative", "also/relative", user + "/.local/share/sprout"},
      {"/home/kid", nullptr, "/home/kid/.local/share/sprout"},
      {"/home/kid", "/srv/data", "/srv/data/sprout"},
  };
  for (const Case& c : cases) {
    auto set = [](const char* n, const char* v) { v ? ::setenv(n, v, 1) : ::unsetenv(n); };
    set("HOME", c.home);
    set("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(Application::DefaultFolder(), c.folder) << (c.home ? c.home : "(unset)");
  }
  home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
  xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}
