#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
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

// Every clip started and not yet over, for `Voice::Sounding`.
struct Started {
  std::string path;
  int channel;
  double ends;
};
std::vector<Started> g_started;

struct Speech {
  std::string path;
  VoiceKind kind = VoiceKind::Effect;
  float volume = 1, length = 0;
  double since = 0;  // when it was asked for
};
// The one speaking (path empty: nobody) and the ones waiting for it.
Speech g_speaking;
int g_speakingChannel = -1;
double g_speakingEnds = 0;
std::deque<Speech> g_waiting;
std::vector<std::pair<std::string, VoiceKind>> g_kinds;

// A clip that waited this long is about something gone by: it is left out.
constexpr double kStaleAfter = 8.0;
// At most this many clips wait; a newer one pushes out the oldest.
constexpr size_t kMaxWaiting = 4;

double Now() { return W().unscaledTime; }

void Forget() {
  double now = Now();
  std::erase_if(g_started, [&](const Started& s) { return s.ends <= now; });
}

int StartClip(const std::string& path, float length, float volume, bool loop) {
  Backend* b = W().backend;
  if (!b) return -1;
  int ch = b->PlayClip(path, volume * g_volume, loop);
  if (ch >= 0 && (loop || length > 0)) g_started.push_back({path, ch, loop ? 1e18 : Now() + length});
  return ch;
}

void Halt(int channel) {
  if (channel < 0) return;
  if (Backend* b = W().backend) b->StopChannel(channel);
  std::erase_if(g_started, [&](const Started& s) { return s.channel == channel; });
}

bool SpeakingNow() { return !g_speaking.path.empty() && Now() < g_speakingEnds; }

void StartSpeech(Speech s) {
  g_speakingChannel = StartClip(s.path, s.length, s.volume, false);
  g_speakingEnds = g_speakingChannel >= 0 ? Now() + s.length : Now();
  g_speaking = std::move(s);
}

void Enqueue(Speech s) {
  for (const Speech& w : g_waiting)
    if (w.path == s.path) return;  // already on its way
  if (g_waiting.size() >= kMaxWaiting) g_waiting.pop_front();
  g_waiting.push_back(std::move(s));
}

// The table of rules: a row per new kind, a column per kind being said.
constexpr VoiceRule kRules[5][5] = {
    //            Effect           Instruction      Name             Praise           Prompt
    /* Effect */ {VoiceRule::Cut, VoiceRule::Cut, VoiceRule::Cut, VoiceRule::Cut, VoiceRule::Cut},
    // Said again while being said: not repeated; waits for a name or praise to end.
    /* Instr. */ {VoiceRule::Cut, VoiceRule::Wait, VoiceRule::Wait, VoiceRule::Wait, VoiceRule::Cut},
    // The name is the task: it cuts an instruction or a prompt, and waits for another name or praise.
    /* Name   */ {VoiceRule::Cut, VoiceRule::Cut, VoiceRule::Wait, VoiceRule::Wait, VoiceRule::Cut},
    // Praise never cuts a name; one praise at a time is enough.
    /* Praise */ {VoiceRule::Cut, VoiceRule::Cut, VoiceRule::Wait, VoiceRule::Drop, VoiceRule::Cut},
    // A prompt waits its turn.
    /* Prompt */ {VoiceRule::Cut, VoiceRule::Wait, VoiceRule::Wait, VoiceRule::Wait, VoiceRule::Drop},
};
}  // namespace

float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float v) { g_volume = v < 0 ? 0 : (v > 1 ? 1 : v); }

void Voice::SetKinds(std::vector<std::pair<std::string, VoiceKind>> byPrefix) { g_kinds = std::move(byPrefix); }

VoiceKind Voice::KindOf(const std::string& path) {
  VoiceKind k = VoiceKind::Effect;
  size_t best = 0;
  for (const auto& [prefix, kind] : g_kinds)
    if (prefix.size() >= best && path.starts_with(prefix)) best = prefix.size(), k = kind;
  return k;
}

VoiceRule Voice::RuleFor(VoiceKind next, VoiceKind speaking, bool same) {
  if (same && next != VoiceKind::Effect) return VoiceRule::Drop;
  return kRules[(int)next][(int)speaking];
}

void Voice::Say(const AudioClip& clip, float volume) {
  if (clip.empty()) return;
  Forget();
  VoiceKind kind = KindOf(clip.path);
  if (kind == VoiceKind::Effect) {
    StartClip(clip.path, clip.length, volume, false);
    return;
  }
  Speech s{clip.path, kind, volume, clip.length, Now()};
  if (!SpeakingNow()) {
    StartSpeech(std::move(s));
    return;
  }
  switch (RuleFor(kind, g_speaking.kind, g_speaking.path == clip.path)) {
    case VoiceRule::Cut:
      Halt(g_speakingChannel);
      StartSpeech(std::move(s));
      break;
    case VoiceRule::Wait:
      Enqueue(std::move(s));
      break;
    case VoiceRule::Drop:
      break;
  }
}

void Voice::Hush() {
  g_waiting.clear();
  if (SpeakingNow()) Halt(g_speakingChannel);
  g_speaking = {};
  g_speakingChannel = -1;
}

bool Voice::Speaking() { return SpeakingNow(); }

std::vector<std::string> Voice::Sounding() {
  Forget();
  std::vector<std::string> out;
  for (const Started& s : g_started) out.push_back(s.path);
  return out;
}

std::vector<std::string> Voice::Waiting() {
  std::vector<std::string> out;
  for (const Speech& s : g_waiting) out.push_back(s.path);
  return out;
}

// Each frame: the next waiting clip once the one speaking has ended.
void VoiceTick() {
  if (SpeakingNow()) return;
  while (!g_waiting.empty()) {
    Speech s = std::move(g_waiting.front());
    g_waiting.pop_front();
    if (Now() - s.since > kStaleAfter) continue;
    StartSpeech(std::move(s));
    return;
  }
}

// A new scene: what the old one said or had waiting is over; only a name finishes (a home tile
// says its game's name as that game opens).
void VoiceSceneChanged() {
  g_waiting.clear();
  if (SpeakingNow() && g_speaking.kind != VoiceKind::Name) {
    Halt(g_speakingChannel);
    g_speaking = {};
    g_speakingChannel = -1;
  }
}

void VoiceReset() {
  g_waiting.clear();
  g_speaking = {};
  g_speakingChannel = -1;
  g_speakingEnds = 0;
  g_started.clear();
}

void AudioSource::PlayClipAtPoint(const AudioClip& clip, Vector3, float volume) {
  if (clip.empty()) {
    LogLine("warning", "no clip to play");
    return;
  }
  Voice::Say(clip, volume);
}

void AudioSource::Play() {
  Stop();
  if (clip.empty()) return;
  channel_ = StartClip(clip.path, clip.length, volume, loop);
  endsAt_ = loop ? 1e18 : W().unscaledTime + clip.length;
}
void AudioSource::Stop() {
  Halt(channel_);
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
