// The desktop: a plain loop, the system's fonts, files that are already on disk.
#include <algorithm>
#include <thread>

#include "sdl/SdlPlatform.h"

namespace sprout {

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
  while (frame()) {
  }
  if (done) done();
}

void AdjustSdlOptions(SdlOptions&) {}

void PersistentFilesChanged() {}

void OfferFileDownload(const std::string&) {}

// A desktop has its own keyboard.
void ScreenKeyboard(bool) {}

unsigned PictureDecodeThreads() { return std::min(4u, std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace sprout
