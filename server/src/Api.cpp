// The class server's HTTP routes: the tablets' join, push and pull, and the teacher's page API.
// Every handler runs one transaction on a pooled connection; every value reaches SQL as a bound
// parameter; every teacher query names the teacher, every tablet query the tablet's class.
#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Pg.h"
#include "Server.h"
#include "learn/Learn.h"
#include "sync/Protocol.h"

namespace sprout::server {

using nlohmann::json;
namespace sy = sprout::sync;

namespace {

// Checked by ParseSmall before the body is parsed. Tablet pushes don't pass through it; their
// limit is sy::kMaxBody, which Routes sets for the whole server.
constexpr size_t kMaxTeacherBody = 4096;
// AddChild and ChangeChild count a class's children while holding its lock and answer 409 once
// there are 60.
constexpr int kMaxChildrenPerClass = 60;
constexpr const char* kCookie = "sprout_session";
// Advisory lock namespaces: one for a class's pushes and roster changes, so the receipt order of
// a class's rows is the order they commit in and a cursor never skips a row still being written.
constexpr int kClassLock = 7263002;
// Whose rows a tablet's class ($2) may push: its own children's (c), and those of a child moved
// away from it, whose rows played there before the tablet heard of the move must not be lost. A
// deleted child is in no class: its rows are refused.
const std::string kOwnChild = "c.class_id = $2";
// Takes the same $2 as kOwnChild, so insertRows can use either condition with the same bound
// values. It still joins a row of children: a gone entry whose child was deleted matches nothing.
const std::string kMovedAway = "EXISTS (SELECT 1 FROM gone g WHERE g.child_uid = c.uid AND g.class_id = $2)";

// Thrown from any depth of a handler, also inside a transaction, and turned into a JSON error by
// Wrap. The text in why reaches the client as it stands, so it must hold no internal detail. It
// does not derive from std::exception and therefore needs its own catch.
struct HttpError {
  int status;
  std::string why;
};

struct KnownItem {
  std::string game, type, item;  // game: where it was last answered
};

// The items a child knows now, by the learning model, from its answers (oldest first: game, type,
// item, right, hint, played_at, level, ms), in type and item order; at most kMaxKnown of them.
constexpr size_t kMaxKnown = 200;
std::vector<KnownItem> KnownItems(const Rows& rows, int64_t now) {
  std::vector<sprout::learn::Answer> answers;
  std::map<std::string, KnownItem> byKey;
  answers.reserve(rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    sprout::learn::Answer a;
    // All rows belong to one child, so a fixed number will do, as long as it is the same 1 that
    // Rebuild gets below.
    a.child = 1;
    a.game = rows.Text(i, 0), a.type = rows.Text(i, 1), a.item = rows.Text(i, 2);
    a.right = rows.Bool(i, 3), a.hint = rows.Bool(i, 4);
    a.playedAt = rows.Int(i, 5), a.level = (int)rows.Int(i, 6), a.ms = (int)rows.Int(i, 7);
    // A later row overwrites an earlier one, and the rows come oldest first, so an item answered
    // in one game and later in another ends up with the later game.
    byKey[sprout::learn::ItemKey(a.type, a.item)] = {a.game, a.type, a.item};
    answers.push_back(std::move(a));
  }
  sprout::learn::Model model = sprout::learn::Rebuild(answers, 1);
  std::vector<KnownItem> out;
  for (const auto& [key, item] : byKey) {
    const sprout::learn::Memory* m = model.Find(item.type, item.item);
    // The cap follows key order, not how well an item is known: with 230 known items, the first
    // 200 by type and item are kept.
    if (m && sprout::learn::IsKnown(*m, now, model.memory) && out.size() < kMaxKnown) out.push_back(item);
  }
  return out;
}

// The replace handler swaps invalid UTF-8 for a substitute character. The default would throw, and
// Wrap calls this from its catch blocks, where a second exception would escape.
void Send(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

std::string Hex(const unsigned char* p, size_t n) {
  std::string s(n * 2, '0');
  // sodium_bin2hex also writes a closing zero byte, so it needs room for 2n + 1 characters. The
  // extra one lands on the string's own terminator, which may be overwritten with zero.
  sodium_bin2hex(s.data(), s.size() + 1, p, n);
  return s;
}

// Bearer token: 64 hex characters.
std::string BearerOf(const httplib::Request& req) {
  // Returns an empty string for anything but the exact form, so callers need a single test. The
  // full header is 7 + 64 = 71 characters, where 64 is what RandomHex(32) in Join produces; change
  // one and the other must follow.
  std::string h = req.get_header_value("Authorization");
  constexpr std::string_view pre = "Bearer ";
  if (h.size() != pre.size() + 64 || h.compare(0, pre.size(), pre) != 0) return {};
  std::string t = h.substr(pre.size());
  for (char c : t)
    if (!std::isxdigit((unsigned char)c)) return {};
  return t;
}

// Splits at semicolons, drops leading spaces and returns the first cookie with this exact name, or
// an empty string. The character after the name must be '=', so for "sprout_session2=a;
// sprout_session=b" the result is b.
std::string CookieOf(const httplib::Request& req, const std::string& name) {
  std::string all = req.get_header_value("Cookie");
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find(';', pos);
    if (end == std::string::npos) end = all.size();
    std::string part = all.substr(pos, end - pos);
    size_t a = part.find_first_not_of(' ');
    if (a != std::string::npos) part = part.substr(a);
    if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 && part[name.size()] == '=')
      return part.substr(name.size() + 1);
    pos = end + 1;
  }
  return {};
}

// The sizes are compared first because sodium_memcmp reads the same length from both. Its time
// does not depend on where the bytes differ. Two empty strings count as different, so a missing
// header cannot match an empty token.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

json ParseSmall(const httplib::Request& req) {
  if (req.body.size() > kMaxTeacherBody) throw HttpError{413, "request too large"};
  // Depth is measured on the raw text before json::parse, so deeply nested input never reaches the
  // parser. A negative depth is refused as well.
  if (sy::JsonDepth(req.body) < 0 || sy::JsonDepth(req.body) > 2) throw HttpError{400, "not a request"};
  // The false turns parse exceptions off: bad text yields a discarded value and so a 400 here,
  // instead of the 500 that Wrap gives other exceptions.
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw HttpError{400, "not a request"};
  return j;
}

// Reads a required text field: a missing key or a value that is not a string is a 400. Spaces at
// both ends are cut before the length is checked, so they don't count towards max. A value of
// spaces only becomes empty, which is why callers that need a name test for that themselves.
std::string SmallText(const json& j, const char* key, size_t max) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) throw HttpError{400, std::string("missing ") + key};
  std::string s = it->get<std::string>();
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  if (!sy::ValidText(s, max)) throw HttpError{400, std::string(key) + " too long or not plain text"};
  return s;
}

