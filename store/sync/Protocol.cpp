/*
 * Turns the sync messages into JSON and back, checking fields on the way in. Parse bounds the
 * body's size and nesting, parses it, then fills the message through small readers that throw Bad;
 * it catches that and hands back the text as the reason. Child, Result and Answer rows are each
 * described once in a column table, which drives reading, writing and, for results and answers,
 * the SQL column list, so these agree on keys. Encoding runs through ToJson and Dump and checks
 * nothing, so a sender has to respect the limits itself.
 */
#include "sync/Protocol.h"

#include <nlohmann/json.hpp>

namespace sprout::sync {

using nlohmann::json;

namespace {

// The reasons a field is refused, one message each, so a fault names the field.
struct Bad {
  std::string why;
};

const json& Field(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) throw Bad{std::string("missing ") + key};
  return *it;
}

// Required means the key must be there, not that the text is non-empty: "" passes, which is why
// the row readers test game again. max counts bytes, not characters.
std::string Text(const json& o, const char* key, size_t max, bool required = true) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) throw Bad{std::string("missing ") + key};
    return {};
  }
  if (!it->is_string()) throw Bad{std::string(key) + " is not text"};
  const std::string& s = it->get_ref<const std::string&>();
  if (!ValidText(s, max)) throw Bad{std::string(key) + " too long or not plain text"};
  return s;
}

std::string Uid(const json& o, const char* key, bool required = true) {
  std::string s = Text(o, key, 32, required);
  // An optional id may be missing or empty, but once it holds text it must be a full id; a
  // required one is refused when empty as well.
  if ((required || !s.empty()) && !ValidUid(s)) throw Bad{std::string(key) + " is not an id"};
  return s;
}

int64_t Int(const json& o, const char* key, int64_t lo, int64_t hi, bool required = true) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) throw Bad{std::string("missing ") + key};
    return 0;
  }
  if (!it->is_number_integer()) throw Bad{std::string(key) + " is not a whole number"};
  int64_t v = it->is_number_unsigned() ? (it->get<uint64_t>() > (uint64_t)INT64_MAX ? hi + 1 : (int64_t)it->get<uint64_t>())
                                       : it->get<int64_t>();
  if (v < lo || v > hi) throw Bad{std::string(key) + " out of range"};
  return v;
}

double Real(const json& o, const char* key, double lo, double hi) {
  const json& v = Field(o, key);
  if (!v.is_number()) throw Bad{std::string(key) + " is not a number"};
  double d = v.get<double>();
  if (!(d >= lo && d <= hi)) throw Bad{std::string(key) + " out of range"};
  return d;
}

// A missing flag reads as false, and a whole number is taken as well as a boolean: 0 is false,
// anything else true.
bool Flag(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer()) return it->get<int64_t>() != 0;
  throw Bad{std::string(key) + " is not true or false"};
}

// A row's fields as a table: each with its JSON key, its member, whether it must be there, and its
// range (for text: the most bytes). Reading and writing a row both go through its table.
template <class R>
struct Column {
  // The order matters: SqlColumnsOf uses these values as an index into its SQL type names, so a
  // new kind needs an entry there and a case in ReadRow and RowJson.
  enum Kind { Id, Text, Int, Int64, Real, Flag };
  const char* key;
  Kind kind;
  bool required;
  int64_t lo, hi;
  // Just the pointer that fits kind is set, with text serving both Id and Text. The others stay
  // null, and the switches below follow the one kind names without a test.
  std::string R::*text = nullptr;
  int R::*i32 = nullptr;
  int64_t R::*i64 = nullptr;
  double R::*real = nullptr;
  bool R::*flag = nullptr;
};
template <class R>
Column<R> IdField(const char* key, std::string R::*m, bool required = true) {
  return {key, Column<R>::Id, required, 0, 32, m};
}
template <class R>
Column<R> TextField(const char* key, std::string R::*m, size_t max, bool required = false) {
  return {key, Column<R>::Text, required, 0, (int64_t)max, m};
}
template <class R>
Column<R> IntField(const char* key, int R::*m, int64_t lo, int64_t hi) {
  Column<R> f{key, Column<R>::Int, false, lo, hi};
  f.i32 = m;
  return f;
}
template <class R>
Column<R> Int64Field(const char* key, int64_t R::*m, int64_t lo, int64_t hi, bool required) {
  Column<R> f{key, Column<R>::Int64, required, lo, hi};
  f.i64 = m;
  return f;
}
template <class R>
Column<R> RealField(const char* key, double R::*m, double hi) {
  Column<R> f{key, Column<R>::Real, false, 0, (int64_t)hi};
  f.real = m;
  return f;
}
template <class R>
Column<R> FlagField(const char* key, bool R::*m) {
  Column<R> f{key, Column<R>::Flag, false, 0, 1};
  f.flag = m;
  return f;
}

