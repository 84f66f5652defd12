// The open-file dialog: a zenity (or kdialog) process, watched from the frame loop.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Services.h"
#include "SdlInternal.h"

// Runs an external file chooser and turns the path it prints into the answer that the shared queue
// delivers. Launch builds a command line and Spawn starts it with its output on a pipe; Check,
// reached from Poll while a process is open, gathers that output in out_ without waiting and
// answers once the process is gone. Launch sets pid_ and fd_ together and Check resets both, so
// Busy can look at pid_ alone.
extern char** environ;

namespace sprout {

namespace {

std::string Trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // Blank text has to leave here: substr would throw on npos.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> ZenityArgs(const FileDialogRequest& r) {
  std::vector<std::string> a = {"zenity", "--file-selection", "--title=" + r.title};
  // The closing slash marks a folder to open in; "/home/me" alone would read as a file "me" inside
  // "/home".
  if (!r.startFolder.empty()) a.push_back("--filename=" + r.startFolder + (r.startFolder.back() == '/' ? "" : "/"));
  for (const FileFilter& f : r.filters) {
    std::string pat;
    // Extensions png and jpg give "*.png *.jpg"; a filter without extensions is left out.
    for (const std::string& e : f.extensions) pat += (pat.empty() ? "*." : " *.") + e;
    if (!pat.empty()) a.push_back("--file-filter=" + f.name + " | " + pat);
  }
  return a;
}

std::vector<std::string> KdialogArgs(const FileDialogRequest& r) {
  std::string filter;
  for (const FileFilter& f : r.filters) {
    std::string pat;
    for (const std::string& e : f.extensions) pat += (pat.empty() ? "*." : " *.") + e;
    if (pat.empty()) continue;
    if (!filter.empty()) filter += "\n";
    filter += f.name + " (" + pat + ")";
  }
  std::vector<std::string> a = {"kdialog", "--title", r.title, "--getopenfilename",
                                r.startFolder.empty() ? std::string(".") : r.startFolder};
  if (!filter.empty()) a.push_back(filter);
  return a;
}

// Starts the program with its output on a pipe; the pid, or -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, int& readFd) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, p[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Nothing of the game's beyond the three standard streams: not its fonts, not SDL's devices.
  posix_spawn_file_actions_addclosefrom_np(&fa, STDERR_FILENO + 1);
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  // posix_spawnp needs the null at the end; the other pointers lean on args, which outlives the
  // call.
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(p[1]);
  if (rc != 0) {
    close(p[0]);
    return -1;
  }
  // Check reads on the frame loop, where a blocking read would freeze the game until the dialog
  // wrote or closed.
  fcntl(p[0], F_SETFL, fcntl(p[0], F_GETFL) | O_NONBLOCK);
  readFd = p[0];
  return pid;
}

}  // namespace

DialogRunner::~DialogRunner() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waits for the ended process so that no zombie stays behind.
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
}

bool DialogRunner::Busy() const { return pid_ > 0; }

bool DialogRunner::Launch(const FileDialogRequest& r) {
  int fd = -1;
  pid_t pid = Spawn(ZenityArgs(r), fd);
  if (pid < 0) pid = Spawn(KdialogArgs(r), fd);
  if (pid < 0) {
    Debug::LogWarning("no file dialog program (zenity or kdialog) found; nothing was chosen");
    return false;
  }
  pid_ = pid;
  fd_ = fd;
  out_.clear();
  return true;
}

std::optional<std::optional<std::string>> DialogRunner::Check() {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
      // Past the cap output is still read but dropped, since a full pipe would block the child and
      // it would never exit.
      if (out_.size() < 65536) out_.append(buf, (size_t)n);
      continue;
    }
    break;
  }
  int status = 0;
  pid_t w = waitpid(pid_, &status, WNOHANG);
  bool exited = w == pid_;
  // Zero from waitpid means still running; an error other than EINTR closes the dialog without a
  // file.
  if (!exited && !(w < 0 && errno != EINTR)) return std::nullopt;
  // Picks up what was written between the first drain and the exit.
  for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
    if (out_.size() < 65536) out_.append(buf, (size_t)n);
  close(fd_);
  fd_ = -1;
  pid_ = -1;
  std::string path = Trim(out_);
  // Only the first line: one file was asked for.
  if (auto nl = path.find('\n'); nl != std::string::npos) path = Trim(path.substr(0, nl));
  std::optional<std::string> answer;
  if (exited && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !path.empty()) answer = path;
  // The outer optional is filled even for a cancel, which tells it from a dialog still open.
  return std::optional<std::optional<std::string>>(std::in_place, std::move(answer));
}

}  // namespace sprout
