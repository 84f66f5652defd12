#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "Internal.h"

namespace fs = std::filesystem;

namespace sprout {

// ---------------------------------------------------------------- random

static std::mt19937_64& Rng() {
  static std::mt19937_64 r(1);
  return r;
}
void Random::InitState(uint64_t seed) { Rng().seed(seed); }
uint64_t Random::Next64() { return Rng()(); }
int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = (uint64_t)((int64_t)hi - (int64_t)lo);
  return (int)((int64_t)lo + (int64_t)(Next64() % span));
}
float Random::value() { return (float)((Next64() >> 11) * (1.0 / 9007199254740992.0)); }
float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

Guid Guid::NewGuid() {
  Guid g{Random::Next64(), Random::Next64()};
  // Version 4 layout, so the text form looks like any other GUID.
  g.hi = (g.hi & ~0xF000ull) | 0x4000ull;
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
  std::vector<std::string> lines;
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
  if (Logs().lines.size() > 200000) Logs().lines.erase(Logs().lines.begin(), Logs().lines.begin() + 100000);
}
void Debug::Log(std::string_view line) { LogLine("info", line); }
void Debug::LogWarning(std::string_view line) { LogLine("warning", line); }
void Debug::LogError(std::string_view line) { LogLine("error", line); }
const std::vector<std::string>& Debug::Lines() { return Logs().lines; }
bool Debug::Contains(std::string_view t) {
  for (auto& l : Logs().lines)
    if (l.find(t) != std::string::npos) return true;
  return false;
}
void Debug::Clear() { Logs().lines.clear(); }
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
static std::string DefaultBase() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/sprout";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/sprout";
}
void Application::SetPaths(std::string data, std::string persistent, std::string content) {
  AppState& a = App();
  std::string base = DefaultBase();
  a.data = data.empty() ? base + "/data" : data;
  a.persistent = persistent.empty() ? base + "/persistent" : persistent;
  a.content = content;
  std::error_code ec;
  fs::create_directories(a.data, ec);
  fs::create_directories(a.persistent, ec);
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
  return fs::is_directory(p, ec);
}
std::optional<std::string> Files::ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}
bool Files::WriteAtomic(const std::string& path, std::string_view data) {
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    LogLine("warning", "cannot write " + path);
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    LogLine("warning", "cannot write " + path);
    return false;
  }
  return true;
}
std::string Files::ContentFile(std::string_view rel) {
  const std::string& base = Application::contentPath();
  if (base.empty()) return std::string(rel);
  return base + "/" + std::string(rel);
}

// ---------------------------------------------------------------- dialog

void FileDialog::OpenFile(std::string title, std::string startFolder, std::vector<FileFilter> filters,
                          std::function<void(std::optional<std::string>)> callback) {
  Backend* b = W().backend;
  if (!b) {
    LogLine("warning", "no backend: the file dialog cannot open");
    if (callback) callback(std::nullopt);
    return;
  }
  b->OpenFileDialog({std::move(title), std::move(startFolder), std::move(filters)}, std::move(callback));
}

// ---------------------------------------------------------------- image decoding

TexturePtr Images::LoadTexture(const std::string& path, int maxSide) {
  if (!Files::Exists(path)) {
    LogLine("warning", "picture " + path + " cannot be read: no such file");
    return nullptr;
  }
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    LogLine("warning", "picture " + path + " cannot be decoded: " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!rgba) {
    LogLine("warning", "picture " + path + " cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  int w = rgba->w, h = rgba->h;
  int side = std::max(w, h);
  if (maxSide > 0 && side > maxSide) {
    // Too large for a tablet's textures: scale down keeping the proportions.
    float s = (float)maxSide / side;
    int nw = std::max(1, (int)(w * s)), nh = std::max(1, (int)(h * s));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ABGR8888);
    if (scaled) {
      SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
      SDL_BlitScaled(rgba, nullptr, scaled, nullptr);
      SDL_FreeSurface(rgba);
      rgba = scaled;
      w = nw;
      h = nh;
    }
  }
  std::vector<uint8_t> px((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(px.data() + (size_t)y * w * 4, (uint8_t*)rgba->pixels + (size_t)y * rgba->pitch, (size_t)w * 4);
  SDL_FreeSurface(rgba);
  // The texture goes back to the backend when the last picture holding it lets go.
  auto t = std::shared_ptr<Texture>(new Texture, [](Texture* p) {
    if (p->id && W().backend) W().backend->DestroyTexture(p->id);
    delete p;
  });
  t->width = w;
  t->height = h;
  t->source = path;
  Backend* b = W().backend;
  t->id = b ? b->CreateTexture(w, h, px) : 0;
  if (!t->id) {
    LogLine("warning", "picture " + path + " decoded but no texture could be made");
    return nullptr;
  }
  return t;
}

}  // namespace sprout
