#pragma once
// The real backend: an SDL2 window with drawing, text, touch, sound, video and the file dialog.
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"

namespace sprout {

struct SdlOptions {
  int width = 1280, height = 720;  // window size; the 1920 x 1080 screen is letterboxed into it
  bool fullscreen = false;
  bool mute = false;
  bool vsync = true;
  bool hidden = false;  // no visible window (offscreen tests)
  std::string title = "Sprout 小芽";
  // Chinese-capable fonts; the face index picks Simplified Chinese shapes in the collections.
  std::string fontRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::string fontBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  int fontFace = 2;
  // Where the build put the fonts cut down to the characters Sprout shows (Regular.otf,
  // Bold.otf); when they are there they are used, and the fonts above serve texts with any other
  // character (a typed name).
  std::string fontSubsetDir;
  std::string fallbackRegular, fallbackBold;
  int fallbackFace = 0;
  bool keepFrame = false;  // keep the pixels of each presented frame (tests read them back)
  // Draw and present every frame, even one that shows what the screen already shows (benchmarks
  // of the drawing itself); otherwise such a frame is skipped.
  bool redrawUnchanged = false;
};

class SdlBackendApi : public Backend {
 public:
  // Seconds since start: the only wall clock the program reads, for the frame step.
  virtual double Clock() = 0;
  // The last presented frame as the window showed it, bars included (RGBA8, rows top to
  // bottom). Only kept with SdlOptions::keepFrame; false otherwise.
  virtual bool LastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const = 0;
  // Frames presented so far: a frame that would show what the screen shows is not presented.
  virtual long Presents() const = 0;
  // Bytes of pixels held in textures now: pictures, textures made at run time, rendered texts.
  virtual size_t TextureBytes() const = 0;
  // Whether the sound device is open (it opens after the first frame, off the main loop; never
  // when muted or without a device) and whether that attempt is over.
  virtual bool SoundOpen() = 0;
  virtual bool SoundSettled() = 0;
  virtual int ClipsPlaying() = 0;
};

// Null (with a log line saying why) when no window can be opened.
std::unique_ptr<SdlBackendApi> CreateSdlBackend(const SdlOptions& opts);

}  // namespace sprout
