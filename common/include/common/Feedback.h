#pragma once
// What a child hears from a touch: the click of every button and toggle, a pick-up and a drop
// for a dragged card, a flip, a cheer on a right answer; and each game's spoken instruction.
#include <functional>
#include <string>

#include "engine/Engine.h"

namespace sprout {

namespace sfx {
inline constexpr const char* click = "audio/sfx/click";
inline constexpr const char* pickUp = "audio/sfx/pop";
inline constexpr const char* drop = "audio/sfx/tick";
inline constexpr const char* flip = "audio/sfx/flip";
inline constexpr const char* cheer = "audio/sfx/star";
}  // namespace sfx

// Makes every button and toggle of every scene click (or stop clicking). The app calls it once.
void UseTouchSounds(bool on = true);
// Each plays at most once a frame, however many cards of a board react to the same press.
void PlayPickUp();
void PlayDrop();
void PlayFlip();
void PlayCheer();

// A game's instruction: audio/say/<tile>_cn.wav (Mandarin) and _en.wav, by the record of a scene.
AudioClip InstructionClip(const std::string& scene, bool english);

// Says the running game's instruction in Mandarin and, when `english` answers true, then in
// English. With sayOnEnable it speaks each time its object is shown (a settings panel opening).
// One voice at a time: saying it again cuts nothing but starts from the Mandarin sentence.
class InstructionVoice : public Behaviour<InstructionVoice> {
 public:
  bool sayOnStart = false;  // the scene's first frame
  bool sayOnEnable = false;
  std::function<bool()> english;  // empty: Mandarin only
  void Say();
  void Hush() { pending_ = {}; }  // the English sentence still to come is left out
  void Start() override {
    if (sayOnStart) Say();
  }
  void OnEnable() override {
    if (sayOnEnable) Say();
  }
  void Update() override;  // starts the English sentence once the Mandarin one has ended

 private:
  AudioClip pending_;
  double at_ = 0;
};

// Says the instruction of the running scene through its voice (made on the first call).
void SayInstruction();
// The scene's voice, made on the first call; a game with an English switch sets `english` on it.
InstructionVoice* SceneInstructionVoice();

}  // namespace sprout