// The route pattern \d+ sets no length, so it is set here: 15 digits fit an int64_t and std::stoll
// cannot overflow. An id that is too long gets the same 404 as a class that is not there.
int64_t IdOf(const std::string& s) {
  if (s.empty() || s.size() > 15) throw HttpError{404, "not found"};
  for (char c : s)
    if (c < '0' || c > '9') throw HttpError{404, "not found"};
  return std::stoll(s);
}

// Who is calling, as found by token. The class comes from the devices row and not from the
// request, so a tablet cannot name another class.
struct Device {
  int64_t id, classId;
};

// The signed-in teacher, with the CSRF token of the session that the request's cookie belongs to.
struct Teacher {
  int64_t id;
  std::string login, csrf;
};

}  // namespace

// Gives two characters per byte: 32 bytes make the 64-character tokens that BearerOf and TeacherOf
// expect, 16 bytes the 32-character child uids that the routes in Register match.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> b(bytes);
  randombytes_buf(b.data(), b.size());
  return Hex(b.data(), b.size());
}

std::string NewJoinCode() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // 32: no 0/O, 1/I
  std::string code(8, 'A');
  // Draws an index from 0 to 31 without bias, so the array's closing zero byte is never picked.
  // Eight characters of 5 bits each give 40 random bits. The code has to stay in the form
  // NormalCode returns, upper case without a dash, or its hash would not be found again.
  for (char& c : code) c = kAlphabet[randombytes_uniform(32)];
  return code;
}

// Undoes how a person may type a code: "abcd-ef23" and "ABCD EF23" both become "ABCDEF23", the
// form AddCode hashed.
std::string NormalCode(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    out += (char)std::toupper((unsigned char)c);
  }
  return out;
}

// An unkeyed 32-byte hash without salt: the same secret gives the same value, so a row can be
// found by equality. That suits long random tokens and short-lived codes; passwords go through
// HashPassword. The leading \x is PostgreSQL's text form for bytes in hex.
std::string HashForLookup(const std::string& secret) {
  unsigned char h[32];
  crypto_generichash(h, sizeof h, (const unsigned char*)secret.data(), secret.size(), nullptr, 0);
  return "\\x" + Hex(h, sizeof h);
}

// The result carries its own salt and cost settings, so crypto_pwhash_str_verify needs nothing
// else. The salt is new each time: hashing the same password twice gives different strings, which
// can be verified but not looked up.
std::string HashPassword(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("out of memory hashing a password");
  return out;
}

namespace {

class Api {
 public:
  // Pool and config are kept by reference and must outlive this object.
  Api(Pool& pool, const Config& c, std::function<void(const std::string&)> log)
      : pool_(pool), c_(c), log_(std::move(log)) {
    // A real hash, made with the same cost settings, of a random password that is not kept. Login
    // verifies against it when the login name is unknown.
    dummyHash_ = HashPassword(RandomHex(16));
  }

  // A pattern must match the whole path, so /api/classes/5 does not also take
  // /api/classes/5/codes. The inner group reaches the handler as req.matches[1]. The uid pattern
  // accepts lower-case hex only, the form RandomHex writes.
  void Register(httplib::Server& s) {
    s.Post("/api/join", Wrap(&Api::Join));
    s.Post("/api/push", Wrap(&Api::PushRows));
    s.Get("/api/pull", Wrap(&Api::PullRows));
    s.Post("/api/login", Wrap(&Api::Login));
    s.Post("/api/logout", Wrap(&Api::Logout));
    s.Get("/api/me", Wrap(&Api::Me));
    s.Post("/api/classes", Wrap(&Api::AddClass));
    s.Get(R"(/api/classes/(\d+))", Wrap(&Api::ClassPage));
    s.Post(R"(/api/classes/(\d+)/children)", Wrap(&Api::AddChild));
    s.Post(R"(/api/classes/(\d+)/codes)", Wrap(&Api::AddCode));
    s.Get(R"(/api/classes/(\d+)/hardest)", Wrap(&Api::Hardest));
    s.Get(R"(/api/children/([0-9a-f]{32}))", Wrap(&Api::ChildPage));
    s.Post(R"(/api/children/([0-9a-f]{32}))", Wrap(&Api::ChangeChild));
    s.Delete(R"(/api/children/([0-9a-f]{32}))", Wrap(&Api::DeleteChild));
    s.Get(R"(/api/children/([0-9a-f]{32})/export)", Wrap(&Api::Export));
    // Goes without Wrap, as Picture sets its own 404 and uses no database. The group leaves out
    // the ending: /pictures/cards/abc/1/12.png gives "cards/abc/1/12", and Picture adds .png
    // again.
    s.Get(R"(/pictures/(cards/[A-Za-z]+/\d{1,2}/\d{1,4})\.png)", [this](const httplib::Request& q, httplib::Response& r) {
      Picture(q, r);
    });
  }

 private:
  using Handler = void (Api::*)(const httplib::Request&, httplib::Response&);

  // Makes a route callback out of a member function and turns its exceptions into answers. Only an
  // HttpError shows its own text to the client; for the other kinds the detail goes to the log and
  // the client gets a fixed sentence. The returned callback holds this, so the Api must live as
  // long as the server uses it.
  std::function<void(const httplib::Request&, httplib::Response&)> Wrap(Handler h) {
    return [this, h](const httplib::Request& req, httplib::Response& res) {
      try {
        (this->*h)(req, res);
      } catch (const HttpError& e) {
        Send(res, e.status, {{"error", e.why}});
        // The whole window is the longest wait possible, since the counter restarts at the next
        // window at the latest.
        if (e.status == 429) res.set_header("Retry-After", std::to_string(c_.limitWindowSeconds));
      } catch (const DbError& e) {
        log_(std::string("database: ") + e.what());
        Send(res, 503, {{"error", "the class database is not reachable; try again later"}});
        res.set_header("Retry-After", "5");
      } catch (const std::exception& e) {
        log_(std::string("request failed: ") + e.what());
        Send(res, 500, {{"error", "the server could not do that"}});
      }
    };
  }

  std::string ClientAddress(const httplib::Request& req) const {
    // The header counts only when the config says a proxy sets it. Otherwise a client could send a
    // new address with each request and get a fresh counter in Limit every time.
    if (c_.trustProxy && req.has_header("X-Real-IP")) return req.get_header_value("X-Real-IP");
    return req.remote_addr;
  }

