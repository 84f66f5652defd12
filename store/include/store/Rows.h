#pragma once
// What a child's record is made of, as plain data: the rows a game hands over, the rows the file
// gives back, the children and the day totals. Free of the engine, so the class server links it too.
#include <cstdint>
#include <string>

namespace sprout {

// What a game hands over when it ends.
struct GameResult {
  std::string game;           // scene name, "PairGame"
  std::string kind = "game";  // "game", or "browse" for a Read session
  std::string type;           // content type name, empty where the game has none
  int count = 0;
  int level = 0;
  std::string switches;  // the game's own switches, "sequence=1;shape=0"
  int stars = 0;         // in gentle mode: the stars the game would have given
  float seconds = 0;
  int wrong = 0;
  int cardsSeen = 0;    // Read sessions
  bool gentle = false;  // gentle mode was on
};

struct ResultRow : GameResult {
  int64_t id = 0;  // 0 while the row waits in the outbox
  int64_t child = 0;
  int64_t playedAt = 0;  // seconds since 1970 (UTC)
  std::string day;       // the local calendar day, "2026-12-24"
  std::string uid;       // 32 lowercase hex characters, made with the row
  std::string origin;    // the uid of the device that made it
};

// One answer inside a game: a card picked, a letter traced.
struct AnswerEvent {
  std::string game, type, item;
  bool right = false;
  int ms = 0;  // from the question to the answer
  int level = 0;
  bool hint = false;
};

struct AnswerRow : AnswerEvent {
  int64_t id = 0;
  int64_t child = 0;
  int64_t playedAt = 0;
  std::string uid;
  std::string origin;
};

struct ChildProfile {
  int64_t id = 0;
  std::string name;
  std::string picture;  // a card picture path relative to the content folder
  std::string uid;
};

// Totals of one local day, for the calendar and the weekly bars.
struct DayTotal {
  std::string day;
  int games = 0;
  int stars = 0;
  float seconds = 0;
};

}  // namespace sprout
