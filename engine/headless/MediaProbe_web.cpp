// The browser build has no libav: the page plays its videos itself, and runs without a window
// (tests, the monkey) happen on the desktop. A headless run here treats every video as unreadable.
#include "headless/HeadlessBackend.h"

namespace sprout {

double ProbeMediaDuration(const std::string&) { return -1; }

}  // namespace sprout
