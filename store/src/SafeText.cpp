/*
 * Turns untrusted bytes into valid UTF-8 and then works on whole characters as a reader sees them:
 * cutting, cleaning, checking against a font and writing CSV fields. ValidUtf8 comes first,
 * because Next and the functions taking a "valid" argument decode without checking. Cutting goes
 * through Split, which pairs code points with byte offsets, and Boundaries, which decides from the
 * range tables and the Hangul rules where one cluster ends; the results are mapped back to byte
 * offsets. CleanTyped chains these steps for typed text, while CsvField works on plain bytes. The
 * functions share only constant tables, so no state is kept between calls.
 */
#include "store/SafeText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace sprout::text {

namespace {

// Both ends are included, so a single code point is written with lo equal to hi.
struct Range {
  char32_t lo, hi;
};

// Binary search, so the table must stay sorted by lo and its ranges must not overlap; an entry
// added out of order makes lookups fail silently.
bool In(const Range* table, size_t n, char32_t c) {
  const Range* end = table + n;
  // Finds the first range starting after c, so only the one before it can hold c. In kExtend,
  // 0x0484 lands past {0x0483, 0x0489} and is inside it; 0x0370 lands past {0x0300, 0x036F} and is
  // beyond its hi. If r is the table's start, c lies below every range and there is no entry to
  // look back at.
  const Range* r = std::upper_bound(table, end, c, [](char32_t v, const Range& x) { return v < x.lo; });
  return r != table && c <= (r - 1)->hi;
}
// Takes the length from the array type, so a table can grow without a count to keep in step.
template <size_t N>
bool In(const Range (&table)[N], char32_t c) {
  return In(table, N, c);
}

// Marks that join the character before them: combining marks, variation selectors, emoji skin
// tones, tag characters, ZWNJ. (The common scripts' ranges, sorted.)
constexpr Range kExtend[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0711, 0x0711},
    {0x0730, 0x074A},   {0x07A6, 0x07B0},   {0x07EB, 0x07F3},   {0x0816, 0x082D},   {0x0859, 0x085B},
    {0x08D3, 0x08E1},   {0x08E3, 0x0902},   {0x093A, 0x093A},   {0x093C, 0x093C},   {0x0941, 0x0948},
    {0x094D, 0x094D},   {0x0951, 0x0957},   {0x0962, 0x0963},   {0x0981, 0x0981},   {0x09BC, 0x09BC},
    {0x09C1, 0x09C4},   {0x09CD, 0x09CD},   {0x09E2, 0x09E3},   {0x0A01, 0x0A02},   {0x0A3C, 0x0A3C},
    {0x0A41, 0x0A51},   {0x0A70, 0x0A71},   {0x0A75, 0x0A75},   {0x0A81, 0x0A82},   {0x0ABC, 0x0ABC},
    {0x0AC1, 0x0AC8},   {0x0ACD, 0x0ACD},   {0x0AE2, 0x0AE3},   {0x0B01, 0x0B01},   {0x0B3C, 0x0B3C},
    {0x0B3F, 0x0B3F},   {0x0B41, 0x0B44},   {0x0B4D, 0x0B4D},   {0x0B56, 0x0B56},   {0x0B62, 0x0B63},
    {0x0B82, 0x0B82},   {0x0BC0, 0x0BC0},   {0x0BCD, 0x0BCD},   {0x0C00, 0x0C00},   {0x0C3E, 0x0C40},
    {0x0C46, 0x0C56},   {0x0C62, 0x0C63},   {0x0C81, 0x0C81},   {0x0CBC, 0x0CBC},   {0x0CCC, 0x0CCD},
    {0x0CE2, 0x0CE3},   {0x0D00, 0x0D01},   {0x0D41, 0x0D44},   {0x0D4D, 0x0D4D},   {0x0D62, 0x0D63},
    {0x0DCA, 0x0DCA},   {0x0DD2, 0x0DD6},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},
    {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EBC},   {0x0EC8, 0x0ECD},   {0x0F18, 0x0F19},   {0x0F35, 0x0F35},
    {0x0F37, 0x0F37},   {0x0F39, 0x0F39},   {0x0F71, 0x0F7E},   {0x0F80, 0x0F84},   {0x0F86, 0x0F87},
    {0x0F8D, 0x0FBC},   {0x0FC6, 0x0FC6},   {0x102D, 0x1030},   {0x1032, 0x1037},   {0x1039, 0x103A},
    {0x103D, 0x103E},   {0x1058, 0x1059},   {0x105E, 0x1060},   {0x1071, 0x1074},   {0x1082, 0x1082},
    {0x1085, 0x1086},   {0x108D, 0x108D},   {0x109D, 0x109D},   {0x135D, 0x135F},   {0x1712, 0x1714},
    {0x1732, 0x1734},   {0x1752, 0x1753},   {0x1772, 0x1773},   {0x17B4, 0x17B5},   {0x17B7, 0x17BD},
    {0x17C6, 0x17C6},   {0x17C9, 0x17D3},   {0x17DD, 0x17DD},   {0x180B, 0x180D},   {0x1885, 0x1886},
    {0x18A9, 0x18A9},   {0x1920, 0x1922},   {0x1927, 0x1928},   {0x1932, 0x1932},   {0x1939, 0x193B},
    {0x1A17, 0x1A18},   {0x1A1B, 0x1A1B},   {0x1A56, 0x1A56},   {0x1A58, 0x1A60},   {0x1A62, 0x1A62},
    {0x1A65, 0x1A6C},   {0x1A73, 0x1A7F},   {0x1AB0, 0x1AFF},   {0x1B00, 0x1B03},   {0x1B34, 0x1B3A},
    {0x1B3C, 0x1B3C},   {0x1B42, 0x1B42},   {0x1B6B, 0x1B73},   {0x1B80, 0x1B81},   {0x1BA2, 0x1BA5},
    {0x1BA8, 0x1BAD},   {0x1BE6, 0x1BE6},   {0x1BE8, 0x1BE9},   {0x1BED, 0x1BED},   {0x1BEF, 0x1BF1},
    {0x1C2C, 0x1C33},   {0x1C36, 0x1C37},   {0x1CD0, 0x1CD2},   {0x1CD4, 0x1CE0},   {0x1CE2, 0x1CE8},
    {0x1CED, 0x1CED},   {0x1CF4, 0x1CF4},   {0x1CF8, 0x1CF9},   {0x1DC0, 0x1DFF},   {0x200C, 0x200C},
    {0x20D0, 0x20F0},   {0x2CEF, 0x2CF1},   {0x2D7F, 0x2D7F},   {0x2DE0, 0x2DFF},   {0x302A, 0x302F},
    {0x3099, 0x309A},   {0xA66F, 0xA672},   {0xA674, 0xA67D},   {0xA69E, 0xA69F},   {0xA6F0, 0xA6F1},
    {0xA802, 0xA802},   {0xA806, 0xA806},   {0xA80B, 0xA80B},   {0xA825, 0xA826},   {0xA8C4, 0xA8C5},
    {0xA8E0, 0xA8F1},   {0xA8FF, 0xA8FF},   {0xA926, 0xA92D},   {0xA947, 0xA951},   {0xA980, 0xA982},
    {0xA9B3, 0xA9B3},   {0xA9B6, 0xA9B9},   {0xA9BC, 0xA9BD},   {0xA9E5, 0xA9E5},   {0xAA29, 0xAA2E},
    {0xAA31, 0xAA32},   {0xAA35, 0xAA36},   {0xAA43, 0xAA43},   {0xAA4C, 0xAA4C},   {0xAA7C, 0xAA7C},
    {0xAAB0, 0xAAB0},   {0xAAB2, 0xAAB4},   {0xAAB7, 0xAAB8},   {0xAABE, 0xAABF},   {0xAAC1, 0xAAC1},
    {0xAAEC, 0xAAED},   {0xAAF6, 0xAAF6},   {0xABE5, 0xABE5},   {0xABE8, 0xABE8},   {0xABED, 0xABED},
    {0xFB1E, 0xFB1E},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFF9E, 0xFF9F},   {0x101FD, 0x101FD},
    {0x102E0, 0x102E0}, {0x10376, 0x1037A}, {0x10A01, 0x10A0F}, {0x10A38, 0x10A3F}, {0x11001, 0x11001},
    {0x11038, 0x11046}, {0x1107F, 0x11081}, {0x110B3, 0x110B6}, {0x110B9, 0x110BA}, {0x11100, 0x11102},
    {0x11127, 0x1112B}, {0x1112D, 0x11134}, {0x1D165, 0x1D165}, {0x1D167, 0x1D169}, {0x1D16E, 0x1D172},
    {0x1D17B, 0x1D182}, {0x1D185, 0x1D18B}, {0x1D1AA, 0x1D1AD}, {0x1E8D0, 0x1E8D6}, {0x1E944, 0x1E94A},
    {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

// Vowel signs that take space but still belong to the letter before them.
constexpr Range kSpacingMark[] = {
    {0x0903, 0x0903}, {0x093B, 0x093B}, {0x093E, 0x0940}, {0x0949, 0x094C}, {0x094E, 0x094F}, {0x0982, 0x0983},
    {0x09BF, 0x09C0}, {0x09C7, 0x09CC}, {0x0A03, 0x0A03}, {0x0A3E, 0x0A40}, {0x0A83, 0x0A83}, {0x0ABE, 0x0AC0},
    {0x0AC9, 0x0AC9}, {0x0ACB, 0x0ACC}, {0x0B02, 0x0B03}, {0x0B40, 0x0B40}, {0x0B47, 0x0B4C}, {0x0BBF, 0x0BBF},
    {0x0BC1, 0x0BCC}, {0x0C01, 0x0C03}, {0x0C41, 0x0C44}, {0x0C82, 0x0C83}, {0x0CBE, 0x0CC4}, {0x0CC7, 0x0CCB},
    {0x0D02, 0x0D03}, {0x0D3F, 0x0D40}, {0x0D46, 0x0D4C}, {0x0D82, 0x0D83}, {0x0DD0, 0x0DD1}, {0x0DD8, 0x0DDE},
    {0x0DF2, 0x0DF3}, {0x0E33, 0x0E33}, {0x0EB3, 0x0EB3}, {0x0F3E, 0x0F3F}, {0x0F7F, 0x0F7F}, {0x1031, 0x1031},
    {0x103B, 0x103C}, {0x1056, 0x1057}, {0x1084, 0x1084}, {0x17B6, 0x17B6}, {0x17BE, 0x17C5}, {0x17C7, 0x17C8},
    {0x1923, 0x1926}, {0x1929, 0x192B}, {0x1930, 0x1931}, {0x1933, 0x1938}, {0x1A19, 0x1A1A}, {0x1A55, 0x1A55},
    {0x1A57, 0x1A57}, {0x1A6D, 0x1A72}, {0x1B04, 0x1B04}, {0x1B3B, 0x1B3B}, {0x1B3D, 0x1B41}, {0x1B43, 0x1B44},
    {0x1B82, 0x1B82}, {0x1BA1, 0x1BA1}, {0x1BA6, 0x1BA7}, {0x1BAA, 0x1BAA}, {0x1BE7, 0x1BE7}, {0x1BEA, 0x1BEC},
    {0x1BEE, 0x1BEE}, {0x1BF2, 0x1BF3}, {0x1C24, 0x1C2B}, {0x1C34, 0x1C35}, {0x1CE1, 0x1CE1}, {0x1CF7, 0x1CF7},
    {0xA823, 0xA824}, {0xA827, 0xA827}, {0xA880, 0xA881}, {0xA8B4, 0xA8C3}, {0xA952, 0xA953}, {0xA983, 0xA983},
    {0xA9B4, 0xA9B5}, {0xA9BA, 0xA9BB}, {0xA9BE, 0xA9C0}, {0xAA2F, 0xAA30}, {0xAA33, 0xAA34}, {0xAA4D, 0xAA4D},
    {0xAAEB, 0xAAEB}, {0xAAEE, 0xAAEF}, {0xAAF5, 0xAAF5}, {0xABE3, 0xABE4}, {0xABE6, 0xABE7}, {0xABE9, 0xABEA},
    {0xABEC, 0xABEC},
};

// Pictographs that a ZWJ may join into one emoji.
constexpr Range kPictographic[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},   {0x231A, 0x231B},   {0x2328, 0x2328},
    {0x2388, 0x2388},   {0x23CF, 0x23CF},   {0x23E9, 0x23F3},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},
    {0x25AA, 0x25AB},   {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x27BF},
    {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},   {0x1F000, 0x1F1E5},
    {0x1F200, 0x1F3FA}, {0x1F400, 0x1FAFF}, {0x1FC00, 0x1FFFD},
};

