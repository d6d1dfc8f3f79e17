// Audio: clips (".wav", ".ogg" resources), the output device and AudioSource players.
//
// [Device] The App opens the output device at start-up when audio is enabled
// (headless runs use SDL's dummy driver, which consumes sound in real time, so
// playback lasts as long as in a windowed run). When no device can be opened,
// one warning is logged and every source becomes a silent player: Play, Stop,
// Pause, isPlaying and time() keep their meaning, timed by the frame clock
// (unscaled time), and nothing is heard.
//
// [Channels] Each source mixes on its own channel, taken on its first Play and
// given back when the source is destroyed, so sources never cut each other off.
// A source is either an effect or music; each category has a volume of its own
// that scales the volume of every source in it.
//
// Main thread only (the mixer's own thread is internal to this file).
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/resources.h"

namespace engine {

// A decoded sound. Loaded with Resources::Load<AudioClip>("Sound/Se/decide").
class AudioClip : public Asset {
 public:
  ~AudioClip() override;
  std::string_view Kind() const override { return "AudioClip"; }
  // Length in seconds; 0 when it cannot be known without a device (an ".ogg"
  // loaded while no device is open).
  float length() const { return length_; }
  const std::string& file() const { return file_; }

  // Reads a clip file; null (and one warning) when it is missing or undecodable.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& file);

 private:
  friend class AudioSource;
  struct Impl;
  AudioClip();
  // The mixer's copy for the open device, decoded on demand; null when silent.
  void* Chunk();
  std::string file_;
  float length_ = 0;
  std::unique_ptr<Impl> impl_;
};

enum class AudioCategory { Effect = 0, Music = 1 };

class AudioDevice {
 public:
  // App start-up / shutdown. Open is idempotent and logs one line when there is
  // no sound device: then, unless a driver was named in the environment, it opens the
  // platform's dummy driver (silent, true); otherwise it fails (false). The sound
  // libraries' own probing output is kept off stderr.
  static bool Open();
  static void Close();
  static bool IsOpen();
  static const char* DriverName();  // empty when closed

  // Volume of every source of a category (0..1, default 1).
  static void SetCategoryVolume(AudioCategory category, float volume);
  static float CategoryVolume(AudioCategory category);

  // Peak amplitude (0..1) of the most recent block the device played; 0 when
  // closed. What actually reaches the speaker, for diagnostics and tests.
  static float OutputLevel();
};

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops what the source was playing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1, applied at once
  bool loop() const { return loop_; }
  void SetLoop(bool loop);       // applies from the next Play
  AudioCategory category() const { return category_; }
  void SetCategory(AudioCategory category);
  bool playOnAwake = true;       // play the clip each time the source is enabled

  // Starts the clip from the beginning (restarting it if it was playing).
  void Play();
  // Play after `seconds` of unscaled time (0 or less: now).
  void PlayDelayed(float seconds);
  void Stop();
  void Pause();
  void UnPause();
  // True while a clip plays or waits for its delayed start; false when paused or stopped.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Playback position in seconds (within the current loop); 0 when stopped.
  float time() const;
  // volume x category volume, as applied to the mix.
  float EffectiveVolume() const;

  // Authored fields: "clip" (resource path), "volume", "loop", "playOnAwake", "category" ("Effect"/"Music").
  void Deserialize(const TemplateFields& f) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  friend class AudioDevice;
  enum class State { Stopped, Delayed, Playing, Paused };
  void StartNow();
  void ApplyVolume();
  void ReleaseChannel();
  bool HasChannel() const;         // owns a channel of the open device
  bool PlayingOnDevice() const;    // the current playback was started on the open device

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playingLoop_ = false;  // loop setting of the current playback
  AudioCategory category_ = AudioCategory::Effect;
  State state_ = State::Stopped;
  int channel_ = -1;
  unsigned channelGeneration_ = 0;   // device the channel belongs to
  unsigned playbackGeneration_ = 0;  // device the current playback runs on; 0: a silent playback
  double startAt_ = 0;             // unscaled time the playback (or the delayed start) begins
  float pausedPosition_ = 0;
};

// Registers the audio asset kinds and components (idempotent).
void RegisterAudioTypes();

}  // namespace engine
