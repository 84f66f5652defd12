/*
 * Get always succeeds here, since the table holds linked functions, and its string argument stays
 * untouched.
 */
#include <string>

#include "MixLib.h"

namespace sprout {

const MixLib* MixLib::Get(std::string&) {
  // Filled by position, so keep the order of MixLib's fields.
  static const MixLib lib{&::Mix_Init,        &::Mix_Quit,      &::Mix_OpenAudio,        &::Mix_CloseAudio,
                          &::Mix_AllocateChannels, &::Mix_LoadWAV_RW, &::Mix_FreeChunk,
                          &::Mix_PlayChannelTimed, &::Mix_HaltChannel, &::Mix_Playing,   &::Mix_Volume};
  return &lib;
}

}  // namespace sprout