// ZWJ is not in kExtend, so code that treats it like a joining mark has to test for it by name.
constexpr char32_t kZwj = 0x200D, kReplacement = 0xFFFD;

// Flags are written as pairs of these letters; Boundaries does the pairing.
bool RegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Syllable parts: L is a leading consonant, V a vowel, T a trailing consonant. LV and LVT are
// whole syllables encoded as one code point, without and with a trailing consonant.
enum class Hangul { None, L, V, T, LV, LVT };
Hangul HangulKind(char32_t c) {
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C)) return Hangul::L;
  if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6)) return Hangul::V;
  if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB)) return Hangul::T;
  // Precomposed syllables come in blocks of 28: one LV, then its 27 forms with a trailing
  // consonant. So 0xAC00 and 0xAC1C are LV, while 0xAC01 is LVT.
  if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00) % 28 == 0 ? Hangul::LV : Hangul::LVT;
  return Hangul::None;
}

// Tells whether b continues the syllable that a is part of; the order of the arguments matters.
// 0x1112, 0x1161, 0x11AB stay together as L then V then T, but a V after a T starts a new
// syllable.
bool JoinsHangul(Hangul a, Hangul b) {
  switch (a) {
    case Hangul::L: return b == Hangul::L || b == Hangul::V || b == Hangul::LV || b == Hangul::LVT;
    case Hangul::LV:
    case Hangul::V: return b == Hangul::V || b == Hangul::T;
    case Hangul::LVT:
    case Hangul::T: return b == Hangul::T;
    default: return false;
  }
}

