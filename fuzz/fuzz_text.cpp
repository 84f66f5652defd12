// Typed text from any bytes: a name is kept as valid UTF-8 without control characters, within
// its limit, cut between characters and the same when cleaned again; an exported field is never
// a formula and reads back as what went in.
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Results.h"
#include "store/SafeText.h"

using namespace sprout;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// One CSV field back from what CsvField wrote.
std::string ReadField(const std::string& f) {
  if (f.empty() || f[0] != '"') return f;
  std::string out;
  for (size_t i = 1; i + 1 < f.size(); ++i) {
    out += f[i];
    if (f[i] == '"') ++i;  // a doubled quote
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the limit, the rest is the text.
  size_t max = data[0] % 64;
  std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string valid = text::ValidUtf8(in);
  Check(text::ValidUtf8(valid) == valid);

  for (bool trim : {true, false}) {
    std::string kept = text::CleanTyped(in, max, trim);
    Check(kept.size() <= max);
    Check(text::ValidUtf8(kept) == kept);
    for (char32_t c : text::CodePoints(kept)) Check(c >= 0x20 && (c < 0x7F || c > 0x9F));
    if (trim) {
      Check(text::CleanTyped(kept, max) == kept);
      Check(kept.empty() || (kept.front() != ' ' && kept.back() != ' '));
    }
    // Backspace lands on a character boundary and always takes something away.
    size_t back = text::LastGraphemeStart(kept);
    Check(back <= kept.size() && (kept.empty() || back < kept.size()));
    Check(text::ValidUtf8(kept.substr(0, back)) == kept.substr(0, back));
  }
  // The name as stored: the store's own limit.
  std::string name = text::CleanTyped(in, ResultStore::kMaxNameBytes);
  Check(name.size() <= ResultStore::kMaxNameBytes);
  size_t cut = text::GraphemeCut(valid, max);
  Check(cut <= max && cut <= valid.size());
  Check(text::ValidUtf8(valid.substr(0, cut)) == valid.substr(0, cut));
  text::Undrawable(valid, [](char32_t c) { return c < 0x1F000; });

  std::string field = text::CsvField(in);
  Check(!field.empty() || in.empty());
  if (!field.empty()) {
    char first = field[0] == '"' ? (field.size() > 1 ? field[1] : 0) : field[0];
    Check(first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' && first != '\r');
  }
  std::string back = ReadField(field);
  Check(back == in || (back.size() == in.size() + 1 && back[0] == '\'' && std::string_view(back).substr(1) == in));
  return 0;
}
