// The window, the frame's draw list, pictures, lines, clipping, input and screenshots.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Input.h"
#include "engine/Services.h"
#include "SdlInternal.h"
#include "sdl/WholePixels.h"
#include "picture/ForBackend.h"
#include "sdl/SdlPlatform.h"

namespace sprout {

// Fits the fixed 1920 x 1080 logical screen into an output of w by h pixels, centred, with bars on
// the spare side. The smaller ratio wins so that nothing is cut off: 1920 x 1200 gives scale 1 and
// oy = 60, a bar above and one below. Sizes under 1 are raised to 1, so the scale stays above zero
// when a window reports no size.
View View::Fit(int w, int h) {
  View v;
  v.w = std::max(1, w);
  v.h = std::max(1, h);
  v.scale = std::min(v.w / 1920.f, v.h / 1080.f);
  v.ox = std::floor((v.w - 1920.f * v.scale) / 2);
  v.oy = std::floor((v.h - 1080.f * v.scale) / 2);
  return v;
}

// Rounds the edges and takes the size from them, rather than rounding the size, so that two
// rectangles sharing a logical edge also share a pixel edge. The min and max sort the corners,
// because y runs up in logical units and down in pixels.
SDL_Rect View::Clip(Rect r) const {
  SDL_FPoint a = Px({r.xMin(), r.yMax()}), b = Px({r.xMax(), r.yMin()});
  int x0 = (int)std::lround(std::min(a.x, b.x)), x1 = (int)std::lround(std::max(a.x, b.x));
  int y0 = (int)std::lround(std::min(a.y, b.y)), y1 = (int)std::lround(std::max(a.y, b.y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

// Content pictures larger than this are scaled down: no texture of a tablet is bigger.
constexpr int kContentPictureSide = 4096;
// Blocks of at least this many bytes get a mapping of their own (a 256 px picture's pixels).
constexpr int kOwnMappingBytes = 256 * 1024;
// A picture of at least a quarter of the logical screen's pixels counts as large (backgrounds).
constexpr size_t kLargePicturePixels = 1920 * 1080 / 4;

Uint8 U8(float v) { return (Uint8)std::lround(std::clamp(v, 0.f, 1.f) * 255); }
SDL_Color Col(Color c) { return {U8(c.r), U8(c.g), U8(c.b), U8(c.a)}; }

// With no overlap the result is a rectangle of zero size, not an error. SDL finds no overlap with
// an empty rectangle either, so clips nested inside an empty one stay empty.
SDL_Rect Intersect(SDL_Rect a, SDL_Rect b) {
  SDL_Rect o;
  if (!SDL_IntersectRect(&a, &b, &o)) return {a.x, a.y, 0, 0};
  return o;
}

// How far past the clip a draw call may reach before it is cut to the clip first. Beyond this
// the software renderer pays for (or allocates) the whole destination, which for a picture of
// extreme shape fitted to cover a frame is millions of pixels wide.
constexpr float kOverhang = 256;

// Edges in output pixels, not a corner and a size as in SDL_Rect.
struct FBox {
  float x0, y0, x1, y1;
};
FBox Grown(const SDL_Rect& r, float by) { return {r.x - by, r.y - by, r.x + r.w + by, r.y + r.h + by}; }
// Touching edges count as inside.
bool Inside(const FBox& a, const FBox& b) { return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1; }

// One axis of a copy: dst [d0, d0 + dlen] shows src [s0, s0 + slen], mirrored when flipped.
// Cut to the visible [v0, v1], in whole source pixels (SDL takes whole ones), as pieces: one
// piece whose destination reaches a little past the visible span, or, when one source pixel
// covers more than the overhang, one piece a source pixel, each cut to the visible span.
struct Piece {
  // First source pixel and number of pixels along this axis.
  int src, srcLen;
  // Where the piece starts and how long it is, in output pixels.
  float dst, dstLen;
};
// Returns how many pieces were written to out, 0 when either span or the visible range is empty.
// Example: 100 source pixels drawn from -1000 over 10000 pixels with 0 to 1920 visible map the
// view to 10 up to 29.2, so one piece takes source pixels 10 to 30 and lands on 0 to 2000.
int CutAxis(float d0, float dlen, float s0, float slen, bool flip, float v0, float v1, int texLen, Piece* out, int cap) {
  if (dlen <= 0 || slen <= 0 || v1 <= v0) return 0;
  // toSrc and toDst are inverses of each other; flipping reverses the direction in both, so a
  // piece cut from a mirrored copy lands where it would have been in the whole one.
  auto toSrc = [&](float X) { float f = (X - d0) / dlen; return flip ? s0 + slen * (1 - f) : s0 + slen * f; };
  auto toDst = [&](float u) { float f = (u - s0) / slen; return flip ? d0 + dlen * (1 - f) : d0 + dlen * f; };
  float ua = toSrc(v0), ub = toSrc(v1);
  // Rounded outwards so that partly visible pixels are kept. The small tolerance stops a rounding
  // error such as 9.99999 or 30.00001 from pulling in one more pixel. The min and max are needed
  // because a flip makes ua the larger end.
  int i0 = std::max(0, (int)std::floor(std::min(ua, ub) + 1e-4f));
  int i1 = std::min(texLen, (int)std::ceil(std::max(ua, ub) - 1e-4f));
  // An empty range becomes a single pixel inside the texture, so a very narrow view still gets
  // something to draw.
  if (i1 <= i0) i1 = std::min(texLen, i0 + 1), i0 = std::max(0, i1 - 1);
  float perPixel = dlen / slen;
  if (perPixel <= kOverhang) {
    float a = toDst((float)i0), b = toDst((float)i1);
    // When flipped, b lies before a, hence the smaller one as the start and the absolute
    // difference as the length.
    out[0] = {i0, i1 - i0, std::min(a, b), std::fabs(b - a)};
    return 1;
  }
  // Here a source pixel covers more than 256 output pixels and just the two end pieces can be cut
  // short, so a cap of 64 reaches across at least 62 * 256 = 15872 visible pixels.
  int n = 0;
  for (int i = i0; i < i1 && n < cap; ++i) {
    float a = toDst((float)i), b = toDst((float)i + 1);
    float lo = std::max(std::min(a, b), v0), hi = std::min(std::max(a, b), v1);
    // A pixel that falls wholly outside the view leaves hi at or below lo and yields no piece.
    if (hi > lo) out[n++] = {i, 1, lo, hi - lo};
  }
  return n;
}

// Triangles cut to a box (Sutherland-Hodgman), positions, colours and texture coordinates
// interpolated along the cut edges.
void ClipTriangles(const SDL_Vertex* v, const int* idx, int nIdx, const FBox& box, std::vector<SDL_Vertex>& outV,
                   std::vector<int>& outI) {
  // The point a fraction t of the way from a to b, with every attribute moved by the same fraction
  // so that colours and texture stay in place after the cut.
  auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    SDL_Vertex r;
    r.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
    r.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
    // The subtraction is done in int, so going from a bright channel to a darker one does not
    // wrap.
    auto mix = [t](Uint8 x, Uint8 y) { return (Uint8)std::lround(x + (y - x) * t); };
    r.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)};
    return r;
  };
  // Cutting a convex polygon by one edge adds at most one corner, so a triangle cut by four edges
  // has at most 3 + 4 = 7 and fits.
  SDL_Vertex bufA[12], bufB[12];
  for (int t = 0; t + 2 < nIdx; t += 3) {
    int n = 3;
    for (int k = 0; k < 3; ++k) bufA[k] = v[idx[t + k]];
    SDL_Vertex *in = bufA, *out = bufB;
    // Each pass cuts against one side of the box and feeds its result to the next; a polygon that
    // has vanished ends the loop early.
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
      // Distance to the current side, positive towards the inside of the box.
      auto dist = [&](const SDL_Vertex& p) {
        switch (edge) {
          case 0: return p.position.x - box.x0;
          case 1: return box.x1 - p.position.x;
          case 2: return p.position.y - box.y0;
          default: return box.y1 - p.position.y;
        }
      };
      int m = 0;
      for (int k = 0; k < n; ++k) {
        const SDL_Vertex &a = in[k], &b = in[(k + 1) % n];
        float da = dist(a), db = dist(b);
        if (da >= 0) out[m++] = a;
        // The signs differ here, so the divisor cannot be zero. With da = 30 and db = -10 the
        // crossing lies at t = 30 / 40 = 0.75 of the way to b.
        if ((da >= 0) != (db >= 0)) out[m++] = lerp(a, b, da / (da - db));
      }
      n = m;
      // After the swap `in` holds the newest polygon, which is why the code below reads from `in`
      // and not from `out`.
      std::swap(in, out);
    }
    if (n < 3) continue;
    // Indices count from the vertices already in outV, so the base is taken before the insert. The
    // polygon is convex, so a fan from its first corner covers it: five corners give three
    // triangles.
    int base = (int)outV.size();
    outV.insert(outV.end(), in, in + n);
    for (int k = 1; k + 1 < n; ++k) outI.insert(outI.end(), {base, base + k, base + k + 1});
  }
}

