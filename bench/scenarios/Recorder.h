/*
 * Passes each backend call on to an SDL backend and can store what was drawn on the way. While
 * recording, BeginFrame opens a new list in frames, and the draw and clip calls append copies of
 * their commands to it in call order. Three independent flags, all off at first, choose what is
 * kept: the draw lists, the names of drawn pictures, and the pixels of textures made at run time.
 * Results come back from the SDL backend unchanged.
 */
#pragma once
// A backend in front of the SDL backend that keeps the draw list of each frame while recording.
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/Backend.h"
#include "sdl/SdlBackend.h"

namespace sprout::bench {

// A clip change kept among the draw commands, so that a replay meets it in the right place. For a
// pop, push is false and r carries no meaning.
struct Clip {
  bool push;
  Rect r;
};
using Cmd = std::variant<QuadCmd, TextCmd, LineCmd, Clip>;
using FrameList = std::vector<Cmd>;

// Forwards everything to the SDL backend; keeps the draw list of each frame while recording.
class Recorder final : public Backend {
 public:
  explicit Recorder(SdlBackendApi* b) : b_(b) {}
  bool recording = false;
  // One list per BeginFrame seen while recording. Nothing here empties it, so it grows until its
  // user clears it.
  std::vector<FrameList> frames;
  // Pictures drawn since the last scene change (the backend loads each when first drawn).
  bool counting = false;
  std::set<std::string> pictures;
  // The pixels of every texture made at run time (a puzzle's pieces), by id, for a replay.
  struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
  };
  bool keepPixels = false;
  // DestroyTexture leaves these entries alone, so the pixels outlast their texture; an id handed
  // out again overwrites the earlier entry.
  std::map<int, Pixels> runtimePixels;
  const char* Name() const override { return b_->Name(); }
  void PollInput(std::vector<RawInputEvent>& out) override { b_->PollInput(out); }
  void BeginFrame(Color c) override {
    // The draw calls append to frames.back(), so recording has to be switched on before
    // BeginFrame, not in the middle of a frame: with frames still empty there would be no list to
    // append to.
    if (recording) frames.emplace_back();
    b_->BeginFrame(c);
  }
  void DrawQuad(const QuadCmd& q) override {
    if (recording) frames.back().push_back(q);
    // A quad without a texture name adds nothing, and the set keeps a name once however often it
    // is drawn.
    if (counting && !q.texture.empty()) pictures.insert(q.texture);
    b_->DrawQuad(q);
  }
  void DrawText(const TextCmd& t) override {
    if (recording) frames.back().push_back(t);
    b_->DrawText(t);
  }
  void DrawLine(const LineCmd& l) override {
    if (recording) frames.back().push_back(l);
    b_->DrawLine(l);
  }
  void PushClip(Rect r) override {
    if (recording) frames.back().push_back(Clip{true, r});
    b_->PushClip(r);
  }
  void PopClip() override {
    if (recording) frames.back().push_back(Clip{false, {}});
    b_->PopClip();
  }
  void EndFrame() override { b_->EndFrame(); }
  bool Screenshot(const std::string& f) override { return b_->Screenshot(f); }
  Vector2 TextureSize(const std::string& p) override { return b_->TextureSize(p); }
  float MeasureText(const std::string& t, float s, bool b) override { return b_->MeasureText(t, s, b); }
  DecodedPicture DecodePicture(std::string_view bytes, int maxSide, long long maxPixels) override {
    return b_->DecodePicture(bytes, maxSide, maxPixels);
  }
  bool EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgba, int quality, std::string& out) override {
    return b_->EncodeJpeg(w, h, rgba, quality, out);
  }
  int CreateTexture(int w, int h, const std::vector<uint8_t>& px) override {
    int id = b_->CreateTexture(w, h, px);
    // The id is known only after the backend has made the texture; an id of 0 is not kept.
    if (keepPixels && id) runtimePixels[id] = {w, h, px};
    return id;
  }
  void DestroyTexture(int id) override { b_->DestroyTexture(id); }
  int PlayClip(const std::string& p, float v, bool l) override { return b_->PlayClip(p, v, l); }
  void StopChannel(int c) override { b_->StopChannel(c); }
  int VideoOpen(const std::string& p) override { return b_->VideoOpen(p); }
  void VideoUpdate(int h, float dt) override { b_->VideoUpdate(h, dt); }
  bool VideoIsPlaying(int h) override { return b_->VideoIsPlaying(h); }
  int VideoTexture(int h) override { return b_->VideoTexture(h); }
  void VideoClose(int h) override { b_->VideoClose(h); }
  void OpenFileDialog(const FileDialogRequest& r, std::function<void(std::optional<std::string>)> d) override {
    b_->OpenFileDialog(r, std::move(d));
  }
  void Update(float dt) override { b_->Update(dt); }
  void SceneChanged() override {
    // Cleared even when counting is off; the recorded frames and the kept pixels stay.
    pictures.clear();
    b_->SceneChanged();
  }
  std::vector<std::string> PlayedClips() const override { return b_->PlayedClips(); }
  void QueueDialogAnswer(std::optional<std::string> a) override { b_->QueueDialogAnswer(std::move(a)); }

 private:
  // Not owned: the backend must outlive the recorder.
  SdlBackendApi* b_;
};

}  // namespace sprout::bench
