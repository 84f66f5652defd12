#include <SDL_image.h>

#include <algorithm>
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
    Logs().lines.erase(Logs().lines.begin(), Logs().lines.begin() + 100000);
    Logs().dropped += 100000;
  }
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
void Debug::Clear() {
  Logs().dropped += Logs().lines.size();
  Logs().lines.clear();
}
LogMark Debug::Mark() { return {Logs().dropped + Logs().lines.size()}; }
std::vector<std::string> Debug::LogSince(LogMark mark) {
  const LogState& s = Logs();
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
  Changed(path);
  return true;
}
void Files::Changed(const std::string& path) {
  if (Backend* b = W().backend) b->FileWritten(path);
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
    if (callback) callback(std::nullopt);
    return;
  }
  b->OpenFileDialog({std::move(title), std::move(startFolder), std::move(filters)}, std::move(callback));
}

// ---------------------------------------------------------------- image decoding

// A PNG whose chunks do not add up (lengths past the end, bad checksums) is refused before the
// decoder sees it: some damaged files send the decoder round in circles.
static bool PngChunksSound(const std::string& d) {
  static uint32_t table[256];
  static bool made = [] {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return true;
  }();
  (void)made;
  auto be32 = [&](size_t i) {
    return ((uint32_t)(unsigned char)d[i] << 24) | ((uint32_t)(unsigned char)d[i + 1] << 16) |
           ((uint32_t)(unsigned char)d[i + 2] << 8) | (uint32_t)(unsigned char)d[i + 3];
  };
  size_t pos = 8;
  while (pos + 12 <= d.size()) {
    uint32_t len = be32(pos);
    if (len > d.size() - pos - 12) return false;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = pos + 4; i < pos + 8 + len; ++i) c = table[(c ^ (unsigned char)d[i]) & 0xFF] ^ (c >> 8);
    if ((c ^ 0xFFFFFFFFu) != be32(pos + 8 + len)) return false;
    if (d.compare(pos + 4, 4, "IEND") == 0) return true;
    pos += 12 + len;
  }
  return false;
}

// Width and height from a PNG or JPEG header, so that a picture whose decoded size would not fit
// in memory is refused before it is decoded. False for any other kind of file.
static bool PictureSize(const std::string& data, int& w, int& h) {
  auto u8 = [&](size_t i) { return i < data.size() ? (unsigned)(unsigned char)data[i] : 0u; };
  auto be16 = [&](size_t i) { return (u8(i) << 8) | u8(i + 1); };
  auto be32 = [&](size_t i) { return (be16(i) << 16) | be16(i + 2); };
  if (data.size() >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    w = (int)std::min(be32(16), 1u << 30);
    h = (int)std::min(be32(20), 1u << 30);
    return true;
  }
  if (data.size() >= 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
    size_t i = 2;
    while (i + 9 < data.size()) {
      if (u8(i) != 0xFF) return false;
      unsigned marker = u8(i + 1);
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
        i += 2;
        continue;
      }
      unsigned len = be16(i + 2);
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        h = (int)be16(i + 5);
        w = (int)be16(i + 7);
        return true;
      }
      if (len < 2) return false;
      i += 2 + len;
    }
  }
  return false;
}

std::optional<PixelImage> Images::Decode(const std::string& path, int maxSide, long long maxPixels) {
  auto data = Files::ReadAll(path);
  if (!data) {
    LogLine("warning", "picture " + path + " cannot be read: " + (Files::Exists(path) ? "it is not readable" : "no such file"));
    return std::nullopt;
  }
  int fw = 0, fh = 0;
  if (!PictureSize(*data, fw, fh)) {
    LogLine("warning", "picture " + path + " cannot be decoded: it is not a PNG or JPEG picture");
    return std::nullopt;
  }
  if (data->compare(0, 4, "\x89PNG") == 0 && !PngChunksSound(*data)) {
    LogLine("warning", "picture " + path + " cannot be decoded: the PNG file is damaged");
    return std::nullopt;
  }
  if (fw <= 0 || fh <= 0 || (long long)fw * fh > maxPixels) {
    LogLine("warning", "picture " + path + " cannot be decoded: " + std::to_string(fw) + " x " + std::to_string(fh) +
                           " pixels is too large");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data->data(), (int)data->size());
  SDL_Surface* raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!raw) {
    LogLine("warning", "picture " + path + " cannot be decoded: " + IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!rgba) {
    LogLine("warning", "picture " + path + " cannot be converted: " + SDL_GetError());
    return std::nullopt;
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
  PixelImage out;
  out.width = w;
  out.height = h;
  out.source = path;
  out.rgba.resize((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.rgba.data() + (size_t)y * w * 4, (uint8_t*)rgba->pixels + (size_t)y * rgba->pitch, (size_t)w * 4);
  SDL_FreeSurface(rgba);
  return out;
}

TexturePtr Images::CreateTexture(const PixelImage& pixels) {
  if (pixels.empty() || pixels.rgba.size() < (size_t)pixels.width * pixels.height * 4) {
    LogLine("warning", "picture " + pixels.source + " has no pixels to make a texture of");
    return nullptr;
  }
  // The texture goes back to the backend when the last picture holding it lets go.
  auto t = std::shared_ptr<Texture>(new Texture, [](Texture* p) {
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
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) {
    LogLine("warning", std::string("picture cannot be encoded: ") + SDL_GetError());
    return std::nullopt;
  }
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* src = pixels.rgba.data() + (size_t)y * pixels.width * 4;
    uint8_t* dst = (uint8_t*)s->pixels + (size_t)y * s->pitch;
    for (int x = 0; x < pixels.width; ++x, src += 4, dst += 3) {
      unsigned a = src[3];
      for (int k = 0; k < 3; ++k) dst[k] = (uint8_t)((src[k] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  // Written into memory that grows as the encoder writes.
  std::string bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(s);
    LogLine("warning", std::string("picture cannot be encoded: ") + SDL_GetError());
    return std::nullopt;
  }
  rw->hidden.unknown.data1 = &bytes;
  rw->hidden.unknown.data2 = nullptr;
  rw->size = [](SDL_RWops* c) -> Sint64 { return (Sint64)((std::string*)c->hidden.unknown.data1)->size(); };
  rw->seek = [](SDL_RWops* c, Sint64 off, int whence) -> Sint64 {
    auto* b = (std::string*)c->hidden.unknown.data1;
    Sint64 pos = (Sint64)(intptr_t)c->hidden.unknown.data2;
    Sint64 n = whence == RW_SEEK_SET ? off : whence == RW_SEEK_CUR ? pos + off : (Sint64)b->size() + off;
    if (n < 0) return -1;
    c->hidden.unknown.data2 = (void*)(intptr_t)n;
    return n;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
    auto* b = (std::string*)c->hidden.unknown.data1;
    size_t pos = (size_t)(intptr_t)c->hidden.unknown.data2, n = size * num;
    if (b->size() < pos + n) b->resize(pos + n);
    std::memcpy(b->data() + pos, p, n);
    c->hidden.unknown.data2 = (void*)(intptr_t)(pos + n);
    return num;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  int rc = IMG_SaveJPG_RW(s, rw, 1, quality);
  SDL_FreeSurface(s);
  if (rc != 0 || bytes.empty()) {
    LogLine("warning", std::string("picture cannot be encoded: ") + IMG_GetError());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace sprout
