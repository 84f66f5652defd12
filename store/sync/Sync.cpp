/*
 * Runs a tablet's exchange with the class server as a small state machine: Next builds a request
 * from the current phase, the caller sends it, and Answer applies the reply or ends the step.
 * Pushing repeats until the tablet hands over an empty batch, then pulling follows the cursor.
 * Next and Answer must alternate, because Answer reads a reply against the batch or cursor the
 * last Next kept.
 */
#include "sync/Sync.h"

#include "sync/HttpTransport.h"

#include <algorithm>
#include <cmath>

namespace sprout::sync {

namespace {

constexpr size_t kPushBatch = 500;
constexpr int kMaxRounds = 1000;  // a guard against a server that always says "more"

Status StatusOf(const HttpReply& r) {
  if (r.status == 401 || r.status == 403) return Status::Refused;
  // These may pass with time, so they count as Offline; a 404, say, falls through to BadReply.
  if (r.status == 0 || r.status == 429 || r.status >= 500) return Status::Offline;
  return Status::BadReply;
}

}  // namespace

std::optional<HttpCall> SyncSteps::Next() {
  if (phase_ == Phase::Push) {
    // At the round limit an empty batch stands in, so rows still unsent wait for another step and
    // the pull gets its turn.
    push_ = rounds_ < kMaxRounds ? tablet_.Unsent(kPushBatch) : Push{};
    if (!push_.empty()) {
      ++rounds_;
      return HttpCall{"POST", "/api/push", Encode(push_), token_};
    }
    phase_ = Phase::Pull;
    rounds_ = 0;
  }
  if (phase_ == Phase::Pull && rounds_ < kMaxRounds) {
    ++rounds_;
    since_ = tablet_.Cursor();
    return HttpCall{"GET", "/api/pull?since=" + std::to_string(since_), "", token_};
  }
  phase_ = Phase::Over;
  return std::nullopt;
}

void SyncSteps::Fail(const HttpReply& r, const char* what) {
  out_.status = StatusOf(r);
  out_.why = std::string(what) + ": " + std::to_string(r.status);
  phase_ = Phase::Over;
}

void SyncSteps::Answer(const HttpReply& r) {
  if (phase_ == Phase::Push) {
    if (r.status != 200) return Fail(r, "push");
    PushReply reply;
    if (!ParsePushReply(r.body, reply, out_.why)) {
      out_.status = Status::BadReply;
      phase_ = Phase::Over;
      return;
    }
    tablet_.Sent(push_, reply);
    out_.pushed += push_.size();
  } else if (phase_ == Phase::Pull) {
    if (r.status != 200) return Fail(r, "pull");
    Pull pull;
    if (!ParsePull(r.body, pull, out_.why)) {
      out_.status = Status::BadReply;
      phase_ = Phase::Over;
      return;
    }
    // Merging comes before the cursor moves: a stop in between only fetches the same rows again,
    // and the union by uid absorbs them.
    tablet_.Merge(pull);
    out_.pulled += pull.results.size() + pull.answers.size();
    // The cursor only moves forward: a reply from a server restored from an older backup must not
    // make the tablet fetch everything again and again.
    if (pull.cursor > since_) tablet_.SetCursor(pull.cursor);
    // Without a newer cursor the next request would repeat this one, so the step ends even if the
    // server says "more".
    if (!pull.more || pull.cursor <= since_) phase_ = Phase::Over;
  }
}

Outcome SyncOnce(Tablet& tablet, const Transport& send, const std::string& token) {
  SyncSteps steps(tablet, token);
  while (std::optional<HttpCall> call = steps.Next()) steps.Answer(send(*call));
  return steps.outcome();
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

std::string NormalServer(const std::string& typed) {
  std::string s = typed;
  while (!s.empty() && (s.back() == '/' || s.back() == ' ')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  if (s.empty()) return {};
  if (s.find("://") == std::string::npos) s = "http://" + s;
  if (s.rfind("http://", 0) != 0 && s.rfind("https://", 0) != 0) return {};
  for (char c : s)
    if ((unsigned char)c <= 0x20 || c == '"' || c == '\\') return {};
  return s;
}

double Backoff(int failures, double jitter) {
  if (failures <= 0) return 0;
  // Three failures give 20 s, and jitter 0.5 makes that 15 s; from the tenth on, the base stays at
  // 1800 s.
  double base = 5.0 * std::pow(2.0, std::min(failures - 1, 12));
  base = std::min(base, 1800.0);
  return base * (0.5 + 0.5 * std::clamp(jitter, 0.0, 1.0));
}

}  // namespace sprout::sync