  // A fixed-window counter kept in the database, so every server process shares it. Its own
  // transaction: a refused login still counts.
  void Limit(const std::string& key, int most) {
    // Numbers the windows by whole division. With 600 seconds, time 1200599 is in window 2000 and
    // 1200600 in window 2001, where the count starts again. limitWindowSeconds must not be zero.
    int64_t window = (int64_t)std::time(nullptr) / c_.limitWindowSeconds;
    int64_t hits = pool_.Tx([&](Db& db) {
      // Old windows go, so that made-up names cannot grow the table.
      db.Exec("DELETE FROM limits WHERE window_start < $1", {std::to_string(window - 1)});
      // One statement adds and reads back, so two requests at the same moment get different
      // counts. A row left from an earlier window restarts at 1.
      return db
          .Exec("INSERT INTO limits(key, window_start, hits) VALUES ($1, $2, 1) ON CONFLICT (key) DO UPDATE SET"
                " hits = CASE WHEN limits.window_start = $2 THEN limits.hits + 1 ELSE 1 END, window_start = $2"
                " RETURNING hits",
                {key, std::to_string(window)})
          .Int(0, 0);
    });
    // Thrown after the transaction has returned, so the try stays counted. The limit itself still
    // passes: with most = 5 the fifth try goes through and the sixth gets a 429.
    if (hits > most) throw HttpError{429, "too many tries; wait a few minutes"};
  }

  Device DeviceOf(Db& db, const httplib::Request& req) {
    std::string token = BearerOf(req);
    if (token.empty()) throw HttpError{401, "this tablet has not joined a class"};
    // One UPDATE both finds the tablet and stamps last_seen, which ClassPage shows. Because it
    // writes, it cannot run in the read-only transaction of PullRows, which uses DeviceOfReadOnly.
    Rows r = db.Exec("UPDATE devices SET last_seen = now() WHERE token_hash = $1 RETURNING id, class_id",
                     {HashForLookup(token)});
    if (r.empty()) throw HttpError{401, "this tablet has not joined a class"};
    return {r.Int(0, 0), r.Int(0, 1)};
  }