struct Loaded {
  DecodedPicture pic;
  std::string error;  // empty when pic holds pixels
  int sourceW = 0, sourceH = 0;  // what the file holds
};

// Whether a quad lies wholly outside the logical screen, however it is turned: its picture need
// not be decoded until it comes into view (a row of tiles or cards reaching past the screen).
bool OffScreen(const QuadCmd& q) {
  float r = 0.5f * std::sqrt(q.size.x * q.size.x + q.size.y * q.size.y);
  return q.center.x + r < 0 || q.center.x - r > 1920 || q.center.y + r < 0 || q.center.y - r > 1080;
}

// How large a picture is drawn this frame, in window pixels of the whole picture (a quad that
// shows part of it needs the whole larger).
struct Need {
  float w = 0, h = 0;
  bool whole = false;  // drawn sliced: its borders are in the file's pixels, so decoded as it is
};

class SdlBackend final : public SdlBackendApi {
 public:
  explicit SdlBackend(const SdlOptions& o) : opts_(o) {}
  ~SdlBackend() override;
  bool Init();

  const char* Name() const override { return "sdl"; }
  void PollInput(std::vector<RawInputEvent>& out) override;
  void SetTextInput(bool on) override;
  void BeginFrame(Color clear) override;
  void DrawQuad(const QuadCmd& q) override;
  void DrawText(const TextCmd& t) override;
  void DrawLine(const LineCmd& l) override;
  void PushClip(Rect r) override { ops_.push_back({Op::Push, Slot(clips_, nClips_, r)}); }
  void PopClip() override { ops_.push_back({Op::Pop, 0}); }
  void EndFrame() override;
  bool Screenshot(const std::string& file) override;
  Vector2 TextureSize(const std::string& path) override;
  void SceneChanged() override;
  void FileWritten(const std::string&) override { PersistentFilesChanged(); }
  void OfferDownload(const std::string& path) override { OfferFileDownload(path); }
  float MeasureText(const std::string& text, float fontSize, bool bold) override {
    if (!text_ || !text_->ok()) return text.size() * fontSize * 0.5f;
    return text_->Measure(text, fontSize, bold);
  }
  std::unique_ptr<PictureSlices> SlicedPicture(std::string bytes, int maxSide, long long maxPixels) override {
    return picture::SlicedForBackend(std::move(bytes), maxSide, maxPixels);
  }
  bool DecodeThreads() const override { return PictureDecodeThreads() > 0; }
  bool HasGlyph(char32_t c) override { return !text_ || !text_->ok() || text_->HasGlyph(c); }
  DecodedPicture DecodePicture(std::string_view bytes, int maxSide, long long maxPixels) override {
    return picture::DecodeForBackend(bytes, maxSide, maxPixels);
  }
  bool EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgba, int quality, std::string& out) override {
    return picture::EncodeJpegForBackend(w, h, rgba, quality, out);
  }
  int CreateTexture(int w, int h, const std::vector<uint8_t>& rgba) override;
  void DestroyTexture(int id) override;
  int PlayClip(const std::string& path, float volume, bool loop) override { return sound_->Play(path, volume, loop); }
  void StopChannel(int channel) override { sound_->Stop(channel); }
  int VideoOpen(const std::string& path) override { return videos_->Open(Files::ContentFile(path), path); }
  void VideoUpdate(int handle, float dt) override {
    // A playing video changes its texture's pixels under the same draw list.
    if (videos_->IsPlaying(handle)) changed_ = true;
    videos_->Update(handle, dt);
  }
  bool VideoIsPlaying(int handle) override { return videos_->IsPlaying(handle); }
  int VideoTexture(int handle) override { return videos_->Texture(handle); }
  void VideoClose(int handle) override { videos_->Close(handle); }
  void OpenFileDialog(const FileDialogRequest& r, std::function<void(std::optional<std::string>)> done) override {
    dialog_.Open(r, std::move(done));
  }
  std::vector<std::string> PlayedClips() const override { return sound_->played; }
  void QueueDialogAnswer(std::optional<std::string> a) override { dialog_.answers.push_back(std::move(a)); }
  size_t DialogAnswersWaiting() const override { return dialog_.answers.size(); }
  double Clock() override {
    return (double)(SDL_GetPerformanceCounter() - start_) / (double)SDL_GetPerformanceFrequency();
  }
  bool LastFrame(std::vector<uint8_t>& rgba, int& w, int& h) const override {
    if (frame_.empty()) return false;
    rgba = frame_;
    w = frameW_;
    h = frameH_;
    return true;
  }
  long Presents() const override { return presents_; }
  bool SoundOpen() override { return sound_->Poll(), sound_->open(); }
  bool SoundSettled() override { return sound_->Poll(), sound_->settled(); }
  int ClipsPlaying() override { return sound_->Playing(); }

 private:
  struct Op {
    enum Kind : uint8_t { Quad, Text, Line, Push, Pop } kind;
    uint32_t index;
  };
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    int sourceW = 0, sourceH = 0;  // the file's size; w, h may be less (decoded at the drawn size)
  };
  // Reuses the frame's slots so that steady frames allocate nothing.
  template <class T>
  static uint32_t Slot(std::vector<T>& v, size_t& n, const T& x) {
    if (n == v.size())
      v.push_back(x);
    else
      v[n] = x;
    return (uint32_t)n++;
  }
  View WindowView() const;
  void Replay(const View& v);
  void RenderQuad(const QuadCmd& q, const View& v);
  void RenderSliced(const QuadCmd& q, const View& v, const Tex& t);
  void RenderLine(const LineCmd& l, const View& v);
  // Geometry cut to the current clip first when it reaches far past it.
  void Geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni);
  // A copy without rotation, cut to the current clip when it reaches far past it.
  void Copy(const Tex& t, float sx, float sy, float sw, float sh, const SDL_FRect& dst, int flip);
  const Tex* Picture(const std::string& path);
  const Tex* Upload(const std::string& path, Loaded&& l);
  // A picture's RGBA pixels as a static texture in the format the renderer blends fastest.
  SDL_Texture* StaticTexture(int w, int h, const uint8_t* rgba);
  void PrefetchPictures();
  void ReleaseLargeUndrawn();
  bool SameAsShown() const;
  void KeepAsShown();
  Vector2 Logical(float wx, float wy) const;
  int FingerSlot(SDL_FingerID id, bool begin);

  SdlOptions opts_;
  SDL_Window* win_ = nullptr;
  SDL_Renderer* ren_ = nullptr;
  Uint64 start_ = 0;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<Videos> videos_;
  DialogRunner dialog_;
  size_t TextureBytes() const override {
    size_t n = text_ ? text_->bytes() : 0;
    for (auto& [k, t] : pictures_) n += t.tex ? (size_t)t.w * t.h * 4 : 0;
    for (auto& [k, t] : runtime_) n += t.tex ? (size_t)t.w * t.h * 4 : 0;
    return n;
  }
  std::unordered_map<std::string, Tex> pictures_;  // null texture: failed, logged once
  std::unordered_map<int, Tex> runtime_;
  int nextTexture_ = 1;
  SDL_Texture* placeholder_ = nullptr;
  // The software renderer blends a texture of the window's channel order (ARGB) on a fast path
  // and any other per pixel through a generic one: its textures are made ARGB.
  bool argb_ = false;

  Color clear_ = Color::black();
  std::vector<Op> ops_;
  std::vector<QuadCmd> quads_;
  std::vector<TextCmd> texts_;
  std::vector<LineCmd> lines_;
  std::vector<Rect> clips_;
  size_t nQuads_ = 0, nTexts_ = 0, nLines_ = 0, nClips_ = 0;
  // Clips in output pixels, filled by Replay. The bottom entry is the whole logical screen and
  // each later one is already cut to the one below it.
  std::vector<SDL_Rect> clipStack_;
  // Scratch space kept between calls. RenderLine builds in verts_ and idx_ and Geometry writes its
  // cut result to clipV_ and clipI_, so the pairs must stay separate: one is read while the other
  // is filled.
  std::vector<SDL_Vertex> verts_, clipV_;
  std::vector<int> idx_, clipI_;

  std::vector<uint8_t> frame_;
  int frameW_ = 0, frameH_ = 0;
  std::map<SDL_FingerID, int> fingers_;
  double lastPresent_ = 0;
  int fastPresents_ = 0;
  // The draw list on the screen now, and whether anything under it changed since (pictures
  // released, a video frame, the window shown again or resized).
  bool changed_ = true;
  long presents_ = 0;
  Color shownClear_;
  std::vector<Op> shownOps_;
  std::vector<QuadCmd> shownQuads_;
  std::vector<TextCmd> shownTexts_;
  std::vector<LineCmd> shownLines_;
  std::vector<Rect> shownClips_;
};