// Characters that draw nothing of their own; never "missing" from a font.
bool Invisible(char32_t c) {
  // Partly overlaps kExtend. The ones Undrawable would otherwise ask the font about are ZWJ,
  // U+200B, U+2060 and U+FEFF.
  return c == kZwj || c == 0x200C || c == 0x200B || c == 0x2060 || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Dropped from typed text: C0 and C1 controls, DEL, and the marks that re-order how text runs
// (a name could show backwards or hide what follows it).
bool Dropped(char32_t c) {
  // Also drops the line and paragraph separators, U+2028 and U+2029. ZWJ and variation selectors
  // are kept, since joined emoji would fall apart without them.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0x2028 || c == 0x2029;
}

// One code point from valid UTF-8 at i, advancing i.
char32_t Next(std::string_view s, size_t& i) {
  // i must be below s.size() and stand on the first byte of a character; a continuation byte here
  // would be misread as a two-byte lead.
  unsigned char b = (unsigned char)s[i];
  int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // Keeps the lead byte's payload bits, then each further byte adds six. For C3 A9: 0xC3 & 0x1F is
  // 3, shifted left by six is 0xC0, and 0x29 makes 0xE9.
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | ((unsigned char)s[i + k] & 0x3F);
  i += n;
  return c;
}

// The code points with the byte offset where each begins.
struct Cp {
  char32_t c;
  size_t at;
};
// The offset is saved before Next moves i, so each entry points at its character's first byte.
std::vector<Cp> Split(std::string_view valid) {
  std::vector<Cp> out;
  for (size_t i = 0; i < valid.size();) {
    size_t at = i;
    out.push_back({Next(valid, i), at});
  }
  return out;
}

// Break positions (in code points) of extended grapheme clusters, after each cluster.
std::vector<size_t> Boundaries(const std::vector<Cp>& cps) {
  std::vector<size_t> out;
  bool pictSeq = false;  // inside Pictographic Extend*
  bool zwjAfterPict = false;
  // Number of regional indicators in a row up to the previous code point. An odd count means the
  // previous one is still waiting for its partner, so four in a row break into two flags.
  int riRun = 0;
  for (size_t k = 0; k < cps.size(); ++k) {
    char32_t c = cps[k].c;
    if (k > 0) {
      char32_t p = cps[k - 1].c;
      bool join = false;
      // The order of the tests matters. CR LF has to be caught before the control rule splits it,
      // and the control rule has to come before the mark rule so that a mark after a control does
      // not attach to it.
      if (p == '\r' && c == '\n') join = true;
      else if (p < 0x20 || p == 0x7F || c < 0x20 || c == 0x7F) join = false;
      else if (JoinsHangul(HangulKind(p), HangulKind(c))) join = true;
      else if (In(kExtend, c) || c == kZwj || In(kSpacingMark, c)) join = true;
      else if (zwjAfterPict && In(kPictographic, c)) join = true;
      else if (RegionalIndicator(p) && RegionalIndicator(c) && riRun % 2 == 1) join = true;
      if (!join) out.push_back(k);
    }
    // State for the next step.
    zwjAfterPict = pictSeq && c == kZwj;
    // Must run after zwjAfterPict is set, because ZWJ is not in kExtend and clears pictSeq here.
    // With 1F468 200D 1F469, the ZWJ sets zwjAfterPict, the second pictograph joins and sets
    // pictSeq again, so longer chains work too.
    if (In(kPictographic, c)) pictSeq = true;
    else if (!In(kExtend, c)) pictSeq = false;
    riRun = RegionalIndicator(c) ? riRun + 1 : 0;
  }
  out.push_back(cps.size());
  return out;
}

}  // namespace

