// Sound through SDL2_mixer; without a sound device the game runs silent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Services.h"
#include "SdlInternal.h"

namespace sprout {

Sound::Sound(bool mute) {
  // Muted never opens the device (opening and closing one costs tens of milliseconds); clips
  // still start and get channels as they would with sound, through the silent path.
  if (mute) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("no sound: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Debug::LogWarning(std::string("no sound device, running silent: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(24);
}

Sound::~Sound() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [k, c] : clips_)
      if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

Mix_Chunk* Sound::Clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(Files::ContentFile(path).c_str());
  if (!c) Debug::LogWarning("sound " + path + " cannot be played: " + Mix_GetError());
  clips_[path] = c;
  return c;
}

int Sound::Play(const std::string& path, float volume, bool loop) {
  played.push_back(path);
  if (!open_) {
    // Silent: a missing file is still reported, and a good one gets a channel so that the
    // game waits for it as it would with sound.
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
    return it->second ? nextHandle_++ : -1;
  }
  Mix_Chunk* c = Clip(path);
  if (!c) return -1;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) {
    // Every channel busy: make room rather than drop the sound.
    int n = Mix_AllocateChannels(-1);
    if (n < 64) {
      Mix_AllocateChannels(n + 16);
      ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (ch < 0) {
      Debug::LogWarning("sound " + path + " dropped: " + Mix_GetError());
      return -1;
    }
  }
  Mix_Volume(ch, (int)std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  auto was = handleOn_.find(ch);
  if (was != handleOn_.end()) channelOf_.erase(was->second);
  int handle = nextHandle_++;
  handleOn_[ch] = handle;
  channelOf_[handle] = ch;
  return handle;
}

void Sound::Stop(int handle) {
  if (!open_) return;
  auto it = channelOf_.find(handle);
  if (it == channelOf_.end()) return;
  int ch = it->second;
  channelOf_.erase(it);
  if (handleOn_[ch] != handle) return;
  handleOn_.erase(ch);
  if (Mix_Playing(ch)) Mix_HaltChannel(ch);
}

}  // namespace sprout
