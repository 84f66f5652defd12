/*
 * Checks the fields of a result, an answer or a child profile and returns an empty string when
 * they pass, or a short reason for the first one that fails. Each public check hands First a list
 * of lambdas, so the order of that list decides which reason is reported. The helpers share the
 * same convention of empty meaning accepted, and no row is changed and no state is kept between
 * calls.
 */
#include "store/Check.h"

#include <cmath>

#include "store/RecordStore.h"
#include "store/Uid.h"

namespace sprout {

// Decodes one sequence at a time from its lead byte; empty text is valid. A stray continuation
// byte such as 0x80 matches no lead pattern and is refused.
bool ValidUtf8(std::string_view t) {
  size_t i = 0;
  while (i < t.size()) {
    unsigned char c = (unsigned char)t[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else return false;
    // Must come before the continuation bytes are read: E4 BD at the end of the text gives len 3
    // with 2 bytes left, and the loop would index past the view.
    if (i + len > t.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = (unsigned char)t[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs len bytes, which refuses overlong forms: C0 AF decodes to
    // 0x2F, below the 0x80 required for two bytes.
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

namespace {

// A text field: "" or why it is refused.
std::string Text(const char* field, const std::string& v, size_t most, bool required) {
  if (required && v.empty()) return std::string(field) + " is empty";
  // The limit counts bytes, not characters, so a three-byte character uses up three of it.
  if (v.size() > most) return std::string(field) + " is longer than " + std::to_string(most) + " bytes";
  if (!ValidUtf8(v)) return std::string(field) + " is not UTF-8";
  // The bytes must be unsigned here: where char is signed, those of multi-byte characters would be
  // negative and fall below 0x20. Tabs and line breaks are refused too.
  for (unsigned char c : v)
    if (c < 0x20 || c == 0x7F) return std::string(field) + " holds a control character";
  return "";
}

std::string Range(const char* field, double v, double lo, double hi) {
  // NaN compares false against both bounds, so only isfinite stops it. Both bounds are themselves
  // accepted.
  if (!std::isfinite(v) || v < lo || v > hi) return std::string(field) + " is out of range";
  return "";
}

std::string Ids(const std::string& uid, const std::string& origin) {
  if (!IsUid(uid)) return "uid is not 32 lowercase hex characters";
  if (!IsUid(origin)) return "origin is not 32 lowercase hex characters";
  return "";
}

// The first failure of a list of checks.
template <typename... Checks>
std::string First(Checks... checks) {
  // The fold runs left to right and calls no further check once a reason is set.
  std::string why;
  ((why.empty() ? (void)(why = checks()) : (void)0), ...);
  return why;
}

// Checks form and number ranges, not the length of the month: 2024-02-31 passes, 2024-13-01 does
// not. The size test comes first so the fixed indices exist.
bool IsDay(const std::string& d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  int month = (d[5] - '0') * 10 + (d[6] - '0'), day = (d[8] - '0') * 10 + (d[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

std::string CheckIncomingResult(const ResultRow& r) {
  using L = RowLimits;
  return First([&] { return Ids(r.uid, r.origin); },
               [&] { return Text("game", r.game, L::kMaxName, true); },
               [&] { return r.kind == "game" || r.kind == "browse" ? "" : std::string("kind is neither game nor browse"); },
               [&] { return Text("type", r.type, L::kMaxName, false); },
               [&] { return Text("switches", r.switches, L::kMaxSwitches, false); },
               [&] { return Range("count", r.count, 0, L::kMaxCount); },
               [&] { return Range("level", r.level, 0, L::kMaxLevel); },
               [&] { return Range("stars", r.stars, 0, L::kMaxStars); },
               [&] { return Range("seconds", r.seconds, 0, L::kMaxSeconds); },
               [&] { return Range("wrong", r.wrong, 0, L::kMaxCount); },
               [&] { return Range("cards seen", r.cardsSeen, 0, L::kMaxCount); },
               [&] { return Range("played at", (double)r.playedAt, (double)L::kEarliest, (double)L::kLatest); },
               [&] { return IsDay(r.day) ? "" : std::string("day is not YYYY-MM-DD"); });
}

std::string CheckIncomingAnswer(const AnswerRow& a) {
  using L = RowLimits;
  return First([&] { return Ids(a.uid, a.origin); },
               [&] { return Text("game", a.game, L::kMaxName, true); },
               [&] { return Text("type", a.type, L::kMaxName, false); },
               [&] { return Text("item", a.item, L::kMaxItem, true); },
               [&] { return Range("ms", a.ms, 0, L::kMaxMs); },
               [&] { return Range("level", a.level, 0, L::kMaxLevel); },
               [&] { return Range("played at", (double)a.playedAt, (double)L::kEarliest, (double)L::kLatest); });
}

std::string CheckIncomingChild(const ChildProfile& c) {
  // A profile is checked for a uid alone, without an origin, so Ids does not fit here.
  return First([&] { return IsUid(c.uid) ? "" : std::string("uid is not 32 lowercase hex characters"); },
               [&] { return Text("name", c.name, RecordStore::kMaxNameBytes, true); },
               [&] { return Text("picture", c.picture, 256, false); },
               [&] {
                 // Two dots are refused anywhere, so "a..b.png" fails like "../b.png"; an empty
                 // picture passes.
                 return c.picture.find("..") == std::string::npos && (c.picture.empty() || c.picture[0] != '/')
                            ? ""
                            : std::string("picture leaves the content folder");
               });
}

}  // namespace sprout