SdlBackend::~SdlBackend() {
  // The window goes first: closing the sound device waits for its thread (tens of
  // milliseconds), and the player should not watch a frozen window meanwhile.
  if (win_) SDL_HideWindow(win_);
  if (sound_) sound_->Halt();  // and falls silent with it
  videos_.reset();
  text_.reset();
  for (auto& [k, t] : pictures_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : runtime_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  if (placeholder_) SDL_DestroyTexture(placeholder_);
  if (ren_) SDL_DestroyRenderer(ren_);
  if (win_) SDL_DestroyWindow(win_);
  sound_.reset();
  TTF_Quit();
  SDL_Quit();
}

namespace {
// Whether SDL_VIDEODRIVER (one name or a comma-separated list) names this driver.
bool VideoDriverAskedFor(const std::string& driver) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  std::string list = env ? env : "";
  size_t start = 0;
  // The comparison with <= lets the last name be looked at and then ends the loop: in "x11,dummy"
  // the names start at 0 and 4, and the next start of 10 is past the length of 9.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver.c_str()) == 0) return true;
    start = end + 1;
  }
  return false;
}
}  // namespace

bool SdlBackend::Init() {
#if defined(__GLIBC__)
  // Pictures' pixels and textures each in their own mapping, handed back when freed. By default
  // the threshold rises to the largest block freed, so the next background's pixels landed in a
  // decoder thread's heap and stayed there after they were freed (5-16 MiB a scene).
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
  // Touch screens send fingers only; the engine keeps mouse and touch apart.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // No timer subsystem: nothing uses SDL's timers, and starting its thread costs the start
  // several milliseconds.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("no window: SDL cannot start its video: ") + SDL_GetError());
    return false;
  }
  // With no display SDL falls back to an invisible off-screen window: sound and nothing to see.
  // That is only wanted when asked for by name.
  if (std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      (driver == "offscreen" || driver == "dummy") && !VideoDriverAskedFor(driver)) {
    Debug::LogError("no window: there is no display to open one on (set SDL_VIDEODRIVER=" + driver +
                    " to run without a visible window)");
    return false;
  }
  start_ = SDL_GetPerformanceCounter();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opts_.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (opts_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = opts_.width, h = opts_.height;
  SDL_DisplayMode desk;
  if (opts_.fullscreen && SDL_GetDesktopDisplayMode(0, &desk) == 0) {
    // Already the size of the screen, so it fills it even where no window manager obeys the
    // fullscreen request.
    x = y = 0;
    w = desk.w;
    h = desk.h;
  }
  win_ = SDL_CreateWindow(opts_.title.c_str(), x, y, w, h, flags);
  if (!win_) {
    Debug::LogError(std::string("no window: ") + SDL_GetError());
    return false;
  }
  Uint32 rflags = opts_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  ren_ = SDL_CreateRenderer(win_, -1, rflags | SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!ren_) ren_ = SDL_CreateRenderer(win_, -1, rflags);
  if (!ren_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
  if (!ren_) {
    Debug::LogError(std::string("no renderer for the window: ") + SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_BLEND);
  SDL_ShowCursor(SDL_ENABLE);
  if (TTF_Init() != 0) Debug::LogError(std::string("text cannot be drawn: ") + TTF_GetError());
  text_ = std::make_unique<TextCache>(ren_, opts_);
  sound_ = std::make_unique<Sound>(opts_.mute);
  videos_ = std::make_unique<Videos>(ren_);
  videos_->addTexture = [this](SDL_Texture* t, int w, int h) {
    int id = nextTexture_++;
    runtime_[id] = {t, w, h};
    return id;
  };
  videos_->dropTexture = [this](int id) { DestroyTexture(id); };

  // The look of a picture that could not be loaded: a soft grey checker board.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
  if (s) {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        bool dark = ((x / 16) + (y / 16)) % 2;
        Uint32 c = dark ? SDL_MapRGBA(s->format, 190, 190, 198, 255) : SDL_MapRGBA(s->format, 226, 226, 232, 255);
        ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = c;
      }
    placeholder_ = SDL_CreateTextureFromSurface(ren_, s);
    if (placeholder_) SDL_SetTextureBlendMode(placeholder_, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(ren_, &info);
  argb_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_GetWindowSize(win_, &w, &h);
  Debug::Log(std::string("window ") + std::to_string(w) + "x" + std::to_string(h) + (opts_.fullscreen ? " fullscreen" : "") +
             ", renderer " +
             (info.name ? info.name : "?"));
  return true;
}

// Worked out anew on each call, so a resized window takes effect without handling a resize event.
View SdlBackend::WindowView() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(ren_, &w, &h);
  return View::Fit(w, h);
}

Vector2 SdlBackend::Logical(float wx, float wy) const {
  // Events come in window coordinates, which differ from pixels on high-density screens.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(win_, &ww, &wh);
  View v = WindowView();
  // From window units to output pixels, then to logical units. In a window 960 wide with 1920
  // output pixels, x = 100 becomes pixel 200 before the view maps it.
  return v.Logical(wx * v.w / std::max(1, ww), wy * v.h / std::max(1, wh));
}

// The engine's number for a finger, or -1 for a move or lift of one whose touch was never seen.
// With fingers 0 and 1 down, lifting 0 makes the next touch 0 again.
int SdlBackend::FingerSlot(SDL_FingerID id, bool begin) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  if (!begin) return -1;
  // The lowest free number, as a tablet numbers fingers.
  int n = 0;
  // The break comes before the increment, so n is still the free number when the loop ends.
  for (bool used = true; used; ++n) {
    used = false;
    for (auto& [k, v] : fingers_)
      if (v == n) used = true;
    if (!used) break;
  }
  fingers_[id] = n;
  return n;
}

void SdlBackend::PollInput(std::vector<RawInputEvent>& out) {
  dialog_.Poll();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    RawInputEvent r{RawInputEvent::Quit};
    switch (e.type) {
      case SDL_QUIT:
        out.push_back(r);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        r.position = Logical((float)e.button.x, (float)e.button.y);
        r.kind = RawInputEvent::MouseMove;
        out.push_back(r);
        r.kind = e.type == SDL_MOUSEBUTTONDOWN ? RawInputEvent::MouseDown : RawInputEvent::MouseUp;
        out.push_back(r);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        r.kind = RawInputEvent::MouseMove;
        r.position = Logical((float)e.motion.x, (float)e.motion.y);
        out.push_back(r);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        View v = WindowView();
        r.position = v.Logical(e.tfinger.x * v.w, e.tfinger.y * v.h);
        r.finger = slot;
        r.kind = e.type == SDL_FINGERDOWN   ? RawInputEvent::TouchBegin
                 : e.type == SDL_FINGERUP ? RawInputEvent::TouchEnd
                                          : RawInputEvent::TouchMove;
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        out.push_back(r);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        int key = -1;
        switch (e.key.keysym.sym) {
          case SDLK_SPACE: key = (int)KeyCode::Space; break;
          case SDLK_ESCAPE: key = (int)KeyCode::Escape; break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: key = (int)KeyCode::Return; break;
          case SDLK_BACKSPACE: key = (int)KeyCode::Backspace; break;
          default: break;
        }
        if (key < 0) break;
        r.kind = e.type == SDL_KEYDOWN ? RawInputEvent::KeyDown : RawInputEvent::KeyUp;
        r.key = key;
        out.push_back(r);
        break;
      }
      case SDL_TEXTINPUT:
        r.kind = RawInputEvent::Text;
        r.text = e.text.text;
        out.push_back(r);
        break;
      case SDL_WINDOWEVENT:
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        changed_ = true;  // shown again, resized, or its textures lost: draw the next frame
        break;
      default:
        break;
    }
  }
}