// A tablet's clock may be wrong, but not before 2000 or beyond 2200.
constexpr int64_t kEarliest = 946684800, kLatest = 7258118400;

// The argument is a tag that picks the overload; callers pass null and it is never read. The table
// is built once, on first use.
const std::vector<Column<Child>>& Fields(const Child*) {
  static const std::vector<Column<Child>> f = {
      IdField("uid", &Child::uid),
      TextField("name", &Child::name, kMaxNameBytes, true),
      TextField("picture", &Child::picture, kMaxTextBytes),
      Int64Field("updated_at", &Child::updatedAt, 0, kLatest, false),
  };
  return f;
}

// An entry added here changes the JSON in both directions and the columns SqlColumns reports, so
// the server's tables need the same key. Making it optional keeps rows without it readable.
const std::vector<Column<Result>>& Fields(const Result*) {
  static const std::vector<Column<Result>> f = {
      IdField("uid", &Result::uid),
      IdField("origin", &Result::origin, false),
      IdField("child", &Result::child),
      TextField("game", &Result::game, kMaxTextBytes, true),
      TextField("kind", &Result::kind, kMaxTextBytes),
      TextField("type", &Result::type, kMaxTextBytes),
      IntField("count", &Result::count, 0, 10000),
      IntField("level", &Result::level, 0, 1000),
      TextField("switches", &Result::switches, kMaxTextBytes),
      IntField("stars", &Result::stars, 0, 3),
      RealField("seconds", &Result::seconds, 86400),
      IntField("wrong", &Result::wrong, 0, 100000),
      IntField("cards_seen", &Result::cardsSeen, 0, 100000),
      Int64Field("played_at", &Result::playedAt, kEarliest, kLatest, true),
      TextField("day", &Result::day, 10),
      FlagField("gentle", &Result::gentle),
  };
  return f;
}

const std::vector<Column<Answer>>& Fields(const Answer*) {
  static const std::vector<Column<Answer>> f = {
      IdField("uid", &Answer::uid),
      IdField("origin", &Answer::origin, false),
      IdField("child", &Answer::child),
      TextField("game", &Answer::game, kMaxTextBytes, true),
      TextField("type", &Answer::type, kMaxTextBytes),
      TextField("item", &Answer::item, kMaxTextBytes, true),
      FlagField("right", &Answer::right),
      IntField("ms", &Answer::ms, 0, 86400000),
      IntField("level", &Answer::level, 0, 1000),
      FlagField("hint", &Answer::hint),
      Int64Field("played_at", &Answer::playedAt, kEarliest, kLatest, true),
  };
  return f;
}

// Every field in the table is assigned, so a missing optional one replaces the struct's own
// default: a Result without kind comes out with "" instead of "game", and ReadResult puts it back.
// Narrowing to int loses nothing as long as the table's bounds fit an int.
template <class R>
R ReadRow(const json& o, const char* what) {
  if (!o.is_object()) throw Bad{std::string(what) + " is not an object"};
  R r;
  for (const Column<R>& f : Fields((const R*)nullptr)) {
    switch (f.kind) {
      case Column<R>::Id: r.*f.text = Uid(o, f.key, f.required); break;
      case Column<R>::Text: r.*f.text = Text(o, f.key, (size_t)f.hi, f.required); break;
      case Column<R>::Int: r.*f.i32 = (int)Int(o, f.key, f.lo, f.hi, f.required); break;
      case Column<R>::Int64: r.*f.i64 = Int(o, f.key, f.lo, f.hi, f.required); break;
      // Real insists on its key, so a missing one is turned into 0 before the call.
      case Column<R>::Real: r.*f.real = o.contains(f.key) ? Real(o, f.key, (double)f.lo, (double)f.hi) : 0; break;
      case Column<R>::Flag: r.*f.flag = Flag(o, f.key); break;
    }
  }
  return r;
}

template <class R>
json RowJson(const R& r) {
  // The keys leave in the library's sorted order, not the table's.
  json j = json::object();
  for (const Column<R>& f : Fields((const R*)nullptr)) {
    switch (f.kind) {
      case Column<R>::Id:
      case Column<R>::Text: j[f.key] = r.*f.text; break;
      case Column<R>::Int: j[f.key] = r.*f.i32; break;
      case Column<R>::Int64: j[f.key] = r.*f.i64; break;
      case Column<R>::Real: j[f.key] = r.*f.real; break;
      case Column<R>::Flag: j[f.key] = r.*f.flag; break;
    }
  }
  return j;
}

