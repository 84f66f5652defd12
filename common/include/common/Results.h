#pragma once
// Every child's results, kept in one SQLite file in the persistent folder. Each finished game (and
// each Read browsing session) is one row, written in its own short transaction, so a kill or a
// power cut at any moment keeps every row that was committed before it. Profiles of the children
// and the parents' settings (gentle mode, volume) are rows of the same file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace sprout {

// What a game hands over when it ends.
struct GameResult {
  std::string game;         // scene name, "PairGame"
  std::string kind = "game";  // "game", or "browse" for a Read session
  std::string type;         // content type name, empty where the game has none
  int count = 0;
  int level = 0;
  std::string switches;     // the game's own switches, "sequence=1;shape=0"
  int stars = 0;
  float seconds = 0;
  int wrong = 0;
  int cardsSeen = 0;        // Read sessions
};

struct ResultRow : GameResult {
  int64_t id = 0;
  int64_t child = 0;
  int64_t playedAt = 0;  // seconds since 1970 (UTC)
  std::string day;       // the local calendar day, "2026-12-24"
};

struct ChildProfile {
  int64_t id = 0;
  std::string name;
  std::string picture;  // a card picture path relative to the content folder
};

// Totals of one local day, for the calendar and the weekly bars.
struct DayTotal {
  std::string day;
  int games = 0;
  int stars = 0;
  float seconds = 0;
};

class ResultStore {
 public:
  static constexpr int kSchemaVersion = 1;
  static constexpr int kMaxChildren = 6;
  static constexpr size_t kMaxNameBytes = 48;
  static constexpr const char* kFileName = "results.db";

  // The process's store, opened on first use at the persistent folder's "results.db" (or the
  // fresh file beside it that an unusable one was replaced by).
  static ResultStore& Get();
  // Forgets the process's store (tests switch data folders between cases).
  static void Reset();

  ResultStore() = default;
  ~ResultStore();
  ResultStore(const ResultStore&) = delete;
  ResultStore& operator=(const ResultStore&) = delete;

  // Opens or creates the file. A file that is damaged, locked by another program or of a newer
  // schema is left as it is: one log line, and a fresh file beside it ("results-1.db", ...) is used.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  // One row for the current child; its id, or 0 when nothing could be stored (logged).
  int64_t Record(const GameResult& result);

  std::vector<ChildProfile> Children();
  // A new profile; 0 when six exist already or the name is empty (after trimming).
  int64_t AddChild(const std::string& name, const std::string& picture);
  bool UpdateChild(int64_t id, const std::string& name, const std::string& picture);
  // The child whose turn it is; the first start makes one silently.
  int64_t CurrentChild();
  bool SetCurrentChild(int64_t id);
  std::optional<ChildProfile> Child(int64_t id);

  // Newest first; game "" means every game; limit 0 means all.
  std::vector<ResultRow> Rows(int64_t child, const std::string& game = "", int limit = 0);
  // Days with play from `fromDay` to `toDay` inclusive ("YYYY-MM-DD"), oldest first.
  std::vector<DayTotal> Days(int64_t child, const std::string& game, const std::string& fromDay,
                             const std::string& toDay);
  // True when the last three games of that game and level each earned three stars.
  bool SuggestNextLevel(int64_t child, const std::string& game, int level);
  // Every row of every child as CSV, written atomically. False with a log line on failure.
  bool ExportCsv(const std::string& path);

  // The parents' settings: gentle mode, volume.
  std::string Setting(const std::string& key, const std::string& fallback = "");
  bool SetSetting(const std::string& key, const std::string& value);

  // Seconds since 1970 for new rows; tests pass a fixed clock.
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

  // The local day of a moment, "YYYY-MM-DD".
  static std::string DayOf(int64_t secondsSince1970);

 private:
  bool OpenOne(const std::string& path, std::string& why);
  bool Migrate(std::string& why);
  bool Exec(const char* sql);
  int64_t Now() const;

  sqlite3* db_ = nullptr;
  std::string path_;
  std::function<int64_t()> clock_;
};

// The frame's close step and the games' own ends call this; it records for the current child.
int64_t RecordResult(const GameResult& result);

// The parents' settings, kept in the results file (defaults where nothing could be read).
struct ParentSettings {
  // Gentle mode: no clock or wrong count on the bar, no hurry-up prompts, stars for finishing.
  static bool GentleMode();
  static void SetGentleMode(bool on);
  static float Volume();
  static void SetVolume(float v);  // saved, and every sound from now on plays at it
  static void Apply();             // at start: the saved volume
};

}  // namespace sprout
