// Sound synthesis into float buffers and 16-bit PCM WAV output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Interleaved float samples, nominally -1..1.
struct AudioBuffer {
  int channels = 1;
  std::vector<float> samples;
  AudioBuffer(int channelCount, size_t frames) : channels(channelCount), samples(frames * channelCount, 0.0f) {}
  size_t Frames() const { return samples.size() / channels; }
};

// Scales the buffer so that its peak is `peak` (silence stays silence).
void Normalize(AudioBuffer& buffer, float peak);

// A complete RIFF/WAVE file: PCM, 16 bits, the buffer's channel count, 44100 Hz.
std::string EncodeWav(const AudioBuffer& buffer);

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Envelope {
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;  // seconds, level, seconds
};

struct Voice {
  Wave wave = Wave::Sine;
  float amp = 0.3f;
  float pan = 0.0f;        // -1 left .. 1 right (stereo buffers)
  Envelope env;
  float cutoff = 0;        // one-pole low-pass in Hz; 0 = off
  float glideTo = 0;       // end frequency of a pitch sweep (0 = none)
  float vibrato = 0;       // depth in semitones
  float detune = 0;        // second oscillator this many semitones apart (0 = none)
};

// Adds one note that starts at `start` seconds and is held for `length` seconds (plus its
// release). With `wrap` the note's tail continues at the start of the buffer, which makes
// loops seamless. `seed` drives the noise wave.
void AddNote(AudioBuffer& buffer, double start, double length, double frequency, const Voice& voice, bool wrap,
             uint32_t seed = 1);

double MidiToHz(double note);

}  // namespace assetgen
