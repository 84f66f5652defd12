/*
 * Keeps the one shared result store and the parents' settings saved in it. Recording and settings
 * calls all reach the store through ResultStore::Get, which opens it on first use and replaces it
 * when the data folder changes. If opening fails, the store stays closed and results and answers
 * are dropped.
 */
#include "common/Results.h"
#include "common/Learning.h"

#include <memory>

#include "engine/Engine.h"

namespace sprout {

namespace {

struct SharedStore {
  std::unique_ptr<ResultStore> store;
  std::string folder;  // the persistent folder it was opened for
};
SharedStore& Shared() {
  static SharedStore shared;
  return shared;
}

}  // namespace

ResultStore::ResultStore()
    : RecordStore({[](const std::string& line) { Debug::Log(line); },
                   [](const std::string& path) { Files::Changed(path); }, nullptr}) {}

// Do not keep the returned reference: a folder change or Reset destroys the store behind it.
ResultStore& ResultStore::Get() {
  auto& shared = Shared();
  const std::string& folder = Application::persistentDataPath();
  // A new data folder (tests, --data-dir) means another store.
  if (!shared.store || shared.folder != folder) {
    shared.store.reset();
    shared.store = std::make_unique<ResultStore>();
    // Noted before opening is tried, so a failed folder is not tried again on each call, only
    // after Reset or a folder change.
    shared.folder = folder;
    if (!folder.empty() && Files::CreateDirectories(folder))
      shared.store->Open(folder + "/" + kFileName);
    else
      Debug::Log("成绩库没有可写的文件夹: " + folder);
  }
  return *shared.store;
}

void ResultStore::Reset() {
  Shared().store.reset();
  Shared().folder.clear();
}

bool ResultStore::ExportCsv(const std::string& path) {
  if (!IsOpen()) return false;
  // The results, then the answers of every game as a second table.
  return Files::WriteAtomic(path, CsvText() + AnswersCsv());
}

std::string RecordResult(const GameResult& result) {
  ResultStore& store = ResultStore::Get();
  if (!store.IsOpen()) return "";
  GameResult r = result;
  // The parents' setting can turn the gentle mark on but never clears one the game has set.
  r.gentle = r.gentle || ParentSettings::GentleMode();
  return store.Record(r);
}

void RecordAnswer(const AnswerEvent& answer) {
  ResultStore& store = ResultStore::Get();
  if (store.IsOpen()) store.RecordAnswer(answer);
}

bool ParentSettings::GentleMode() { return ResultStore::Get().Setting("gentle", "0") == "1"; }
void ParentSettings::SetGentleMode(bool on) { ResultStore::Get().SetSetting("gentle", on ? "1" : "0"); }

float ParentSettings::Volume() {
  std::string v = ResultStore::Get().Setting("volume", "1");
  char* end = nullptr;
  float f = std::strtof(v.c_str(), &end);
  // The whole text must be a number from 0 to 1; "0.5x" or "1.5" falls back to full volume.
  return end && *end == 0 && f >= 0 && f <= 1 ? f : 1;
}
void ParentSettings::SetVolume(float v) {
  AudioListener::SetVolume(v);
  char buf[16];
  // Saves the volume the listener reports, not the argument, to two decimals: 0.333 becomes
  // "0.33".
  std::snprintf(buf, sizeof buf, "%.2f", AudioListener::volume());
  ResultStore::Get().SetSetting("volume", buf);
}
void ParentSettings::Apply() { AudioListener::SetVolume(Volume()); }

}  // namespace sprout
