#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/time.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBlockFrames = 1024;  // ~23 ms per mix: short enough for button sounds
constexpr int kChannelGrowth = 8;

struct DeviceState {
  bool open = false;
  bool startedSubsystem = false;  // we started SDL's audio subsystem and must stop it
  unsigned generation = 0;        // bumped on every successful open; 0 is never a device
  int bytesPerSecond = kFrequency * kOutputChannels * 2;
  std::string driver;
  std::vector<bool> channelUsed;
  // Bytes of clip data mixed on each channel since its last start, counted on
  // the mixer thread. A deque keeps element addresses stable as it grows.
  std::deque<std::atomic<uint64_t>> mixedBytes;
  float categoryVolume[2] = {1, 1};
  std::vector<AudioSource*> sources;
  std::atomic<float> level{0};
};

// Never destroyed: sources and clips owned by other statics may die after us.
DeviceState& D() {
  static DeviceState* d = new DeviceState;
  return *d;
}

void CountMixed(int, void*, int len, void* counter) {
  static_cast<std::atomic<uint64_t>*>(counter)->fetch_add(static_cast<uint64_t>(len), std::memory_order_relaxed);
}

void MeasureOutput(void*, Uint8* stream, int len) {
  // The device format is fixed to signed 16-bit at open.
  const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
  int n = len / 2, peak = 0;
  for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  D().level.store(static_cast<float>(peak) / 32768.f, std::memory_order_relaxed);
}

int AllocateChannel() {
  DeviceState& d = D();
  for (size_t i = 0; i < d.channelUsed.size(); ++i)
    if (!d.channelUsed[i]) {
      d.channelUsed[i] = true;
      return static_cast<int>(i);
    }
  int have = static_cast<int>(d.channelUsed.size());
  int want = have + kChannelGrowth;
  Mix_AllocateChannels(want);
  // Every channel belongs to one source; none is handed out by "first free channel".
  Mix_ReserveChannels(want);
  d.channelUsed.resize(static_cast<size_t>(want), false);
  while (d.mixedBytes.size() < d.channelUsed.size()) d.mixedBytes.emplace_back(0);
  d.channelUsed[static_cast<size_t>(have)] = true;
  return have;
}

bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = SDL_strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (SDL_tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// AudioClip

struct AudioClip::Impl {
  Mix_Chunk* chunk = nullptr;
  unsigned generation = 0;
  bool decodeFailed = false;  // warned once for this device
};

AudioClip::AudioClip() : impl_(std::make_unique<Impl>()) {}

AudioClip::~AudioClip() {
  // Safe with the device closed: the mixer then only frees the memory.
  if (impl_->chunk) Mix_FreeChunk(impl_->chunk);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file) {
  std::shared_ptr<AudioClip> clip(new AudioClip);
  clip->file_ = file;
  if (AudioDevice::IsOpen()) {
    if (!clip->Chunk()) return nullptr;  // warned
    return clip;
  }
  // No device: decode only to learn the length, so silent players time correctly.
  if (EndsWith(file, ".wav")) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) {
      LogWarning("audio clip ", file, ": ", SDL_GetError());
      return nullptr;
    }
    SDL_FreeWAV(buffer);
    double perSecond = static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    clip->length_ = perSecond > 0 ? static_cast<float>(bytes / perSecond) : 0.f;
    return clip;
  }
  SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb");
  if (!probe) {
    LogWarning("audio clip ", file, ": ", SDL_GetError());
    return nullptr;
  }
  SDL_RWclose(probe);
  return clip;
}

void* AudioClip::Chunk() {
  DeviceState& d = D();
  if (!d.open) return nullptr;
  if (impl_->generation == d.generation) return impl_->chunk;
  // First use on this device (or the device was reopened, maybe in another format).
  if (impl_->chunk) Mix_FreeChunk(impl_->chunk);
  impl_->generation = d.generation;
  impl_->chunk = Mix_LoadWAV(file_.c_str());
  if (!impl_->chunk) {
    LogWarning("audio clip ", file_, ": ", Mix_GetError());
    return nullptr;
  }
  length_ = static_cast<float>(static_cast<double>(impl_->chunk->alen) / d.bytesPerSecond);
  return impl_->chunk;
}

// ---------------------------------------------------------------------------
// AudioDevice

namespace {
// Keeps stderr quiet while it lives. Sound libraries under SDL (alsa-lib) print
// their probing straight to the process's stderr when there is no device; the
// engine reports the outcome in one line of its own instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Starts SDL's audio and the mixer's device; on failure everything started is
// stopped again and `error` says why.
bool StartDevice(DeviceState& d, std::string& error) {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    d.startedSubsystem = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBlockFrames) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    if (d.startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.startedSubsystem = false;
    return false;
  }
  return true;
}
}  // namespace

