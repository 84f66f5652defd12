#pragma once
// The tablet's sync step: push what the outbox holds, then pull the roster and the other tablets'
// rows until the server has nothing newer. It runs off the frame (a thread on the desktop); play
// never waits for it, and a failed step only means the next one is later.
#include <functional>
#include <optional>
#include <string>

#include "sync/Protocol.h"

namespace sprout::sync {

struct HttpCall {
  std::string method;  // "GET", "POST"
  std::string path;    // "/api/push"
  std::string body;
  std::string token;   // the tablet's device token, sent as a Bearer header
};

struct HttpReply {
  int status = 0;  // 0: no answer (offline, refused, timed out)
  std::string body;
};

// Blocking; the caller's thread waits, never the frame's.
using Transport = std::function<HttpReply(const HttpCall&)>;

// What the sync step needs of the tablet's store.
class Tablet {
 public:
  virtual ~Tablet() = default;
  // Rows the server has not acknowledged yet, oldest first, at most `max` of them.
  virtual Push Unsent(size_t max) = 0;
  // The server has those rows now (or told to forget the dropped ones).
  virtual void Sent(const Push& pushed, const PushReply& reply) = 0;
  // Other tablets' rows (a union by uid), the roster and the children gone from the class.
  virtual void Merge(const Pull& pull) = 0;
  virtual int64_t Cursor() = 0;
  virtual void SetCursor(int64_t cursor) = 0;
};

enum class Status {
  Done,       // everything pushed and pulled
  Offline,    // no answer or a busy server: try again after Backoff
  Refused,    // the server no longer knows this tablet (token revoked): join again
  BadReply,   // the server said something that is not the protocol
};

struct Outcome {
  Status status = Status::Done;
  size_t pushed = 0, pulled = 0;
  std::string why;
};

Outcome SyncOnce(Tablet& tablet, const Transport& send, const std::string& token);

// The same step as a conversation, for a caller that cannot wait for an answer (the browser, a
// request in flight at a time): Next says what to send, Answer takes the server's reply.
class SyncSteps {
 public:
  SyncSteps(Tablet& tablet, std::string token) : tablet_(tablet), token_(std::move(token)) {}
  // The next request; nothing when the step is over, and then outcome() is its result.
  std::optional<HttpCall> Next();
  void Answer(const HttpReply& reply);
  const Outcome& outcome() const { return out_; }

 private:
  enum class Phase { Push, Pull, Over };
  void Fail(const HttpReply& r, const char* what);
  Tablet& tablet_;
  std::string token_;
  Phase phase_ = Phase::Push;
  int rounds_ = 0;
  Push push_;
  int64_t since_ = 0;
  Outcome out_;
};

// Joins a class with a teacher's code; the token in `out` is the tablet's from now on.
Outcome JoinClass(const Transport& send, const Join& join, JoinReply& out);

// Seconds before the next try after `failures` failed steps in a row: 5 s doubling up to 30 min,
// spread by `jitter` in [0, 1) so that a class's tablets do not all come back at the same moment.
double Backoff(int failures, double jitter);

}  // namespace sprout::sync