void SdlBackend::SetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  ScreenKeyboard(on);
}

// ---------------------------------------------------------------- the draw list

void SdlBackend::BeginFrame(Color clear) {
  clear_ = clear;
  ops_.clear();
  // Only the counts go back to zero. The old commands stay in their slots for Slot() to overwrite.
  nQuads_ = nTexts_ = nLines_ = nClips_ = 0;
}
// Stores a copy, so the caller may change or drop its command at once.
void SdlBackend::DrawQuad(const QuadCmd& q) { ops_.push_back({Op::Quad, Slot(quads_, nQuads_, q)}); }
void SdlBackend::DrawText(const TextCmd& t) { ops_.push_back({Op::Text, Slot(texts_, nTexts_, t)}); }
void SdlBackend::DrawLine(const LineCmd& l) { ops_.push_back({Op::Line, Slot(lines_, nLines_, l)}); }

// Draws the recorded list to the current render target through the given view. It leaves the list
// unchanged, so it can run again for a screenshot.
void SdlBackend::Replay(const View& v) {
  // Bars first, then the logical screen; nothing drawn off the screen shows in the bars.
  SDL_RenderSetClipRect(ren_, nullptr);
  SDL_Rect screen = v.Screen();
  SDL_Color c = Col(clear_);
  // True when the logical screen covers the whole output, as with a 16:9 window.
  if (screen.x <= 0 && screen.y <= 0 && screen.x + screen.w >= v.w && screen.y + screen.h >= v.h) {
    // No bars: the clear alone paints the screen (a second full-screen pass costs a whole
    // frame's fill rate).
    SDL_SetRenderDrawColor(ren_, c.r, c.g, c.b, 255);
    SDL_RenderClear(ren_);
  } else {
    SDL_SetRenderDrawColor(ren_, 0, 0, 0, 255);
    SDL_RenderClear(ren_);
    SDL_SetRenderDrawColor(ren_, c.r, c.g, c.b, 255);
    // An opaque fill needs no blending, which the software renderer would pay for on every pixel.
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(ren_, &mode);
    SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(ren_, &screen);
    SDL_SetRenderDrawBlendMode(ren_, mode);
  }
  SDL_RenderSetClipRect(ren_, &screen);
  // Reset for each replay, so a push left without its pop does not carry over to the next frame.
  clipStack_.assign(1, screen);
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Op::Quad: RenderQuad(quads_[op.index], v); break;
      case Op::Text: text_->Draw(texts_[op.index], v); break;
      case Op::Line: RenderLine(lines_[op.index], v); break;
      case Op::Push: {
        // Converted here and not when recorded, so the same list fits any view. The intersection
        // keeps a nested clip from reaching outside its parent.
        SDL_Rect r = Intersect(clipStack_.back(), v.Clip(clips_[op.index]));
        clipStack_.push_back(r);
        SDL_RenderSetClipRect(ren_, &r);
        break;
      }
      case Op::Pop:
        // The bottom entry is never removed, so an extra pop leaves the screen clip in force and
        // back() stays valid.
        if (clipStack_.size() > 1) clipStack_.pop_back();
        SDL_RenderSetClipRect(ren_, &clipStack_.back());
        break;
    }
  }
  SDL_RenderSetClipRect(ren_, nullptr);
}

