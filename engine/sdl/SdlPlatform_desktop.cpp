// The desktop: a plain loop, the system's fonts, files that are already on disk.
#include <algorithm>
#include <thread>

#include <unistd.h>

#include "sdl/SdlPlatform.h"

namespace sprout {

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
  while (frame()) {
  }
  if (done) done();
}

void AdjustSdlOptions(SdlOptions& o) {
  // Subsets as the page has them: a few hundred kilobytes mapped instead of two 20 MB collections.
  if (o.fontSubsetDir.empty()) return;
  std::string regular = o.fontSubsetDir + "/Regular.otf", bold = o.fontSubsetDir + "/Bold.otf";
  if (access(regular.c_str(), R_OK) != 0 || access(bold.c_str(), R_OK) != 0) return;
  o.fallbackRegular = o.fontRegular;
  o.fallbackBold = o.fontBold;
  o.fallbackFace = o.fontFace;
  o.fontRegular = regular;
  o.fontBold = bold;
  o.fontFace = 0;
}

void PersistentFilesChanged() {}

void OfferFileDownload(const std::string&) {}

// A desktop has its own keyboard.
void ScreenKeyboard(bool) {}

unsigned PictureDecodeThreads() { return std::min(4u, std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace sprout
