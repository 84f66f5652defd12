#include "common/Feedback.h"

#include <map>

#include "common/Banks.h"
#include "common/GameRecord.h"

namespace sprout {

void UseTouchSounds(bool on) { PressFeedback::SetClip(on ? AudioClip::Load(sfx::click) : AudioClip{}); }

namespace {
void PlayOnceAFrame(const char* name) {
  static std::map<std::string, uint64_t> lastFrame;
  uint64_t now = Time::frameCount();
  auto it = lastFrame.find(name);
  if (it != lastFrame.end() && it->second == now) return;
  lastFrame[name] = now;
  PlayClip(AudioClip::Load(name));
}
}  // namespace

void PlayPickUp() { PlayOnceAFrame(sfx::pickUp); }
void PlayDrop() { PlayOnceAFrame(sfx::drop); }
void PlayFlip() { PlayOnceAFrame(sfx::flip); }
void PlayCheer() { PlayOnceAFrame(sfx::cheer); }

AudioClip InstructionClip(const std::string& scene, bool english) {
  for (const GameRecord* g : RegisteredGames())
    if (g->scene == scene) return AudioClip::Load(std::string("audio/say/") + g->tile + (english ? "_en" : "_cn"));
  return {};
}

void InstructionVoice::Say() {
  const std::string& scene = SceneManager::ActiveSceneName();
  AudioClip cn = InstructionClip(scene, false);
  if (cn.empty()) return;
  PlayClip(cn);
  pending_ = english && english() ? InstructionClip(scene, true) : AudioClip{};
  // A short breath between the two sentences; unscaled, so a paused game still finishes it.
  at_ = Time::unscaledTime() + cn.length + 0.3;
}

void InstructionVoice::Update() {
  if (pending_.empty() || Time::unscaledTime() < at_) return;
  PlayClip(pending_);
  pending_ = {};
}

InstructionVoice* SceneInstructionVoice() {
  GameObject* g = GameObject::FindPath("InstructionVoice");
  if (!g) g = GameObject::Create("InstructionVoice");
  InstructionVoice* v = g->GetComponent<InstructionVoice>();
  return v ? v : g->AddComponent<InstructionVoice>();
}

void SayInstruction() {
  if (InstructionVoice* v = SceneInstructionVoice()) v->Say();
}

}  // namespace sprout