// Does not check c: a surrogate or a value past 0x10FFFF would be written as invalid UTF-8. U+20AC
// goes out as E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += (char)c;
  } else if (c < 0x800) {
    out += (char)(0xC0 | (c >> 6));
    out += (char)(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += (char)(0xE0 | (c >> 12));
    out += (char)(0x80 | ((c >> 6) & 0x3F));
    out += (char)(0x80 | (c & 0x3F));
  } else {
    out += (char)(0xF0 | (c >> 18));
    out += (char)(0x80 | ((c >> 12) & 0x3F));
    out += (char)(0x80 | ((c >> 6) & 0x3F));
    out += (char)(0x80 | (c & 0x3F));
  }
}

std::string ValidUtf8(std::string_view in) {
  std::string out;
  // Only a first guess: one bad byte becomes a three-byte replacement character, so the result can
  // be longer than the input.
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = (unsigned char)in[i];
    if (b < 0x80) {
      out += (char)b;
      ++i;
      continue;
    }
    // How many continuation bytes, and the allowed range of the first one (no overlong forms,
    // no surrogates, nothing past U+10FFFF).
    int n = 0;
    // Only the first continuation byte has a narrowed range; later ones use 0x80 to 0xBF. ED A0
    // 80, a surrogate, fails because A0 is above 0x9F. A lead byte matching no case leaves n at 0
    // and counts as bad by itself.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) n = 1;
    else if (b == 0xE0) n = 2, lo = 0xA0;
    else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) n = 2;
    else if (b == 0xED) n = 2, hi = 0x9F;
    else if (b == 0xF0) n = 3, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) n = 3;
    else if (b == 0xF4) n = 3, hi = 0x8F;
    size_t j = i + 1;
    int got = 0;
    if (n > 0)
      for (; got < n && j < in.size(); ++got, ++j) {
        unsigned char c = (unsigned char)in[j];
        unsigned char l = got == 0 ? lo : 0x80, h = got == 0 ? hi : 0xBF;
        if (c < l || c > h) break;
      }
    // On failure j stands on the byte that did not fit, which is then read afresh. E2 82 41 gives
    // one replacement character followed by "A". Since j is at least i + 1, the loop always
    // advances.
    if (n > 0 && got == n) {
      out.append(in.substr(i, j - i));
    } else {
      // The maximal well-begun piece is one replacement character.
      AppendUtf8(out, kReplacement);
      if (n == 0) j = i + 1;
    }
    i = j;
  }
  return out;
}

