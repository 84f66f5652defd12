// Text: laid out and rendered at the window's own pixel size, white, tinted when drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Services.h"
#include "SdlInternal.h"

namespace sprout {

namespace {

// A drawn text is split into lines, each line is rendered once as a white texture, and the
// resulting block stays in a least-recently-used cache. Draw turns logical sizes into window
// pixels, gets the block from Get, then tints and places its textures. On a miss Get goes through
// Font and Wrap, stores the block and lets Evict trim the oldest ones. Measure uses the same fonts
// and line splitting but keeps a separate table of widths and makes no textures. The fonts are
// shared and resized in place, so a font pointer has the size asked for only until the next Font
// call.
constexpr size_t kMaxBlocks = 512;
// 64 MiB, counted as width x height x 4 for each line texture. Passing either limit is enough to
// start eviction.
constexpr size_t kMaxBytes = 64u << 20;

// Decodes one UTF-8 code point at i and advances i; malformed bytes count as one.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = s[i];
  // The lead byte gives the length: 0xE5 >> 4 is 14, so E5 B0 8F has three bytes. The mask 0x7F >>
  // 3 keeps 5, and six bits from each following byte make 0x5C0F.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the string is taken as a single byte, so i never passes
  // s.size().
  if (i + len > s.size()) len = 1;
  uint32_t cp = len == 1 ? c : c & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
  i += len;
  return cp;
}

// Every character in IsClosing must lie in this range, because Wrap asks IsClosing only about wide
// characters. Code points above 0xFFFF are not wide here and wrap like letters.
bool IsWide(uint32_t cp) { return cp >= 0x2E80 && cp < 0xFFEF; }
// Closing punctuation stays on the line of the character before it.
bool IsClosing(uint32_t cp) {
  switch (cp) {
    // In order: 、 。 ， ！ ？ ： ； ） and on the next line 」 』 】.
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B: case 0xFF09:
    case 0x300D: case 0x300F: case 0x3011:
      return true;
    default:
      return false;
  }
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int Width(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  // An empty string or a failed measurement gives 0, which Wrap takes as fitting, so such text is
  // not split further.
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

// A font file mapped into memory once for the whole run: FreeType reads the collection's tables
// in thousands of small pieces, which through a FILE are as many seeks and reads. The descriptor
// is closed at once, so the file dialog and any other child never inherits it.
TextCache::Mapped::Mapped(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data = p;
      size = (size_t)st.st_size;
    }
  }
  close(fd);
}

TextCache::Mapped::~Mapped() {
  if (data) munmap(data, size);
}

TTF_Font* TextCache::OpenFont(int index, int px) {
  auto& m = files_[index];
  if (!m) m = std::make_unique<Mapped>(paths_[index]);
  if (!m->data) {
    TTF_SetError("cannot open %s", paths_[index].c_str());
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(m->data, (int)m->size);
  if (!rw) return nullptr;
  return TTF_OpenFontIndexRW(rw, 1, px, faces_[index]);
}

int TextCache::FamilyFor(const std::string& text, bool bold) {
  if (paths_[2].empty()) return 0;
  auto it = fonts_.find(std::make_tuple(0, bold, 0));
  if (it == fonts_.end()) return 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodePoint(text, i);
    if (cp >= 0x20 && cp != 0x7F && !TTF_GlyphIsProvided32(it->second, cp)) return 1;
  }
  return 0;
}

namespace {
}  // namespace

TextCache::TextCache(SDL_Renderer* r, const SdlOptions& o) : r_(r) {
  paths_[0] = o.fontRegular;
  paths_[1] = o.fontBold;
  faces_[0] = faces_[1] = o.fontFace;
  // The fallback opens only when a text needs it.
  if (!o.fallbackRegular.empty()) {
    paths_[2] = o.fallbackRegular;
    paths_[3] = o.fallbackBold.empty() ? o.fallbackRegular : o.fallbackBold;
    faces_[2] = faces_[3] = o.fallbackFace;
  }
  if (!TTF_WasInit()) return;
  // The plain face of each weight stays open from here on (Font resizes it for each use).
  TTF_Font* f = OpenFont(0, 20);
  if (!f) {
    Debug::LogError("font " + paths_[0] + " cannot be opened: " + TTF_GetError() + "; text will not show");
    return;
  }
  fonts_.emplace(std::make_tuple(0, false, 0), f);
  fontPx_[f] = 20;
  f = paths_[1] == paths_[0] ? nullptr : OpenFont(1, 20);
  if (!f && paths_[1] != paths_[0])
    Debug::LogWarning("font " + paths_[1] + " cannot be opened; bold text uses the regular weight");
  if (!f) {
    paths_[1] = paths_[0];
    files_[1].reset();
  } else {
    fonts_.emplace(std::make_tuple(0, true, 0), f);
    fontPx_[f] = 20;
  }
  ok_ = true;
}

// Must run while the renderer and SDL_ttf are still up: destroying the renderer frees its
// textures, and fonts have to be closed before TTF_Quit.
TextCache::~TextCache() {
  for (auto& e : lru_) {
    for (auto& l : e.second.lines)
      if (l.tex) SDL_DestroyTexture(l.tex);
    for (auto& l : e.second.outlines)
      if (l.tex) SDL_DestroyTexture(l.tex);
  }
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int px, bool bold, int outline, int family) {
  // One open face a weight, resized and outlined for each use: every open of the font
  // collection costs megabytes and milliseconds, and texts come in many sizes. Each change
  // empties the face's glyph cache, so callers render a block's plain lines before its outlines.
  if (family == 1 && paths_[2].empty()) family = 0;
  auto key = std::make_tuple(family, bold, 0);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    int base = family * 2;
    TTF_Font* f = OpenFont(base + (bold && paths_[base + 1] != paths_[base] ? 1 : 0), px);
    if (!f && family == 1) return Font(px, bold, outline, 0);
    if (!f) return nullptr;
    it = fonts_.emplace(key, f).first;
    fontPx_[f] = px;
  }
  TTF_Font* f = it->second;
  if (fontPx_[f] != px && TTF_SetFontSize(f, px) == 0) fontPx_[f] = px;
  if (TTF_GetFontOutline(f) != outline) TTF_SetFontOutline(f, outline);
  return f;
}

