/*
 * Satisfies the window-backend factory by logging an error and returning null.
 */
#include "engine/Services.h"
#include "sdl/SdlBackend.h"

namespace sprout {
std::unique_ptr<SdlBackendApi> CreateSdlBackend(const SdlOptions&) {
  Debug::LogError("this build has no window backend");
  return nullptr;
}
}  // namespace sprout