// Whether this frame's draw list is the one on the screen, command for command.
bool SdlBackend::SameAsShown() const {
  if (!(clear_ == shownClear_) || ops_.size() != shownOps_.size() || nQuads_ != shownQuads_.size() ||
      nTexts_ != shownTexts_.size() || nLines_ != shownLines_.size() || nClips_ != shownClips_.size())
    return false;
  for (size_t i = 0; i < ops_.size(); ++i)
    if (ops_[i].kind != shownOps_[i].kind || ops_[i].index != shownOps_[i].index) return false;
  return std::equal(shownQuads_.begin(), shownQuads_.end(), quads_.begin()) &&
         std::equal(shownTexts_.begin(), shownTexts_.end(), texts_.begin()) &&
         std::equal(shownLines_.begin(), shownLines_.end(), lines_.begin()) &&
         std::equal(shownClips_.begin(), shownClips_.end(), clips_.begin());
}

void SdlBackend::KeepAsShown() {
  shownClear_ = clear_;
  shownOps_ = ops_;
  shownQuads_.assign(quads_.begin(), quads_.begin() + nQuads_);
  shownTexts_.assign(texts_.begin(), texts_.begin() + nTexts_);
  shownLines_.assign(lines_.begin(), lines_.begin() + nLines_);
  shownClips_.assign(clips_.begin(), clips_.begin() + nClips_);
}

void SdlBackend::EndFrame() {
  sound_->Poll();
  PrefetchPictures();
  // A frame that would draw what the screen already shows is neither drawn nor presented: an
  // idle screen costs the engine's update and this comparison, not a whole frame's fill.
  if (!opts_.redrawUnchanged && !changed_ && SameAsShown()) {
    double now = Clock();
    if (opts_.vsync) {
      // Nothing waits on the screen now, so wait here for the next frame's time, or less when
      // input comes first. (In the browser the page's animation frames pace the loop.)
      double rest = 1.0 / 60 - (now - lastPresent_);
      if (rest > 0.001) SDL_WaitEventTimeout(nullptr, (int)(rest * 1000));
      now = Clock();
    }
    lastPresent_ = now;
    return;
  }
  changed_ = false;
  if (!opts_.redrawUnchanged) KeepAsShown();
  ++presents_;
  Replay(WindowView());
  if (opts_.keepFrame) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren_, &w, &h);
    frame_.resize((size_t)w * h * 4);
    if (SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ABGR8888, frame_.data(), w * 4) == 0) {
      frameW_ = w;
      frameH_ = h;
    } else {
      frame_.clear();
    }
  }
  double before = Clock();
  SDL_RenderPresent(ren_);
  // The sound device opens once the first frame is up, off the main loop where it can.
  if (presents_ == 1) sound_->Open(PictureDecodeThreads() > 0);
  double now = Clock();
  if (opts_.vsync) {
    // Where presenting does not wait for the screen (virtual displays), keep to 60 frames a
    // second instead of spinning.
    fastPresents_ = now - before < 0.001 ? fastPresents_ + 1 : 0;
    double frame = 1.0 / 60;
    if (fastPresents_ > 10 && now - lastPresent_ < frame) {
      SDL_Delay((Uint32)((frame - (now - lastPresent_)) * 1000));
      now = Clock();
    }
  }
  lastPresent_ = now;
}

bool SdlBackend::Screenshot(const std::string& file) {
  // The last frame drawn again at the logical size, so the picture is 1920 x 1080 whatever
  // the window is.
  SDL_Texture* target = nullptr;
  if (SDL_RenderTargetSupported(ren_))
    target = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 1920, 1080);
  View v = WindowView();
  if (target && SDL_SetRenderTarget(ren_, target) == 0) {
    v = View::Fit(1920, 1080);
  } else if (target) {
    SDL_DestroyTexture(target);
    target = nullptr;
  }
  Replay(v);
  changed_ = true;  // the window's own buffer may hold this replay now
  SDL_Rect area = target ? SDL_Rect{0, 0, 1920, 1080} : v.Screen();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ABGR8888);
  bool ok = s && SDL_RenderReadPixels(ren_, &area, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) == 0;
  if (target) {
    SDL_SetRenderTarget(ren_, nullptr);
    SDL_DestroyTexture(target);
  }
  if (!ok) {
    Debug::LogWarning("screenshot " + file + " could not be taken: " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return false;
  }
  // Opaque, as the screen is.
  for (int y = 0; y < s->h; ++y) {
    Uint8* row = (Uint8*)s->pixels + (size_t)y * s->pitch;
    for (int x = 0; x < s->w; ++x) row[x * 4 + 3] = 255;
  }
  // Encoded in memory and written as the settings are, so that a full disk is a failure and
  // never an empty or half-written picture.
  std::string png;
  ok = picture::EncodePng(s->w, s->h, (const uint8_t*)s->pixels, (size_t)s->pitch, png);
  SDL_FreeSurface(s);
  if (!ok) {
    Debug::LogWarning("screenshot " + file + " could not be encoded");
    return false;
  }
  return Files::WriteAtomic(file, png);
}

// ---------------------------------------------------------------- pictures

namespace {

// The scale a picture is decoded at for a drawn size: eighths down to an eighth, then halves,
// so that small changes of size do not decode it again.
float DecodeScale(const Need& need, int sourceW, int sourceH) {
  if (need.whole || sourceW <= 0 || sourceH <= 0) return 1;
  float s = std::max(need.w / sourceW, need.h / sourceH);
  if (s >= 1) return 1;
  if (s > 0.125f) return std::ceil(s * 8) / 8;
  float step = 0.125f;
  while (step / 2 >= s && step > 1.f / 64) step /= 2;
  return step;
}

// Reading and decoding only, so that it can run off the main thread. Decoded at the size it is
// drawn (a thumbnail of a background holds a thumbnail's pixels), at most the file's size.
Loaded LoadPicture(const std::string& path, const Need& need) {
  Loaded l;
  std::string why;
  auto data = Files::ReadAll(Files::ContentFile(path), Files::kPictureBytes, why);
  if (!data) {
    l.error = why;
    return l;
  }
  int maxSide = kContentPictureSide;
  if (picture::HeaderSize(*data, l.sourceW, l.sourceH)) {
    float s = DecodeScale(need, l.sourceW, l.sourceH);
    if (s < 1) maxSide = std::max(16, (int)std::ceil(s * std::max(l.sourceW, l.sourceH)));
  }
  l.pic = picture::DecodeForBackend(*data, maxSide, 64'000'000);
  l.error = l.pic.error;
  return l;
}

}  // namespace

const SdlBackend::Tex* SdlBackend::Upload(const std::string& path, Loaded&& l) {
  changed_ = true;
  Tex t;
  if (!l.error.empty()) {
    Debug::LogWarning("picture " + path + " cannot be loaded: " + l.error);
  } else {
    const DecodedPicture& pic = l.pic;
    t.tex = StaticTexture(pic.width, pic.height, pic.rgba.data());
    t.w = pic.width;
    t.h = pic.height;
    t.sourceW = l.sourceW > 0 ? l.sourceW : pic.width;
    t.sourceH = l.sourceH > 0 ? l.sourceH : pic.height;
    if (!t.tex)
      Debug::LogWarning("picture " + path + " cannot be made a texture: " + SDL_GetError());
    else
      SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  }
  Tex& slot = pictures_[path];
  if (slot.tex) SDL_DestroyTexture(slot.tex);  // decoded again, larger
  slot = t;
  return slot.tex ? &slot : nullptr;
}