// Fills lines greedily, paragraph by paragraph; a wrapPx of 0 or less breaks only at newlines. The
// result has at least one line, even for empty text.
std::vector<std::string> TextCache::Wrap(TTF_Font* f, const std::string& text, int wrapPx) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    // Going one past the end stops the loop, while a final newline still yields an empty last
    // line: "a\n" gives "a" and "".
    start = nl == std::string::npos ? text.size() + 1 : nl + 1;
    if (wrapPx <= 0 || Width(f, para) <= wrapPx) {
      out.push_back(para);
      continue;
    }
    // Break units: a word with its trailing spaces, or one wide (CJK) character.
    std::vector<std::string> units;
    bool open = false;  // the last unit still takes letters
    // For example "ab cd中。" becomes the units "ab ", "cd" and "中。".
    for (size_t i = 0; i < para.size();) {
      size_t b = i;
      uint32_t cp = NextCodePoint(para, i);
      std::string u = para.substr(b, i - b);
      if (cp == ' ') {
        if (units.empty()) units.emplace_back();
        units.back() += u;
        open = false;
      } else if (IsWide(cp)) {
        if (IsClosing(cp) && !units.empty())
          units.back() += u;
        else
          units.push_back(u);
        open = false;
      } else if (open) {
        units.back() += u;
      } else {
        units.push_back(u);
        open = true;
      }
    }
    std::string line;
    for (const std::string& u : units) {
      std::string cand = line + u;
      // Trailing spaces do not count towards the width. An empty line takes its unit even if too
      // wide, and the loop below then splits it.
      if (line.empty() || Width(f, TrimEnd(cand)) <= wrapPx) {
        line = cand;
      } else {
        out.push_back(TrimEnd(line));
        line = u;
      }
      // A word wider than the whole line breaks between its letters.
      while (Width(f, TrimEnd(line)) > wrapPx) {
        std::string head;
        size_t i = 0;
        while (i < line.size()) {
          size_t b = i;
          NextCodePoint(line, i);
          std::string next = head + line.substr(b, i - b);
          // head takes at least one character before the width counts, so each pass gets shorter
          // even when wrapPx is tiny.
          if (!head.empty() && Width(f, next) > wrapPx) {
            i = b;
            break;
          }
          head = next;
        }
        // A single character wider than wrapPx ends up here; without this exit the loop would
        // never finish.
        if (head.size() >= line.size()) break;
        out.push_back(head);
        line = line.substr(head.size());
      }
    }
    out.push_back(TrimEnd(line));
  }
  return out;
}

