/*
 * Plays the games' short effects and spoken instructions, and sorts voice clips into kinds by
 * path. Effects pass through PlayOnceAFrame, which keeps its records on the "SoundFeedback"
 * object; the InstructionVoice component sits on the same object. Say finds the active scene's
 * clip through the registered games, plays the Chinese line and may leave an English one pending.
 * Update starts that line when its time comes, and also calls Say when the watched panel comes
 * into view.
 */
#include "common/Feedback.h"

#include <map>

#include "common/Banks.h"
#include "common/GameRecord.h"

namespace sprout {

void UseOneVoice() {
  Voice::SetKinds({
      {"audio/say/", VoiceKind::Instruction},
      {"audio/name/", VoiceKind::Name},
      {"audio/word/", VoiceKind::Name},
      {"voice/", VoiceKind::Name},
      {"audio/common/great_", VoiceKind::Praise},
      {"audio/common/complete_", VoiceKind::Praise},
      {"audio/common/wrong_", VoiceKind::Prompt},
      {"audio/common/quick_", VoiceKind::Prompt},
      {"audio/common/what_", VoiceKind::Prompt},
  });
}

AudioClip GameNameClip(const std::string& tile) { return AudioClip::Load("audio/name/" + tile + "_cn"); }
AudioClip ButtonWordClip(const std::string& word) { return AudioClip::Load("audio/word/" + word + "_cn"); }

void UseTouchSounds(bool on) { PressFeedback::SetClip(on ? AudioClip::Load(sfx::click) : AudioClip{}); }

namespace {
// The frame each effect last played in; it lives with the scene, as the frame count does not
// start again with a scene but may with an engine.
class EffectFrames : public Behaviour<EffectFrames> {
 public:
  std::map<std::string, uint64_t> last;
};

GameObject* FeedbackObject() {
  GameObject* g = GameObject::FindPath("SoundFeedback");
  return g ? g : GameObject::Create("SoundFeedback");
}

void PlayOnceAFrame(const char* name) {
  GameObject* g = FeedbackObject();
  EffectFrames* f = g->GetComponent<EffectFrames>();
  if (!f) f = g->AddComponent<EffectFrames>();
  uint64_t now = Time::frameCount();
  auto it = f->last.find(name);
  // Several cards moved in one frame sound the effect once; a different effect has its own entry
  // and still plays.
  if (it != f->last.end() && it->second == now) return;
  f->last[name] = now;
  PlayClip(AudioClip::Load(name));
}
}  // namespace

void PlayPickUp() { PlayOnceAFrame(sfx::pickUp); }
void PlayDrop() { PlayOnceAFrame(sfx::drop); }
void PlayFlip() { PlayOnceAFrame(sfx::flip); }
void PlayCheer() { PlayOnceAFrame(sfx::cheer); }

AudioClip InstructionClip(const std::string& scene, bool english) {
  // Needs the game to be registered; an unknown scene gives an empty clip, which Say takes as
  // nothing to say.
  for (const GameRecord* g : RegisteredGames())
    if (g->scene == scene) return AudioClip::Load(std::string("audio/say/") + g->tile + (english ? "_en" : "_cn"));
  return {};
}

void InstructionVoice::Say() {
  const std::string& scene = SceneManager::ActiveSceneName();
  AudioClip cn = InstructionClip(scene, false);
  if (cn.empty()) return;
  PlayClip(cn);
  // Replaces any English line still waiting from an earlier call. Said at 10.0 with a 2 second
  // clip, the second sentence is due at 12.3.
  pending_ = english && english() ? InstructionClip(scene, true) : AudioClip{};
  // A short breath between the two sentences; unscaled, so a paused game still finishes it.
  at_ = Time::unscaledTime() + cn.length + 0.3;
}

namespace {
// A panel can be active yet faded out or closed to touches by its CanvasGroup; that counts as
// hidden.
bool Shown(GameObject* g) {
  if (!g || !g->activeInHierarchy()) return false;
  CanvasGroup* cg = g->GetComponent<CanvasGroup>();
  return !cg || (cg->alpha > 0.01f && cg->blocksRaycasts);
}
}  // namespace

void InstructionVoice::Update() {
  if (GameObject* p = panel.Get()) {
    bool shown = Shown(p);
    // Speaks on the change from hidden to shown only; without the stored state it would start
    // again each frame.
    if (shown && !panelShown_) Say();
    panelShown_ = shown;
  }
  if (pending_.empty() || Time::unscaledTime() < at_) return;
  PlayClip(pending_);
  // Cleared so the line plays once, as the time test stays true from here on.
  pending_ = {};
}

// Finds or adds the component, so callers in a scene share one voice and one pending line.
InstructionVoice* SceneInstructionVoice() {
  GameObject* g = FeedbackObject();
  InstructionVoice* v = g->GetComponent<InstructionVoice>();
  return v ? v : g->AddComponent<InstructionVoice>();
}

void SayWhenShown(GameObject* settingsPanel) {
  if (InstructionVoice* v = SceneInstructionVoice()) v->panel = settingsPanel;
}

void SayInstruction() {
  if (InstructionVoice* v = SceneInstructionVoice()) v->Say();
}

}  // namespace sprout