  // Call this first in a teacher's transaction; the returned id is what OwnClass and OwnChild
  // check against. An expired session is refused even while its row still waits for a Login to
  // delete it. Since GET requests skip the CSRF check below, a GET handler must not change data.
  Teacher TeacherOf(Db& db, const httplib::Request& req) {
    std::string token = CookieOf(req, kCookie);
    if (token.size() != 64) throw HttpError{401, "sign in first"};
    Rows r = db.Exec("SELECT t.id, t.login, s.csrf FROM sessions s JOIN teachers t ON t.id = s.teacher_id"
                     " WHERE s.token_hash = $1 AND s.expires_at > now()",
                     {HashForLookup(token)});
    if (r.empty()) throw HttpError{401, "sign in first"};
    Teacher t{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
    // Anything that changes data must carry the session's CSRF token in a header, which another
    // site's page cannot read or set.
    if (req.method != "GET" && !SameSecret(req.get_header_value("X-CSRF-Token"), t.csrf))
      throw HttpError{403, "missing or wrong CSRF token; reload the page"};
    return t;
  }

  // A class that does not exist and one of another teacher give the same 404, so the answer does
  // not tell which ids are in use.
  void OwnClass(Db& db, const Teacher& t, int64_t classId) {
    if (db.Exec("SELECT 1 FROM classes WHERE id = $1 AND teacher_id = $2", {std::to_string(classId), std::to_string(t.id)})
            .empty())
      throw HttpError{404, "not found"};
  }

  struct ChildRef {
    int64_t id, classId;
  };
  // Finds the owner through the class the child is in now, so access follows the child when it
  // moves. As in OwnClass, someone else's child looks like none at all.
  ChildRef OwnChild(Db& db, const Teacher& t, const std::string& uid) {
    Rows r = db.Exec("SELECT c.id, c.class_id FROM children c JOIN classes k ON k.id = c.class_id"
                     " WHERE c.uid = $1 AND k.teacher_id = $2",
                     {uid, std::to_string(t.id)});
    if (r.empty()) throw HttpError{404, "not found"};
    return {r.Int(0, 0), r.Int(0, 1)};
  }

  // The lock lasts until the transaction ends and needs no release. It holds back only those who
  // ask for it too, here PushRows, AddChild, ChangeChild and DeleteChild; plain reads go on. New
  // code that adds or renumbers a class's rows must take it as well. The casts need ids that fit
  // 32 bits.
  static void LockClass(Db& db, int64_t classId) {
    db.Exec("SELECT pg_advisory_xact_lock($1::int, $2::int)", {std::to_string(kClassLock), std::to_string(classId)});
  }

  // ---- tablets

  void Join(const httplib::Request& req, httplib::Response& res) {
    // Counted before the body is looked at, so malformed tries use up the limit too.
    Limit("join:" + ClientAddress(req), c_.joinLimit);
    sy::Join j;
    std::string why;
    if (!sy::ParseJoin(req.body, j, why)) throw HttpError{400, why};
    std::string token = RandomHex(32);
    std::string className = pool_.Tx([&](Db& db) {
      // The code is not used up by joining: a whole class of tablets can join with one code until
      // it expires.
      Rows code = db.Exec("SELECT k.id, k.name FROM join_codes j JOIN classes k ON k.id = j.class_id"
                          " WHERE j.code_hash = $1 AND j.expires_at > now()",
                          {HashForLookup(NormalCode(j.code))});
      if (code.empty()) throw HttpError{403, "code unknown or expired; ask the teacher for a new one"};
      std::string classId = code.Text(0, 0);
      // A tablet joining again (or joining another class) keeps one token.
      db.Exec("DELETE FROM devices WHERE origin = $1", {j.device});
      // Only the token's hash is stored. The token itself leaves in the reply below and cannot be
      // read back later.
      db.Exec("INSERT INTO devices(class_id, token_hash, origin, label) VALUES ($1, $2, $3, $4)",
              {classId, HashForLookup(token), j.device, j.label});
      return code.Text(0, 1);
    });
    log_("a tablet joined class " + className);
    // sy::Encode gives text, which is parsed again so that the reply goes out through Send like
    // the others; push and pull do the same.
    Send(res, 200, json::parse(sy::Encode(sy::JoinReply{token, className})));
  }

  void PushRows(const httplib::Request& req, httplib::Response& res) {
    sy::Push p;
    std::string why;
    // The body is parsed and checked before a transaction starts, so a malformed push never holds
    // the class's lock.
    if (!sy::ParsePush(req.body, p, why)) throw HttpError{400, why};
    sy::PushReply reply = pool_.Tx([&](Db& db) {
      Device d = DeviceOf(db, req);
      // Taken before the first insert, so receipt numbers are handed out and committed by one push
      // at a time. Without it a later number could commit first, and a tablet's cursor would pass
      // the earlier one.
      LockClass(db, d.classId);
      std::string cls = std::to_string(d.classId), dev = std::to_string(d.id);
      sy::PushReply out;
      // Children go in before their rows, because the inserts below find a child by joining on its
      // uid. The other way round, the first games of a new child would be refused.
      if (!p.children.empty()) {
        // New children join the roster; for a child the class knows, the teacher's name and picture
        // stand. A child once deleted or moved away does not come back from an old tablet.
        db.Exec("INSERT INTO children(uid, class_id, name, picture, updated_at)"
                " SELECT r.uid, $2, r.name, r.picture, r.updated_at"
                " FROM jsonb_to_recordset($1::jsonb) AS r(uid text, name text, picture text, updated_at bigint)"
                " WHERE NOT EXISTS (SELECT 1 FROM gone g WHERE g.child_uid = r.uid)"
                " AND (SELECT count(*) FROM children WHERE class_id = $2) < $3"
                " ON CONFLICT (uid) DO NOTHING",
                {sy::EncodeRows(p.children), cls, std::to_string(kMaxChildrenPerClass)});
      }
      // Rows go in where their child is (c) and `mine` allows; the uids that found no such child
      // come back. The columns are the protocol's own row tables (constants, never a request's);
      // the child's uid becomes its id here.
      auto insertRows = [&](const char* table, const std::vector<sy::SqlColumn>& columns, const std::string& json,
                            const std::string& mine) {
        // Builds three lists from the column table. For columns child and game, decl names both
        // with their types, names is `, "game"` and picked is `, r."game"`. The last two begin
        // with a comma because they follow the fixed columns.
        std::string decl, names, picked;
        for (const sy::SqlColumn& c : columns) {
          decl += (decl.empty() ? "\"" : ", \"") + c.name + "\" " + c.type;
          // The uid stays in decl, since the join needs r.child, but is left out of the insert:
          // the table stores child_id instead.
          if (c.name == "child") continue;
          names += ", \"" + c.name + "\"";
          picked += ", r.\"" + c.name + "\"";
        }
        // Returns one row: how many rows went in, and the uids whose child did not match, or null
        // when there are none. A uid already stored is in neither, which makes sending a push
        // again harmless. The class written is the child's present one, c.class_id, not the
        // tablet's, and a late row for a moved child depends on that.
        std::string sql = "WITH r AS (SELECT * FROM jsonb_to_recordset($1::jsonb) AS r(" + decl +
                          ")), ins AS (INSERT INTO " + table + "(device_id, child_id, class_id" + names +
                          ") SELECT $3, c.id, c.class_id" + picked +
                          " FROM r JOIN children c ON c.uid = r.child AND " + mine +
                          " ON CONFLICT (uid) DO NOTHING RETURNING 1)"
                          " SELECT (SELECT count(*) FROM ins), (SELECT json_agg(r.uid) FROM r WHERE NOT EXISTS"
                          " (SELECT 1 FROM children c WHERE c.uid = r.child AND " + mine + "))";
        return db.Exec(sql.c_str(), {json, cls, dev});
      };
      auto insertResults = [&](const std::vector<sy::Result>& rows, const std::string& mine) {
        // The null pointer is there for its type only and picks the overload for this kind of row.
        // The list is built on first use and then kept.
        static const std::vector<sy::SqlColumn> columns = sy::SqlColumns((const sy::Result*)nullptr);
        return insertRows("results", columns, sy::EncodeRows(rows), mine);
      };
      auto insertAnswers = [&](const std::vector<sy::Answer>& rows, const std::string& mine) {
        static const std::vector<sy::SqlColumn> columns = sy::SqlColumns((const sy::Answer*)nullptr);
        return insertRows("answers", columns, sy::EncodeRows(rows), mine);
      };
      std::set<std::string> refused;
      // Adds one insert's outcome to the reply. It runs for the first pass and again for late
      // rows, so accepted sums both.
      auto settle = [&](const Rows& r) {
        out.accepted += r.Int(0, 0);
        if (!r.Null(0, 1))
          for (auto& u : json::parse(r.Text(0, 1))) refused.insert(u.get<std::string>());
      };
      if (!p.results.empty()) settle(insertResults(p.results, kOwnChild));
      if (!p.answers.empty()) settle(insertAnswers(p.answers, kOwnChild));
      if (!refused.empty()) {
        // Rows of children that are not the class's: a child moved away since this tablet last
        // pulled takes what it played here into the class it is in now. That class's lock is
        // taken too; while it is held the child cannot move again.
        json kids = json::array();
        for (auto& r : p.results)
          if (refused.count(r.uid)) kids.push_back(r.child);
        for (auto& a : p.answers)
          if (refused.count(a.uid)) kids.push_back(a.child);
        // The classes that the refused children are in now, counting only children that have left
        // this tablet's class. A deleted or unknown child has no row in children and adds nothing.
        auto movedTo = [&] {
          std::set<int64_t> to;
          Rows m = db.Exec("SELECT DISTINCT c.class_id FROM children c JOIN gone g ON g.child_uid = c.uid AND g.class_id = $1"
                           " WHERE c.uid IN (SELECT jsonb_array_elements_text($2::jsonb))",
                           {cls, kids.dump()});
          for (int i = 0; i < m.size(); ++i) to.insert(m.Int(i, 0));
          return to;
        };
        std::set<int64_t> locked = movedTo();
        for (int64_t c : locked) LockClass(db, c);
        // The first look was made without the other classes' locks, so a child may have moved
        // meanwhile. Say it was in class 7 and 7 is now locked: if the second look still says 7,
        // go on; if it says 9, the wrong class is locked and the tablet has to send again.
        if (!locked.empty() && movedTo() != locked) throw HttpError{503, "a child moved during the push: try again"};
        std::vector<sy::Result> lateResults;
        std::vector<sy::Answer> lateAnswers;
        for (auto& r : p.results)
          if (refused.count(r.uid)) lateResults.push_back(r);
        for (auto& a : p.answers)
          if (refused.count(a.uid)) lateAnswers.push_back(a);
        // The second pass decides afresh, so the first verdicts must go, or a row accepted late
        // would also be reported as dropped.
        refused.clear();
        // With no class to move to, the rows go straight back to refused. Otherwise they are tried
        // under kMovedAway, and those of deleted or unknown children come back through settle.
        if (!locked.empty() && !lateResults.empty()) settle(insertResults(lateResults, kMovedAway));
        else for (auto& r : lateResults) refused.insert(r.uid);
        if (!locked.empty() && !lateAnswers.empty()) settle(insertAnswers(lateAnswers, kMovedAway));
        else for (auto& a : lateAnswers) refused.insert(a.uid);
      }
      out.dropped.assign(refused.begin(), refused.end());
      // What is neither new nor refused was stored before. Of 10 rows sent, with 7 accepted and 1
      // dropped, 10 - 7 - 1 = 2 were known.
      out.known = (int64_t)(p.results.size() + p.answers.size()) - out.accepted - (int64_t)out.dropped.size();
      return out;
    });
    Send(res, 200, json::parse(sy::Encode(reply)));
  }

  void PullRows(const httplib::Request& req, httplib::Response& res) {
    // A missing cursor means from the beginning. At most 18 digits fit an int64_t, so the
    // std::stoll further down cannot overflow.
    std::string since = req.has_param("since") ? req.get_param_value("since") : "0";
    if (since.empty() || since.size() > 18 || since.find_first_not_of("0123456789") != std::string::npos)
      throw HttpError{400, "since is not a cursor"};
    sy::Pull out = pool_.Tx([&](Db& db) {
      // One snapshot for the whole reply, so the cursor covers exactly what was read.
      db.Exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
      // DeviceOf would fail here: its UPDATE is not allowed in a read-only transaction.
      Device d = DeviceOfReadOnly(db, req);
      std::string cls = std::to_string(d.classId), dev = std::to_string(d.id);
      std::string lim = std::to_string(sy::kMaxPullRows);
      sy::Pull p;
      // The roster is sent whole each time and not by cursor, so a new name or picture needs no
      // receipt number to reach the tablets.
      Rows roster = db.Exec("SELECT uid, name, picture, updated_at FROM children WHERE class_id = $1 ORDER BY id", {cls});
      for (int i = 0; i < roster.size(); ++i)
        p.roster.push_back({roster.Text(i, 0), roster.Text(i, 1), roster.Text(i, 2), roster.Int(i, 3)});
      // Each list is read up to the full limit on its own. That is enough, as the merge keeps no
      // more than that many in all, even if they come from one list.
      Rows gone = db.Exec("SELECT seq, child_uid FROM gone WHERE class_id = $1 AND seq > $2 ORDER BY seq LIMIT $3",
                          {cls, since, lim});
      // Leaves out what this tablet sent itself. IS DISTINCT FROM matters for rows whose device_id
      // ChangeChild set to NULL: a plain <> would be neither true nor false for them and they
      // would never be sent.
      Rows results = db.Exec(
          "SELECT r.seq, r.uid, r.origin, c.uid, r.game, r.kind, r.type, r.count, r.level, r.switches, r.stars,"
          " r.seconds, r.wrong, r.cards_seen, r.played_at, r.day, r.gentle"
          " FROM results r JOIN children c ON c.id = r.child_id"
          " WHERE r.class_id = $1 AND r.seq > $2 AND r.device_id IS DISTINCT FROM $4 ORDER BY r.seq LIMIT $3",
          {cls, since, lim, dev});
      Rows answers = db.Exec(
          "SELECT a.seq, a.uid, a.origin, c.uid, a.game, a.type, a.item, a.\"right\", a.ms, a.level, a.hint, a.played_at"
          " FROM answers a JOIN children c ON c.id = a.child_id"
          " WHERE a.class_id = $1 AND a.seq > $2 AND a.device_id IS DISTINCT FROM $4 ORDER BY a.seq LIMIT $3",
          {cls, since, lim, dev});
      // Merge the three lists by receipt and keep the first kMaxPullRows: the cursor is the last one
      // kept, so whatever was cut comes with the next pull.
      struct Pick {
        // Points back into one of the three lists: kind 0 is gone, 1 results, 2 answers, and row
        // is the index there.
        int64_t seq;
        int kind, row;
      };
      std::vector<Pick> all;
      for (int i = 0; i < gone.size(); ++i) all.push_back({gone.Int(i, 0), 0, i});
      for (int i = 0; i < results.size(); ++i) all.push_back({results.Int(i, 0), 1, i});
      for (int i = 0; i < answers.size(); ++i) all.push_back({answers.Int(i, 0), 2, i});
      std::sort(all.begin(), all.end(), [](const Pick& a, const Pick& b) { return a.seq < b.seq; });
      size_t full = sy::kMaxPullRows;
      // A list that reached its limit may have been cut by the query, so it counts as more. If it
      // ended exactly there, the price is one further pull that brings nothing.
      p.more = all.size() > full || (size_t)gone.size() == full || (size_t)results.size() == full ||
               (size_t)answers.size() == full;
      if (all.size() > full) all.resize(full);
      // With nothing new the cursor stays where it was; falling back to 0 would send everything
      // again.
      p.cursor = all.empty() ? std::stoll(since) : all.back().seq;
      for (const Pick& k : all) {
        int i = k.row;
        if (k.kind == 0) {
          p.gone.push_back(gone.Text(i, 1));
        } else if (k.kind == 1) {
          const Rows& r = results;
          // The numbers are positions in the SELECT list above, with seq at 0. Adding a column in
          // the middle shifts all that follow.
          sy::Result x;
          x.uid = r.Text(i, 1), x.origin = r.Text(i, 2), x.child = r.Text(i, 3), x.game = r.Text(i, 4);
          x.kind = r.Text(i, 5), x.type = r.Text(i, 6), x.count = (int)r.Int(i, 7), x.level = (int)r.Int(i, 8);
          x.switches = r.Text(i, 9), x.stars = (int)r.Int(i, 10), x.seconds = r.Real(i, 11);
          x.wrong = (int)r.Int(i, 12), x.cardsSeen = (int)r.Int(i, 13), x.playedAt = r.Int(i, 14);
          x.day = r.Text(i, 15), x.gentle = r.Bool(i, 16);
          p.results.push_back(std::move(x));
        } else {
          const Rows& r = answers;
          // Same rule as for results, against the SELECT on answers.
          sy::Answer x;
          x.uid = r.Text(i, 1), x.origin = r.Text(i, 2), x.child = r.Text(i, 3), x.game = r.Text(i, 4);
          x.type = r.Text(i, 5), x.item = r.Text(i, 6), x.right = r.Bool(i, 7), x.ms = (int)r.Int(i, 8);
          x.level = (int)r.Int(i, 9), x.hint = r.Bool(i, 10), x.playedAt = r.Int(i, 11);
          p.answers.push_back(std::move(x));
        }
      }
      return p;
    });
    Send(res, 200, json::parse(sy::Encode(out)));
  }

  // The lookup of DeviceOf without the stamp, so a pull does not move the last_seen that ClassPage
  // shows.
  Device DeviceOfReadOnly(Db& db, const httplib::Request& req) {
    std::string token = BearerOf(req);
    if (token.empty()) throw HttpError{401, "this tablet has not joined a class"};
    Rows r = db.Exec("SELECT id, class_id FROM devices WHERE token_hash = $1", {HashForLookup(token)});
    if (r.empty()) throw HttpError{401, "this tablet has not joined a class"};
    return {r.Int(0, 0), r.Int(0, 1)};
  }

  // ---- the teacher

  void Login(const httplib::Request& req, httplib::Response& res) {
    // Two limits guard a login. This one is per address and comes before the body is parsed; the
    // one per name follows once the name is known, with twice the allowance, and also counts tries
    // spread over many addresses.
    Limit("login:" + ClientAddress(req), c_.loginLimit);
    json j = ParseSmall(req);
    std::string login = SmallText(j, "login", 64), password = SmallText(j, "password", 256);
    Limit("login-name:" + login, c_.loginLimit * 2);
    // A transaction of its own, finished before the slow password check, so no database work stays
    // open while that runs.
    Rows r = pool_.Tx([&](Db& db) { return db.Exec("SELECT id, pw_hash FROM teachers WHERE login = $1", {login}); });
    // An unknown login costs the same time as a wrong password.
    std::string hash = r.empty() ? dummyHash_ : r.Text(0, 1);
    // The order matters: verify runs first, and r.empty() is asked only afterwards. Swapped, the
    // && would skip the costly check for an unknown login and the answer would come back sooner.
    bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0 && !r.empty();
    if (!ok) throw HttpError{401, "wrong name or password"};
    std::string token = RandomHex(32), csrf = RandomHex(16);
    pool_.Tx([&](Db& db) {
      db.Exec("DELETE FROM sessions WHERE expires_at < now()");
      db.Exec("INSERT INTO sessions(token_hash, teacher_id, csrf, expires_at) VALUES ($1, $2, $3,"
              " now() + make_interval(hours => $4::int))",
              {HashForLookup(token), r.Text(0, 0), csrf, std::to_string(c_.sessionHours)});
    });
    // HttpOnly hides the session token from the page's scripts, so the CSRF token travels in the
    // body instead. Max-Age matches the expiry in the database: 12 hours give 43200 seconds.
    res.set_header("Set-Cookie", std::string(kCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                                     std::to_string(c_.sessionHours * 3600) + (c_.secureCookies ? "; Secure" : ""));
    Send(res, 200, {{"login", login}, {"csrf", csrf}});
  }

  void Logout(const httplib::Request& req, httplib::Response& res) {
    pool_.Tx([&](Db& db) {
      // Called for its checks alone: logging out needs a live session and, being a POST, the CSRF
      // token.
      TeacherOf(db, req);
      db.Exec("DELETE FROM sessions WHERE token_hash = $1", {HashForLookup(CookieOf(req, kCookie))});
    });
    // Max-Age=0 makes the browser drop the cookie. Name and path have to equal those set in Login,
    // or the old cookie would stay.
    res.set_header("Set-Cookie", std::string(kCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0" +
                                     (c_.secureCookies ? "; Secure" : ""));
    Send(res, 200, {{"ok", true}});
  }

  // Returns the CSRF token again, so a page that was reloaded can go on making changes without a
  // new login.
  void Me(const httplib::Request& req, httplib::Response& res) {
    json out = pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      Rows k = db.Exec("SELECT k.id, k.name, (SELECT count(*) FROM children c WHERE c.class_id = k.id)"
                       " FROM classes k WHERE k.teacher_id = $1 ORDER BY k.id",
                       {std::to_string(t.id)});
      json classes = json::array();
      for (int i = 0; i < k.size(); ++i) classes.push_back({{"id", k.Int(i, 0)}, {"name", k.Text(i, 1)}, {"children", k.Int(i, 2)}});
      return json{{"login", t.login}, {"csrf", t.csrf}, {"classes", classes}};
    });
    Send(res, 200, out);
  }

  void AddClass(const httplib::Request& req, httplib::Response& res) {
    // The body is checked before the session, so a malformed request gets its 400 even when nobody
    // is signed in.
    json j = ParseSmall(req);
    std::string name = SmallText(j, "name", sy::kMaxNameBytes);
    if (name.empty()) throw HttpError{400, "a class needs a name"};
    int64_t id = pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      return db.Exec("INSERT INTO classes(teacher_id, name) VALUES ($1, $2) RETURNING id", {std::to_string(t.id), name}).Int(0, 0);
    });
    Send(res, 200, {{"id", id}, {"name", name}});
  }

