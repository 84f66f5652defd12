// Video in the browser: the page's own <video> element decodes (no libav here); each new picture
// goes into the clip's texture straight from the element through WebGL, or through a 2D canvas
// and a pixel copy where the renderer is not WebGL.
#include <emscripten.h>

#include <vector>

#include "engine/Services.h"
#include "SdlInternal.h"

namespace sprout {

// clang-format off
EM_JS(int, sprout_video_open, (const char* url), {
  var v = document.createElement('video');
  v.src = UTF8ToString(url);
  v.playsInline = true;
  v.preload = 'auto';
  v.crossOrigin = 'anonymous';
  var s = { video: v, ended: false, failed: '', shown: -1 };
  v.addEventListener('ended', function() { s.ended = true; });
  v.addEventListener('error', function() { s.failed = 'the browser cannot play it'; });
  var p = v.play();
  if (p && p.catch) p.catch(function() {
    // Without a tap first, a page may only start videos without sound.
    v.muted = true;
    var q = v.play();
    if (q && q.catch) q.catch(function(e) { s.failed = 'the browser does not start it (' + e.name + ')'; });
  });
  Module.sproutVideos = Module.sproutVideos || {};
  Module.sproutVideoNext = (Module.sproutVideoNext || 0) + 1;
  Module.sproutVideos[Module.sproutVideoNext] = s;
  return Module.sproutVideoNext;
});

// 0 playing, 1 ended, 2 failed; the picture's size once known.
EM_JS(int, sprout_video_state, (int id, int* w, int* h), {
  var s = Module.sproutVideos[id];
  if (!s) return 2;
  HEAP32[w >> 2] = s.video.videoWidth | 0;
  HEAP32[h >> 2] = s.video.videoHeight | 0;
  return s.failed ? 2 : s.ended ? 1 : 0;
});

EM_JS(void, sprout_video_failure, (int id, char* buf, int size), {
  var s = Module.sproutVideos[id];
  stringToUTF8(s && s.failed ? s.failed : 'unknown', buf, size);
});

// True when the element shows a picture that is not in the texture yet.
EM_JS(int, sprout_video_fresh, (int id), {
  var s = Module.sproutVideos[id];
  if (!s || s.video.readyState < 2) return 0;
  return s.video.currentTime !== s.shown ? 1 : 0;
});

// Into the texture bound now (WebGL); false where there is no WebGL context.
EM_JS(int, sprout_video_to_gl, (int id), {
  var s = Module.sproutVideos[id];
  if (!s || typeof GLctx === 'undefined' || !GLctx) return 0;
  GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, s.video);
  s.shown = s.video.currentTime;
  return 1;
});

// RGBA pixels of the current picture, w x h, into dst.
EM_JS(int, sprout_video_to_pixels, (int id, unsigned char* dst, int w, int h), {
  var s = Module.sproutVideos[id];
  if (!s) return 0;
  if (!s.canvas) {
    s.canvas = document.createElement('canvas');
    s.canvas.width = w;
    s.canvas.height = h;
    s.ctx = s.canvas.getContext('2d', { willReadFrequently: true });
  }
  s.ctx.drawImage(s.video, 0, 0, w, h);
  HEAPU8.set(s.ctx.getImageData(0, 0, w, h).data, dst);
  s.shown = s.video.currentTime;
  return 1;
});

EM_JS(void, sprout_video_close, (int id), {
  var s = Module.sproutVideos[id];
  if (!s) return;
  s.video.pause();
  s.video.removeAttribute('src');
  s.video.load();
  delete Module.sproutVideos[id];
});
// clang-format on

struct Videos::Clip : ClipBase {
  int element = 0;
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  std::vector<unsigned char> pixels;
  ~Clip() override { sprout_video_close(element); }
};

int Videos::Open(const std::string&, const std::string& name) {
  // The page serves the videos beside its package, under the same names.
  std::string url = "content/" + name;
  auto c = std::make_unique<Clip>();
  c->name = name;
  c->element = sprout_video_open(url.c_str());
  int id = Add(std::move(c));
  Update(id, 0);
  return id;
}

void Videos::Update(int handle, float) {
  auto* playing = static_cast<Clip*>(Playing(handle));
  if (!playing) return;
  Clip& c = *playing;
  int w = 0, h = 0;
  int state = sprout_video_state(c.element, &w, &h);
  if (state == 2) {
    char why[256];
    sprout_video_failure(c.element, why, sizeof why);
    Debug::LogWarning("video " + c.name + " cannot be played: " + why);
  }
  if (state != 0) {
    c.finished = true;
    return;
  }
  if (w <= 0 || h <= 0 || !sprout_video_fresh(c.element)) return;
  if (!c.tex || w != c.w || h != c.h) {
    if (c.texture) dropTexture(c.texture);
    c.texture = 0;
    c.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!c.tex) {
      Debug::LogWarning("video " + c.name + " has no texture: " + SDL_GetError());
      c.finished = true;
      return;
    }
    c.w = w;
    c.h = h;
    c.texture = addTexture(c.tex, w, h);
  }
  bool done = false;
  if (SDL_GL_BindTexture(c.tex, nullptr, nullptr) == 0) {
    done = sprout_video_to_gl(c.element);
    SDL_GL_UnbindTexture(c.tex);
  }
  if (!done) {
    c.pixels.resize((size_t)w * h * 4);
    if (sprout_video_to_pixels(c.element, c.pixels.data(), w, h)) SDL_UpdateTexture(c.tex, nullptr, c.pixels.data(), w * 4);
  }
}

}  // namespace sprout