bool AudioDevice::Open() {
  DeviceState& d = D();
  if (d.open) return true;
  std::string error;
  bool started = false, fallback = false;
  {
    QuietStderr quiet;
    started = StartDevice(d, error);
  }
  if (!started) {
    // No device: the game runs on as it would with one, on SDL's dummy driver,
    // which consumes sound silently at the device's pace. A driver named in
    // SDL_AUDIODRIVER was asked for, and is not replaced.
    const bool forced = SDL_getenv("SDL_AUDIODRIVER") != nullptr;
    bool onDummy = false;
    if (!forced) {
      SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::string dummyError;
      onDummy = StartDevice(d, dummyError);
      // Only this start is forced: a later one (after Close) looks for a device again.
      ::unsetenv("SDL_AUDIODRIVER");
    }
    if (!onDummy) {
      LogWarning("audio: no sound (", error, ")");
      return false;
    }
    LogWarning("audio: no sound device (", error, "); sound plays silently");
    fallback = true;
  }
  int freq = kFrequency, channels = kOutputChannels;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&freq, &format, &channels);
  d.bytesPerSecond = freq * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  const char* driver = SDL_GetCurrentAudioDriver();
  d.driver = driver ? driver : "";
  d.channelUsed.clear();
  Mix_AllocateChannels(0);
  d.level.store(0);
  Mix_SetPostMix(MeasureOutput, nullptr);
  d.open = true;
  ++d.generation;
  if (!fallback) Log("audio: ", d.driver, " ", freq, " Hz, ", channels, " channels");
  return true;
}

