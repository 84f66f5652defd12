// The open-file dialog's answer queue, the same on every platform: scripted answers stand in
// for the person, a second dialog while one is open answers nothing, and every callback runs
// from Poll, on the frame.
#include "engine/Services.h"
#include "SdlInternal.h"

namespace sprout {

void DialogRunner::Answer(std::function<void(std::optional<std::string>)> done, std::optional<std::string> a) {
  ready_.push_back([done = std::move(done), a = std::move(a)] {
    if (done) done(a);
  });
}

void DialogRunner::Open(const FileDialogRequest& r, std::function<void(std::optional<std::string>)> done) {
  if (!answers.empty()) {
    auto a = answers.front();
    answers.pop_front();
    Answer(std::move(done), std::move(a));
    return;
  }
  if (Busy()) {
    Debug::LogWarning("a file dialog is already open");
    Answer(std::move(done), std::nullopt);
    return;
  }
  if (!Launch(r)) {
    Answer(std::move(done), std::nullopt);
    return;
  }
  done_ = std::move(done);
}

void DialogRunner::Poll() {
  if (Busy())
    if (std::optional<std::optional<std::string>> answer = Check()) {
      auto done = std::move(done_);
      done_ = nullptr;
      if (done) Answer(std::move(done), std::move(*answer));
    }
  auto ready = std::move(ready_);
  ready_.clear();
  for (auto& f : ready) f();
}

}  // namespace sprout
