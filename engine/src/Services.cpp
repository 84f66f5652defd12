/*
 * Provides the engine's shared services: random numbers and ids, the log, the application's
 * folders and flags, bounded reads, atomic writes, and pictures. The generator, the log and the
 * application state are function-local statics, made on first use. Work for the platform goes
 * through the world's backend, and a missing backend is handled at the call. Failures come back as
 * empty optionals, null or false, often with a warning in the log. SetPaths must run before the
 * folder getters return anything but empty strings, and it also clears away what interrupted
 * writes left behind.
 */
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>

#include "Internal.h"

namespace fs = std::filesystem;

namespace sprout {

// ---------------------------------------------------------------- random

static std::mt19937_64& Rng() {
  // The fixed seed gives the same sequence on every run until InitState is called. NewGuid takes
  // two numbers from this generator as well, so making an id shifts the random results that
  // follow.
  static std::mt19937_64 r(1);
  return r;
}
void Random::InitState(uint64_t seed) { Rng().seed(seed); }
uint64_t Random::Next64() { return Rng()(); }
// The upper end is excluded: Range(3, 7) has a span of 4 and gives 3 to 6. An empty or reversed
// range gives lo. The span is taken in 64 bits because hi - lo can overflow an int.
int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = (uint64_t)((int64_t)hi - (int64_t)lo);
  return (int)((int64_t)lo + (int64_t)(Next64() % span));
}
// The top 53 bits fill a double's precision and give a value from 0 to just below 1. Narrowing to
// float can round the highest values up to exactly 1.
float Random::value() { return (float)((Next64() >> 11) * (1.0 / 9007199254740992.0)); }
float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

Guid Guid::NewGuid() {
  Guid g{Random::Next64(), Random::Next64()};
  // Version 4 layout, so the text form looks like any other GUID.
  g.hi = (g.hi & ~0xF000ull) | 0x4000ull;
  // The two top bits become 10, the variant mark, so the fourth group of the text starts with 8,
  // 9, a or b.
  g.lo = (g.lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  return g;
}
std::string Guid::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", (unsigned)(hi >> 32), (unsigned)((hi >> 16) & 0xFFFF),
                (unsigned)(hi & 0xFFFF), (unsigned)(lo >> 48), (unsigned long long)(lo & 0xFFFFFFFFFFFFull));
  return buf;
}

// ---------------------------------------------------------------- debug log

struct LogState {
  // A line's lasting number is dropped plus its index here. Marks hold that number, so they stay
  // right when lines are cleared or trimmed.
  std::vector<std::string> lines;
  uint64_t dropped = 0;  // lines before lines[0]: cleared or trimmed away
  bool echo = true;
};
static LogState& Logs() {
  static LogState s;
  return s;
}
void LogLine(const char* level, std::string_view line) {
  std::string l(line);
  if (Logs().echo) {
    if (std::string_view(level) == "info")
      std::cerr << l << "\n";
    else
      std::cerr << "[" << level << "] " << l << "\n";
  }
  Logs().lines.push_back(std::move(l));
  if (Logs().lines.size() > 200000) {
    // Half the log goes at once, so the cost of shifting the rest is paid once in 100000 lines and
    // not on every call. dropped must grow by the same amount, or older marks would point at the
    // wrong lines.
    Logs().lines.erase(Logs().lines.begin(), Logs().lines.begin() + 100000);
    Logs().dropped += 100000;
  }
}
void Debug::Log(std::string_view line) { LogLine("info", line); }
void Debug::LogWarning(std::string_view line) { LogLine("warning", line); }
void Debug::LogError(std::string_view line) { LogLine("error", line); }
// This is the live log, not a copy: the next logged line can move or trim it, so iterators must
// not be kept across a log call.
const std::vector<std::string>& Debug::Lines() { return Logs().lines; }
bool Debug::Contains(std::string_view t) {
  for (auto& l : Logs().lines)
    if (l.find(t) != std::string::npos) return true;
  return false;
}
void Debug::Clear() {
  Logs().dropped += Logs().lines.size();
  Logs().lines.clear();
}
// The mark is the number the next logged line will get, so LogSince starts with the first line
// after it.
LogMark Debug::Mark() { return {Logs().dropped + Logs().lines.size()}; }
std::vector<std::string> Debug::LogSince(LogMark mark) {
  const LogState& s = Logs();
  // With 100 lines dropped, mark 250 starts at index 150. A mark older than the lines still held
  // starts at 0 and gives whatever is left.
  size_t from = mark.line > s.dropped ? (size_t)(mark.line - s.dropped) : 0;
  if (from >= s.lines.size()) return {};
  return {s.lines.begin() + (std::ptrdiff_t)from, s.lines.end()};
}
bool Debug::ContainsSince(LogMark mark, std::string_view t) {
  for (auto& l : LogSince(mark))
    if (l.find(t) != std::string::npos) return true;
  return false;
}
void Debug::SetEcho(bool e) { Logs().echo = e; }