void AudioDevice::Close() {
  DeviceState& d = D();
  if (!d.open) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  if (d.startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.startedSubsystem = false;
  d.open = false;
  d.driver.clear();
  d.channelUsed.clear();
  d.level.store(0);
  // What played on the device has ended; sources take a new channel next time.
  for (AudioSource* s : d.sources) {
    if (s->playbackGeneration_ != 0 && s->state_ != AudioSource::State::Delayed) s->state_ = AudioSource::State::Stopped;
    s->channel_ = -1;
    s->channelGeneration_ = 0;
    s->playbackGeneration_ = 0;
  }
}

bool AudioDevice::IsOpen() { return D().open; }
const char* AudioDevice::DriverName() { return D().driver.c_str(); }

void AudioDevice::SetCategoryVolume(AudioCategory category, float volume) {
  D().categoryVolume[static_cast<int>(category)] = std::clamp(volume, 0.f, 1.f);
  for (AudioSource* s : D().sources)
    if (s->category() == category) s->ApplyVolume();
}

float AudioDevice::CategoryVolume(AudioCategory category) { return D().categoryVolume[static_cast<int>(category)]; }

float AudioDevice::OutputLevel() { return D().open ? D().level.load(std::memory_order_relaxed) : 0.f; }

// ---------------------------------------------------------------------------
// AudioSource

AudioSource::AudioSource() { D().sources.push_back(this); }

AudioSource::~AudioSource() {
  ReleaseChannel();
  auto& all = D().sources;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool AudioSource::HasChannel() const {
  return channel_ >= 0 && channelGeneration_ != 0 && channelGeneration_ == D().generation && D().open;
}

bool AudioSource::PlayingOnDevice() const { return playbackGeneration_ != 0 && playbackGeneration_ == channelGeneration_ && HasChannel(); }

void AudioSource::ReleaseChannel() {
  if (HasChannel()) {
    Mix_HaltChannel(channel_);
    D().channelUsed[static_cast<size_t>(channel_)] = false;
  }
  channel_ = -1;
  channelGeneration_ = 0;
  playbackGeneration_ = 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  ApplyVolume();
}

void AudioSource::SetLoop(bool loop) { loop_ = loop; }

void AudioSource::SetCategory(AudioCategory category) {
  category_ = category;
  ApplyVolume();
}

float AudioSource::EffectiveVolume() const { return volume_ * AudioDevice::CategoryVolume(category_); }

void AudioSource::ApplyVolume() {
  if (HasChannel()) Mix_Volume(channel_, static_cast<int>(std::lround(EffectiveVolume() * MIX_MAX_VOLUME)));
}

void AudioSource::Play() {
  Stop();
  StartNow();
}

void AudioSource::PlayDelayed(float seconds) {
  Stop();
  if (seconds <= 0) {
    StartNow();
    return;
  }
  if (!clip_) return;
  state_ = State::Delayed;
  startAt_ = Time::unscaledTime() + seconds;
}

void AudioSource::StartNow() {
  if (!clip_) {
    state_ = State::Stopped;
    return;
  }
  playingLoop_ = loop_;
  pausedPosition_ = 0;
  playbackGeneration_ = 0;
  state_ = State::Playing;
  if (Mix_Chunk* chunk = static_cast<Mix_Chunk*>(clip_->Chunk())) {
    DeviceState& d = D();
    if (!HasChannel()) {
      channel_ = AllocateChannel();
      channelGeneration_ = d.generation;
    }
    ApplyVolume();
    std::atomic<uint64_t>* counter = &d.mixedBytes[static_cast<size_t>(channel_)];
    // Halting first drops the channel's effects, so the position counter
    // registered next survives the start and begins with the clip.
    Mix_HaltChannel(channel_);
    Mix_Resume(channel_);  // a channel halted while paused would stay paused
    Mix_UnregisterEffect(channel_, CountMixed);  // never count a channel twice
    counter->store(0, std::memory_order_relaxed);
    Mix_RegisterEffect(channel_, CountMixed, nullptr, counter);
    int played = Mix_PlayChannel(channel_, chunk, playingLoop_ ? -1 : 0);
    if (played >= 0) {
      playbackGeneration_ = d.generation;
      return;
    }
    LogWarning("audio clip ", clip_->file(), ": cannot play (", Mix_GetError(), ")");
  }
  // Silent player: timed by the frame clock.
  startAt_ = Time::unscaledTime();
}

void AudioSource::Stop() {
  if (HasChannel()) Mix_HaltChannel(channel_);
  state_ = State::Stopped;
  pausedPosition_ = 0;
}

void AudioSource::Pause() {
  if (!isPlaying() || state_ != State::Playing) return;
  pausedPosition_ = time();
  if (PlayingOnDevice()) Mix_Pause(channel_);
  state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  if (PlayingOnDevice()) Mix_Resume(channel_);
  else startAt_ = Time::unscaledTime() - pausedPosition_;
  state_ = State::Playing;
}

bool AudioSource::isPlaying() const {
  switch (state_) {
    case State::Stopped:
    case State::Paused: return false;
    case State::Delayed: return true;
    case State::Playing: break;
  }
  if (playbackGeneration_ != 0) return PlayingOnDevice() && Mix_Playing(channel_) != 0;
  if (!clip_) return false;
  if (playingLoop_) return true;
  return Time::unscaledTime() - startAt_ < clip_->length();
}

float AudioSource::time() const {
  if (!clip_) return 0;
  if (state_ == State::Paused) return pausedPosition_;
  if (!isPlaying() || state_ == State::Delayed) return 0;
  double position;
  if (playbackGeneration_ != 0) {
    uint64_t mixed = D().mixedBytes[static_cast<size_t>(channel_)].load(std::memory_order_relaxed);
    position = static_cast<double>(mixed) / D().bytesPerSecond;
  } else {
    position = Time::unscaledTime() - startAt_;
  }
  float length = clip_->length();
  if (length <= 0) return 0;
  if (playingLoop_) position = std::fmod(position, static_cast<double>(length));
  return static_cast<float>(std::min(position, static_cast<double>(length)));
}

void AudioSource::Deserialize(const TemplateFields& f) {
  std::string path;
  if (f.Read("clip", path) && !path.empty()) {
    clip_ = Resources::Load<AudioClip>(path);
    if (!clip_) f.Warn("clip", "no such audio clip");
  }
  float v = volume_;
  if (f.Read("volume", v)) volume_ = std::clamp(v, 0.f, 1.f);
  f.Read("loop", loop_);
  f.Read("playOnAwake", playOnAwake);
  std::string category;
  if (f.Read("category", category)) {
    if (category == "Music") category_ = AudioCategory::Music;
    else if (category == "Effect") category_ = AudioCategory::Effect;
    else f.Warn("category", "is neither \"Effect\" nor \"Music\"");
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  ReleaseChannel();
}

void AudioSource::Update() {
  if (state_ == State::Delayed && Time::unscaledTime() >= startAt_) StartNow();
}

void RegisterAudioTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto load = [](const std::string& file, const std::string&) -> std::shared_ptr<Asset> { return AudioClip::LoadFile(file); };
  Resources::RegisterFileLoader(".wav", load);
  Resources::RegisterFileLoader(".ogg", load);
  ComponentRegistry::Register<AudioSource>();
}

}  // namespace engine
