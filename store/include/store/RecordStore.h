#pragma once
// Every child's record in one SQLite file: the children, each finished game, each answer, and the
// parents' settings. Free of the engine: it logs through a callback and tells a callback when the
// file changed.
//
// Rows a child makes (results, answers) go through the outbox: a row is kept in memory from the
// moment it is made until it is committed, written off the caller's thread (a writer thread; where
// there are no threads, one attempt without waiting on each Poll), retried with backoff while the
// file is busy or the disk is full, and flushed on Close. Reads see committed rows plus the pending
// ones. Rows are append-only and carry a stable uid, so merging rows from elsewhere is INSERT OR
// IGNORE by uid.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "store/Rows.h"

struct sqlite3;

namespace sprout {

class RecordStore {
 public:
  static constexpr int kSchemaVersion = 2;
  static constexpr int kMaxChildren = 6;
  static constexpr size_t kMaxNameBytes = 48;
  static constexpr int kMaxFallbacks = 20;
  static constexpr const char* kFileName = "results.db";

  struct Hooks {
    std::function<void(const std::string&)> log;      // one line for the log, on the caller's thread
    std::function<void(const std::string&)> changed;  // a commit reached this file
    // Called with each connection that writes, right after it is set up (tests limit its size).
    std::function<void(sqlite3*)> writerOpened;
  };

  explicit RecordStore(Hooks hooks = {});
  virtual ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  // Opens or creates the file. A file that is not ours (damaged, a newer schema) is left byte for
  // byte as it is and a fresh file beside it ("results-1.db", ...) is used from then on. A file
  // that cannot be written just now (locked at an upgrade, read-only) gets a fallback beside it
  // that starts with the same children and settings; its rows go back into the file at the next
  // Open that can write it.
  bool Open(const std::string& path);
  // Writes what is pending (waiting up to `flushSeconds`), keeps what still could not be written
  // in a fallback beside the file, and closes.
  void Close(double flushSeconds = 5);
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // True while rows go to a fallback because the file itself could not be written at Open.
  bool usingFallback() const { return fallback_; }

  // One row for the current child, into the outbox; its uid, or "" when there is no child.
  std::string Record(const GameResult& result);
  std::string RecordAnswer(const AnswerEvent& answer);
  // Rows made but not yet committed.
  size_t Pending() const;
  // Waits until the outbox is empty or `seconds` have passed; true when it is empty.
  bool Flush(double seconds);
  // On the caller's thread: passes on the writer's log lines; without threads, writes once.
  void Poll();
  // Whether a row of this uid is committed to the file.
  bool Committed(const std::string& uid);

  std::vector<ChildProfile> Children();
  // A new profile; 0 when six exist already or the name is empty (after trimming).
  int64_t AddChild(const std::string& name, const std::string& picture);
  bool UpdateChild(int64_t id, const std::string& name, const std::string& picture);
  // The child whose turn it is; Open makes one when the file has none.
  int64_t CurrentChild();
  bool SetCurrentChild(int64_t id);
  std::optional<ChildProfile> Child(int64_t id);

  // Newest first; game "" means every game; limit 0 means all. Pending rows included.
  std::vector<ResultRow> Rows(int64_t child, const std::string& game = "", int limit = 0);
  // One child's answers, oldest first; game "" means every game. Pending rows included.
  std::vector<AnswerRow> Answers(int64_t child, const std::string& game = "");
  // Every child's answers in the order they were stored, in one pass over the table (the model
  // reads a year of them at start; a seek and a sort a row cost three times as much). Pending rows
  // included, after the committed ones.
  std::vector<AnswerRow> AllAnswers();
  // For a reader on another thread: the file in use and the rows still in the outbox, taken on
  // the caller's thread. `Read` then runs on any thread, through a read-only connection of its
  // own, and gives what Children, AllAnswers and Rows(child) gave at that moment (with whatever
  // was committed since). Nothing of the store itself is touched there.
  struct Snapshot {
    std::vector<ChildProfile> children;
    std::vector<AnswerRow> answers;  // every child's, as AllAnswers
    std::vector<ResultRow> results;  // the child's, newest first, as Rows(child)
  };
  struct Reading {
    std::string path;  // empty: the store was not open
    std::vector<AnswerRow> pendingAnswers;
    std::vector<ResultRow> pendingResults;
    // False with the reason when the file cannot be read (then `out` is empty).
    bool Read(int64_t child, Snapshot& out, std::string& why) const;
  };
  Reading ForReading() const;
  // Days with play from `fromDay` to `toDay` inclusive ("YYYY-MM-DD"), oldest first.
  std::vector<DayTotal> Days(int64_t child, const std::string& game, const std::string& fromDay,
                             const std::string& toDay);
  // True when the last three games of that game and level each earned three stars.
  bool SuggestNextLevel(int64_t child, const std::string& game, int level);
  // Every row of every child as CSV text.
  std::string CsvText();