const SdlBackend::Tex* SdlBackend::Picture(const std::string& path) {
  auto it = pictures_.find(path);
  if (it != pictures_.end()) return it->second.tex ? &it->second : nullptr;
  return Upload(path, LoadPicture(path, Need{0, 0, true}));
}

// Decoded pixels are freed as soon as they are textures, but the decoders' threads keep what
// they freed in their own heaps; hand it back after each batch and when a scene goes.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// The pictures a frame draws for the first time are decoded side by side (a new scene brings a
// dozen or more at once); textures are made on this thread, as the renderer wants.
void SdlBackend::PrefetchPictures() {
  std::vector<std::string> missing;
  std::vector<Need> needs;
  const float scale = WindowView().scale;
  for (size_t i = 0; i < nQuads_; ++i) {
    const QuadCmd& q = quads_[i];
    if (q.runtimeTexture || q.texture.empty() || OffScreen(q)) continue;
    Need n{std::fabs(q.size.x) * scale / std::max(1e-3f, std::fabs(q.uv.width)),
           std::fabs(q.size.y) * scale / std::max(1e-3f, std::fabs(q.uv.height)), q.sliced};
    auto it = pictures_.find(q.texture);
    if (it != pictures_.end()) {
      // Drawn larger than it was decoded for (grown by a tween, a larger window): the whole
      // picture now, once, rather than again at every step of the growth.
      const Tex& t = it->second;
      bool small = t.tex && (t.w < t.sourceW || t.h < t.sourceH) &&
                   (n.whole || n.w > t.w * 1.02f + 1 || n.h > t.h * 1.02f + 1);
      if (!small) continue;
      n = Need{0, 0, true};
    }
    auto at = std::find(missing.begin(), missing.end(), q.texture);
    if (at == missing.end()) {
      missing.push_back(q.texture);
      needs.push_back(n);
    } else {
      Need& m = needs[at - missing.begin()];
      m = {std::max(m.w, n.w), std::max(m.h, n.h), m.whole || n.whole};
    }
  }
  if (missing.empty()) return;
  ReleaseLargeUndrawn();
  const unsigned threads = PictureDecodeThreads();
  if (missing.size() < 2 || threads == 0) {
    for (size_t i = 0; i < missing.size(); ++i) Upload(missing[i], LoadPicture(missing[i], needs[i]));
    ReturnFreedMemory();
    return;
  }
  size_t workers = std::min<size_t>(missing.size(), threads);
  std::vector<Loaded> out(missing.size());
  std::vector<std::atomic<bool>> done(missing.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  std::mutex m;
  std::condition_variable cv;
  for (size_t w = 0; w < workers; ++w)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < missing.size();) {
        out[i] = LoadPicture(missing[i], needs[i]);
        {
          std::lock_guard<std::mutex> lock(m);
          done[i] = true;
        }
        cv.notify_one();
      }
    });
  // Each is made a texture and its pixels freed as soon as it is ready, in draw order.
  for (size_t i = 0; i < missing.size(); ++i) {
    {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return done[i].load(); });
    }
    Upload(missing[i], std::move(out[i]));
    out[i] = Loaded{};
  }
  for (auto& t : pool) t.join();
  ReturnFreedMemory();
}

