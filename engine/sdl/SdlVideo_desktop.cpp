// Video: libav decodes into a streaming texture, one frame at a time, at the video's own rate.
#include <algorithm>

#include "engine/Services.h"
#include "AvLib.h"
#include "SdlInternal.h"

namespace sprout {

// Plays one video stream through libav, without its sound, into a texture that keeps its size.
// Open builds the clip, decodes and uploads its first frame, and only then enters it in the handle
// table; after that Update moves the clock and alternates Decode and Upload while the waiting
// frame is due. At most one decoded frame waits, in `frame` with pending and pendingAt, so Decode
// must run only when nothing is pending. The destructor frees the libav objects but not the
// texture, which Close drops through the texture table.
struct Videos::Clip : ClipBase {
  explicit Clip(const AvLib& a) : av(a) {}
  const AvLib& av;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* dec = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* frame = nullptr;  // decoded, waiting for its time
  bool pending = false;
  double pendingAt = 0;
  int stream = -1;
  double timeBase = 0, startAt = 0, frameDur = 1.0 / 30;
  double clock = 0, lastShownAt = -1;
  bool eof = false, flushed = false;
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;

  ~Clip() override {
    if (sws) av.sws_freeContext(sws);
    if (frame) av.av_frame_free(&frame);
    if (pkt) av.av_packet_free(&pkt);
    if (dec) av.avcodec_free_context(&dec);
    if (fmt) av.avformat_close_input(&fmt);
  }

  // The next frame from the decoder; false at the end of the stream or on an error.
  bool Decode() {
    for (;;) {
      int r = av.avcodec_receive_frame(dec, frame);
      if (r == 0) {
        int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        // Stream ticks become seconds from the clip's start: with a time base of 1/90000 and
        // startAt 0.1, tick 12000 gives 0.133 - 0.1 = 0.033. A frame without a timestamp follows
        // the last shown one by frameDur.
        pendingAt = ts == AV_NOPTS_VALUE ? lastShownAt + frameDur : ts * timeBase - startAt;
        pending = true;
        return true;
      }
      if (r == AVERROR_EOF) return false;
      if (r != AVERROR(EAGAIN)) return false;
      // The decoder wants more input, but after the drain packet there is none to give.
      if (flushed) return false;
      r = av.av_read_frame(fmt, pkt);
      if (r < 0) {
        av.avcodec_send_packet(dec, nullptr);  // drains the frames still inside
        flushed = true;
        continue;
      }
      if (pkt->stream_index == stream) av.avcodec_send_packet(dec, pkt);
      av.av_packet_unref(pkt);
    }
  }

  void Upload() {
    uint8_t* px = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, (void**)&px, &pitch) != 0) return;
    // The context is reused until the frame's size or format changes; a frame of another size is
    // scaled to the texture's w x h.
    sws = av.sws_getCachedContext(sws, frame->width, frame->height, (AVPixelFormat)frame->format, w, h, AV_PIX_FMT_RGBA,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (sws) {
      uint8_t* dst[4] = {px, nullptr, nullptr, nullptr};
      int lines[4] = {pitch, 0, 0, 0};
      av.sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
    }
    SDL_UnlockTexture(tex);
    lastShownAt = pendingAt;
    pending = false;
  }
};

int Videos::Open(const std::string& file, const std::string& name) {
  auto fail = [&](const std::string& why) {
    Debug::LogWarning("video " + name + " cannot be opened: " + why);
    return 0;
  };
  const AvLib* av = AvLib::Get();
  if (!av) return fail("no video decoder on this system");
  auto c = std::make_unique<Clip>(*av);
  c->name = name;
  if (av->avformat_open_input(&c->fmt, file.c_str(), nullptr, nullptr) < 0) return fail("no readable file");
  if (av->avformat_find_stream_info(c->fmt, nullptr) < 0) return fail("no stream information");
  const AVCodec* codec = nullptr;
  c->stream = av->av_find_best_stream(c->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (c->stream < 0 || !codec) return fail("no video stream");
  AVStream* st = c->fmt->streams[c->stream];
  c->dec = av->avcodec_alloc_context3(codec);
  if (!c->dec || av->avcodec_parameters_to_context(c->dec, st->codecpar) < 0 || av->avcodec_open2(c->dec, codec, nullptr) < 0)
    return fail("no decoder");
  c->timeBase = av_q2d(st->time_base);
  c->startAt = st->start_time != AV_NOPTS_VALUE ? st->start_time * c->timeBase : 0;
  AVRational fr = av->av_guess_frame_rate(c->fmt, st, nullptr);
  if (fr.num > 0 && fr.den > 0) c->frameDur = av_q2d(av_inv_q(fr));
  c->w = c->dec->width;
  c->h = c->dec->height;
  if (c->w <= 0 || c->h <= 0) return fail("no picture size");
  c->pkt = av->av_packet_alloc();
  c->frame = av->av_frame_alloc();
  c->tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, c->w, c->h);
  if (!c->tex) return fail(SDL_GetError());
  // The first picture shows at once.
  if (!c->Decode()) {
    // Not yet in the texture table, and the clip's destructor leaves it alone, so it is freed
    // here.
    SDL_DestroyTexture(c->tex);
    return fail("no frame could be decoded");
  }
  c->Upload();
  c->texture = addTexture(c->tex, c->w, c->h);
  return Add(std::move(c));
}

void Videos::Update(int handle, float dt) {
  auto* playing = static_cast<Clip*>(Playing(handle));
  if (!playing) return;
  Clip& c = *playing;
  c.clock += std::max(0.f, dt);
  // Every frame whose time has come, in order; a late frame step catches up.
  for (int guard = 0; guard < 120; ++guard) {
    if (!c.pending && !c.eof && !c.Decode()) c.eof = true;
    // An early frame stays pending for a later call. One call shows at most 120 frames, 4 seconds'
    // worth at 30 a second; the rest wait for the next.
    if (!c.pending || c.pendingAt > c.clock) break;
    c.Upload();
  }
  // The last picture keeps its full duration: shown at 9.9 with frameDur 0.1, the clip finishes
  // once the clock reaches 10.
  if (c.eof && !c.pending && c.clock >= c.lastShownAt + c.frameDur) c.finished = true;
}

}  // namespace sprout
