#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "Internal.h"

namespace sprout {

// Length of a RIFF WAVE file from its header, 0 when it is not one.
static float WavLength(const std::string& file) {
  // The chunks before the samples are small; the header says how long the samples are.
  auto head = Files::ReadHead(file, 64 * 1024);
  if (!head) return 0;
  const std::string& d = *head;
  auto u32 = [&](size_t i) {
    uint32_t v = 0;
    std::memcpy(&v, d.data() + i, 4);
    return v;
  };
  if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return 0;
  uint32_t byteRate = 0;
  size_t pos = 12;
  while (pos + 8 <= d.size()) {
    uint32_t size = u32(pos + 4);
    if (d.compare(pos, 4, "fmt ") == 0) {
      if (size < 16 || pos + 8 + 16 > d.size()) return 0;
      byteRate = u32(pos + 8 + 8);
    } else if (d.compare(pos, 4, "data") == 0) {
      return byteRate ? (float)size / byteRate : 0;
    }
    pos += 8 + (size_t)size + (size & 1);
  }
  return 0;
}

// Length of an Ogg Vorbis file: the last page's granule position (samples) over the sample rate
// of the identification header; 0 when it is not one.
static float OggLength(const std::string& file) {
  std::string why;
  auto bytes = Files::ReadAll(file, 32u << 20, why);  // a clip, never this large
  if (!bytes) return 0;
  const std::string& d = *bytes;
  // First page: 27 bytes of page header, the segment table, then "\x01vorbis", version, channels, rate.
  if (d.size() < 27 || d.compare(0, 4, "OggS") != 0) return 0;
  size_t id = 27 + (unsigned char)d[26];
  if (d.size() < id + 16 || d[id] != 1 || d.compare(id + 1, 6, "vorbis") != 0) return 0;
  auto byte = [&](size_t i) { return (uint32_t)(unsigned char)d[i]; };
  uint32_t rate = byte(id + 12) | byte(id + 13) << 8 | byte(id + 14) << 16 | byte(id + 15) << 24;
  if (rate == 0) return 0;
  // The last page that carries a position.
  for (size_t at = d.rfind("OggS"); at != std::string::npos && at > 0; at = d.rfind("OggS", at - 1)) {
    if (at + 14 > d.size()) continue;
    uint64_t granule = 0;
    for (int k = 7; k >= 0; --k) granule = granule << 8 | byte(at + 6 + k);
    if (granule != ~0ull) return (float)((double)granule / rate);
  }
  return 0;
}

// Length in seconds of a sound file: WAV, or Ogg Vorbis where a smaller file was wanted.
static float SoundLength(const std::string& file) {
  float l = WavLength(file);
  return l > 0 ? l : OggLength(file);
}

AudioClip AudioClip::Load(std::string_view name) {
  static std::unordered_map<std::string, float> lengths;
  AudioClip c;
  if (name.empty()) return c;
  c.path = std::string(name);
  size_t slash = c.path.rfind('/'), dot = c.path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) c.path += ".wav";
  std::string file = Files::ContentFile(c.path);
  auto it = lengths.find(file);
  if (it != lengths.end()) {
    c.length = it->second;
  } else {
    c.length = SoundLength(file);
    // A file that is not there yet (still on its way to the page) is measured again next time.
    if (c.length > 0 || Files::Exists(file)) lengths.emplace(file, c.length);
  }
  return c;
}

std::string AudioClip::name() const {
  auto slash = path.rfind('/');
  std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}

namespace {
float g_volume = 1;
}
float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float v) { g_volume = v < 0 ? 0 : (v > 1 ? 1 : v); }

void AudioSource::PlayClipAtPoint(const AudioClip& clip, Vector3, float volume) {
  if (clip.empty()) {
    LogLine("warning", "no clip to play");
    return;
  }
  if (Backend* b = W().backend) b->PlayClip(clip.path, volume * g_volume, false);
}

void AudioSource::Play() {
  Stop();
  if (clip.empty()) return;
  if (Backend* b = W().backend) channel_ = b->PlayClip(clip.path, volume * g_volume, loop);
  endsAt_ = loop ? 1e18 : W().unscaledTime + clip.length;
}
void AudioSource::Stop() {
  if (channel_ >= 0)
    if (Backend* b = W().backend) b->StopChannel(channel_);
  channel_ = -1;
  endsAt_ = 0;
}
bool AudioSource::isPlaying() const { return channel_ >= 0 && W().unscaledTime < endsAt_; }

void VideoPlayer::Start() {
  if (playOnAwake) openAfterFrame_ = Time::frameCount() + 1;
}
void VideoPlayer::Play() {
  openAfterFrame_ = 0;
  Backend* b = W().backend;
  if (!b) return;
  if (handle_) b->VideoClose(handle_);
  handle_ = b->VideoOpen(url);
  if (!handle_) LogLine("warning", "video " + url + " cannot be played");
}
void VideoPlayer::Stop() {
  openAfterFrame_ = 0;
  if (handle_)
    if (Backend* b = W().backend) b->VideoClose(handle_);
  handle_ = 0;
}
bool VideoPlayer::isPlaying() const {
  Backend* b = W().backend;
  return handle_ && b && b->VideoIsPlaying(handle_);
}
void VideoPlayer::Update() {
  if (openAfterFrame_ && Time::frameCount() >= openAfterFrame_) Play();
  Backend* b = W().backend;
  if (!handle_ || !b) return;
  b->VideoUpdate(handle_, Time::unscaledDeltaTime());
  if (isLooping && !b->VideoIsPlaying(handle_)) Play();
  if (auto* raw = GetComponent<RawImage>()) {
    int tex = b->VideoTexture(handle_);
    if (tex && (!raw->texture || raw->texture->id != tex)) {
      // The backend owns the video's frame texture; this handle must not free it.
      raw->texture = std::make_shared<Texture>();
      raw->texture->id = tex;
    }
  }
}
void VideoPlayer::OnDestroy() { Stop(); }

}  // namespace sprout
