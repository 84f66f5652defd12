#pragma once
// Pieces of the SDL backend, shared between its source files only.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sdl/SdlBackend.h"

namespace sprout {

// Where the 1920 x 1080 logical screen lands in the current render target.
struct View {
  float scale = 1, ox = 0, oy = 0;
  int w = 1920, h = 1080;  // target size in pixels
  static View Fit(int w, int h);
  SDL_FPoint Px(Vector2 p) const { return {ox + p.x * scale, oy + (1080.f - p.y) * scale}; }
  Vector2 Logical(float px, float py) const { return {(px - ox) / scale, 1080.f - (py - oy) / scale}; }
  SDL_Rect Clip(Rect r) const;  // logical rectangle to whole target pixels
  SDL_Rect Screen() const { return Clip({0, 0, 1920, 1080}); }
};

// Rendered lines of text, white, keyed by text, pixel size, weight, outline and wrap width.
class TextCache {
 public:
  struct Line {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
  };
  // A wrapped text of several lines is one texture, the lines laid out in it as aligned (one
  // copy a frame instead of one a line); `lines` then holds that one texture.
  struct Block {
    std::vector<Line> lines, outlines;
    int lineSkip = 0, outline = 0;
    int count = 0, lastH = 0;  // lines of the text, and the height of its last
    int family = 0;            // 1: drawn from the whole collections (a glyph the subset lacks)
    size_t bytes = 0;
  };
  TextCache(SDL_Renderer* r, const SdlOptions& o);
  ~TextCache();
  bool ok() const { return ok_; }
  // Laid out and rendered at px pixels, wrapped to wrapPx (0: no wrap). Null without fonts.
  // col: 0 left, 1 centre, 2 right (how the lines of a wrapped block line up).
  const Block* Get(const std::string& text, int px, bool bold, bool outline, int wrapPx, int col = 1);
  float Measure(const std::string& text, float fontSize, bool bold);
  bool HasGlyph(char32_t c);
  void Draw(const TextCmd& t, const View& v);
  size_t entries() const { return lru_.size(); }
  size_t bytes() const { return bytes_; }
  void Clear();  // every rendered block goes (fonts stay open)

 private:
  struct Mapped {
    explicit Mapped(const std::string& path);
    ~Mapped();
    void* data = nullptr;
    size_t size = 0;
  };
  TTF_Font* OpenFont(int index, int px);
  // family 0: the fonts in use; 1: the whole collections, for texts the first lacks a glyph of.
  TTF_Font* Font(int px, bool bold, int outline, int family = 0);
  int FamilyFor(const std::string& text, bool bold);
  std::vector<std::string> Wrap(TTF_Font* f, const std::string& text, int wrapPx);
  void Evict();
  void EvictDownTo(size_t keep);
  SDL_Renderer* r_;
  std::string paths_[4];                // regular, bold; then the fallback's regular, bold
  std::unique_ptr<Mapped> files_[4];  // outlive every font opened from them
  int faces_[4] = {2, 2, 0, 0};
  bool ok_ = false;
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;  // by family and weight
  std::map<TTF_Font*, int> fontPx_;                         // the size each is set to now
  std::list<std::pair<std::string, Block>> lru_;  // most recent first
  std::unordered_map<std::string, std::list<std::pair<std::string, Block>>::iterator> index_;
  std::unordered_map<std::string, float> measures_;
  size_t bytes_ = 0;
};

struct MixLib;

class Sound {
 public:
  explicit Sound(bool mute);
  ~Sound();
  // Opens the device (after the first frame: loading the mixer and opening a device take tens
  // of milliseconds), on a thread of its own where there are threads. Clips asked for
  // meanwhile start once it is open.
  void Open(bool onAThread);
  // On the main loop: takes the opened device over.
  void Poll();
  // Everything falls silent (at exit).
  void Halt();
  bool open() const { return open_; }
  int Playing();  // channels playing now
  // Muted, or the device's opening is over (open or not).
  bool settled() const { return mute_ || settled_; }
  // A handle of its own for each clip (never a mixer channel, which the next clip reuses), so
  // stopping a clip that has ended leaves the one now on its channel alone.
  int Play(const std::string& path, float volume, bool loop);
  void Stop(int handle);
  std::vector<std::string> played;

 private:
  struct Early {
    int handle;
    std::string path;
    float volume;
    bool loop;
  };
  Mix_Chunk* Clip(const std::string& path);
  bool Known(const std::string& path);      // the silent path's check of the file
  int Start(const std::string& path, float volume, bool loop);  // a channel, or -1
  void Adopt(int channel, int handle);
  const bool mute_;
  bool asked_ = false, settled_ = false, open_ = false;
  // Written by the opener before `opened_`, read on the main loop after it.
  const MixLib* mix_ = nullptr;
  std::string why_;
  std::atomic<bool> opened_{false};
  SDL_Thread* opener_ = nullptr;
  std::vector<Early> early_;
  std::unordered_map<std::string, Mix_Chunk*> clips_;
  std::unordered_map<std::string, bool> silentKnown_;
  int nextHandle_ = 1;
  std::unordered_map<int, int> handleOn_;   // mixer channel -> the handle playing there
  std::unordered_map<int, int> channelOf_;  // handle -> mixer channel
};

// The handle table is shared (SdlVideo.cpp); opening, decoding and each platform's own clip
// (libav, or the page's <video>) live in SdlVideo_<platform>.cpp.
class Videos {
 public:
  // Registers and frees runtime textures through these.
  std::function<int(SDL_Texture*, int, int)> addTexture;
  std::function<void(int)> dropTexture;
  explicit Videos(SDL_Renderer* r);
  ~Videos();
  int Open(const std::string& file, const std::string& name);
  void Update(int handle, float dt);
  bool IsPlaying(int handle);
  int Texture(int handle);
  void Close(int handle);

 private:
  // What the table knows of every clip; a platform's clip derives from it and frees its
  // decoder in its destructor (the texture goes through dropTexture first).
  struct ClipBase {
    std::string name;
    int texture = 0;  // registered runtime texture, 0 until the first picture
    bool finished = false;
    virtual ~ClipBase() = default;
  };
  struct Clip;
  int Add(std::unique_ptr<ClipBase> clip);  // its handle
  ClipBase* Playing(int handle);            // null when unknown or finished
  SDL_Renderer* r_;
  std::map<int, std::unique_ptr<ClipBase>> clips_;
  int next_ = 1;
};

// The answer queue is shared (SdlDialog.cpp): scripted answers first, one dialog at a time,
// callbacks run from Poll. Starting and watching the dialog is each platform's own.
class DialogRunner {
 public:
  ~DialogRunner();
  void Open(const FileDialogRequest& r, std::function<void(std::optional<std::string>)> done);
  void Poll();  // calls finished callbacks
  std::deque<std::optional<std::string>> answers;  // scripted answers, used before any dialog

 private:
  bool Busy() const;                       // a dialog is open
  bool Launch(const FileDialogRequest& r);  // false (after a warning) when none can open
  // The open dialog's answer once it is closed (an empty optional inside for a cancel).
  std::optional<std::optional<std::string>> Check();
  void Answer(std::function<void(std::optional<std::string>)> done, std::optional<std::string> a);
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string out_;
  std::function<void(std::optional<std::string>)> done_;
  std::vector<std::function<void()>> ready_;
};

}  // namespace sprout