// A scene that changes its background (a theme, a level) kept the last one as well until it
// ended: a full-screen picture no quad of this frame draws goes before the next is decoded.
// Small pictures stay (cards and icons scrolled away come back often and cost little).
void SdlBackend::ReleaseLargeUndrawn() {
  std::unordered_set<std::string_view> drawn;
  for (size_t i = 0; i < nQuads_; ++i)
    if (!quads_[i].runtimeTexture && !quads_[i].texture.empty()) drawn.insert(quads_[i].texture);
  bool any = false;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    const Tex& t = it->second;
    if (t.tex && (size_t)t.w * t.h >= kLargePicturePixels && !drawn.count(it->first)) {
      SDL_DestroyTexture(t.tex);
      it = pictures_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  if (any) changed_ = true;
}

// Pictures and texts of the scene that was left are released; the next scene loads its own when
// it first draws them. Pictures that failed stay remembered, so each is still logged only once.
void SdlBackend::SceneChanged() {
  changed_ = true;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.tex) {
      SDL_DestroyTexture(it->second.tex);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  if (text_) text_->Clear();
  ReturnFreedMemory();
}

Vector2 SdlBackend::TextureSize(const std::string& path) {
  const Tex* t = Picture(path);
  return t ? Vector2{(float)t->sourceW, (float)t->sourceH} : Vector2{0, 0};
}

SDL_Texture* SdlBackend::StaticTexture(int w, int h, const uint8_t* rgba) {
  const Uint32 format = argb_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
  // Streaming where it is converted: straight into the texture's own pixels (the software
  // renderer keeps a texture as one surface either way), no second copy of the picture.
  SDL_Texture* t = SDL_CreateTexture(ren_, format, argb_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  int rc;
  if (argb_) {
    SDL_Surface* dst = nullptr;
    rc = SDL_LockTextureToSurface(t, nullptr, &dst);
    if (rc == 0)
      rc = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ABGR8888, rgba, w * 4, format, dst->pixels, dst->pitch);
    SDL_UnlockTexture(t);
  } else {
    rc = SDL_UpdateTexture(t, nullptr, rgba, w * 4);
  }
  if (rc != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

int SdlBackend::CreateTexture(int w, int h, const std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0 || rgba.size() < (size_t)w * h * 4) {
    Debug::LogWarning("texture of " + std::to_string(w) + "x" + std::to_string(h) + " has no matching pixels");
    return 0;
  }
  SDL_Texture* t = StaticTexture(w, h, rgba.data());
  if (!t) {
    Debug::LogWarning("texture of " + std::to_string(w) + "x" + std::to_string(h) + " cannot be made: " + SDL_GetError());
    return 0;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  int id = nextTexture_++;
  runtime_[id] = {t, w, h};
  return id;
}

void SdlBackend::DestroyTexture(int id) {
  auto it = runtime_.find(id);
  if (it == runtime_.end()) return;
  changed_ = true;
  if (it->second.tex) SDL_DestroyTexture(it->second.tex);
  runtime_.erase(it);
}

void SdlBackend::RenderQuad(const QuadCmd& q, const View& v) {
  float w = std::fabs(q.size.x), h = std::fabs(q.size.y);
  float fill = std::clamp(q.fill, 0.f, 1.f);
  if (w <= 0 || h <= 0 || fill <= 0 || q.color.a <= 0) return;
  Tex t;
  bool plain = false;
  if (q.runtimeTexture) {
    auto it = runtime_.find(q.runtimeTexture);
    if (it != runtime_.end()) t = it->second;
  } else if (!q.texture.empty()) {
    if (OffScreen(q) && !pictures_.count(q.texture)) return;  // nothing of it would show
    if (const Tex* p = Picture(q.texture)) t = *p;
  } else {
    plain = true;
  }
  if (!plain && !t.tex) {
    t = {placeholder_, 64, 64};
    if (!t.tex) plain = true;
  }
  if (!plain && q.sliced && t.tex != placeholder_) return RenderSliced(q, v, t);

  // Source region in texture pixels; the uv origin is the bottom left.
  float sx = q.uv.x * t.w, sw = q.uv.width * t.w;
  float sy = (1 - q.uv.y - q.uv.height) * t.h, sh = q.uv.height * t.h;
  int flip = (q.size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.size.y < 0 ? SDL_FLIP_VERTICAL : 0);
  if (sw < 0) sx += sw, sw = -sw, flip ^= SDL_FLIP_HORIZONTAL;
  if (sh < 0) sy += sh, sh = -sh, flip ^= SDL_FLIP_VERTICAL;
  if (!plain && q.preserveAspect && sw > 0 && sh > 0) {
    float aspect = sw / sh;
    if (w / h > aspect)
      w = h * aspect;
    else
      h = w / aspect;
  }
  // Horizontal fill from the quad's own left edge.
  float shift = 0;
  if (fill < 1) {
    shift = -w * (1 - fill) / 2;
    if (flip & SDL_FLIP_HORIZONTAL) sx += sw * (1 - fill);
    sw *= fill;
    w *= fill;
  }
  float rad = q.angle * Mathf::Deg2Rad;
  SDL_FPoint c = v.Px(q.center);
  c.x += shift * std::cos(rad) * v.scale;
  c.y -= shift * std::sin(rad) * v.scale;
  float W = w * v.scale, H = h * v.scale;
  SDL_Color col = Col(q.color);
  bool rotated = std::fabs(std::remainder(q.angle, 360.f)) > 0.01f;
  if (plain) {
    SDL_SetRenderDrawColor(ren_, col.r, col.g, col.b, col.a);
    if (!rotated) {
      SDL_FRect d{c.x - W / 2, c.y - H / 2, W, H};
      const SDL_Rect& clip = clipStack_.back();
      if (!Inside({d.x, d.y, d.x + d.w, d.y + d.h}, Grown(clip, kOverhang))) {
        float x0 = std::max(d.x, (float)clip.x), y0 = std::max(d.y, (float)clip.y);
        float x1 = std::min(d.x + d.w, (float)(clip.x + clip.w)), y1 = std::min(d.y + d.h, (float)(clip.y + clip.h));
        if (x1 <= x0 || y1 <= y0) return;
        d = {x0, y0, x1 - x0, y1 - y0};
      }
      SDL_RenderFillRectF(ren_, &d);
      return;
    }
    float cs = std::cos(rad), sn = std::sin(rad);
    SDL_Vertex vx[4];
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      float lx = corners[i][0] * W / 2, ly = corners[i][1] * H / 2;  // y up
      vx[i].position = {c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
      vx[i].color = col;
      vx[i].tex_coord = {0, 0};
    }
    const int ix[6] = {0, 1, 2, 0, 2, 3};
    Geometry(nullptr, vx, 4, ix, 6);
    return;
  }
  SDL_SetTextureColorMod(t.tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t.tex, col.a);
  SDL_Rect src{(int)std::lround(sx), (int)std::lround(sy), std::max(1, (int)std::lround(sw)),
               std::max(1, (int)std::lround(sh))};
  SDL_FRect dst{c.x - W / 2, c.y - H / 2, W, H};
  if (!rotated) return Copy(t, sx, sy, sw, sh, dst, flip);
  // Rotated: as it is when it stays near the clip, else as geometry cut to the clip.
  float cs = std::cos(rad), sn = std::sin(rad);
  float ex = (std::fabs(W * cs) + std::fabs(H * sn)) / 2, ey = (std::fabs(W * sn) + std::fabs(H * cs)) / 2;
  if (Inside({c.x - ex, c.y - ey, c.x + ex, c.y + ey}, Grown(clipStack_.back(), kOverhang))) {
    SDL_RenderCopyExF(ren_, t.tex, &src, &dst, -q.angle, nullptr, (SDL_RendererFlip)flip);
    return;
  }
  float u0 = sx / t.w, u1 = (sx + sw) / t.w, v0 = sy / t.h, v1 = (sy + sh) / t.h;
  if (flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  SDL_Vertex vx[4];
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};  // y up: bottom left first
  const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  for (int i = 0; i < 4; ++i) {
    float lx = corners[i][0] * W / 2, ly = corners[i][1] * H / 2;
    vx[i].position = {c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
    vx[i].color = col;
    vx[i].tex_coord = {uv[i][0], uv[i][1]};
  }
  const int ix[6] = {0, 1, 2, 0, 2, 3};
  Geometry(t.tex, vx, 4, ix, 6);
}

void SdlBackend::Copy(const Tex& t, float sx, float sy, float sw, float sh, const SDL_FRect& drawn, int flip) {
  const SDL_Rect& clip = clipStack_.back();
  const SDL_FRect dst = OnWholePixels(drawn);
  if (Inside({dst.x, dst.y, dst.x + dst.w, dst.y + dst.h}, Grown(clip, kOverhang))) {
    SDL_Rect src{(int)std::lround(sx), (int)std::lround(sy), std::max(1, (int)std::lround(sw)),
                 std::max(1, (int)std::lround(sh))};
    if (!flip)
      SDL_RenderCopyF(ren_, t.tex, &src, &dst);
    else
      SDL_RenderCopyExF(ren_, t.tex, &src, &dst, 0.0, nullptr, (SDL_RendererFlip)flip);
    return;
  }
  constexpr int kCap = 64;
  Piece xs[kCap], ys[kCap];
  int nx = CutAxis(dst.x, dst.w, sx, sw, flip & SDL_FLIP_HORIZONTAL, (float)clip.x, (float)(clip.x + clip.w), t.w, xs, kCap);
  int ny = CutAxis(dst.y, dst.h, sy, sh, flip & SDL_FLIP_VERTICAL, (float)clip.y, (float)(clip.y + clip.h), t.h, ys, kCap);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      SDL_Rect src{xs[i].src, ys[j].src, xs[i].srcLen, ys[j].srcLen};
      SDL_FRect d{xs[i].dst, ys[j].dst, xs[i].dstLen, ys[j].dstLen};
      if (!flip)
        SDL_RenderCopyF(ren_, t.tex, &src, &d);
      else
        SDL_RenderCopyExF(ren_, t.tex, &src, &d, 0.0, nullptr, (SDL_RendererFlip)flip);
    }
}

// Passes the triangles through while every vertex is within 256 pixels of the clip. Past that they
// are cut to just 1 pixel around it, so the cut edges lie outside what shows. The input must not
// point into clipV_ or clipI_, which are overwritten.
void SdlBackend::Geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  FBox box = Grown(clipStack_.back(), kOverhang);
  bool near = true;
  for (int i = 0; i < nv && near; ++i)
    near = v[i].position.x >= box.x0 && v[i].position.x <= box.x1 && v[i].position.y >= box.y0 && v[i].position.y <= box.y1;
  if (near) {
    SDL_RenderGeometry(ren_, tex, v, nv, idx, ni);
    return;
  }
  clipV_.clear();
  clipI_.clear();
  ClipTriangles(v, idx, ni, Grown(clipStack_.back(), 1), clipV_, clipI_);
  // Nothing is left when the triangles lie wholly outside the box.
  if (!clipI_.empty()) SDL_RenderGeometry(ren_, tex, clipV_.data(), (int)clipV_.size(), clipI_.data(), (int)clipI_.size());
}

// Draws a 4 x 4 grid of vertices as nine cells: the corners keep their size while the edges and
// the middle stretch to fit.
void SdlBackend::RenderSliced(const QuadCmd& q, const View& v, const Tex& t) {
  // Border order: left, bottom, right, top, in texture pixels.
  float u0 = q.uv.x * t.w, u1 = (q.uv.x + q.uv.width) * t.w;
  float v0 = (1 - q.uv.y - q.uv.height) * t.h, v1 = (1 - q.uv.y) * t.h;  // top, bottom rows
  float bl = q.border[0], bb = q.border[1], br = q.border[2], bt = q.border[3];
  float w = std::fabs(q.size.x) * std::clamp(q.fill, 0.f, 1.f), h = std::fabs(q.size.y);
  float k = q.borderScale > 0 ? q.borderScale : 1;
  float sl = bl * k, sr = br * k, sb = bb * k, st = bt * k;
  // Borders wider than the quad shrink together so the corners never overlap.
  if (sl + sr > w && sl + sr > 0) {
    // Borders of 30 and 30 in a width of 40 give f = 40 / 60, so each becomes 20 and the middle
    // has no width.
    float f = w / (sl + sr);
    sl *= f, sr *= f;
  }
  if (sb + st > h && sb + st > 0) {
    float f = h / (sb + st);
    sb *= f, st *= f;
  }
  float fullW = std::fabs(q.size.x);
  // Fill squeezes the grid towards the left edge and keeps both borders: full width 200 at fill
  // 0.5 with borders of 20 gives -100, -80, -20 and 0.
  float xs[4] = {-fullW / 2, -fullW / 2 + sl, -fullW / 2 + w - sr, -fullW / 2 + w};  // local, left to right
  float ys[4] = {h / 2, h / 2 - st, -h / 2 + sb, -h / 2};                             // local, top to bottom
  float us[4] = {u0, u0 + bl, u1 - br, u1};
  float vs[4] = {v0, v0 + bt, v1 - bb, v1};
  // Mirroring moves the positions and leaves the texture coordinates alone, so a part-filled
  // mirrored quad starts from the right.
  bool fx = q.size.x < 0, fy = q.size.y < 0;
  float rad = q.angle * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
  SDL_FPoint c = v.Px(q.center);
  SDL_Color col = Col(q.color);
  SDL_Vertex vx[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      float lx = xs[i] * (fx ? -1 : 1) * v.scale, ly = ys[j] * (fy ? -1 : 1) * v.scale;
      SDL_Vertex& p = vx[j * 4 + i];
      p.position = {c.x + lx * cs - ly * sn, c.y - (lx * sn + ly * cs)};
      p.color = col;
      p.tex_coord = {us[i] / t.w, vs[j] / t.h};
    }
  // Nine cells of two triangles need 9 * 6 = 54 indices.
  int ix[54], n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // The cell's corners: a and b on its upper row, d and e on the row below, four vertices
      // further on.
      int a = j * 4 + i, b = a + 1, d = a + 4, e = a + 5;
      int tri[6] = {a, b, e, a, e, d};
      for (int x : tri) ix[n++] = x;
    }
  // The tint is in the vertex colours here, so the texture's own settings, which RenderQuad leaves
  // behind, go back to neutral.
  SDL_SetTextureColorMod(t.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(t.tex, 255);
  Geometry(t.tex, vx, 16, ix, n);
}

// ---------------------------------------------------------------- lines

void SdlBackend::RenderLine(const LineCmd& l, const View& v) {
  size_t n = l.points.size();
  if (n == 0) return;
  verts_.clear();
  idx_.clear();
  // Points beyond the list repeat its last width, and an empty list means one logical unit.
  // Colours follow the same rule, with white as the default.
  auto width = [&](size_t i) { return (i < l.widths.size() ? l.widths[i] : (l.widths.empty() ? 1.f : l.widths.back())) * v.scale; };
  auto color = [&](size_t i) {
    return Col(i < l.colors.size() ? l.colors[i] : (l.colors.empty() ? Color::white() : l.colors.back()));
  };
  std::vector<SDL_FPoint> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = v.Px(l.points[i]);
  // One quad a segment, joined by discs at every point so bends and ends look round.
  for (size_t i = 0; i + 1 < n; ++i) {
    float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
    float len = std::sqrt(dx * dx + dy * dy);
    // Points that coincide have no direction, and dividing by their distance would break the
    // normal; the disc at the point is still drawn.
    if (len < 1e-4f) continue;
    // The unit normal of the segment; half the width along it on both sides gives the quad's
    // corners. Each end uses its own width and colour, so a line can taper and fade.
    float nx = -dy / len, ny = dx / len;
    float w0 = width(i) / 2, w1 = width(i + 1) / 2;
    int b = (int)verts_.size();
    SDL_Color c0 = color(i), c1 = color(i + 1);
    verts_.push_back({{p[i].x + nx * w0, p[i].y + ny * w0}, c0, {0, 0}});
    verts_.push_back({{p[i].x - nx * w0, p[i].y - ny * w0}, c0, {0, 0}});
    verts_.push_back({{p[i + 1].x - nx * w1, p[i + 1].y - ny * w1}, c1, {0, 0}});
    verts_.push_back({{p[i + 1].x + nx * w1, p[i + 1].y + ny * w1}, c1, {0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) idx_.push_back(b + k);
  }
  for (size_t i = 0; i < n; ++i) {
    float r = width(i) / 2;
    if (r < 1.5f) continue;  // thin lines need no joins
    // More corners for bigger discs, within limits: radius 5 gets 8, radius 20 gets 16 and radius
    // 100 gets 32.
    int seg = std::clamp((int)(r * 0.8f), 8, 32);
    int b = (int)verts_.size();
    SDL_Color c = color(i);
    verts_.push_back({p[i], c, {0, 0}});
    for (int k = 0; k < seg; ++k) {
      float a = 2 * Mathf::PI * k / seg;
      verts_.push_back({{p[i].x + std::cos(a) * r, p[i].y + std::sin(a) * r}, c, {0, 0}});
    }
    for (int k = 0; k < seg; ++k) {
      idx_.push_back(b);
      idx_.push_back(b + 1 + k);
      // The modulo joins the last rim point back to the first and closes the disc.
      idx_.push_back(b + 1 + (k + 1) % seg);
    }
  }
  // The whole line goes out as one batch. A single thin point produces no triangles and draws
  // nothing.
  if (!idx_.empty()) Geometry(nullptr, verts_.data(), (int)verts_.size(), idx_.data(), (int)idx_.size());
}

}  // namespace

// Null when Init fails; the half-built backend is destroyed on return and releases what it had
// made.
std::unique_ptr<SdlBackendApi> CreateSdlBackend(const SdlOptions& opts) {
  SdlOptions o = opts;
  // Works on a copy, so the caller's options stay as they were.
  AdjustSdlOptions(o);
  auto b = std::make_unique<SdlBackend>(o);
  if (!b->Init()) return nullptr;
  return b;
}

}  // namespace sprout
