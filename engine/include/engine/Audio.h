#pragma once
// One-shot sounds and video playback.
#include <string>
#include <utility>
#include <vector>

#include "engine/Core.h"
#include "engine/Render.h"

namespace sprout {

// A sound from the content folder ("audio/common/great_1" -> audio/common/great_1.wav).
struct AudioClip {
  std::string path;  // relative to the content folder, with extension
  float length = 0;  // seconds, read from the file header; 0 when the file is missing
  static AudioClip Load(std::string_view name);
  bool empty() const { return path.empty(); }
  std::string name() const;
  bool operator==(const AudioClip& o) const { return path == o.path; }
};

// The volume every sound is played at, from 0 (silent) to 1; a parent's setting.
class AudioListener {
 public:
  static float volume();
  static void SetVolume(float v);  // clamped to 0..1
};

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioClip clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  void Play();
  void Stop();
  bool isPlaying() const;
  void Awake() override {
    if (playOnAwake) Play();
  }
  void OnDestroy() override { Stop(); }
  // Plays a clip once at full volume (or the volume given), placed at a world position.
  static void PlayClipAtPoint(const AudioClip& clip, Vector3 position, float volume = 1);

 private:
  int channel_ = -1;
  double endsAt_ = 0;
};

// Speech is one voice: a clip of a speaking kind waits for, cuts or gives way to the one being
// said, by the rule of the two kinds; effects sound freely beside it. The engine knows no
// content: the app says which clips are which (SetKinds), every other clip is an effect. A new
// scene forgets the waiting clips and cuts the one speaking unless it is a name.
enum class VoiceKind { Effect, Instruction, Name, Praise, Prompt };
enum class VoiceRule { Cut, Wait, Drop };

class Voice {
 public:
  // Kinds by the start of a clip's path ("audio/say/" -> Instruction); the longest match wins.
  static void SetKinds(std::vector<std::pair<std::string, VoiceKind>> byPrefix);
  static VoiceKind KindOf(const std::string& path);
  // What a new clip of kind `next` does while `speaking` is being said (`same`: the very clip).
  static VoiceRule RuleFor(VoiceKind next, VoiceKind speaking, bool same);
  // Says a clip by the rule of its kind; an effect plays at once.
  static void Say(const AudioClip& clip, float volume = 1);
  // Stops the one speaking and forgets the ones waiting.
  static void Hush();
  static bool Speaking();
  // The path of every clip sounding now, speech and effects, in the order they started.
  static std::vector<std::string> Sounding();
  // The waiting clips, oldest first.
  static std::vector<std::string> Waiting();
};

// Plays a video from the content folder onto a raw image of its object (when there is one).
class VideoPlayer : public Behaviour<VideoPlayer> {
 public:
  std::string url;  // relative to the content folder
  bool playOnAwake = true;
  bool isLooping = false;
  void Play();
  void Stop();
  bool isPlaying() const;
  // Played on awake, the video opens on the next frame: the scene's first frame shows its
  // picture at once, without waiting for the video library and the file to open.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int handle_ = 0;
  uint64_t openAfterFrame_ = 0;  // a frame number while an open on awake waits; 0 otherwise
};

}  // namespace sprout
