#include <cstdint>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "Internal.h"

namespace sprout {

// Length of a RIFF WAVE file from its header, 0 when it is not one.
static float WavLength(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  char hdr[12];
  if (!in.read(hdr, 12) || std::memcmp(hdr, "RIFF", 4) != 0 || std::memcmp(hdr + 8, "WAVE", 4) != 0) return 0;
  uint32_t byteRate = 0;
  while (in) {
    char id[4];
    uint32_t size = 0;
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) break;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      char fmt[16];
      if (size < 16 || !in.read(fmt, 16)) return 0;
      std::memcpy(&byteRate, fmt + 8, 4);
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(id, "data", 4) == 0) {
      return byteRate ? (float)size / byteRate : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

AudioClip AudioClip::Load(std::string_view name) {
  static std::unordered_map<std::string, float> lengths;
  AudioClip c;
  if (name.empty()) return c;
  c.path = std::string(name);
  if (c.path.find('.') == std::string::npos || c.path.rfind('/') > c.path.rfind('.')) c.path += ".wav";
  std::string file = Files::ContentFile(c.path);
  auto it = lengths.find(file);
  if (it == lengths.end()) it = lengths.emplace(file, WavLength(file)).first;
  c.length = it->second;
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

void VideoPlayer::Play() {
  Backend* b = W().backend;
  if (!b) return;
  if (handle_) b->VideoClose(handle_);
  handle_ = b->VideoOpen(url);
  if (!handle_) LogLine("warning", "video " + url + " cannot be played");
}
void VideoPlayer::Stop() {
  if (handle_)
    if (Backend* b = W().backend) b->VideoClose(handle_);
  handle_ = 0;
}
bool VideoPlayer::isPlaying() const {
  Backend* b = W().backend;
  return handle_ && b && b->VideoIsPlaying(handle_);
}
void VideoPlayer::Update() {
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
