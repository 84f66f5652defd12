// The length of a video or sound file, read with libav.
extern "C" {
#include <libavformat/avformat.h>
}

#include "headless/HeadlessBackend.h"

namespace sprout {

double ProbeMediaDuration(const std::string& path) {
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) return -1;
  double d = -1;
  if (avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->duration > 0) d = ctx->duration / (double)AV_TIME_BASE;
  avformat_close_input(&ctx);
  return d;
}

}  // namespace sprout
