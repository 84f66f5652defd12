#pragma once
// SDL2_mixer through a table: on the desktop it is loaded when the sound device first opens
// (after the first frame), since linked into the program it brings its decoders' twenty-odd
// libraries into every start, muted ones too. The page links it and fills the table directly.
#include <SDL_mixer.h>

namespace sprout {

struct MixLib {
  decltype(&::Mix_Init) Init;
  decltype(&::Mix_Quit) Quit;
  decltype(&::Mix_OpenAudio) OpenAudio;
  decltype(&::Mix_CloseAudio) CloseAudio;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&::Mix_FreeChunk) FreeChunk;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_Playing) Playing;
  decltype(&::Mix_Volume) Volume;
  // Loaded on the first call (any thread); null, with why, when the library is missing.
  static const MixLib* Get(std::string& why);
};

}  // namespace sprout