namespace {

// The lines' pictures (white, coverage in alpha) laid over each other in one picture: line i at
// (x[i], y[i]); where two overlap (a descender into the next line) their coverage adds up.
SDL_Surface* Compose(const std::vector<SDL_Surface*>& parts, const std::vector<int>& xs, const std::vector<int>& ys, int w, int h) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int y = 0; y < h; ++y) {
    Uint32* row = (Uint32*)((Uint8*)out->pixels + (size_t)y * out->pitch);
    for (int x = 0; x < w; ++x) row[x] = 0x00FFFFFFu;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    SDL_Surface* p = parts[i];
    if (!p || p->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockSurface(p) != 0) continue;
    for (int y = 0; y < p->h; ++y) {
      int oy = ys[i] + y;
      if (oy < 0 || oy >= h) continue;
      const Uint32* src = (const Uint32*)((const Uint8*)p->pixels + (size_t)y * p->pitch);
      Uint32* dst = (Uint32*)((Uint8*)out->pixels + (size_t)oy * out->pitch);
      for (int x = 0; x < p->w; ++x) {
        int ox = xs[i] + x;
        if (ox < 0 || ox >= w) continue;
        Uint32 sa = src[x] >> 24, da = dst[ox] >> 24;
        if (!sa) continue;
        Uint32 a = sa + da * (255 - sa) / 255;
        dst[ox] = (a << 24) | (src[x] & 0x00FFFFFFu);
      }
    }
    SDL_UnlockSurface(p);
  }
  return out;
}

}  // namespace

const TextCache::Block* TextCache::Get(const std::string& text, int px, bool bold, bool outline, int wrapPx, int col) {
  if (!ok_) return nullptr;
  std::string key = text;
  key += '\x01';
  key += std::to_string(px) + (bold ? "b" : "r") + (outline ? "o" : "") + "/" + std::to_string(wrapPx) + "/" +
         std::to_string(col);
  auto it = index_.find(key);
  if (it != index_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    return &lru_.front().second;
  }
  // Which fonts draw it depends on the text and weight alone (both in the key), so it is worked
  // out once, when the block is made, not on each lookup of every frame.
  const int family = FamilyFor(text, bold);
  TTF_Font* f = Font(px, bold, 0, family);
  if (!f) return nullptr;
  Block b;
  b.family = family;
  b.lineSkip = TTF_FontLineSkip(f);
  b.outline = outline ? std::max(1, (int)std::lround(px / 16.0)) : 0;
  SDL_Color white{255, 255, 255, 255};
  auto upload = [&](SDL_Surface* surf) {
    Line l;
    if (!surf) return l;
    l.tex = SDL_CreateTextureFromSurface(r_, surf);
    l.w = surf->w;
    l.h = surf->h;
    if (l.tex) SDL_SetTextureBlendMode(l.tex, SDL_BLENDMODE_BLEND);
    b.bytes += (size_t)l.w * l.h * 4;
    return l;
  };
  std::vector<std::string> lines = Wrap(f, text, wrapPx);
  b.count = (int)lines.size();
  // Each line rendered, then (several of them) laid out in one picture as Draw would place them.
  auto block = [&](TTF_Font* font, int grow, std::vector<Line>& out) {
    std::vector<SDL_Surface*> parts;
    for (const std::string& line : lines)
      parts.push_back(line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), white));
    if (parts.size() <= 1) {
      out.push_back(upload(parts.empty() ? nullptr : parts[0]));
      if (!grow && !parts.empty() && parts[0]) b.lastH = parts[0]->h;
    } else {
      int width = 0;  // of the plain lines: the outlines are `grow` larger each side
      for (SDL_Surface* p : parts) width = std::max(width, p ? p->w - 2 * grow : 0);
      std::vector<int> xs, ys;
      int h = 0;
      for (size_t i = 0; i < parts.size(); ++i) {
        int w = parts[i] ? parts[i]->w - 2 * grow : 0;
        xs.push_back(col == 0 ? 0 : col == 1 ? (int)std::lround((width - w) / 2.0) : width - w);
        ys.push_back(b.lineSkip * (int)i);
        if (parts[i]) h = std::max(h, ys.back() + parts[i]->h);
      }
      if (!grow) b.lastH = parts.back() ? parts.back()->h : 0;
      SDL_Surface* all = Compose(parts, xs, ys, width + 2 * grow, std::max(1, h));
      out.push_back(upload(all));
      if (all) SDL_FreeSurface(all);
    }
    for (SDL_Surface* p : parts)
      if (p) SDL_FreeSurface(p);
  };
  block(f, 0, b.lines);
  if (TTF_Font* of = outline ? Font(px, bold, b.outline, family) : nullptr) block(of, b.outline, b.outlines);
  bytes_ += b.bytes;
  lru_.emplace_front(key, std::move(b));
  index_[key] = lru_.begin();
  Evict();
  return &lru_.front().second;
}