  void ClassPage(const httplib::Request& req, httplib::Response& res) {
    int64_t classId = IdOf(req.matches[1]);
    json out = pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      // Must come before the queries below, which ask by class id alone and don't name the teacher
      // again.
      OwnClass(db, t, classId);
      std::string cls = std::to_string(classId);
      Rows k = db.Exec("SELECT name FROM classes WHERE id = $1", {cls});
      // The LEFT JOIN keeps children who have not played. count(r.id) gives 0 for them, where
      // count(*) would give 1 for the empty joined row, and coalesce turns their missing sum into
      // 0.
      Rows c = db.Exec("SELECT c.uid, c.name, c.picture, count(r.id), coalesce(sum(r.stars), 0), max(r.played_at)"
                       " FROM children c LEFT JOIN results r ON r.child_id = c.id WHERE c.class_id = $1"
                       " GROUP BY c.id ORDER BY c.name, c.id",
                       {cls});
      json children = json::array();
      for (int i = 0; i < c.size(); ++i)
        children.push_back({{"uid", c.Text(i, 0)}, {"name", c.Text(i, 1)}, {"picture", c.Text(i, 2)},
                            {"games", c.Int(i, 3)}, {"stars", c.Int(i, 4)}, {"last", c.Int(i, 5)}});
      Rows d = db.Exec("SELECT label, extract(epoch from last_seen)::bigint FROM devices WHERE class_id = $1 ORDER BY id", {cls});
      json devices = json::array();
      for (int i = 0; i < d.size(); ++i) devices.push_back({{"label", d.Text(i, 0)}, {"seen", d.Int(i, 1)}});
      return json{{"id", classId}, {"name", k.Text(0, 0)}, {"children", children}, {"tablets", devices}};
    });
    Send(res, 200, out);
  }

  void AddChild(const httplib::Request& req, httplib::Response& res) {
    int64_t classId = IdOf(req.matches[1]);
    json j = ParseSmall(req);
    std::string name = SmallText(j, "name", sy::kMaxNameBytes);
    std::string picture = j.contains("picture") ? SmallText(j, "picture", sy::kMaxTextBytes) : "";
    if (name.empty()) throw HttpError{400, "a child needs a name"};
    if (!sy::ValidPicture(picture)) throw HttpError{400, "picture is not a card picture"};
    // Made here and not taken from the request. 16 bytes give the 32 hex characters that the child
    // routes match.
    std::string uid = RandomHex(16);
    pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      OwnClass(db, t, classId);
      // Locked before counting. Otherwise two requests could both count 59 and both insert; with
      // the lock the second one counts 60 and gets the 409.
      LockClass(db, classId);
      std::string cls = std::to_string(classId);
      if (db.Exec("SELECT count(*) FROM children WHERE class_id = $1", {cls}).Int(0, 0) >= kMaxChildrenPerClass)
        throw HttpError{409, "this class is full"};
      db.Exec("INSERT INTO children(uid, class_id, name, picture, updated_at) VALUES ($1, $2, $3, $4, $5)",
              {uid, cls, name, picture, std::to_string((int64_t)std::time(nullptr))});
    });
    Send(res, 200, {{"uid", uid}, {"name", name}, {"picture", picture}});
  }

  void AddCode(const httplib::Request& req, httplib::Response& res) {
    int64_t classId = IdOf(req.matches[1]);
    std::string code = NewJoinCode();
    int64_t expires = pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      OwnClass(db, t, classId);
      // Clears expired codes of all classes. Codes that are still running stay valid beside the
      // new one.
      db.Exec("DELETE FROM join_codes WHERE expires_at < now()");
      return db
          .Exec("INSERT INTO join_codes(code_hash, class_id, expires_at) VALUES ($1, $2,"
                " now() + make_interval(mins => $3::int)) RETURNING extract(epoch from expires_at)::bigint",
                {HashForLookup(code), std::to_string(classId), std::to_string(c_.codeMinutes)})
          .Int(0, 0);
    });
    // The only time the code is shown, as the table has just its hash. "ABCDEF23" is sent as
    // "ABCD-EF23", and NormalCode removes the dash again.
    Send(res, 200, {{"code", code.substr(0, 4) + "-" + code.substr(4)}, {"expires", expires}});
  }

  void Hardest(const httplib::Request& req, httplib::Response& res) {
    int64_t classId = IdOf(req.matches[1]);
    json out = pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      OwnClass(db, t, classId);
      // This week by the server's clock of receipt: a tablet's wrong clock cannot hide a week.
      Rows r = db.Exec("SELECT a.game, a.type, a.item, count(*), sum(CASE WHEN a.\"right\" THEN 0 ELSE 1 END),"
                       " count(DISTINCT a.child_id)"
                       " FROM answers a"
                       " WHERE a.class_id = $1 AND a.received_at > now() - interval '7 days'"
                       " GROUP BY a.game, a.type, a.item HAVING count(*) >= 3 AND bool_or(NOT a.\"right\")"
                       " ORDER BY sum(CASE WHEN a.\"right\" THEN 0 ELSE 1 END)::float / count(*) DESC, count(*) DESC"
                       " LIMIT 12",
                       {std::to_string(classId)});
      json items = json::array();
      for (int i = 0; i < r.size(); ++i)
        items.push_back({{"game", r.Text(i, 0)}, {"type", r.Text(i, 1)}, {"item", r.Text(i, 2)},
                         {"tries", r.Int(i, 3)}, {"wrong", r.Int(i, 4)}, {"children", r.Int(i, 5)}});
      return items;
    });
    Send(res, 200, out);
  }

  void ChildPage(const httplib::Request& req, httplib::Response& res) {
    std::string uid = req.matches[1];
    json out = pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      ChildRef c = OwnChild(db, t, uid);
      std::string id = std::to_string(c.id);
      Rows who = db.Exec("SELECT name, picture, class_id FROM children WHERE id = $1", {id});
      // The latest 28 days on which the child played, not the last 28 of the calendar.
      Rows days = db.Exec("SELECT day, count(*), sum(stars), sum(seconds) FROM results WHERE child_id = $1"
                          " GROUP BY day ORDER BY day DESC LIMIT 28",
                          {id});
      Rows games = db.Exec("SELECT game, count(*), sum(stars), max(level) FROM results WHERE child_id = $1"
                           " GROUP BY game ORDER BY count(*) DESC",
                           {id});
      // Known: the tablets' own learning model over every answer of the child, so the teacher
      // and the parents' corner see the same items.
      Rows answers = db.Exec("SELECT game, type, item, \"right\", hint, played_at, level, ms FROM answers"
                             " WHERE child_id = $1 ORDER BY played_at, seq",
                             {id});
      json d = json::array(), g = json::array(), k = json::array();
      for (int i = 0; i < days.size(); ++i)
        d.push_back({{"day", days.Text(i, 0)}, {"games", days.Int(i, 1)}, {"stars", days.Int(i, 2)}, {"seconds", days.Real(i, 3)}});
      for (int i = 0; i < games.size(); ++i)
        g.push_back({{"game", games.Text(i, 0)}, {"plays", games.Int(i, 1)}, {"stars", games.Int(i, 2)}, {"level", games.Int(i, 3)}});
      for (const KnownItem& x : KnownItems(answers, std::time(nullptr)))
        k.push_back({{"game", x.game}, {"type", x.type}, {"item", x.item}});
      return json{{"uid", uid}, {"name", who.Text(0, 0)}, {"picture", who.Text(0, 1)}, {"class", who.Int(0, 2)},
                  {"days", d}, {"games", g}, {"known", k}};
    });
    Send(res, 200, out);
  }

  // Each field is optional and what is missing stays as it is. The form of all three is checked
  // before the transaction starts. The new class must belong to the same teacher, which OwnClass
  // checks inside it.
  void ChangeChild(const httplib::Request& req, httplib::Response& res) {
    std::string uid = req.matches[1];
    json j = ParseSmall(req);
    std::optional<std::string> name, picture;
    std::optional<int64_t> toClass;
    if (j.contains("name")) {
      name = SmallText(j, "name", sy::kMaxNameBytes);
      if (name->empty()) throw HttpError{400, "a child needs a name"};
    }
    if (j.contains("picture")) {
      picture = SmallText(j, "picture", sy::kMaxTextBytes);
      if (!sy::ValidPicture(*picture)) throw HttpError{400, "picture is not a card picture"};
    }
    if (j.contains("class")) {
      // Takes whole JSON numbers only; "3" and 3.0 are refused.
      if (!j["class"].is_number_integer()) throw HttpError{400, "class is not a class"};
      toClass = j["class"].get<int64_t>();
    }
    pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      ChildRef c = OwnChild(db, t, uid);
      std::string id = std::to_string(c.id), now = std::to_string((int64_t)std::time(nullptr));
      if (toClass && *toClass != c.classId) {
        OwnClass(db, t, *toClass);
        // Both classes' locks, in one order, so two moves cannot wait on each other.
        LockClass(db, std::min(c.classId, *toClass));
        LockClass(db, std::max(c.classId, *toClass));
        std::string to = std::to_string(*toClass);
        // Counted under the new class's lock, so neither a push nor AddChild can fill the last
        // place in between.
        if (db.Exec("SELECT count(*) FROM children WHERE class_id = $1", {to}).Int(0, 0) >= kMaxChildrenPerClass)
          throw HttpError{409, "that class is full"};
        // Tells the old class's tablets that the child has left. If it left that class before, the
        // entry gets a new receipt number, since their cursors may be past the old one.
        db.Exec("INSERT INTO gone(child_uid, class_id) VALUES ($1, $2) ON CONFLICT (class_id, child_uid)"
                " DO UPDATE SET seq = nextval('receipt')",
                {uid, std::to_string(c.classId)});
        // A child coming back must not still be listed as gone there. After moves from 3 to 8 and
        // back to 3, only the entry for class 8 remains.
        db.Exec("DELETE FROM gone WHERE child_uid = $1 AND class_id = $2", {uid, to});
        db.Exec("UPDATE children SET class_id = $2, updated_at = $3 WHERE id = $1", {id, to, now});
        // The new class's tablets have read past these rows' receipt: give them new numbers.
        db.Exec("UPDATE results SET seq = nextval('receipt'), device_id = NULL, class_id = $2 WHERE child_id = $1", {id, to});
        db.Exec("UPDATE answers SET seq = nextval('receipt'), device_id = NULL, class_id = $2 WHERE child_id = $1", {id, to});
      }
      if (name) db.Exec("UPDATE children SET name = $2, updated_at = $3 WHERE id = $1", {id, *name, now});
      if (picture) db.Exec("UPDATE children SET picture = $2, updated_at = $3 WHERE id = $1", {id, *picture, now});
    });
    Send(res, 200, {{"ok", true}});
  }

  void DeleteChild(const httplib::Request& req, httplib::Response& res) {
    std::string uid = req.matches[1];
    pool_.Tx([&](Db& db) {
      Teacher t = TeacherOf(db, req);
      ChildRef c = OwnChild(db, t, uid);
      // Keeps pushes for this class out until the child is deleted, and keeps the receipt of the
      // gone entry in commit order.
      LockClass(db, c.classId);
      // Every row of the child goes with it (the tables cascade); only the random id stays, so the
      // tablets drop the child at their next sync and refuse nothing of anyone else.
      db.Exec("INSERT INTO gone(child_uid, class_id) VALUES ($1, $2) ON CONFLICT (class_id, child_uid)"
              " DO UPDATE SET seq = nextval('receipt')",
              {uid, std::to_string(c.classId)});
      // The gone entry written above outlives the child. PushRows looks there before adding
      // children, so an old tablet that still has this one cannot bring it back.
      db.Exec("DELETE FROM children WHERE id = $1", {std::to_string(c.id)});
    });
    log_("a child was deleted with all its rows");
    Send(res, 200, {{"ok", true}});
  }

  void Export(const httplib::Request& req, httplib::Response& res) {
    std::string uid = req.matches[1];
    json out = pool_.Tx([&](Db& db) {
      // Has to be the first statement of the transaction. It gives all the reads below one
      // snapshot, so a push in the middle cannot show up in one list and not in the other.
      // TeacherOf and OwnChild only read and therefore work here.
      db.Exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
      Teacher t = TeacherOf(db, req);
      ChildRef c = OwnChild(db, t, uid);
      std::string id = std::to_string(c.id);
      Rows who = db.Exec("SELECT c.name, c.picture, k.name FROM children c JOIN classes k ON k.id = c.class_id WHERE c.id = $1", {id});
      // json_agg over no rows gives null, so coalesce supplies an empty list; json::parse below
      // needs valid text even for a child who has not played.
      Rows r = db.Exec("SELECT coalesce(json_agg(json_build_object('uid', uid, 'game', game, 'kind', kind, 'type', type,"
                       " 'count', count, 'level', level, 'switches', switches, 'stars', stars, 'seconds', seconds,"
                       " 'wrong', wrong, 'cards_seen', cards_seen, 'played_at', played_at, 'day', day, 'gentle', gentle)"
                       " ORDER BY played_at), '[]') FROM results WHERE child_id = $1",
                       {id});
      Rows a = db.Exec("SELECT coalesce(json_agg(json_build_object('uid', uid, 'game', game, 'type', type, 'item', item,"
                       " 'right', \"right\", 'ms', ms, 'level', level, 'hint', hint, 'played_at', played_at)"
                       " ORDER BY played_at), '[]') FROM answers WHERE child_id = $1",
                       {id});
      return json{{"child", {{"uid", uid}, {"name", who.Text(0, 0)}, {"picture", who.Text(0, 1)}, {"class", who.Text(0, 2)}}},
                  {"results", json::parse(r.Text(0, 0))},
                  {"answers", json::parse(a.Text(0, 0))}};
    });
    // The uid comes from the route's pattern and is 32 hex characters, so the file name needs no
    // escaping.
    res.set_header("Content-Disposition", "attachment; filename=\"sprout-" + uid + ".json\"");
    Send(res, 200, out);
  }

  void Picture(const httplib::Request& req, httplib::Response& res) {
    // Without a content folder there are no pictures to serve. This route asks for no session or
    // token.
    if (c_.contentDir.empty()) {
      res.status = 404;
      return;
    }
    // The route's pattern admits only letters, digits and three slashes: no way out of the folder.
    std::ifstream in(c_.contentDir + "/" + std::string(req.matches[1]) + ".png", std::ios::binary);
    if (!in) {
      res.status = 404;
      return;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // Browsers may keep a picture for a day, 86400 seconds. The no-store that Routes sets is for
    // paths under /api/ only.
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(s.str(), "image/png");
  }

  // httplib runs requests on several threads and they share this one object. The members are not
  // changed after the constructor, so they need no lock, but log_ has to bear calls from several
  // threads at once.
  Pool& pool_;
  const Config& c_;
  std::function<void(const std::string&)> log_;
  std::string dummyHash_;
};

}  // namespace

