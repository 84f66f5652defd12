// The desktop: a plain loop, the system's fonts, files that are already on disk.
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

}  // namespace sprout
