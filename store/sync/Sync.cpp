#include "sync/Sync.h"

#include <algorithm>
#include <cmath>

namespace sprout::sync {

namespace {

constexpr size_t kPushBatch = 500;
constexpr int kMaxRounds = 1000;  // a guard against a server that always says "more"

Status StatusOf(const HttpReply& r) {
  if (r.status == 401 || r.status == 403) return Status::Refused;
  if (r.status == 0 || r.status == 429 || r.status >= 500) return Status::Offline;
  return Status::BadReply;
}

}  // namespace

Outcome SyncOnce(Tablet& tablet, const Transport& send, const std::string& token) {
  Outcome out;
  for (int round = 0; round < kMaxRounds; ++round) {
    Push push = tablet.Unsent(kPushBatch);
    if (push.empty()) break;
    HttpReply r = send({"POST", "/api/push", Encode(push), token});
    if (r.status != 200) {
      out.status = StatusOf(r);
      out.why = "push: " + std::to_string(r.status);
      return out;
    }
    PushReply reply;
    if (!ParsePushReply(r.body, reply, out.why)) {
      out.status = Status::BadReply;
      return out;
    }
    tablet.Sent(push, reply);
    out.pushed += push.size();
  }
  for (int round = 0; round < kMaxRounds; ++round) {
    int64_t since = tablet.Cursor();
    HttpReply r = send({"GET", "/api/pull?since=" + std::to_string(since), "", token});
    if (r.status != 200) {
      out.status = StatusOf(r);
      out.why = "pull: " + std::to_string(r.status);
      return out;
    }
    Pull pull;
    if (!ParsePull(r.body, pull, out.why)) {
      out.status = Status::BadReply;
      return out;
    }
    tablet.Merge(pull);
    out.pulled += pull.results.size() + pull.answers.size();
    // The cursor only moves forward: a reply from a server restored from an older backup must not
    // make the tablet fetch everything again and again.
    if (pull.cursor > since) tablet.SetCursor(pull.cursor);
    if (!pull.more || pull.cursor <= since) break;
  }
  return out;
}

Outcome JoinClass(const Transport& send, const Join& join, JoinReply& out) {
  Outcome o;
  HttpReply r = send({"POST", "/api/join", Encode(join), ""});
  if (r.status != 200) {
    o.status = StatusOf(r);
    o.why = "join: " + std::to_string(r.status);
    return o;
  }
  if (!ParseJoinReply(r.body, out, o.why)) o.status = Status::BadReply;
  return o;
}

double Backoff(int failures, double jitter) {
  if (failures <= 0) return 0;
  double base = 5.0 * std::pow(2.0, std::min(failures - 1, 12));
  base = std::min(base, 1800.0);
  return base * (0.5 + 0.5 * std::clamp(jitter, 0.0, 1.0));
}

}  // namespace sprout::sync
