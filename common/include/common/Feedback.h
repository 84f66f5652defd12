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

// Which clips are speech, and of which kind: the engine's voice says one at a time by their
// rules (a card's name cuts an instruction, praise never cuts a name); the rest are effects.
// The app calls it once, as it registers the scenes.
void UseOneVoice();
// A game's name, said when its home tile is touched: audio/name/<tile>_cn.wav.
AudioClip GameNameClip(const std::string& tile);
// A button's word, said as it is pressed: audio/word/<word>_cn.wav ("continue", "restart",
// "settings", "again").
AudioClip ButtonWordClip(const std::string& word);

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
// English. With a settings panel to watch it speaks each time that panel comes up (also the first
// time); without one, on the scene's first frame when sayOnStart is set.
class InstructionVoice : public Behaviour<InstructionVoice> {
 public:
  bool sayOnStart = false;
  Ref<GameObject> panel;  // shown: active, and not faded out or let through by its CanvasGroup
  std::function<bool()> english;  // empty: Mandarin only
  void Say();
  void Hush() { pending_ = {}; }  // the English sentence still to come is left out
  void Start() override {
    if (sayOnStart && !panel) Say();
  }
  // Watches the panel, and starts the English sentence once the Mandarin one has ended.
  void Update() override;

 private:
  AudioClip pending_;
  double at_ = 0;
  bool panelShown_ = false;
};

// Says the instruction of the running scene through its voice (made on the first call).
void SayInstruction();
// The scene's voice, made on the first call; a game with an English switch sets `english` on it.
InstructionVoice* SceneInstructionVoice();
// The game's settings panel: the instruction is said whenever it comes up.
void SayWhenShown(GameObject* settingsPanel);

}  // namespace sprout
