#pragma once
// What a backend implements. Coordinates are logical screen pixels, origin bottom left, y up.
// A backend that cannot do something logs one line and carries on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/Services.h"

namespace sprout {

struct RawInputEvent {
  enum Kind { MouseDown, MouseUp, MouseMove, TouchBegin, TouchMove, TouchEnd, KeyDown, KeyUp, Text, Quit } kind;
  Vector2 position{};
  int finger = 0;
  int key = 0;  // KeyCode value
  std::string text;  // UTF-8, for Text
};

struct QuadCmd {
  std::string texture;  // content-relative path; empty draws a plain rectangle
  int runtimeTexture = 0;  // a Texture id instead of a path
  Rect uv{0, 0, 1, 1};
  Vector2 center{};
  Vector2 size{};  // may be negative for flips
  float angle = 0;  // degrees, counter-clockwise
  Color color;
  bool sliced = false;
  float border[4] = {0, 0, 0, 0};  // texture pixels
  float borderScale = 1;            // screen pixels per texture pixel of the border
  bool preserveAspect = false;
  float fill = 1;
  bool operator==(const QuadCmd&) const = default;
};

struct TextCmd {
  std::string text;
  float fontSize = 40;  // logical pixels
  bool bold = false;
  Color color;
  Color outline = Color::clear();
  Rect rect;   // logical pixels
  int align = 4;  // TextAnchor value
  bool operator==(const TextCmd&) const = default;
};

struct LineCmd {
  std::vector<Vector2> points;
  std::vector<float> widths;
  std::vector<Color> colors;
  bool operator==(const LineCmd&) const = default;
};

// A picture decoded from the bytes of a file: RGBA8, rows top to bottom, or the reason why not.
struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string error;  // empty when decoded
};

struct FileDialogRequest {
  std::string title, startFolder;
  std::vector<FileFilter> filters;
};

// A picture decode done a slice at a time (Images::DecodeLater): Step works on about `pixels`
// more source pixels and answers true once finished; Take hands over the result (error set
// when it failed). It owns its bytes and touches nothing else, so any one thread may drive it.
class PictureSlices {
 public:
  virtual ~PictureSlices() = default;
  virtual bool Step(long long pixels) = 0;
  virtual DecodedPicture Take() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Input for this frame, in order. Returns false when the program should stop.
  virtual void PollInput(std::vector<RawInputEvent>& out) = 0;

  // Drawing of one frame.
  virtual void BeginFrame(Color clear) = 0;
  virtual void DrawQuad(const QuadCmd& q) = 0;
  virtual void DrawText(const TextCmd& t) = 0;
  virtual void DrawLine(const LineCmd& l) = 0;
  virtual void PushClip(Rect r) = 0;
  virtual void PopClip() = 0;
  virtual void EndFrame() = 0;
  // The logical screen as a PNG, written atomically; false (with a log line) when it cannot be
  // taken or written, a full disk included.
  virtual bool Screenshot(const std::string& file) = 0;
  // Pixel size of a content picture, (0, 0) when unknown.
  virtual Vector2 TextureSize(const std::string& path) = 0;
  virtual float MeasureText(const std::string& text, float fontSize, bool bold) = 0;
  // Whether the text font draws this character (a box otherwise); true when it cannot tell.
  virtual bool HasGlyph(char32_t c) {
    (void)c;
    return true;
  }
  // A PNG or JPEG from memory, scaled down while it is read so that its long side is at most
  // maxSide; a header claiming more than maxPixels is refused undecoded.
  // (engine/picture does it for the desktop and test backends.)
  virtual DecodedPicture DecodePicture(std::string_view bytes, int maxSide, long long maxPixels) {
    (void)bytes, (void)maxSide, (void)maxPixels;
    DecodedPicture d;
    d.error = std::string("cannot be decoded: the ") + Name() + " backend decodes no pictures";
    return d;
  }
  // The same decode in slices; by default one slice, DecodePicture whole.
  virtual std::unique_ptr<PictureSlices> SlicedPicture(std::string bytes, int maxSide, long long maxPixels);
  // Whether a picture may decode on a worker thread: false in a page built without threads,
  // where it decodes a slice a frame instead.
  virtual bool DecodeThreads() const { return true; }
  // RGBA8 pixels as JPEG bytes, alpha laid on white; false when it cannot.
  virtual bool EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgba, int quality, std::string& out) {
    (void)w, (void)h, (void)rgba, (void)quality, (void)out;
    return false;
  }
  // Runtime textures from decoded pixels (RGBA8, rows top to bottom).
  virtual int CreateTexture(int w, int h, const std::vector<uint8_t>& rgba) = 0;
  virtual void DestroyTexture(int id) = 0;

  // Sound: returns a channel, or -1.
  virtual int PlayClip(const std::string& path, float volume, bool loop) = 0;
  virtual void StopChannel(int channel) = 0;

  // Video: handle 0 means it could not open.
  virtual int VideoOpen(const std::string& path) = 0;
  virtual void VideoUpdate(int handle, float dt) = 0;
  virtual bool VideoIsPlaying(int handle) = 0;
  virtual int VideoTexture(int handle) = 0;  // runtime texture id of the current frame
  virtual void VideoClose(int handle) = 0;

  // The open-file dialog; the result is delivered through PollResults on the main loop.
  virtual void OpenFileDialog(const FileDialogRequest& r, std::function<void(std::optional<std::string>)> done) = 0;
  virtual void Update(float dt) { (void)dt; }
  // Shows or hides the platform's keyboard for typed text (a tablet's on-screen keyboard).
  virtual void SetTextInput(bool on) { (void)on; }
  // Hands a written file to the user where the platform keeps it elsewhere (a browser's download).
  virtual void OfferDownload(const std::string& path) { (void)path; }
  // The old scene is gone: pictures it loaded may be released (they load again when drawn).
  virtual void SceneChanged() {}
  // A data file was written; a backend whose lasting storage is not this file system copies it.
  virtual void FileWritten(const std::string& path) { (void)path; }
  // Clips started so far (for scripts and tests), and answers for dialogs to come.
  virtual std::vector<std::string> PlayedClips() const { return {}; }
  virtual void QueueDialogAnswer(std::optional<std::string> answer) { (void)answer; }
  virtual size_t DialogAnswersWaiting() const { return 0; }
};

}  // namespace sprout
