/*
 * Keeps a single token in a file of its own and hands it back on request. Save writes a temporary
 * file beside the target, syncs it and renames it over the old one, so a reader finds the old
 * token or the new one, not half of either. Load holds the file to the same shape check as Save,
 * and a damaged file reads as no token.
 */
#include "ClassToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"

namespace sprout::classtoken {

namespace {

constexpr size_t kTokenChars = 64;  // 256 bits as hex, as the server hands them out

bool IsToken(const std::string& t) {
  if (t.size() != kTokenChars) return false;
  for (char c : t)
    if (!std::isxdigit((unsigned char)c)) return false;
  return true;
}

// "data/results" gives "data"; a bare file name gives "." so the joined path stays relative.
std::string Folder(const std::string& file) {
  size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

}  // namespace

std::string PathFor(const std::string& resultsFile) { return Folder(resultsFile) + "/class_token"; }

bool Save(const std::string& path, const std::string& token) {
  if (!IsToken(token)) return false;
  // mkostemp creates the file 0600 whatever the umask; the rename keeps that mode.
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  std::string line = token + "\n";
  ok = ok && ::write(fd, line.data(), line.size()) == (ssize_t)line.size() && ::fsync(fd) == 0;
  // close stands left of the &&, so the descriptor is released after a failed write too.
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename is an entry in the folder, so the folder is synced as well.
  int dir = ::open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) ::fsync(dir), ::close(dir);
  Files::Changed(path);  // the page keeps its files in the browser's storage
  return true;
}

std::string Load(const std::string& path) {
  // O_NONBLOCK keeps a pipe under this name from hanging the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::string out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (off_t)(kTokenChars + 2)) {
    char buf[kTokenChars + 2];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) out.assign(buf, (size_t)n);
  }
  ::close(fd);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return IsToken(out) ? out : std::string();
}

void Forget(const std::string& path) {
  if (::unlink(path.c_str()) == 0) Files::Changed(path);
}

}  // namespace sprout::classtoken