Child ReadChild(const json& o) {
  Child c = ReadRow<Child>(o, "a child");
  if (!ValidPicture(c.picture)) throw Bad{"picture is not a card picture"};
  return c;
}

Result ReadResult(const json& o) {
  Result r = ReadRow<Result>(o, "a result");
  if (r.game.empty()) throw Bad{"game is empty"};
  if (r.kind.empty()) r.kind = "game";
  return r;
}

Answer ReadAnswer(const json& o) {
  Answer a = ReadRow<Answer>(o, "an answer");
  if (a.game.empty()) throw Bad{"game is empty"};
  return a;
}

template <class T, class F>
std::vector<T> ReadList(const json& o, const char* key, F read, size_t& budget) {
  std::vector<T> out;
  auto it = o.find(key);
  if (it == o.end()) return out;
  if (!it->is_array()) throw Bad{std::string(key) + " is not a list"};
  // The budget is shared by the lists of one message and checked before this list's rows are read.
  // With 2000 allowed, 1500 children leave 500, so a list of 501 results refuses the whole
  // request.
  if (it->size() > budget) throw Bad{"too many rows in one request"};
  budget -= it->size();
  out.reserve(it->size());
  for (const json& e : *it) out.push_back(read(e));
  return out;
}

// A missing key gives an empty list, but a single malformed id refuses the whole message. These
// ids are not taken from the row budget.
std::vector<std::string> ReadUids(const json& o, const char* key) {
  std::vector<std::string> out;
  auto it = o.find(key);
  if (it == o.end()) return out;
  if (!it->is_array()) throw Bad{std::string(key) + " is not a list"};
  for (const json& e : *it) {
    if (!e.is_string() || !ValidUid(e.get_ref<const std::string&>())) throw Bad{std::string(key) + " holds a bad id"};
    out.push_back(e.get<std::string>());
  }
  return out;
}

// Parses with the depth and size checked first, so no input can nest deep enough to matter.
template <class F>
bool Parse(std::string_view body, std::string& why, F fill) {
  if (body.size() > kMaxBody) {
    why = "request too large";
    return false;
  }
  int depth = JsonDepth(body);
  if (depth < 0 || depth > kMaxDepth) {
    why = "not a request";
    return false;
  }
  json j = json::parse(body.begin(), body.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a request";
    return false;
  }
  // fill writes straight into the caller's message, so a failure can leave it half filled: bad
  // results are found after the children have been stored.
  try {
    fill(j);
    return true;
  } catch (const Bad& b) {
    why = b.why;
  } catch (const json::exception&) {
    why = "not a request";
  }
  return false;
}

template <class R>
json ToJson(const R& r) {
  return RowJson(r);
}
template <class T>
json ToJson(const std::vector<T>& v) {
  // Made an array from the start so that an empty vector becomes [] and not null, which ReadList
  // would refuse.
  json a = json::array();
  for (const T& t : v) a.push_back(ToJson(t));
  return a;
}

// Broken UTF-8 in a string is written as the replacement character; the library's default would
// throw and lose the whole message.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

