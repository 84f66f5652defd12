#pragma once
// Text that comes from outside (a parent's typing, a file) made safe to keep, show and export.
// Pure functions over UTF-8 strings; nothing here needs the engine.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sprout::text {

// Valid UTF-8: every ill-formed piece (a stray byte, a cut sequence, an overlong form, a
// surrogate, past U+10FFFF) becomes one U+FFFD.
std::string ValidUtf8(std::string_view in);

// The code points of valid UTF-8 (run ValidUtf8 first on anything from outside).
std::vector<char32_t> CodePoints(std::string_view valid);
void AppendUtf8(std::string& out, char32_t c);

// The largest end <= maxBytes that does not split a user-perceived character of `valid` (an
// emoji sequence joined by ZWJ, a letter and its combining marks or variation selector, a
// flag's two regional indicators, a Hangul syllable from jamo).
size_t GraphemeCut(std::string_view valid, size_t maxBytes);
// Where the last user-perceived character begins (what one backspace takes away).
size_t LastGraphemeStart(std::string_view valid);

// What a typed name or label is kept as: valid UTF-8, tabs and line breaks as spaces, other
// control characters (DEL and C1 among them) and direction overrides dropped, spaces trimmed at
// both ends (unless trim is false: a name still being typed keeps its last space), at most
// maxBytes long, cut between user-perceived characters.
std::string CleanTyped(std::string_view in, size_t maxBytes, bool trim = true);

// The characters of `valid` that hasGlyph says the font cannot draw, each once, in order.
// Joiners, variation selectors and other invisible format characters are never counted.
std::vector<char32_t> Undrawable(std::string_view valid, const std::function<bool(char32_t)>& hasGlyph);

// One field of a CSV line: quoted when it holds a comma, quote or line break; a field a
// spreadsheet would run as a formula (= + - @ first, also after leading spaces or tabs, or a tab
// or carriage return first) is written as text, with a leading ' and quoted.
std::string CsvField(std::string_view v);

}  // namespace sprout::text
