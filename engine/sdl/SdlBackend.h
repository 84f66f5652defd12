#pragma once
// The real backend: an SDL2 window with drawing, text, touch, sound, video and the file dialog.
#include <memory>
#include <string>

#include "engine/Backend.h"

namespace sprout {

struct SdlOptions {
  int width = 1280, height = 720;  // window size; the 1920 x 1080 screen is letterboxed into it
  bool fullscreen = false;
  bool mute = false;
  bool vsync = true;
  bool hidden = false;  // no visible window (offscreen tests)
  std::string title = "Sprout 小芽";
};

class SdlBackendApi : public Backend {
 public:
  // Seconds since start: the only wall clock the program reads, for the frame step.
  virtual double Clock() = 0;
};

// Null (with a log line saying why) when no window can be opened.
std::unique_ptr<SdlBackendApi> CreateSdlBackend(const SdlOptions& opts);

}  // namespace sprout