// ---------------------------------------------------------------- application

struct AppState {
  std::string data, persistent, content;
  bool android = false;
  bool quit = false;
};
static AppState& App() {
  static AppState a;
  return a;
}
// Relative values in either variable are ignored. The result is empty when no home is found, and
// SetPaths then leaves the folders it was not given empty.
std::string Application::DefaultFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/sprout";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h == '/') {
    home = h;
  } else {
    // Without HOME (a service, a stripped environment) the user's own home still holds the
    // data, never a folder everybody can write to.
    struct passwd pw, *found = nullptr;
    // getpwuid_r puts the strings of the entry into this buffer, so pw_dir has to be copied into
    // home before the buffer goes out of scope.
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  if (home.empty()) return "";
  return home + "/.local/share/sprout";
}
void Application::SetPaths(std::string data, std::string persistent, std::string content) {
  AppState& a = App();
  std::string base = (data.empty() || persistent.empty()) ? DefaultFolder() : "";
  if ((data.empty() || persistent.empty()) && base.empty())
    LogLine("warning", "no home folder for the data (HOME is not set and the user has none): nothing will be saved");
  a.data = data.empty() ? (base.empty() ? "" : base + "/data") : data;
  a.persistent = persistent.empty() ? (base.empty() ? "" : base + "/persistent") : persistent;
  a.content = content;
  std::error_code ec;
  // An empty path is skipped, so nothing is created in the current folder by accident. A folder
  // that cannot be made is not reported here; the first write into it will fail and warn.
  for (const std::string* d : {&a.data, &a.persistent}) {
    if (d->empty()) continue;
    fs::create_directories(*d, ec);
    Files::RemoveStaleTemporaries(*d);
  }
}
const std::string& Application::dataPath() { return App().data; }
const std::string& Application::persistentDataPath() { return App().persistent; }
const std::string& Application::contentPath() { return App().content; }
bool Application::isAndroid() { return App().android; }
void Application::SetAndroid(bool a) { App().android = a; }
void Application::Quit() { App().quit = true; }
bool Application::quitRequested() { return App().quit; }

// ---------------------------------------------------------------- files