  std::string Setting(const std::string& key, const std::string& fallback = "");
  bool SetSetting(const std::string& key, const std::string& value);
  // Removes a setting that was a secret: its bytes are overwritten, in the file and in its log,
  // so a copy of the file made afterwards holds no trace of it.
  bool ForgetSetting(const std::string& key);
  // Several settings in one transaction: all of them are written, or none.
  bool SetSettings(const std::vector<std::pair<std::string, std::string>>& values);
  // This data folder's device id: the origin of every row made here.
  const std::string& device() const { return device_; }

  // Seconds since 1970 for new rows; tests pass a fixed clock.
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
  // The local day of a moment, "YYYY-MM-DD".
  static std::string DayOf(int64_t secondsSince1970);

 private:
  using Row = std::variant<ResultRow, AnswerRow>;
  enum class Verdict { Missing, Ours, Refused, Unreadable };

  void Log(const std::string& line);
  void WriterLog(std::string line);
  // Reads a file without changing it or leaving anything beside it; `fallbackOf` gets the name
  // of the file a fallback stands for.
  // `unchecked` (when given): a file opening will not write to may skip the whole-file check,
  // which is then left to the writer thread (true when it was skipped).
  Verdict Inspect(const std::string& path, std::string& why, std::string* fallbackOf = nullptr,
                  bool* unchecked = nullptr);
  static int CheckPages(sqlite3* db, std::string& why);
  // A file beside the wanted one, for one that is not ours (or, transient, a fallback).
  bool OpenBeside(const std::string& path, const std::string& why, bool transient);
  // Writes on the caller's thread wait for the writer's check; false where nothing may be written.
  bool Writable();
  bool Damaged() const;
  // The file in use was found damaged after the start: its replacement takes over, with the rows.
  void GiveWay();
  bool OpenOne(const std::string& path, bool fallback, const std::string& seedFrom, std::string& why);
  bool Prepare(std::string& why);
  // False when the file itself turned out damaged while taking a fallback's rows.
  bool MergeFallbacks();
  // Merges the fallback attached as "fb" in one transaction.
  bool MergeOne(std::string& why, int64_t& added);
  std::string FallbackPath(int n) const;
  int64_t Now() const;
  std::vector<Row> PendingRows() const;
  // Into the outbox; the row's uid.
  std::string Enqueue(Row row);
  void StartWriter();
  void StopWriter(double flushSeconds);
  void WriterLoop();
  // One transaction with every pending row; SQLITE_OK when they are committed.
  int WriteBatch(sqlite3* db, const std::vector<Row>& rows, std::string& why);
  void DropCommitted(size_t count);
  void SpillToFallback();

  Hooks hooks_;
  sqlite3* db_ = nullptr;
  std::string path_;      // the file in use
  std::string wanted_;    // the file asked for
  bool fallback_ = false;
  int inUse_ = -1;  // a shared flock on the fallback in use, so no other copy merges it away
  bool notOurs_ = false;  // the last OpenOne failed for a cause that will not pass by itself
  std::string device_;
  std::function<int64_t()> clock_;

  // Whether the file's pages were checked: the writer does it before writing when Open did not.
  enum class Check { Done, Waiting, Damaged };

  mutable std::mutex mu_;
  Check check_ = Check::Done;
  std::string checkWhy_;
  std::condition_variable wake_, done_;
  std::deque<Row> pending_;   // oldest first; a batch is taken from the front
  size_t inFlight_ = 0;       // rows at the front the writer is committing
  bool stop_ = false;
  bool writerAlive_ = false;
  bool hurry_ = false;  // Flush asks for an attempt now, not after the backoff
  std::chrono::steady_clock::time_point stopBy_;
  std::atomic<bool> writerChanged_{false};
  std::vector<std::string> writerLog_;
  std::thread writer_;
  // Without threads: when Poll next tries, and why the last try failed.
  std::chrono::steady_clock::time_point nextTry_;
  std::chrono::milliseconds pumpBackoff_{50};
  std::string pumpWhy_;
};

// Trims spaces and control characters and cuts to the byte budget without splitting a character.
std::string CleanName(std::string name);

}  // namespace sprout