std::vector<char32_t> CodePoints(std::string_view valid) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < valid.size();) out.push_back(Next(valid, i));
  return out;
}

// Returns the largest byte length up to maxBytes that ends between clusters. It can be 0 when the
// first cluster alone is too long: "e" plus U+0301 takes three bytes, so a limit of 2 keeps
// nothing rather than a bare "e".
size_t GraphemeCut(std::string_view valid, size_t maxBytes) {
  if (valid.size() <= maxBytes) return valid.size();
  std::vector<Cp> cps = Split(valid);
  size_t best = 0;
  for (size_t b : Boundaries(cps)) {
    size_t at = b < cps.size() ? cps[b].at : valid.size();
    // Boundaries rise, so no later one can fit either.
    if (at > maxBytes) break;
    best = at;
  }
  return best;
}

// Cutting the text at the returned offset removes exactly the last cluster. "a", "e", U+0301 has
// boundaries 1 and 3, so the answer is the offset of code point 1. A single cluster, or empty
// text, gives 0.
size_t LastGraphemeStart(std::string_view valid) {
  std::vector<Cp> cps = Split(valid);
  std::vector<size_t> b = Boundaries(cps);
  if (cps.empty()) return 0;
  // The boundary before the last one (b always ends with cps.size()).
  size_t k = b.size() >= 2 ? b[b.size() - 2] : 0;
  return k < cps.size() ? cps[k].at : 0;
}

