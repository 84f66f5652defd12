// The video handle table, the same on every platform; opening and decoding are the platform's.
#include "SdlInternal.h"

namespace sprout {

Videos::Videos(SDL_Renderer* r) : r_(r) {}

Videos::~Videos() {
  while (!clips_.empty()) Close(clips_.begin()->first);
}

int Videos::Add(std::unique_ptr<ClipBase> clip) {
  int id = next_++;
  clips_[id] = std::move(clip);
  return id;
}

Videos::ClipBase* Videos::Playing(int handle) {
  auto it = clips_.find(handle);
  return it == clips_.end() || it->second->finished ? nullptr : it->second.get();
}

bool Videos::IsPlaying(int handle) {
  auto it = clips_.find(handle);
  return it != clips_.end() && !it->second->finished;
}

int Videos::Texture(int handle) {
  auto it = clips_.find(handle);
  return it == clips_.end() ? 0 : it->second->texture;
}

void Videos::Close(int handle) {
  auto it = clips_.find(handle);
  if (it == clips_.end()) return;
  if (it->second->texture) dropTexture(it->second->texture);  // frees the SDL texture too
  clips_.erase(it);
}

}  // namespace sprout