void Routes(httplib::Server& http, Pool& pool, const Config& config, std::function<void(const std::string&)> log) {
  // Static because the registered routes hold a pointer to the Api after this function has
  // returned. A second call would destroy the one that earlier routes still point to, so call this
  // once. The config is held by reference too and must live as long as the server.
  static std::unique_ptr<Api> api;
  api = std::make_unique<Api>(pool, config, log);
  // httplib refuses a larger body before a handler sees it.
  http.set_payload_max_length(sy::kMaxBody);
  // Runs ahead of routing for each request, the page's static files included. Handled ends the
  // request here, Unhandled lets it go on to its route with the headers set so far.
  http.set_pre_routing_handler([&config](const httplib::Request& req, httplib::Response& res) {
    // The Sprout web page (another origin) may call the tablet routes; nothing else may.
    std::string origin = req.get_header_value("Origin");
    bool tabletRoute = req.path == "/api/join" || req.path == "/api/push" || req.path == "/api/pull";
    if (!origin.empty() && !config.allowOrigin.empty() && origin == config.allowOrigin && tabletRoute) {
      res.set_header("Access-Control-Allow-Origin", origin);
      // The answer depends on who asks, so a cache must not hand one origin's copy to another.
      res.set_header("Vary", "Origin");
      // Browsers ask with OPTIONS before they send an Authorization header to another origin. No
      // route is registered for that method, so it has to be answered here; the browser may
      // remember the answer for 600 seconds.
      if (req.method == "OPTIONS") {
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    // Scripts and styles load only from this server and inline ones are blocked, so the page has
    // to keep both in files. frame-ancestors repeats the ban of X-Frame-Options for browsers that
    // go by this header.
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; frame-ancestors 'none'");
    // rfind with position 0 tests for a prefix. These answers carry children's names and tokens,
    // which no cache should keep.
    if (req.path.rfind("/api/", 0) == 0) res.set_header("Cache-Control", "no-store");
    return httplib::Server::HandlerResponse::Unhandled;
  });
  if (!config.pageDir.empty()) http.set_mount_point("/", config.pageDir);
  api->Register(http);
}

}  // namespace sprout::server
