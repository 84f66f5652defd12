// The sync protocol's parsers: every field checked, every bound held, a round trip keeps a row.
#include <gtest/gtest.h>

#include "sync/Protocol.h"
#include "sync/Sync.h"

namespace sy = sprout::sync;

namespace {

// Feeds the sync parsers broken bodies, encodes full batches and reads them back, then runs the
// sync step against in-memory tablets and scripted replies. Rows are built from these two ids of
// 32 lower-case hex digits. SyncOnce gets a transport callback and runs to its end in one call,
// while SyncSteps is driven by hand: Next hands out a request, Answer takes its reply, until Next
// gives nothing. The tablets' own counters show what was marked as sent.
const std::string kKid = "0123456789abcdef0123456789abcdef";
const std::string kRow = "fedcba9876543210fedcba9876543210";

// The extra fields land after played_at inside the same object, so each string passed in starts
// with its own comma.
std::string Answer(const std::string& fields) {
  return R"({"answers":[{"uid":")" + kRow + R"(","child":")" + kKid + R"(","game":"FindGame","item":"cat","played_at":1798000000)" +
         fields + "}]}";
}

TEST(Protocol, PushRefusesWhatIsNotARow) {
  struct Case {
    const char* what;
    std::string body;
  };
  // Both bad uids have the full 32 characters, so length cannot be what refuses them. The bytes C0
  // AF are a two-byte spelling of '/', ED A0 80 encodes the surrogate U+D800, and a lone C3 lacks
  // its second byte. The level 18446744073709551615 is 2^64 - 1, more than a signed 64-bit integer
  // holds.
  const Case bad[] = {
      {"not JSON", "{"},
      {"a list", "[]"},
      {"rows not a list", R"({"answers":{}})"},
      {"uid not hex", R"({"answers":[{"uid":"ZZZZ6789abcdef0123456789abcdef01","child":")" + kKid + R"(","game":"g","item":"i","played_at":1798000000}]})"},
      {"uid upper case", R"({"answers":[{"uid":"0123456789ABCDEF0123456789ABCDEF","child":")" + kKid + R"(","game":"g","item":"i","played_at":1798000000}]})"},
      {"missing item", R"({"answers":[{"uid":")" + kRow + R"(","child":")" + kKid + R"(","game":"g","played_at":1798000000}]})"},
      {"time before 2000", Answer(R"(,"played_at":5)")},
      {"ms a string", Answer(R"(,"ms":"5")")},
      {"ms negative", Answer(R"(,"ms":-1)")},
      {"level huge", Answer(R"(,"level":18446744073709551615)")},
      {"level fraction", Answer(R"(,"level":1.5)")},
      {"right a string", Answer(R"(,"right":"yes")")},
      {"control char", Answer(R"(,"type":"a\u0001b")")},
      {"long item", Answer(R"(,"type":")" + std::string(65, 'x') + "\"")},
      {"bad UTF-8", Answer(",\"type\":\"\xC3\"")},
      {"overlong UTF-8", Answer(",\"type\":\"\xC0\xAF\"")},
      {"surrogate", Answer(",\"type\":\"\xED\xA0\x80\"")},
      {"deep", std::string(sy::kMaxDepth + 1, '[') + std::string(sy::kMaxDepth + 1, ']')},
      {"unbalanced", R"({"answers":[}})"},
      {"child picture path", R"({"children":[{"uid":")" + kKid + R"(","name":"A","picture":"../../etc/passwd"}]})"},
      {"child long name", R"({"children":[{"uid":")" + kKid + R"(","name":")" + std::string(49, 'n') + R"("}]})"},
  };
  for (const Case& c : bad) {
    // Fresh for each case, so a reason left by the case before cannot satisfy the check for a
    // non-empty one.
    sy::Push p;
    std::string why;
    EXPECT_FALSE(sy::ParsePush(c.body, p, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // Too many rows in one request, and too many bytes.
  std::string many = "{\"answers\":[";
  // The count runs to kMaxRowsPerPush inclusive, one row over the limit. The rows are empty
  // objects, which lack a uid too, so the exact reason expected below means the count is reported
  // ahead of the missing fields.
  for (size_t i = 0; i <= sy::kMaxRowsPerPush; ++i) many += (i ? ",{}" : "{}");
  many += "]}";
  sy::Push p;
  std::string why;
  EXPECT_FALSE(sy::ParsePush(many, p, why));
  EXPECT_EQ(why, "too many rows in one request");
  EXPECT_FALSE(sy::ParsePush(std::string(sy::kMaxBody + 1, ' '), p, why));
}

TEST(Protocol, RowsSurviveTheRoundTrip) {
  sy::Push p;
  p.children.push_back({kKid, "小明 Ming", "cards/Animal/1/3", 1798000000});
  sy::Result r;
  r.uid = kRow, r.origin = kKid, r.child = kKid, r.game = "PairGame", r.type = "Fruit", r.count = 6, r.level = 2;
  r.switches = "sequence=1;shape=0", r.stars = 3, r.seconds = 41.5, r.wrong = 1, r.playedAt = 1798000001;
  r.day = "2026-12-24", r.gentle = true;
  p.results.push_back(r);
  sy::Answer a;
  a.uid = kRow, a.child = kKid, a.game = "FindGame", a.type = "Animal", a.item = "Animal/3", a.right = true;
  a.ms = 1200, a.level = 1, a.hint = true, a.playedAt = 1798000002;
  p.answers.push_back(a);
  sy::Push back;
  std::string why;
  ASSERT_TRUE(sy::ParsePush(sy::Encode(p), back, why)) << why;
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back.children[0].name, "小明 Ming");
  EXPECT_EQ(back.results[0].switches, r.switches);
  EXPECT_DOUBLE_EQ(back.results[0].seconds, 41.5);
  EXPECT_TRUE(back.results[0].gentle);
  EXPECT_EQ(back.answers[0].item, "Animal/3");
  EXPECT_TRUE(back.answers[0].hint);
  EXPECT_EQ(back.answers[0].playedAt, 1798000002);

  sy::Pull pull;
  pull.roster = p.children;
  pull.gone = {kRow};
  pull.answers = p.answers;
  // Above 4294967295, so a cursor squeezed into 32 bits on the way would come back different.
  pull.cursor = 9000000000;
  pull.more = true;
  sy::Pull pb;
  ASSERT_TRUE(sy::ParsePull(sy::Encode(pull), pb, why)) << why;
  EXPECT_EQ(pb.cursor, 9000000000);
  EXPECT_TRUE(pb.more);
  EXPECT_EQ(pb.gone, pull.gone);
}

TEST(Protocol, TextPicturesAndDepth) {
  EXPECT_TRUE(sy::ValidText("小明", 48));
  EXPECT_TRUE(sy::ValidText("😀", 48));
  EXPECT_FALSE(sy::ValidText("\xF0\x9F\x98", 48));  // cut in the middle
  // F5 would start a code point above U+10FFFF, the end of Unicode.
  EXPECT_FALSE(sy::ValidText("\xF5\x80\x80\x80", 48));
  EXPECT_FALSE(sy::ValidText("a\x7f", 48));
  for (const char* ok : {"", "cards/Animal/1/0", "cards/Fruit/3/12"}) EXPECT_TRUE(sy::ValidPicture(ok)) << ok;
  for (const char* no : {"cards/Animal/1/", "cards//1/2", "cards/An.mal/1/2", "cards/Animal/1/2/3", "/etc/passwd",
                         "cards/Animal/123/1", "cards/Animal/1/2.png"})
    EXPECT_FALSE(sy::ValidPicture(no)) << no;
  // The object is level 1 and the array under b is level 2; the four brackets inside the string do
  // not count.
  EXPECT_EQ(sy::JsonDepth(R"({"a":"[[[[","b":[1]})"), 2);
  // The escaped quote does not end the string, so the brackets after it are still text.
  EXPECT_EQ(sy::JsonDepth(R"({"a":"\"[[["})"), 1);
  // A negative depth marks text that does not pair up: here a bracket closes before one is open,
  // below a string never ends.
  EXPECT_EQ(sy::JsonDepth("]["), -1);
  EXPECT_EQ(sy::JsonDepth("\"open"), -1);
}

// The sync step against a transport that says odd things: it never marks a row sent that the
// server did not take, and a server that always says "more" cannot hold it forever.
TEST(Protocol, SyncStepKeepsRowsOnEveryFailure) {
  struct Store : sy::Tablet {
    sy::Push pending;
    int sent = 0, merged = 0;
    int64_t cursor = 0;
    // Once anything is marked as sent there is nothing left to offer, which lets the push part of
    // a step end.
    sy::Push Unsent(size_t) override { return sent ? sy::Push{} : pending; }
    void Sent(const sy::Push&, const sy::PushReply&) override { ++sent; }
    void Merge(const sy::Pull&) override { ++merged; }
    int64_t Cursor() override { return cursor; }
    void SetCursor(int64_t c) override { cursor = c; }
  };
  sy::Answer a;
  a.uid = kRow, a.child = kKid, a.game = "g", a.item = "i", a.playedAt = 1798000000;
  struct Case {
    const char* what;
    int status;
    std::string body;
    sy::Status want;
  };
  const Case cases[] = {
      {"no answer", 0, "", sy::Status::Offline},
      {"busy", 503, "", sy::Status::Offline},
      {"rate limited", 429, "", sy::Status::Offline},
      {"token revoked", 401, "", sy::Status::Refused},
      {"garbage reply", 200, "<html>", sy::Status::BadReply},
      {"reply missing counts", 200, "{}", sy::Status::BadReply},
  };
  for (const Case& c : cases) {
    Store s;
    s.pending.answers.push_back(a);
    sy::Outcome o = sy::SyncOnce(s, [&](const sy::HttpCall&) { return sy::HttpReply{c.status, c.body}; }, "t");
    EXPECT_EQ(o.status, c.want) << c.what;
    EXPECT_EQ(s.sent, 0) << c.what;
  }
  // A pull that claims more but does not move the cursor ends the step.
  Store s;
  int pulls = 0;
  sy::Outcome o = sy::SyncOnce(s, [&](const sy::HttpCall& call) {
    if (call.path == "/api/push") return sy::HttpReply{200, R"({"accepted":0,"known":0})"};
    ++pulls;
    // The store's cursor is already 0, so this reply makes no progress, and asking again would get
    // the same answer without end.
    return sy::HttpReply{200, R"({"cursor":0,"more":true})"};
  }, "t");
  EXPECT_EQ(o.status, sy::Status::Done);
  EXPECT_EQ(pulls, 1);
}

// The page answers a step's requests frames later: a row made while a push is out is not taken as
// sent with it, and goes in the same step's next push.
TEST(Protocol, SyncStepsTakeEachAnswerForItsOwnRequest) {
  struct Store : sy::Tablet {
    std::vector<sy::Answer> rows;
    // Doubles as the index of the first row not yet sent: Unsent copies the rows from here to the
    // end.
    size_t sent = 0;
    std::vector<size_t> batches;
    sy::Push Unsent(size_t) override {
      sy::Push p;
      p.answers.assign(rows.begin() + (long)sent, rows.end());
      return p;
    }
    void Sent(const sy::Push& p, const sy::PushReply&) override {
      // Counts the rows of the batch handed back, not rows.size(), so a row added meanwhile stays
      // unsent.
      sent += p.answers.size();
      batches.push_back(p.answers.size());
    }
    void Merge(const sy::Pull&) override {}
    int64_t Cursor() override { return 0; }
    void SetCursor(int64_t) override {}
  };
  sy::Answer a;
  a.uid = kRow, a.child = kKid, a.game = "g", a.item = "i", a.playedAt = 1798000000;
  Store s;
  s.rows.push_back(a);
  sy::SyncSteps steps(s, "t");
  auto first = steps.Next();
  ASSERT_TRUE(first && first->path == "/api/push");
  EXPECT_EQ(first->token, "t");
  s.rows.push_back(a);  // made while the push is out
  steps.Answer({200, R"({"accepted":1,"known":0})"});
  EXPECT_EQ(s.sent, 1u);
  // With sent at 1 and two rows, Unsent gives the row at index 1, so a second push comes before
  // the pull.
  auto second = steps.Next();
  ASSERT_TRUE(second && second->path == "/api/push");
  steps.Answer({200, R"({"accepted":1,"known":0})"});
  auto pull = steps.Next();
  ASSERT_TRUE(pull && pull->method == "GET");
  steps.Answer({200, R"({"cursor":3,"more":false})"});
  EXPECT_FALSE(steps.Next());
  EXPECT_EQ(steps.outcome().status, sy::Status::Done);
  EXPECT_EQ(steps.outcome().pushed, 2u);
  // A first batch of 2 would mean the late row was marked by the answer to a request that never
  // carried it.
  EXPECT_EQ(s.batches, (std::vector<size_t>{1, 1}));
  // A failed push ends the step with nothing more to send.
  Store f;
  f.rows.push_back(a);
  sy::SyncSteps failing(f, "t");
  ASSERT_TRUE(failing.Next());
  failing.Answer({503, ""});
  EXPECT_FALSE(failing.Next());
  EXPECT_EQ(failing.outcome().status, sy::Status::Offline);
  EXPECT_EQ(f.sent, 0u);
}

}  // namespace
