/*
 * Opens four libav shared libraries at run time and fills one process-wide table of function
 * pointers from them. Get runs Load under a once-flag, so concurrent first callers wait for the
 * same attempt and later ones reuse its outcome, failure included. The table is handed out only
 * when every library opened and every symbol was found.
 */
#include "AvLib.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

#include "engine/Services.h"

namespace sprout {

namespace {

// Two steps are needed: # does not expand its operand, so one macro alone would yield the text
// LIBAVUTIL_VERSION_MAJOR instead of its number.
#define SPROUT_STR2(x) #x
#define SPROUT_STR(x) SPROUT_STR2(x)
// The major version the headers were built against: its ABI is the one the pointers below take.
constexpr const char* kUtil = "libavutil.so." SPROUT_STR(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kCodec = "libavcodec.so." SPROUT_STR(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kFormat = "libavformat.so." SPROUT_STR(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kScale = "libswscale.so." SPROUT_STR(LIBSWSCALE_VERSION_MAJOR);

bool Load(AvLib& a, std::string& why) {
  void* h[4] = {};
  const char* names[4] = {kUtil, kCodec, kFormat, kScale};
  for (int i = 0; i < 4; ++i) {
    // RTLD_NOW makes unresolved symbols fail here rather than during a later call. The handles
    // stay open because the table's pointers lead into these libraries.
    h[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
    if (!h[i]) {
      const char* e = dlerror();
      why = e ? e : names[i];
      return false;
    }
  }
  // lib indexes both h and names. Only the first missing symbol is recorded, and a non-empty why
  // fails the load below, so why must come in empty.
  auto sym = [&](int lib, const char* name, auto& fn) {
    void* p = dlsym(h[lib], name);
    if (!p && why.empty()) why = std::string("no ") + name + " in " + names[lib];
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
  };
  sym(2, "avformat_open_input", a.avformat_open_input);
  sym(2, "avformat_find_stream_info", a.avformat_find_stream_info);
  sym(2, "av_find_best_stream", a.av_find_best_stream);
  sym(2, "avformat_close_input", a.avformat_close_input);
  sym(2, "av_read_frame", a.av_read_frame);
  sym(2, "av_guess_frame_rate", a.av_guess_frame_rate);
  sym(1, "avcodec_alloc_context3", a.avcodec_alloc_context3);
  sym(1, "avcodec_parameters_to_context", a.avcodec_parameters_to_context);
  sym(1, "avcodec_open2", a.avcodec_open2);
  sym(1, "avcodec_free_context", a.avcodec_free_context);
  sym(1, "avcodec_send_packet", a.avcodec_send_packet);
  sym(1, "avcodec_receive_frame", a.avcodec_receive_frame);
  sym(1, "av_packet_alloc", a.av_packet_alloc);
  sym(1, "av_packet_free", a.av_packet_free);
  sym(1, "av_packet_unref", a.av_packet_unref);
  sym(0, "av_frame_alloc", a.av_frame_alloc);
  sym(0, "av_frame_free", a.av_frame_free);
  sym(0, "av_log_set_level", a.av_log_set_level);
  sym(3, "sws_getCachedContext", a.sws_getCachedContext);
  sym(3, "sws_scale", a.sws_scale);
  sym(3, "sws_freeContext", a.sws_freeContext);
  if (!why.empty()) return false;
  a.av_log_set_level(AV_LOG_FATAL);  // a bad file gets our own one line instead
  return true;
}

}  // namespace

const AvLib* AvLib::Get() {
  static AvLib lib;
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] {
    std::string why;
    ok = Load(lib, why);
    if (!ok) Debug::LogWarning("videos cannot play: libav cannot be loaded: " + why);
  });
  return ok ? &lib : nullptr;
}

}  // namespace sprout