bool Files::Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}
bool Files::IsDirectory(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}
bool Files::CreateDirectories(const std::string& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  // Asks for the result and not for what was done, since create_directories returns false for a
  // folder that was already there.
  return fs::is_directory(p, ec);
}
namespace {

std::string Megabytes(size_t n) {
  if (n >= (1u << 20)) return std::to_string(n >> 20) + " MB";
  return std::to_string(n >> 10) + " KB";
}

// The one way outside files are read: the kind and the size are checked before the file is
// opened, and opening never blocks (a named pipe or a device would hang the frame loop).
std::optional<std::string> ReadBounded(const std::string& path, size_t maxBytes, bool headOnly, std::string& why) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    why = errno == ENOENT || errno == ENOTDIR ? "no such file" : std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  auto checkKind = [&](const struct stat& s) {
    if (S_ISDIR(s.st_mode)) {
      why = "it is a folder, not a file";
      return false;
    }
    if (!S_ISREG(s.st_mode)) {
      why = "it is not a regular file";
      return false;
    }
    // A head read takes the start of a file of any size, so the bound applies only to whole reads.
    if (!headOnly && (uint64_t)s.st_size > maxBytes) {
      why = "it is larger than " + Megabytes(maxBytes);
      return false;
    }
    return true;
  };
  if (!checkKind(st)) return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = errno == EACCES ? "it is not readable" : std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  // The path may have changed between the look and the open: the open file itself decides.
  if (::fstat(fd, &st) != 0 || !checkKind(st)) {
    // why is still empty only if fstat failed, since checkKind gives its own reason. This relies
    // on callers passing in an empty string.
    if (why.empty()) why = "it cannot be examined";
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  size_t want = headOnly ? maxBytes : std::min<size_t>(maxBytes, (size_t)st.st_size);
  out.resize(want + (headOnly ? 0 : 1));  // one byte more shows a file that grew past its bound
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("it cannot be read (") + std::strerror(errno) + ")";
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += (size_t)n;
    if (!headOnly && got > maxBytes) {
      why = "it is larger than " + Megabytes(maxBytes);
      ::close(fd);
      return std::nullopt;
    }
    // A full buffer means the file is longer than its reported size. For a reported 10 bytes the
    // buffer goes from 11 to 22, and it stops at maxBytes + 1, where the test above can still see
    // the excess. Without growing, the loop would end and return a cut-off file as if it were
    // whole.
    if (!headOnly && got == out.size()) out.resize(std::min(maxBytes + 1, out.size() * 2));
  }
  ::close(fd);
  out.resize(got);
  return out;
}

}  // namespace

std::optional<std::string> Files::ReadAll(const std::string& p, size_t maxBytes, std::string& why) {
  why.clear();
  return ReadBounded(p, maxBytes, false, why);
}
std::optional<std::string> Files::ReadAll(const std::string& p, size_t maxBytes) {
  std::string why;
  auto r = ReadBounded(p, maxBytes, false, why);
  // A missing file gives no warning. The comparison depends on the exact wording in ReadBounded,
  // so the two must change together.
  if (!r && why != "no such file") LogLine("warning", "file " + p + " is not read: " + why);
  return r;
}
std::optional<std::string> Files::ReadHead(const std::string& p, size_t bytes) {
  std::string why;
  auto r = ReadBounded(p, bytes, true, why);
  if (!r && why != "no such file") LogLine("warning", "file " + p + " is not read: " + why);
  return r;
}

namespace {
// Temporaries are "<name>.tmp<pid>." followed by six characters that mkstemp chose (older
// versions wrote "<name>.tmp" and the six characters). The pid tells a second copy of the program
// on the same folder whose write it is.
constexpr std::string_view kTempInfix = ".tmp";
// Must equal the number of X characters in the template WriteAtomic builds, or its leftovers are
// no longer recognised.
constexpr int kTempRandom = 6;
// A write takes seconds at most: a temporary this old is nobody's any more.
constexpr auto kTempMaxAge = std::chrono::minutes(1);

struct TempName {
  bool temporary = false;
  long pid = 0;  // 0 for the older form
};
// "save.json.tmp4321.aB3xYz" gives pid 4321, and the older "save.json.tmpaB3xYz" gives pid 0. A
// name with nothing before the infix is not taken for a temporary.
TempName ParseTemporaryName(const std::string& name) {
  size_t at = name.rfind(kTempInfix);
  if (at == std::string::npos || at == 0) return {};
  std::string_view rest = std::string_view(name).substr(at + kTempInfix.size());
  if (rest.size() == (size_t)kTempRandom) return {true, 0};
  if (rest.size() < (size_t)kTempRandom + 2 || rest[rest.size() - kTempRandom - 1] != '.') return {};
  std::string_view digits = rest.substr(0, rest.size() - kTempRandom - 1);
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || pid > 1000000000) return {};
    pid = pid * 10 + (c - '0');
  }
  // Zero is kept for the older form, so a name that spells out pid 0 is refused.
  return {pid > 0, pid};
}

