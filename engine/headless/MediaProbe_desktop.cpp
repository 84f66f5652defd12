// The length of a video or sound file, read with libav (opened on first use).
#include "AvLib.h"
#include "headless/HeadlessBackend.h"

namespace sprout {

double ProbeMediaDuration(const std::string& path) {
  const AvLib* av = AvLib::Get();
  if (!av) return -1;
  AVFormatContext* ctx = nullptr;
  if (av->avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) return -1;
  double d = -1;
  if (av->avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->duration > 0) d = ctx->duration / (double)AV_TIME_BASE;
  av->avformat_close_input(&ctx);
  return d;
}

}  // namespace sprout