bool ValidUid(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// For "cards/Animal/1/3": the prefix goes, the first slash at 6 ends "Animal", then in "1/3" the
// slash at 1 leaves style "1" and number "3".
bool ValidPicture(std::string_view s) {
  if (s.empty()) return true;
  // cards/<Type>/<style digit>/<number>
  constexpr std::string_view head = "cards/";
  if (s.size() > kMaxTextBytes || s.substr(0, head.size()) != head) return false;
  s.remove_prefix(head.size());
  size_t a = s.find('/');
  if (a == 0 || a == std::string_view::npos) return false;
  for (char c : s.substr(0, a))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  s.remove_prefix(a + 1);
  size_t b = s.find('/');
  if (b == 0 || b == std::string_view::npos || b > 2) return false;
  std::string_view style = s.substr(0, b), num = s.substr(b + 1);
  if (num.empty() || num.size() > 4) return false;
  for (char c : style)
    if (c < '0' || c > '9') return false;
  for (char c : num)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ValidText(std::string_view s, size_t max) {
  if (s.size() > max) return false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return false;
      ++i;
      continue;
    }
    // n is how many continuation bytes follow the lead byte: 0xC3 gives 1, 0xE2 gives 2, 0xF0
    // gives 3, and a stray 0x80 gives -1.
    int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + n >= s.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for n of 1, 2 or 3. The bytes E2
    // 82 AC give 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
    uint32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
      unsigned char d = (unsigned char)s[i + k];
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses a character spelled with more bytes than it needs, and the surrogates. E0 80 AF
    // would decode to 0x2F, a plain slash, and is stopped by cp < 0x800; the two-byte case is
    // already covered by refusing C0 and C1.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// {"a":[1]} gives 2. Braces and brackets share one counter and are not matched by kind, so "[}"
// gives 1 and is left for the parser to refuse.
int JsonDepth(std::string_view s) {
  int depth = 0, most = 0;
  bool inString = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') most = std::max(most, ++depth);
    else if (c == '}' || c == ']') {
      // A closer without an opener is final, even if later openers would bring the count back to
      // 0: "}{" gives -1.
      if (--depth < 0) return -1;
    }
  }
  return depth == 0 && !inString ? most : -1;
}

bool ParsePush(std::string_view body, Push& out, std::string& why) {
  return Parse(body, why, [&](const json& j) {
    size_t budget = kMaxRowsPerPush;
    out.children = ReadList<Child>(j, "children", ReadChild, budget);
    out.results = ReadList<Result>(j, "results", ReadResult, budget);
    out.answers = ReadList<Answer>(j, "answers", ReadAnswer, budget);
  });
}

bool ParsePull(std::string_view body, Pull& out, std::string& why) {
  return Parse(body, why, [&](const json& j) {
    // 4 * 2000 = 8000 rows for roster, results and answers together.
    size_t budget = kMaxRowsPerPush * 4;
    out.roster = ReadList<Child>(j, "roster", ReadChild, budget);
    out.gone = ReadUids(j, "gone");
    out.results = ReadList<Result>(j, "results", ReadResult, budget);
    out.answers = ReadList<Answer>(j, "answers", ReadAnswer, budget);
    out.cursor = Int(j, "cursor", 0, INT64_MAX);
    out.more = Flag(j, "more");
  });
}

bool ParsePushReply(std::string_view body, PushReply& out, std::string& why) {
  return Parse(body, why, [&](const json& j) {
    out.accepted = Int(j, "accepted", 0, INT64_MAX);
    out.known = Int(j, "known", 0, INT64_MAX);
    out.dropped = ReadUids(j, "dropped");
  });
}

bool ParseJoin(std::string_view body, Join& out, std::string& why) {
  return Parse(body, why, [&](const json& j) {
    out.code = Text(j, "code", 16);
    out.device = Uid(j, "device");
    out.label = Text(j, "label", kMaxNameBytes, false);
  });
}

bool ParseJoinReply(std::string_view body, JoinReply& out, std::string& why) {
  return Parse(body, why, [&](const json& j) {
    out.token = Text(j, "token", 128);
    if (out.token.size() != 64) throw Bad{"token is not a token"};
    out.className = Text(j, "class", kMaxNameBytes, false);
  });
}

// A braced list whose items are all pairs led by a string becomes a JSON object; one item of
// another shape would turn the whole list into an array.
std::string Encode(const Push& p) {
  return Dump({{"children", ToJson(p.children)}, {"results", ToJson(p.results)}, {"answers", ToJson(p.answers)}});
}
std::string Encode(const Pull& p) {
  return Dump({{"roster", ToJson(p.roster)},
               {"gone", p.gone},
               {"results", ToJson(p.results)},
               {"answers", ToJson(p.answers)},
               {"cursor", p.cursor},
               {"more", p.more}});
}
std::string Encode(const PushReply& p) {
  return Dump({{"accepted", p.accepted}, {"known", p.known}, {"dropped", p.dropped}});
}
std::string Encode(const Join& j) { return Dump({{"code", j.code}, {"device", j.device}, {"label", j.label}}); }
std::string Encode(const JoinReply& j) { return Dump({{"token", j.token}, {"class", j.className}}); }

std::string EncodeRows(const std::vector<Result>& rows) { return Dump(ToJson(rows)); }
std::string EncodeRows(const std::vector<Answer>& rows) { return Dump(ToJson(rows)); }
std::string EncodeRows(const std::vector<Child>& rows) { return Dump(ToJson(rows)); }

namespace {
template <class R>
std::vector<SqlColumn> SqlColumnsOf() {
  // By Column::Kind: Id, Text, Int, Int64, Real, Flag.
  static const char* const kType[] = {"text", "text", "int", "bigint", "float8", "boolean"};
  std::vector<SqlColumn> out;
  // Each kind picks its type by position: played_at is Int64, value 3, and gets "bigint".
  for (const Column<R>& f : Fields((const R*)nullptr)) out.push_back({f.key, kType[f.kind]});
  return out;
}
}  // namespace

std::vector<SqlColumn> SqlColumns(const Result*) { return SqlColumnsOf<Result>(); }
std::vector<SqlColumn> SqlColumns(const Answer*) { return SqlColumnsOf<Answer>(); }

}  // namespace sprout::sync
