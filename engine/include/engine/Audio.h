#pragma once
// One-shot sounds and video playback.
#include <string>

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
