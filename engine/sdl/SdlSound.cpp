// Sound through SDL2_mixer; without a sound device the game runs silent.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Services.h"
#include "MixLib.h"
#include "SdlInternal.h"

namespace sprout {

namespace {
constexpr int kChannels = 24, kMaxChannels = 64, kMoreChannels = 16;
}  // namespace

Sound::Sound(bool mute) : mute_(mute) {}

void Sound::Open(bool onAThread) {
  // Muted never opens the device (opening and closing one costs tens of milliseconds); clips
  // still start and get channels as they would with sound, through the silent path.
  if (mute_ || asked_) return;
  asked_ = true;
  // An SDL thread, not a std::thread: SDL frees what it keeps for its own threads when they
  // end (its error text), and keeps it for good on any other.
  auto open = [](void* self) -> int {
    auto* me = static_cast<Sound*>(self);
    std::string why;
    const MixLib* mix = MixLib::Get(why);
    if (!mix) {
      me->why_ = "no sound: SDL2_mixer cannot be loaded: " + why;
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      me->why_ = std::string("no sound: ") + SDL_GetError();
    } else {
      mix->Init(MIX_INIT_OGG);
      if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        me->why_ = std::string("no sound device, running silent: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      } else {
        mix->AllocateChannels(kChannels);
        me->mix_ = mix;
      }
    }
    me->opened_ = true;
    return 0;
  };
  if (onAThread && (opener_ = SDL_CreateThread(open, "sound", this))) return;
  // No thread to be had: opened here.
  open(this);
  Poll();
}

void Sound::Poll() {
  if (!asked_ || settled_ || !opened_) return;
  if (opener_) SDL_WaitThread(opener_, nullptr);
  opener_ = nullptr;
  settled_ = true;
  if (!why_.empty()) Debug::LogWarning(why_);
  open_ = mix_ != nullptr;
  // What was asked for while the device opened: started now, or checked as the silent path does.
  std::vector<Early> early;
  early.swap(early_);
  for (const Early& e : early) {
    int ch = open_ ? Start(e.path, e.volume, e.loop) : (Known(e.path) ? 0 : -1);
    if (open_ && ch >= 0) Adopt(ch, e.handle);
  }
}

int Sound::Playing() {
  Poll();
  return open_ ? mix_->Playing(-1) : 0;
}

void Sound::Halt() {
  early_.clear();
  if (open_) mix_->HaltChannel(-1);
}

Sound::~Sound() {
  if (opener_) SDL_WaitThread(opener_, nullptr);
  if (mix_) {
    mix_->HaltChannel(-1);
    for (auto& [k, c] : clips_)
      if (c) mix_->FreeChunk(c);
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

Mix_Chunk* Sound::Clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  Mix_Chunk* c = mix_->LoadWAV_RW(SDL_RWFromFile(Files::ContentFile(path).c_str(), "rb"), 1);
  if (!c) Debug::LogWarning("sound " + path + " cannot be played: " + SDL_GetError());
  clips_[path] = c;
  return c;
}

bool Sound::Known(const std::string& path) {
  auto it = silentKnown_.find(path);
  if (it == silentKnown_.end()) {
    // Without a device nothing decodes; the file's signature tells a sound from junk.
    auto head = Files::ReadHead(Files::ContentFile(path), 4);
    const char* magic = head && head->size() >= 4 ? head->data() : nullptr;
    bool ok = magic && (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "OggS", 4) == 0 ||
                        std::memcmp(magic, "ID3", 3) == 0 ||
                        ((unsigned char)magic[0] == 0xFF && (magic[1] & 0xE0) == 0xE0));
    if (!ok) Debug::LogWarning("sound " + path + " cannot be played: " + (head ? "not a sound file" : "no such file"));
    it = silentKnown_.emplace(path, ok).first;
  }
  return it->second;
}

int Sound::Start(const std::string& path, float volume, bool loop) {
  Mix_Chunk* c = Clip(path);
  if (!c) return -1;
  int ch = mix_->PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
  if (ch < 0) {
    // Every channel busy: make room rather than drop the sound.
    int n = mix_->AllocateChannels(-1);
    if (n < kMaxChannels) {
      mix_->AllocateChannels(n + kMoreChannels);
      ch = mix_->PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
    }
    if (ch < 0) {
      Debug::LogWarning("sound " + path + " dropped: " + SDL_GetError());
      return -1;
    }
  }
  mix_->Volume(ch, (int)std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  return ch;
}

void Sound::Adopt(int ch, int handle) {
  auto was = handleOn_.find(ch);
  if (was != handleOn_.end()) channelOf_.erase(was->second);
  handleOn_[ch] = handle;
  channelOf_[handle] = ch;
}

int Sound::Play(const std::string& path, float volume, bool loop) {
  played.push_back(path);
  Poll();
  if (!mute_ && !settled_) {
    // The device opens after the first frame: the clip starts the moment it is open.
    if (!Known(path)) return -1;
    int handle = nextHandle_++;
    early_.push_back({handle, path, volume, loop});
    return handle;
  }
  if (!open_) return Known(path) ? nextHandle_++ : -1;
  int ch = Start(path, volume, loop);
  if (ch < 0) return -1;
  int handle = nextHandle_++;
  Adopt(ch, handle);
  return handle;
}

void Sound::Stop(int handle) {
  Poll();
  auto early = std::find_if(early_.begin(), early_.end(), [&](const Early& e) { return e.handle == handle; });
  if (early != early_.end()) {
    early_.erase(early);
    return;
  }
  if (!open_) return;
  auto it = channelOf_.find(handle);
  if (it == channelOf_.end()) return;
  int ch = it->second;
  channelOf_.erase(it);
  if (handleOn_[ch] != handle) return;
  handleOn_.erase(ch);
  if (mix_->Playing(ch)) mix_->HaltChannel(ch);
}

}  // namespace sprout