void TextCache::Clear() {
  EvictDownTo(0);
  measures_.clear();
}

void TextCache::Evict() { EvictDownTo(1); }

// With keep 0 everything goes, whatever the limits say; with keep 1 the oldest blocks go until
// both limits hold or one block is left.
void TextCache::EvictDownTo(size_t keep) {
  while (lru_.size() > keep && (keep == 0 || lru_.size() > kMaxBlocks || bytes_ > kMaxBytes)) {
    auto& e = lru_.back();
    for (auto& l : e.second.lines)
      if (l.tex) SDL_DestroyTexture(l.tex);
    for (auto& l : e.second.outlines)
      if (l.tex) SDL_DestroyTexture(l.tex);
    bytes_ -= e.second.bytes;
    // e refers into the last node, so its key and size must be used before pop_back frees it.
    index_.erase(e.first);
    lru_.pop_back();
  }
}

bool TextCache::HasGlyph(char32_t c) {
  TTF_Font* f = ok_ ? Font(20, false, 0) : nullptr;
  if (!f || TTF_GlyphIsProvided32(f, (Uint32)c) != 0) return true;
  // The subset holds only Sprout's own characters; a typed name is drawn from the whole collection.
  if (paths_[2].empty()) return false;
  TTF_Font* all = Font(20, false, 0, 1);
  return all && TTF_GlyphIsProvided32(all, (Uint32)c) != 0;
}

float TextCache::Measure(const std::string& text, float fontSize, bool bold) {
  if (!ok_ || text.empty()) return 0;
  int px = std::max(1, (int)std::lround(fontSize));
  std::string key = text + '\x01' + std::to_string(px) + (bold ? "b" : "r");
  auto it = measures_.find(key);
  if (it != measures_.end()) return it->second;
  TTF_Font* f = Font(px, bold, 0, FamilyFor(text, bold));
  if (!f) return 0;
  int w = 0;
  for (const std::string& line : Wrap(f, text, 0)) w = std::max(w, Width(f, line));
  if (measures_.size() > 4096) measures_.clear();
  measures_[key] = (float)w * fontSize / px;
  return measures_[key];
}

void TextCache::Draw(const TextCmd& t, const View& v) {
  if (t.text.empty() || t.color.a <= 0) return;
  int px = std::max(1, (int)std::lround(t.fontSize * v.scale));
  bool outline = t.outline.a > 0;
  // A little slack, so text laid out to its measured width does not wrap at another size.
  int wrapPx = t.rect.width > 0 ? (int)std::ceil(t.rect.width * v.scale * 1.03f) + 2 : 0;
  int col = t.align % 3, row = t.align / 3;
  const Block* b = Get(t.text, px, t.bold, outline, wrapPx, col);
  if (!b) return;
  SDL_FPoint tl = v.Px({t.rect.xMin(), t.rect.yMax()});
  float rw = t.rect.width * v.scale, rh = t.rect.height * v.scale;
  int n = (int)b->lines.size();
  float total = (float)b->lineSkip * (b->count - 1) + (b->count ? (float)std::max(b->lastH, b->lineSkip) : 0);
  float y = row == 0 ? tl.y : row == 1 ? tl.y + (rh - total) / 2 : tl.y + rh - total;
  auto tint = [](SDL_Texture* tex, Color c) {
    auto u = [](float x) { return (Uint8)std::lround(std::clamp(x, 0.f, 1.f) * 255); };
    SDL_SetTextureColorMod(tex, u(c.r), u(c.g), u(c.b));
    SDL_SetTextureAlphaMod(tex, u(c.a));
  };
  for (int i = 0; i < n; ++i) {
    const Line& l = b->lines[i];
    float x = col == 0 ? tl.x : col == 1 ? tl.x + (rw - l.w) / 2 : tl.x + rw - l.w;
    // Whole pixels keep the glyphs sharp.
    int ix = (int)std::lround(x), iy = (int)std::lround(y + (float)b->lineSkip * i);
    if (outline && i < (int)b->outlines.size() && b->outlines[i].tex) {
      const Line& o = b->outlines[i];
      tint(o.tex, t.outline);
      SDL_Rect d{ix - b->outline, iy - b->outline, o.w, o.h};
      SDL_RenderCopy(r_, o.tex, nullptr, &d);
    }
    if (!l.tex) continue;
    tint(l.tex, t.color);
    SDL_Rect d{ix, iy, l.w, l.h};
    SDL_RenderCopy(r_, l.tex, nullptr, &d);
  }
}

}  // namespace sprout
