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

bool Flag(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer()) return it->get<int64_t>() != 0;
  throw Bad{std::string(key) + " is not true or false"};
}

// A tablet's clock may be wrong, but not before 2000 or beyond 2200.
constexpr int64_t kEarliest = 946684800, kLatest = 7258118400;

Child ReadChild(const json& o) {
  if (!o.is_object()) throw Bad{"a child is not an object"};
  Child c;
  c.uid = Uid(o, "uid");
  c.name = Text(o, "name", kMaxNameBytes);
  c.picture = Text(o, "picture", kMaxTextBytes, false);
  if (!ValidPicture(c.picture)) throw Bad{"picture is not a card picture"};
  c.updatedAt = Int(o, "updated_at", 0, kLatest, false);
  return c;
}

Result ReadResult(const json& o) {
  if (!o.is_object()) throw Bad{"a result is not an object"};
  Result r;
  r.uid = Uid(o, "uid");
  r.origin = Uid(o, "origin", false);
  r.child = Uid(o, "child");
  r.game = Text(o, "game", kMaxTextBytes);
  if (r.game.empty()) throw Bad{"game is empty"};
  r.kind = Text(o, "kind", kMaxTextBytes, false);
  if (r.kind.empty()) r.kind = "game";
  r.type = Text(o, "type", kMaxTextBytes, false);
  r.count = (int)Int(o, "count", 0, 10000, false);
  r.level = (int)Int(o, "level", 0, 1000, false);
  r.switches = Text(o, "switches", kMaxTextBytes, false);
  r.stars = (int)Int(o, "stars", 0, 3, false);
  r.seconds = o.contains("seconds") ? Real(o, "seconds", 0, 86400) : 0;
  r.wrong = (int)Int(o, "wrong", 0, 100000, false);
  r.cardsSeen = (int)Int(o, "cards_seen", 0, 100000, false);
  r.playedAt = Int(o, "played_at", kEarliest, kLatest);
  r.day = Text(o, "day", 10, false);
  r.gentle = Flag(o, "gentle");
  return r;
}

Answer ReadAnswer(const json& o) {
  if (!o.is_object()) throw Bad{"an answer is not an object"};
  Answer a;
  a.uid = Uid(o, "uid");
  a.origin = Uid(o, "origin", false);
  a.child = Uid(o, "child");
  a.game = Text(o, "game", kMaxTextBytes);
  if (a.game.empty()) throw Bad{"game is empty"};
  a.type = Text(o, "type", kMaxTextBytes, false);
  a.item = Text(o, "item", kMaxTextBytes);
  a.right = Flag(o, "right");
  a.ms = (int)Int(o, "ms", 0, 86400000, false);
  a.level = (int)Int(o, "level", 0, 1000, false);
  a.hint = Flag(o, "hint");
  a.playedAt = Int(o, "played_at", kEarliest, kLatest);
  return a;
}

template <class T, class F>
std::vector<T> ReadList(const json& o, const char* key, F read, size_t& budget) {
  std::vector<T> out;
  auto it = o.find(key);
  if (it == o.end()) return out;
  if (!it->is_array()) throw Bad{std::string(key) + " is not a list"};
  if (it->size() > budget) throw Bad{"too many rows in one request"};
  budget -= it->size();
  out.reserve(it->size());
  for (const json& e : *it) out.push_back(read(e));
  return out;
}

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

json ToJson(const Child& c) {
  return {{"uid", c.uid}, {"name", c.name}, {"picture", c.picture}, {"updated_at", c.updatedAt}};
}
json ToJson(const Result& r) {
  return {{"uid", r.uid},     {"origin", r.origin},     {"child", r.child},           {"game", r.game},
          {"kind", r.kind},   {"type", r.type},         {"count", r.count},           {"level", r.level},
          {"switches", r.switches}, {"stars", r.stars}, {"seconds", r.seconds},       {"wrong", r.wrong},
          {"cards_seen", r.cardsSeen}, {"played_at", r.playedAt}, {"day", r.day},     {"gentle", r.gentle}};
}
json ToJson(const Answer& a) {
  return {{"uid", a.uid},   {"origin", a.origin}, {"child", a.child}, {"game", a.game},
          {"type", a.type}, {"item", a.item},     {"right", a.right}, {"ms", a.ms},
          {"level", a.level}, {"hint", a.hint},   {"played_at", a.playedAt}};
}
template <class T>
json ToJson(const std::vector<T>& v) {
  json a = json::array();
  for (const T& t : v) a.push_back(ToJson(t));
  return a;
}

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

bool ValidUid(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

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
    int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + n >= s.size()) return false;
    uint32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
      unsigned char d = (unsigned char)s[i + k];
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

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

}  // namespace sprout::sync