std::string CleanTyped(std::string_view in, size_t maxBytes, bool trim) {
  // Decoding to code points matters for Dropped: C1 controls take two bytes in UTF-8, and their
  // values as single bytes also occur inside ordinary characters.
  std::string valid = ValidUtf8(in), out;
  out.reserve(valid.size());
  for (size_t i = 0; i < valid.size();) {
    char32_t c = Next(valid, i);
    // Has to come before Dropped, which would remove these three as controls and run the words on
    // either side together. CR LF becomes two spaces.
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    else if (Dropped(c)) continue;
    AppendUtf8(out, c);
  }
  // Trimming before the cut keeps outer spaces from using up maxBytes; former tabs and line breaks
  // are spaces by now and go as well.
  if (trim) {
    size_t a = out.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = out.find_last_not_of(' ');
    out = out.substr(a, b - a + 1);
  }
  // The cut can leave a new space at the end: "ab cd" with a limit of 3 becomes "ab ", so trailing
  // spaces are removed once more when trimming.
  out.resize(GraphemeCut(out, maxBytes));
  while (trim && !out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Lists each missing character once, in order of first appearance. hasGlyph must hold a callable,
// as calling an empty std::function throws.
std::vector<char32_t> Undrawable(std::string_view valid, const std::function<bool(char32_t)>& hasGlyph) {
  std::vector<char32_t> out;
  for (char32_t c : CodePoints(valid)) {
    // Extending marks, skin tones included, are not reported by themselves; spacing vowel signs
    // are still checked.
    if (c == ' ' || Invisible(c) || In(kExtend, c)) continue;
    if (!hasGlyph(c) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

std::string CsvField(std::string_view v) {
  // Spreadsheets may run a cell starting with =, +, - or @ as a formula. Leading blanks are
  // skipped in the search, so "  =1+1" counts too. The test against 0 is needed because strchr
  // also matches the string's terminator.
  size_t first = v.find_first_not_of(" \t");
  bool formula = (!v.empty() && (v[0] == '\t' || v[0] == '\r')) ||
                 (first != std::string_view::npos && std::strchr("=+-@", v[first]) && v[first] != 0);
  if (!formula && v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
  // The apostrophe inside the quotes makes the cell read as text, so -5 is written as "'-5",
  // negative numbers included. Other values get only the quotes.
  std::string out = formula ? "\"'" : "\"";
  for (char c : v) {
    // A quote inside a quoted field is doubled: say "hi" becomes "say ""hi""".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace sprout::text
