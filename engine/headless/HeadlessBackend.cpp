/*
 * Keeps records in place of real sound, textures and video: clips go into a list, texture sizes
 * into a map, and each video is a countdown of seconds left. Their ids start at 1, which leaves 0
 * free for a video that cannot open. A dialog takes its answer from the queue when it opens, but
 * the callback waits in a list until the next PollInput. Picture decoding and encoding are passed
 * on to the picture functions.
 */
#include "headless/HeadlessBackend.h"

#include "engine/Engine.h"
#include "picture/ForBackend.h"

namespace sprout {

void HeadlessBackend::PollInput(std::vector<RawInputEvent>&) {
  // Dialog answers arrive on the main loop, at the start of a frame.
  auto cbs = std::move(pendingCallbacks_);
  // The list is emptied before the callbacks run, so a dialog opened by one of them waits for the
  // next frame; a moved-from vector has no guaranteed content.
  pendingCallbacks_.clear();
  for (auto& f : cbs) f();
}

bool HeadlessBackend::Screenshot(const std::string& file) {
  Debug::LogWarning("screenshot " + file + " needs the real window; run without --headless");
  return false;
}

float HeadlessBackend::MeasureText(const std::string& text, float fontSize, bool) {
  // Roughly: CJK characters are square, Latin ones half as wide.
  float w = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // At size 40, "Amy 小明" measures 4 * 22 + 2 * 40 = 168.
    w += len >= 3 ? fontSize : fontSize * 0.55f;
    i += len;
  }
  return w;
}

DecodedPicture HeadlessBackend::DecodePicture(std::string_view bytes, int maxSide, long long maxPixels) {
  return picture::DecodeForBackend(bytes, maxSide, maxPixels);
}

std::unique_ptr<PictureSlices> HeadlessBackend::SlicedPicture(std::string bytes, int maxSide, long long maxPixels) {
  return picture::SlicedForBackend(std::move(bytes), maxSide, maxPixels);
}

bool HeadlessBackend::EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgba, int quality, std::string& out) {
  return picture::EncodeJpegForBackend(w, h, rgba, quality, out);
}

int HeadlessBackend::CreateTexture(int w, int h, const std::vector<uint8_t>&) {
  int id = nextTexture_++;
  textures_[id] = {w, h};
  return id;
}
void HeadlessBackend::DestroyTexture(int id) { textures_.erase(id); }

int HeadlessBackend::PlayClip(const std::string& path, float volume, bool) {
  played.push_back({path, Time::unscaledTime(), volume});
  // The channel is the clip's place in played, counted from 1, so entries must keep their order
  // for StopChannel to mark the right one.
  return (int)played.size();
}
void HeadlessBackend::StopChannel(int channel) {
  // A second stop keeps the first time, and -1, no channel, is ignored.
  if (channel >= 1 && channel <= (int)played.size() && played[channel - 1].stoppedAt < 0)
    played[channel - 1].stoppedAt = Time::unscaledTime();
}

int HeadlessBackend::VideoOpen(const std::string& path) {
  double d = ProbeMediaDuration(Files::ContentFile(path));
  if (d < 0) {
    Debug::LogWarning("video " + path + " cannot be opened");
    return 0;
  }
  int id = nextVideo_++;
  videos_[id] = {d};
  return id;
}
void HeadlessBackend::VideoUpdate(int handle, float dt) {
  auto it = videos_.find(handle);
  if (it != videos_.end()) it->second.left -= dt;
}
bool HeadlessBackend::VideoIsPlaying(int handle) {
  auto it = videos_.find(handle);
  return it != videos_.end() && it->second.left > 0;
}
void HeadlessBackend::VideoClose(int handle) { videos_.erase(handle); }

void HeadlessBackend::OpenFileDialog(const FileDialogRequest& r, std::function<void(std::optional<std::string>)> done) {
  ++dialogsOpened;
  lastDialog = r;
  std::optional<std::string> answer;
  // With no queued answer the dialog counts as cancelled.
  if (!dialogAnswers.empty()) {
    answer = dialogAnswers.front();
    dialogAnswers.pop_front();
  }
  if (done) pendingCallbacks_.push_back([done, answer] { done(answer); });
}

std::vector<std::string> HeadlessBackend::ClipsSince(size_t from) const {
  std::vector<std::string> out;
  for (size_t i = from; i < played.size(); ++i) out.push_back(played[i].path);
  return out;
}

}  // namespace sprout
