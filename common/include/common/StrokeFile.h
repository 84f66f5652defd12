#pragma once
// The baked stroke file: every character of the writing game with its strokes in writing order.
// Each stroke has its centre line (the way a finger goes, start first) and its outline (closed
// contours, filled with the non-zero rule), both in one box of 1024 x 1024 units, origin bottom
// left, y up. Plain C++ with no engine types: the bake writes it and the game reads it.
//
// Layout, little-endian: "SPWR", u16 version, u16 glyph count; per glyph: text, kind, English
// name, picture (each a u8 length and UTF-8 bytes), u8 stroke count; per stroke: u16 point count
// and the centre line's points, u8 contour count, per contour u16 point count and its points;
// a point is two i16.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sprout::strokes {

inline constexpr int kBox = 1024;
inline constexpr uint16_t kVersion = 1;

struct Point {
  float x = 0, y = 0;
};
using Line = std::vector<Point>;

struct Stroke {
  Line median;               // start to end
  std::vector<Line> outline;  // closed contours
};

struct Glyph {
  std::string text;     // "三", "7", "A"
  std::string kind;     // "digit", "letter", "hanzi"
  std::string english;  // "three"
  std::string picture;  // a content picture showing its meaning ("cards/Animal/1/17"), or empty
  std::vector<Stroke> strokes;
};

// The file name of a character's clips and pictures: its code points in hex, joined by "_".
inline std::string KeyOf(const std::string& utf8) {
  std::string out;
  const char* hex = "0123456789abcdef";
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = (unsigned char)utf8[i];
    unsigned cp = c;
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (n > 1) cp = c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | ((unsigned char)utf8[i + k] & 0x3F);
    i += n;
    if (!out.empty()) out += '_';
    std::string h;
    do {
      h.insert(h.begin(), hex[cp & 15]);
      cp >>= 4;
    } while (cp);
    out += h;
  }
  return out;
}

namespace detail {
inline void U16(std::string& o, unsigned v) { o += char(v & 255), o += char((v >> 8) & 255); }
inline void Str(std::string& o, const std::string& s) {
  o += char(s.size() > 255 ? 255 : s.size());
  o.append(s, 0, 255);
}
inline void Pts(std::string& o, const Line& l) {
  U16(o, (unsigned)l.size());
  for (const Point& p : l) {
    U16(o, (unsigned)(uint16_t)(int16_t)(p.x < 0 ? p.x - 0.5f : p.x + 0.5f));
    U16(o, (unsigned)(uint16_t)(int16_t)(p.y < 0 ? p.y - 0.5f : p.y + 0.5f));
  }
}

struct Reader {
  const std::string& d;
  size_t at = 0;
  bool ok = true;
  unsigned U8() {
    if (at + 1 > d.size()) return ok = false, 0;
    return (unsigned char)d[at++];
  }
  unsigned U16() {
    if (at + 2 > d.size()) return ok = false, 0;
    unsigned v = (unsigned char)d[at] | ((unsigned char)d[at + 1] << 8);
    at += 2;
    return v;
  }
  std::string Str() {
    unsigned n = U8();
    if (!ok || at + n > d.size()) return ok = false, std::string();
    std::string s = d.substr(at, n);
    at += n;
    return s;
  }
  Line Pts() {
    unsigned n = U16();
    Line l;
    if (!ok || at + (size_t)n * 4 > d.size()) return ok = false, l;
    l.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
      float x = (float)(int16_t)U16();
      float y = (float)(int16_t)U16();
      l.push_back({x, y});
    }
    return l;
  }
};
}  // namespace detail

inline std::string Write(const std::vector<Glyph>& glyphs) {
  std::string o = "SPWR";
  detail::U16(o, kVersion);
  detail::U16(o, (unsigned)glyphs.size());
  for (const Glyph& g : glyphs) {
    detail::Str(o, g.text);
    detail::Str(o, g.kind);
    detail::Str(o, g.english);
    detail::Str(o, g.picture);
    o += char(g.strokes.size());
    for (const Stroke& s : g.strokes) {
      detail::Pts(o, s.median);
      o += char(s.outline.size());
      for (const Line& c : s.outline) detail::Pts(o, c);
    }
  }
  return o;
}

// The glyphs of a file's bytes; nothing, with the reason in why, when the bytes are not a whole
// stroke file of this version.
inline std::optional<std::vector<Glyph>> Read(const std::string& bytes, std::string* why = nullptr) {
  auto fail = [&](const std::string& w) -> std::optional<std::vector<Glyph>> {
    if (why) *why = w;
    return std::nullopt;
  };
  if (bytes.size() < 8 || bytes.compare(0, 4, "SPWR") != 0) return fail("not a stroke file");
  detail::Reader r{bytes, 4};
  unsigned version = r.U16();
  if (version != kVersion) return fail("version " + std::to_string(version) + ", expected " + std::to_string(kVersion));
  unsigned count = r.U16();
  std::vector<Glyph> out;
  for (unsigned i = 0; i < count && r.ok; ++i) {
    Glyph g;
    g.text = r.Str();
    g.kind = r.Str();
    g.english = r.Str();
    g.picture = r.Str();
    unsigned n = r.U8();
    for (unsigned s = 0; s < n && r.ok; ++s) {
      Stroke st;
      st.median = r.Pts();
      unsigned contours = r.U8();
      for (unsigned c = 0; c < contours && r.ok; ++c) st.outline.push_back(r.Pts());
      g.strokes.push_back(std::move(st));
    }
    out.push_back(std::move(g));
  }
  if (!r.ok) return fail("cut short after " + std::to_string(out.size()) + " characters");
  if (r.at != bytes.size()) return fail("bytes left after the last character");
  return out;
}

}  // namespace sprout::strokes
