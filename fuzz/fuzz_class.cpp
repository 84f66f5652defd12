// The class server's request parsers take any bytes from the network: they accept a request or
// refuse it with a reason, never crash, and what they accept survives being sent again.
#include <cstdlib>

#include "sync/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  namespace sy = sprout::sync;
  std::string why;
  sy::Push push;
  if (sy::ParsePush(body, push, why)) {
    sy::Push again;
    if (!sy::ParsePush(sy::Encode(push), again, why) || again.size() != push.size()) std::abort();
    if (push.size() > sy::kMaxRowsPerPush) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  sy::Pull pull;
  if (sy::ParsePull(body, pull, why)) {
    sy::Pull again;
    if (!sy::ParsePull(sy::Encode(pull), again, why) || again.cursor != pull.cursor) std::abort();
  }
  sy::Join join;
  if (sy::ParseJoin(body, join, why) && !sy::ValidUid(join.device)) std::abort();
  sy::PushReply reply;
  sy::ParsePushReply(body, reply, why);
  sy::JsonDepth(body);
  return 0;
}
