// The results store takes any file and any incoming row. The first byte picks the case:
//   even: the rest is a results.db (bytes 1-4 the main file's length when bit 1 is set, the
//         bytes after it its -wal); the store opens it, reads, records, closes. It always opens
//         (the file or a fresh one beside it), every recorded row is committed, and a file it
//         refused is left byte for byte as it was.
//   odd:  the rest is an incoming row, its fields split at NUL bytes; the check never crashes,
//         and a row it lets through holds only well-formed ids and valid UTF-8.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/Check.h"
#include "store/RecordStore.h"
#include "store/Uid.h"

using namespace sprout;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
}

const std::string& Folder() {
  // Shared memory where there is some: the store syncs every commit.
  static const std::string dir = [] {
    std::string base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    return base + "/sprout-fuzz-store-" + std::to_string(::getpid());
  }();
  static const bool cleaned = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
    return true;
  }();
  (void)cleaned;
  return dir;
}

void FuzzFile(std::string_view in, bool withWal) {
  std::string_view main = in, wal;
  if (withWal) {
    if (in.size() < 4) return;
    uint32_t n;
    std::memcpy(&n, in.data(), 4);
    in.remove_prefix(4);
    n = std::min<uint32_t>(n, (uint32_t)in.size());
    main = in.substr(0, n);
    wal = in.substr(n);
  }
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder());
  const std::string file = Folder() + "/results.db";
  Put(file, main);
  if (withWal) Put(file + "-wal", wal);
  const std::string mainBefore(main), walBefore(wal);
  {
    RecordStore store;  // no log: a million inputs would fill it
    if (!store.Open(file)) std::abort();
    int64_t child = store.CurrentChild();
    store.Children();
    store.Rows(child);
    store.Days(child, "", "2000-01-01", "2100-01-01");
    store.Answers(child);
    store.SuggestNextLevel(child, "PairGame", 1);
    GameResult r;
    r.game = "PairGame";
    r.stars = 3;
    std::string uid = store.Record(r);
    std::string answer = store.RecordAnswer({"FindGame", "Animal", "cat", true, 800, 1, false});
    if (uid.empty() || answer.empty()) std::abort();
    store.Flush(2);
    bool refused = store.path() != file;
    store.Close(1);
    if (refused && (Bytes(file) != mainBefore || (withWal && Bytes(file + "-wal") != walBefore))) std::abort();
    // What the file could not take waits in a fallback: the next start has every row.
    RecordStore again;
    if (!again.Open(file) || !again.Committed(uid) || !again.Committed(answer)) std::abort();
  }
  fs::remove_all(Folder(), ec);
}

void FuzzRow(std::string_view in) {
  std::vector<std::string> f;
  size_t at = 0;
  while (f.size() < 8) {
    size_t nul = in.find('\0', at);
    f.emplace_back(in.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at));
    if (nul == std::string_view::npos) break;
    at = nul + 1;
  }
  f.resize(8);
  // Numbers from the last field's bytes.
  auto num = [&](size_t i) {
    int64_t v = 0;
    for (size_t k = 0; k < 8; ++k) v = (v << 8) | (unsigned char)(i * 8 + k < f[7].size() ? f[7][i * 8 + k] : 0);
    return v;
  };
  ResultRow r;
  r.uid = f[0], r.origin = f[1], r.game = f[2], r.kind = f[3], r.type = f[4], r.switches = f[5], r.day = f[6];
  r.count = (int)num(0), r.level = (int)num(1), r.stars = (int)num(2), r.wrong = (int)num(3);
  r.cardsSeen = (int)num(4), r.playedAt = num(5);
  float secs;
  int64_t bits = num(6);
  std::memcpy(&secs, &bits, sizeof secs);
  r.seconds = secs;
  if (CheckIncomingResult(r).empty()) {
    if (!IsUid(r.uid) || !IsUid(r.origin) || !ValidUtf8(r.game) || !ValidUtf8(r.type) || !ValidUtf8(r.switches) ||
        r.stars < 0 || r.stars > 3 || !(r.seconds >= 0))
      std::abort();
  }
  AnswerRow a;
  a.uid = f[0], a.origin = f[1], a.game = f[2], a.type = f[4], a.item = f[5];
  a.ms = (int)num(0), a.level = (int)num(1), a.playedAt = num(5);
  if (CheckIncomingAnswer(a).empty() && (!ValidUtf8(a.item) || a.item.empty() || a.ms < 0)) std::abort();
  ChildProfile c{0, f[2], f[5], f[0]};
  if (CheckIncomingChild(c).empty() && (!ValidUtf8(c.name) || c.name.empty() || c.name.size() > 48)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    FuzzRow(in);
  else
    FuzzFile(in, (data[0] & 2) != 0);
  return 0;
}
