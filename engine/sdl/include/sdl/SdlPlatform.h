#pragma once
// What differs between the desktop and the browser, under the SDL backend. Each platform has its
// own source file (SdlPlatform_desktop.cpp, SdlPlatform_web.cpp), picked by the build; nothing above
// the backend knows which one it runs on.
#include <functional>
#include <string>

#include "sdl/SdlBackend.h"

namespace sprout {

// Calls frame() until it returns false, then done(). The desktop loops here and returns after
// done(); the browser hands the loop to the page's animation frames and returns at once, so a
// caller keeps nothing that frame() or done() needs on its own stack.
void RunFrames(std::function<bool()> frame, std::function<void()> done);

// Options the platform sets before the window opens (fonts, frame pacing).
void AdjustSdlOptions(SdlOptions& opts);

// Files under the persistent folder changed: the browser copies them to its storage.
void PersistentFilesChanged();

// A written file for the user to keep: on the desktop it is on the disk already; the browser
// offers it as a download.
void OfferFileDownload(const std::string& path);

// The program takes typed text (or stops): the browser brings up its on-screen keyboard.
void ScreenKeyboard(bool on);

// How many threads may decode pictures side by side: 0 where the page has only its main thread.
unsigned PictureDecodeThreads();

}  // namespace sprout
