#pragma once
// Every child's results, kept in one SQLite file in the persistent folder (see store/): the
// children, each finished game (and each Read browsing session), each answer, and the parents'
// settings. Games hand their rows to RecordResult and RecordAnswer, which never wait on the file:
// a row goes into the outbox and a writer thread commits it, retrying while the file is busy or
// the disk is full; the app flushes the outbox before it exits.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/RecordStore.h"
#include "store/Rows.h"

namespace sprout {

// The store of the app's persistent folder.
class ResultStore : public RecordStore {
 public:
  // The process's store, opened on first use at the persistent folder's "results.db" (or the
  // file beside it that stands in for it).
  static ResultStore& Get();
  // Flushes and forgets the process's store (at exit; tests switch data folders between cases).
  static void Reset();

  ResultStore();
  // Every row of every child as CSV, written atomically. False with a log line on failure.
  bool ExportCsv(const std::string& path);
};

// The frame's close step and the games' own ends call this; it records for the current child. The
// row's uid, or "" when there is nowhere to keep it.
std::string RecordResult(const GameResult& result);
// One answer of the current child, through the outbox like a result.
void RecordAnswer(const AnswerEvent& answer);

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
