#pragma once
// The test backend: no window, nothing drawn, played clips recorded, videos reported as
// playing for their length, the file dialog answered from a queue.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"

namespace sprout {

class HeadlessBackend : public Backend {
 public:
  struct PlayedClip {
    std::string path;
    double at;  // unscaled time when it started
    float volume;
    double stoppedAt = -1;  // unscaled time when it was cut off; -1: it ran to its end
  };
  std::vector<PlayedClip> played;
  int quads = 0, texts = 0, lines = 0, frames = 0;
  int dialogsOpened = 0;
  FileDialogRequest lastDialog;
  // Answers for the next dialogs: a path, or nothing for a cancel.
  std::deque<std::optional<std::string>> dialogAnswers;
  std::vector<std::string> written;  // data files reported changed, in order

  void FileWritten(const std::string& path) override { written.push_back(path); }

  const char* Name() const override { return "headless"; }
  void PollInput(std::vector<RawInputEvent>& out) override;
  void BeginFrame(Color) override { ++frames; }
  void DrawQuad(const QuadCmd&) override { ++quads; }
  void DrawText(const TextCmd&) override { ++texts; }
  void DrawLine(const LineCmd&) override { ++lines; }
  void PushClip(Rect) override {}
  void PopClip() override {}
  void EndFrame() override {}
  bool Screenshot(const std::string& file) override;
  Vector2 TextureSize(const std::string&) override { return {0, 0}; }
  float MeasureText(const std::string& text, float fontSize, bool bold) override;
  // The test font: no colour emoji, as the real one (a test may change it).
  std::function<bool(char32_t)> hasGlyph = [](char32_t c) { return c < 0x1F000 || c > 0x1FAFF; };
  bool HasGlyph(char32_t c) override { return !hasGlyph || hasGlyph(c); }
  // Pictures decode a slice a frame, as in a page without threads, so that a test knows in
  // which frame a picture arrives; true gives each its worker thread, as on the desktop.
  bool threads = false;
  bool DecodeThreads() const override { return threads; }
  std::unique_ptr<PictureSlices> SlicedPicture(std::string bytes, int maxSide, long long maxPixels) override;
  DecodedPicture DecodePicture(std::string_view bytes, int maxSide, long long maxPixels) override;
  bool EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgba, int quality, std::string& out) override;
  int CreateTexture(int w, int h, const std::vector<uint8_t>& rgba) override;
  void DestroyTexture(int id) override;
  int PlayClip(const std::string& path, float volume, bool loop) override;
  void StopChannel(int channel) override;
  int VideoOpen(const std::string& path) override;
  void VideoUpdate(int handle, float dt) override;
  bool VideoIsPlaying(int handle) override;
  int VideoTexture(int) override { return 0; }
  void VideoClose(int handle) override;
  void OpenFileDialog(const FileDialogRequest& r, std::function<void(std::optional<std::string>)> done) override;

  std::vector<std::string> PlayedClips() const override { return ClipsSince(0); }
  void QueueDialogAnswer(std::optional<std::string> a) override { dialogAnswers.push_back(std::move(a)); }
  size_t DialogAnswersWaiting() const override { return dialogAnswers.size(); }
  // Clip names played since index `from` ("audio/common/great_1.wav").
  std::vector<std::string> ClipsSince(size_t from) const;
  int liveTextures() const { return (int)textures_.size(); }

 private:
  struct Video {
    double left;
  };
  std::map<int, Video> videos_;
  std::map<int, std::pair<int, int>> textures_;
  int nextVideo_ = 1, nextTexture_ = 1;
  std::vector<std::function<void()>> pendingCallbacks_;
};

// Length in seconds of a media file, or a negative value when it cannot be read.
double ProbeMediaDuration(const std::string& path);

}  // namespace sprout
