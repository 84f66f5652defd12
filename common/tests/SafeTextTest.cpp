// Typed names and exported fields: what a parent types is kept as readable text, and nothing in
// an export runs as a spreadsheet formula.
#include <gtest/gtest.h>

#include "store/SafeText.h"

using namespace sprout;

namespace {

std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  // The unsigned loop variable keeps bytes from 0x80 up from being sign-extended where char is
  // signed, which would print 0x80 as ffffff80; two digits, the space and the terminator fill b
  // exactly.
  for (unsigned char c : s) std::snprintf(b, sizeof b, "%02x ", c), out += b;
  return out;
}

TEST(SafeText, TypedNames) {
  // U+FFFD stands in for malformed bytes: the three bytes of the surrogate give three of them,
  // while E5 B0, a valid start cut short, gives one.
  const std::string fffd = "\xEF\xBF\xBD";
  // With "ab" in front this is 20 bytes. Under the limit of 12, a cut between code points would
  // keep 9 bytes, one person and a dangling joiner, so the expected result is "ab" alone.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 18 bytes
  const std::string flagCn = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";  // two regional indicators
  const std::string heartRed = "\xE2\x9D\xA4\xEF\xB8\x8F";          // heart + VS16
  const std::string eAcute = "e\xCC\x81";                          // e + combining acute
  const std::string thumbTone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"; // thumbs up + skin tone
  struct Case {
    const char* what;
    std::string typed;
    // A limit in bytes, not characters: after 17 letters a limit of 19 leaves two bytes, too few
    // for a three-byte CJK character.
    size_t max;
    std::string kept;
  } cases[] = {
      {"plain", "小明", 48, "小明"},
      {"spaces trimmed", "  Amy \t", 48, "Amy"},
      {"DEL and bell dropped", "A\x7F" "b\x07" "c", 48, "Abc"},
      {"C1 control dropped", "A\xC2\x85" "B", 48, "AB"},
      {"a tab inside is a space", "Li\tNa", 48, "Li Na"},
      {"direction override dropped", "abc\xE2\x80\xAE" "def", 48, "abcdef"},
      {"stray continuation byte", "a\x80" "b", 48, "a" + fffd + "b"},
      {"lone surrogate (CESU)", "a\xED\xA0\x80" "b", 48, "a" + fffd + fffd + fffd + "b"},
      {"overlong slash", "\xC0\xAF", 48, fffd + fffd},
      {"cut sequence at the end", "ab\xE5\xB0", 48, "ab" + fffd},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 48, fffd + fffd + fffd + fffd},
      {"four-byte sequence is kept", "\xF0\x9F\x90\xB1", 48, "\xF0\x9F\x90\xB1"},
      {"CJK cut between characters", std::string(17, 'x') + "小明", 19, std::string(17, 'x')},
      {"emoji family not split", "ab" + family, 12, "ab"},
      {"emoji family whole", "ab" + family, 20, "ab" + family},
      {"flag not split", "a" + flagCn + flagCn, 10, "a" + flagCn},
      {"variation selector stays", "a" + heartRed + "b", 4, "a"},
      {"combining mark stays", "caf" + eAcute + "s", 4, "caf"},
      {"combining mark whole", "caf" + eAcute + "s", 6, "caf" + eAcute},
      {"skin tone stays with its hand", "a" + thumbTone, 6, "a"},
      {"Hangul jamo syllable", "a\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 7, "a"},
      {"trailing space after the cut goes", "ab cd", 3, "ab"},
      {"only controls is empty", "\x01\x02\x7F", 48, ""},
  };
  for (const Case& c : cases) {
    std::string kept = text::CleanTyped(c.typed, c.max);
    EXPECT_EQ(kept, c.kept) << c.what << ": " << Hex(kept);
    EXPECT_LE(kept.size(), c.max) << c.what;
    EXPECT_EQ(text::ValidUtf8(kept), kept) << c.what;
  }
}

TEST(SafeText, BackspaceTakesAWholeCharacter) {
  struct Case {
    std::string typed;
    // Byte offset of the last character as a reader sees it. The joined pair takes 11 bytes after
    // its "a", yet the answer is still 1; empty text gives 0.
    size_t start;
  } cases[] = {
      {"", 0},
      {"ab", 1},
      {"a小", 1},
      {"a\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 1},
      {"a\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3", 1},
      {"ae\xCC\x81", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(text::LastGraphemeStart(c.typed), c.start) << Hex(c.typed);
}

TEST(SafeText, FieldsThatASpreadsheetWouldRun) {
  struct Case {
    // A leading =, +, - or @, even behind spaces, and a leading tab or carriage return get an
    // apostrophe and quotes; a comma or quote alone needs only the quoting, and the = inside a=b
    // needs nothing.
    std::string field, written;
  } cases[] = {
      {"小明", "小明"},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
      {"@SUM(1+1)", "\"'@SUM(1+1)\""},
      {"+1", "\"'+1\""},
      {"-2+3", "\"'-2+3\""},
      {"  =1+1", "\"'  =1+1\""},
      {"\t=1+1", "\"'\t=1+1\""},
      {"\t", "\"'\t\""},
      {"\rx", "\"'\rx\""},
      {"a=b", "a=b"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::CsvField(c.field), c.written) << c.field;
}

TEST(SafeText, CharactersTheFontCannotDraw) {
  auto cjkFont = [](char32_t c) { return c < 0x1F000; };  // no emoji
  auto missing = text::Undrawable("小明\xF0\x9F\x90\xB1\xF0\x9F\x90\xB1 a\xE2\x80\x8D\xEF\xB8\x8F", cjkFont);
  // The assertion stops the test here on a wrong count, so missing[0] is never read from an empty
  // list.
  ASSERT_EQ(missing.size(), 1u);  // the cat, once; the joiner and selector draw nothing
  EXPECT_EQ(missing[0], (char32_t)0x1F431);
  EXPECT_TRUE(text::Undrawable("Amy 小明", cjkFont).empty());
}

}  // namespace
