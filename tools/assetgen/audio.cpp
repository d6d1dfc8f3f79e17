/*
 * Synthesises notes into a float sample buffer and encodes the result as a 16-bit WAV file in
 * memory. AddNote adds to what the buffer already holds, so several notes mix and their sum may
 * exceed 1. Normalize can then scale the whole buffer to a chosen peak, and EncodeWav clamps
 * whatever still lies outside -1 to 1.
 */
#include "tools/assetgen/audio.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

void Normalize(AudioBuffer& buffer, float peak) {
  float max = 0;
  for (float s : buffer.samples) max = std::max(max, std::abs(s));
  // A silent buffer is left alone, which also avoids dividing by zero.
  if (max <= 0) return;
  const float k = peak / max;
  for (float& s : buffer.samples) s *= k;
}

namespace {
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

std::string EncodeWav(const AudioBuffer& buffer) {
  const uint32_t dataBytes = static_cast<uint32_t>(buffer.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36 here.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint16_t>(buffer.channels));
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * buffer.channels * 2);
  Put16(out, static_cast<uint16_t>(buffer.channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : buffer.samples) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return out;
}

// Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Phase is counted in cycles, not radians, and only its fraction is used. Noise ignores the phase
// and advances the caller's generator state instead.
double Osc(Wave w, double phase, uint32_t& noise) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Triangle: return 1 - 4 * std::abs(p - 0.5);
    case Wave::Square: return std::tanh(6 * std::sin(kTwoPi * p)) * 0.8;  // rounded edges: fewer harsh overtones
    case Wave::Saw: return 2 * p - 1;
    case Wave::Noise:
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      return (noise / 4294967295.0) * 2 - 1;
  }
  return 0;
}

}  // namespace

void AddNote(AudioBuffer& buffer, double start, double length, double frequency, const Voice& v, bool wrap,
             uint32_t seed) {
  const size_t frames = buffer.Frames();
  if (frames == 0) return;
  const double total = length + v.env.release;
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(total * kSampleRate);
  double phase = 0, phase2 = 0, lp = 0;
  uint32_t noise = seed * 2654435761u + 1;
  // Coefficient of a one-pole low-pass filter; without a cutoff it is 1 and samples pass
  // unchanged.
  const double alpha = v.cutoff > 0 ? 1 - std::exp(-kTwoPi * v.cutoff / kSampleRate) : 1;
  // Panning only lowers the far side: 0.5 gives left 0.5 and right 1, and the centre keeps both at
  // full level.
  const float gl = v.pan <= 0 ? 1.0f : 1.0f - v.pan, gr = v.pan >= 0 ? 1.0f : 1.0f + v.pan;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double env;
    // A zero attack or decay skips its branch, so neither is ever a divisor of zero.
    if (t < v.env.attack) env = t / v.env.attack;
    else if (t < v.env.attack + v.env.decay) env = 1 - (1 - v.env.sustain) * (t - v.env.attack) / v.env.decay;
    else env = v.env.sustain;
    // Release scales the current level, so it fades smoothly even if the note ends during its
    // decay.
    if (t > length) env *= std::max(0.0, 1 - (t - length) / v.env.release);
    double f = frequency;
    // The glide moves by equal ratios and lasts through the release: 440 to 880 Hz passes about
    // 622 Hz halfway.
    if (v.glideTo > 0) f = frequency * std::pow(v.glideTo / frequency, std::min(1.0, t / total));
    if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 3) / 12);
    // Summing small phase steps keeps the wave continuous while glide or vibrato changes the
    // frequency.
    phase += f / kSampleRate;
    double s = Osc(v.wave, phase, noise);
    if (v.detune != 0) {
      phase2 += f * std::pow(2.0, v.detune / 12) / kSampleRate;
      s = (s + Osc(v.wave, phase2, noise)) * 0.5;
    }
    lp += alpha * (s - lp);
    const float out = static_cast<float>(lp * env * v.amp);
    long idx = first + i;
    // Wrapping carries a tail past the end back to the start, for seamless loops: in 100 frames,
    // index 103 lands on 3.
    if (wrap) idx %= static_cast<long>(frames);
    else if (idx >= static_cast<long>(frames)) break;
    if (buffer.channels == 1) {
      buffer.samples[idx] += out;
    } else {
      buffer.samples[idx * 2] += out * gl;
      buffer.samples[idx * 2 + 1] += out * gr;
    }
  }
}

}  // namespace assetgen
