#pragma once
// The class sync protocol: what a tablet pushes to its class server and what it pulls back, as JSON
// over HTTP. Pure code, shared by the tablet and the server: no engine, no network, no database.
//
//   POST /api/join  {"code","device","label"}           -> {"token","class"}
//   POST /api/push  {"children":[],"results":[],"answers":[]} (Bearer token)
//                   -> {"accepted","known","dropped":[uid]}
//   GET  /api/pull?since=CURSOR (Bearer token)
//                   -> {"roster":[],"gone":[uid],"results":[],"answers":[],"cursor","more"}
//
// Rows are append-only and keyed by a 32-hex uid, so a push repeated after a lost reply changes
// nothing and merging is a union. The cursor is the server's receipt order; rows keep the tablet's
// own time in playedAt, whatever its clock said.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sprout::sync {

constexpr size_t kMaxBody = 1 << 20;       // bytes of one request body
constexpr size_t kMaxRowsPerPush = 2000;   // rows of every kind in one push
constexpr size_t kMaxPullRows = 500;       // rows in one pull reply
constexpr size_t kMaxNameBytes = 48;
constexpr size_t kMaxTextBytes = 64;       // game, kind, type, item, switches, picture
constexpr int kMaxDepth = 6;               // nesting of a request's JSON

struct Child {
  std::string uid, name, picture;
  int64_t updatedAt = 0;
};

struct Result {
  std::string uid, origin, child;  // child is the child's uid
  std::string game, kind = "game", type;
  int count = 0, level = 0;
  std::string switches;
  int stars = 0;
  double seconds = 0;
  int wrong = 0, cardsSeen = 0;
  int64_t playedAt = 0;
  std::string day;
  bool gentle = false;
};

struct Answer {
  std::string uid, origin, child;
  std::string game, type, item;
  bool right = false;
  int ms = 0, level = 0;
  bool hint = false;
  int64_t playedAt = 0;
};

struct Push {
  std::vector<Child> children;
  std::vector<Result> results;
  std::vector<Answer> answers;
  size_t size() const { return children.size() + results.size() + answers.size(); }
  bool empty() const { return size() == 0; }
};

struct PushReply {
  int64_t accepted = 0;              // rows new to the server
  int64_t known = 0;                 // rows it had already (a repeated push)
  std::vector<std::string> dropped;  // rows of children deleted or moved away: the tablet forgets them
};

struct Pull {
  std::vector<Child> roster;       // the class's children as the teacher keeps them
  std::vector<std::string> gone;   // children deleted or moved to another class
  std::vector<Result> results;
  std::vector<Answer> answers;
  int64_t cursor = 0;
  bool more = false;
};

struct Join {
  std::string code, device, label;
};

struct JoinReply {
  std::string token, className;
};

// 32 lowercase hex characters.
bool ValidUid(std::string_view s);
// A card picture path as the corner keeps it ("cards/Animal/1/3"), or empty.
bool ValidPicture(std::string_view s);
// Valid UTF-8 without control characters, at most `max` bytes.
bool ValidText(std::string_view s, size_t max);
// Nesting depth of a JSON text, counted without parsing (strings skipped); -1 when unbalanced.
int JsonDepth(std::string_view s);

// Each parser checks every field and its bounds; on false `why` says what was wrong, and `out`
// holds nothing to rely on.
bool ParsePush(std::string_view body, Push& out, std::string& why);
bool ParsePull(std::string_view body, Pull& out, std::string& why);
bool ParsePushReply(std::string_view body, PushReply& out, std::string& why);
bool ParseJoin(std::string_view body, Join& out, std::string& why);
bool ParseJoinReply(std::string_view body, JoinReply& out, std::string& why);

std::string Encode(const Push& p);
std::string Encode(const Pull& p);
std::string Encode(const PushReply& p);
std::string Encode(const Join& j);
std::string Encode(const JoinReply& j);

// Rows as a JSON array, the shape the server hands to its database in one bound parameter.
std::string EncodeRows(const std::vector<Result>& rows);
std::string EncodeRows(const std::vector<Answer>& rows);
std::string EncodeRows(const std::vector<Child>& rows);

// A row type's JSON keys in its table's order, each with the SQL type the server reads it as
// (`jsonb_to_recordset`); the server's tables name their columns by the same keys.
struct SqlColumn {
  std::string name, type;
};
std::vector<SqlColumn> SqlColumns(const Result*);
std::vector<SqlColumn> SqlColumns(const Answer*);

}  // namespace sprout::sync