// True when the temporary's writer has ended: its process is gone, or it is too old to be a write
// still under way.
bool WriterIsGone(const fs::path& file, const TempName& t) {
  // Signal 0 sends nothing and only tests whether the process exists. Other errors, such as a lack
  // of permission, do not prove that it is gone, so the age decides then.
  if (t.pid > 0 && ::kill((pid_t)t.pid, 0) != 0 && errno == ESRCH) return true;
  std::error_code ec;
  auto written = fs::last_write_time(file, ec);
  // If the time cannot be read, the file counts as in use and stays. Age counts even when the pid
  // is alive, because the system may have given that number to another process.
  return !ec && fs::file_time_type::clock::now() - written > kTempMaxAge;
}
}  // namespace

// Readers see either the old file or the complete new one: the data goes to a temporary in the
// same folder, is synced, and is then renamed over the target. A failure up to and including the
// rename leaves the old file as it was and removes the temporary.
bool Files::WriteAtomic(const std::string& path, std::string_view data) {
  auto fail = [&](const std::string& why) {
    LogLine("warning", "cannot write " + path + ": " + why);
    return false;
  };
  // A new file with a name nobody could guess, created exclusively: a link planted beside the
  // target cannot send the write elsewhere.
  std::string tmp = path + std::string(kTempInfix) + std::to_string((long)::getpid()) + ".XXXXXX";
  // mkostemp replaces the X characters inside tmp itself, so the rename and the unlink below use
  // the real name.
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  std::string why;
  size_t done = 0;
  while (done < data.size() && why.empty()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure, since trying again could loop forever. A
    // partial write just goes on from done.
    if (n <= 0) why = n < 0 ? std::strerror(errno) : "nothing written";
    else done += (size_t)n;
  }
  // Must come before the rename: otherwise a power cut could leave the target's name on a file
  // whose data never reached the disk.
  if (why.empty() && ::fsync(fd) != 0) why = std::strerror(errno);
  // mkstemp makes the file 0600; give it the mode a plain new file would get, but never less
  // than the owner's read and write: the browser's file system starts with a umask of 0777, and a
  // file the program cannot read back is a save that was lost.
  if (why.empty()) {
    // The mask can be read only by setting it, so the next line puts it back. A mask of 022 gives
    // 0644, and 0777 still gives 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, (0666 & ~mask) | S_IRUSR | S_IWUSR);
  }
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty() && std::rename(tmp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) {
    ::unlink(tmp.c_str());
    return fail(why);
  }
  // The rename itself lasts once the folder is synced.
  std::string dir = fs::path(path).parent_path().string();
  // A folder that cannot be opened or synced does not fail the write, because the new file is
  // already in place.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  Changed(path);
  return true;
}
void Files::Changed(const std::string& path) {
  if (Backend* b = W().backend) b->FileWritten(path);
}

void Files::RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Entries directly in the folder have depth 0, so files are looked at down to two folders
    // below it and nothing deeper is entered.
    if (it.depth() > 2) {
      it.disable_recursion_pending();
      continue;
    }
    std::error_code e2;
    // is_regular_file follows links, so the separate test is needed to leave a link to a regular
    // file alone.
    if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
    std::string name = it->path().filename().string();
    TempName t = ParseTemporaryName(name);
    // Another running copy's write in flight is left to finish.
    if (!t.temporary || !WriterIsGone(it->path(), t)) continue;
    fs::remove(it->path(), e2);
    if (!e2) LogLine("info", "removed the temporary " + it->path().string() + " of a write that was cut off");
  }
}
std::string Files::ContentFile(std::string_view rel) {
  const std::string& base = Application::contentPath();
  if (base.empty()) return std::string(rel);
  return base + "/" + std::string(rel);
}

void Files::OfferDownload(const std::string& path) {
  if (Backend* b = W().backend) b->OfferDownload(path);
}

// ---------------------------------------------------------------- dialog

void FileDialog::OpenFile(std::string title, std::string startFolder, std::vector<FileFilter> filters,
                          std::function<void(std::optional<std::string>)> callback) {
  Backend* b = W().backend;
  if (!b) {
    LogLine("warning", "no backend: the file dialog cannot open");
    // The callback still gets its answer, the same empty one as for no file, so a waiting caller
    // is not left hanging. It runs before OpenFile returns.
    if (callback) callback(std::nullopt);
    return;
  }
  b->OpenFileDialog({std::move(title), std::move(startFolder), std::move(filters)}, std::move(callback));
}

// ---------------------------------------------------------------- pictures

std::optional<PixelImage> Images::Decode(const std::string& path, int maxSide, long long maxPixels) {
  std::string why;
  auto data = Files::ReadAll(path, Files::kPictureBytes, why);
  if (!data) {
    LogLine("warning", "picture " + path + " cannot be read: " + why);
    return std::nullopt;
  }
  Backend* b = W().backend;
  if (!b) {
    LogLine("warning", "picture " + path + " cannot be decoded: no backend");
    return std::nullopt;
  }
  DecodedPicture pic = b->DecodePicture(*data, maxSide, maxPixels);
  // The encoded bytes are no longer needed, and freeing them here keeps them from taking up memory
  // beside the pixels.
  data.reset();
  if (!pic.error.empty()) {
    // An error that starts with "cannot" continues the sentence itself; another, such as "bad
    // header", becomes "cannot be decoded: bad header".
    LogLine("warning", "picture " + path + (pic.error.rfind("cannot", 0) == 0 ? " " : " cannot be decoded: ") + pic.error);
    return std::nullopt;
  }
  PixelImage out;
  out.width = pic.width;
  out.height = pic.height;
  out.source = path;
  out.rgba = std::move(pic.rgba);
  return out;
}

TexturePtr Images::CreateTexture(const PixelImage& pixels) {
  // Four bytes per pixel: 100 by 50 needs 20000. The cast comes first so that the product is not
  // computed in int, where large sides would overflow.
  if (pixels.empty() || pixels.rgba.size() < (size_t)pixels.width * pixels.height * 4) {
    LogLine("warning", "picture " + pixels.source + " has no pixels to make a texture of");
    return nullptr;
  }
  // The texture goes back to the backend when the last picture holding it lets go.
  auto t = std::shared_ptr<Texture>(new Texture, [](Texture* p) {
    // The backend is looked up at release time because a texture may outlive it. An id of 0 means
    // none was made, so only the struct is freed.
    if (p->id && W().backend) W().backend->DestroyTexture(p->id);
    delete p;
  });
  t->width = pixels.width;
  t->height = pixels.height;
  t->source = pixels.source;
  Backend* b = W().backend;
  t->id = b ? b->CreateTexture(pixels.width, pixels.height, pixels.rgba) : 0;
  if (!t->id) {
    LogLine("warning", "picture " + pixels.source + " decoded but no texture could be made");
    return nullptr;
  }
  return t;
}

TexturePtr Images::LoadTexture(const std::string& path, int maxSide, long long maxPixels) {
  std::optional<PixelImage> pixels = Decode(path, maxSide, maxPixels);
  return pixels ? CreateTexture(*pixels) : nullptr;
}

std::optional<std::string> Images::EncodeJpeg(const PixelImage& pixels, int quality) {
  if (pixels.empty() || pixels.rgba.size() < (size_t)pixels.width * pixels.height * 4) {
    LogLine("warning", "picture " + pixels.source + " has no pixels to encode");
    return std::nullopt;
  }
  Backend* b = W().backend;
  std::string bytes;
  // A backend that reports success but delivers no bytes is treated as having failed, so callers
  // never get an empty picture.
  if (!b || !b->EncodeJpeg(pixels.width, pixels.height, pixels.rgba, quality, bytes) || bytes.empty()) {
    LogLine("warning", "picture " + pixels.source + " cannot be encoded" + (b ? "" : ": no backend"));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace sprout
