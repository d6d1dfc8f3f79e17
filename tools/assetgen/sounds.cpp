// Sound effects and the two looping BGM tracks, synthesised from notes.
#include <cmath>

#include "tools/assetgen/audio.h"
#include "tools/assetgen/generate.h"

namespace assetgen {
namespace {

// The length is fixed here, before notes are added, so it has to cover the release of the last
// note as well as its start and length.
AudioBuffer Mono(double seconds) { return AudioBuffer(1, static_cast<size_t>(seconds * kSampleRate)); }

// Sets the fields that the voices here have in common. Callers change glide, vibrato, detune or
// pan on the returned copy; otherwise those keep the defaults of Voice.
Voice Tone(Wave w, float amp, float attack, float decay, float sustain, float release, float cutoff = 0) {
  Voice v;
  v.wave = w;
  v.amp = amp;
  v.env = {attack, decay, sustain, release};
  v.cutoff = cutoff;
  return v;
}

// --- Sound effects ----------------------------------------------------------------

AudioBuffer SelectSe() {  // a light tick for list and toggle selections
  AudioBuffer b = Mono(0.12);
  AddNote(b, 0, 0.02, 1568, Tone(Wave::Sine, 0.5f, 0.002f, 0.03f, 0.2f, 0.05f), false);
  // Twice the frequency of the first note, so it adds a quieter octave on top.
  AddNote(b, 0, 0.02, 3136, Tone(Wave::Sine, 0.15f, 0.002f, 0.02f, 0.1f, 0.03f), false);
  return b;
}

AudioBuffer DecideSe() {  // bright rising two-note chime
  AudioBuffer b = Mono(0.42);
  const Voice bell = Tone(Wave::Triangle, 0.4f, 0.003f, 0.12f, 0.25f, 0.16f, 6000);
  AddNote(b, 0.0, 0.06, MidiToHz(88), bell, false);  // E6
  AddNote(b, 0.07, 0.12, MidiToHz(95), bell, false);  // B6
  // 107 is 95 + 12: a faint octave above the second note, started together with it. Start, length
  // and release add up to 0.34 s, inside the 0.42 s buffer.
  AddNote(b, 0.07, 0.12, MidiToHz(107), Tone(Wave::Sine, 0.08f, 0.003f, 0.1f, 0.2f, 0.15f), false);
  return b;
}

AudioBuffer CancelSe() {  // soft falling two notes
  AudioBuffer b = Mono(0.36);
  const Voice v = Tone(Wave::Square, 0.22f, 0.004f, 0.08f, 0.3f, 0.12f, 2500);
  AddNote(b, 0.0, 0.06, MidiToHz(81), v, false);   // A5
  AddNote(b, 0.08, 0.1, MidiToHz(76), v, false);   // E5
  return b;
}

AudioBuffer LoseJingle() {  // slow minor descent ending on a low chord
  AudioBuffer b = Mono(2.6);
  Voice lead = Tone(Wave::Triangle, 0.32f, 0.01f, 0.2f, 0.6f, 0.3f, 3000);
  lead.vibrato = 0.15f;
  const int notes[] = {69, 65, 62, 61};
  // Starts are 0.32 s apart, so the slot after the fourth note is 4 * 0.32 = 1.28 s, where the
  // chord enters. Change the spacing and the chord times together.
  for (int i = 0; i < 4; ++i) AddNote(b, i * 0.32, 0.28, MidiToHz(notes[i]), lead, false);
  Voice pad = Tone(Wave::Saw, 0.1f, 0.08f, 0.4f, 0.6f, 0.8f, 900);
  pad.detune = 0.08f;
  // D minor, with the D an octave above its root added below. Both layers end at 2.58 s with their
  // releases (1.28 + 0.5 + 0.8 and 1.28 + 0.6 + 0.7), just inside the 2.6 s buffer.
  for (int n : {50, 53, 57}) AddNote(b, 1.28, 0.5, MidiToHz(n), pad, false);
  AddNote(b, 1.28, 0.6, MidiToHz(62), Tone(Wave::Triangle, 0.25f, 0.01f, 0.3f, 0.5f, 0.7f, 2000), false);
  return b;
}

AudioBuffer WinJingle() {  // quick rising fanfare, then a held major chord
  AudioBuffer b = Mono(2.8);
  Voice brass = Tone(Wave::Square, 0.22f, 0.01f, 0.1f, 0.7f, 0.12f, 3200);
  brass.detune = 0.1f;
  const int run[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) AddNote(b, i * 0.11, 0.09, MidiToHz(run[i]), brass, false);
  AddNote(b, 0.5, 0.16, MidiToHz(84), brass, false);
  AddNote(b, 0.7, 0.16, MidiToHz(84), brass, false);
  // A copy, so the longer release and vibrato apply to the held chord and leave the short run
  // notes alone. The chord needs 0.9 + 1.1 + 0.6 = 2.6 s of the 2.8 s buffer.
  Voice hold = brass;
  hold.vibrato = 0.12f;
  hold.env.release = 0.6f;
  for (int n : {72, 76, 79}) AddNote(b, 0.9, 1.1, MidiToHz(n), hold, false);
  AddNote(b, 0.9, 1.1, MidiToHz(88), Tone(Wave::Triangle, 0.22f, 0.01f, 0.2f, 0.7f, 0.6f, 5000), false);
  Voice drum = Tone(Wave::Noise, 0.18f, 0.001f, 0.06f, 0.0f, 0.03f, 3000);
  // Eight hits from 0.5 to 0.85 s form a roll that leads into the chord at 0.9 s. Seeds 10 to 17
  // give the hits different noise.
  for (int i = 0; i < 8; ++i) AddNote(b, 0.5 + i * 0.05, 0.04, 1, drum, false, 10 + i);
  // 60 is a frequency here, not a midi number: a low thud under the start of the chord.
  AddNote(b, 0.9, 0.2, 60, Tone(Wave::Sine, 0.5f, 0.001f, 0.25f, 0.0f, 0.1f), false);
  return b;
}

AudioBuffer HitSe(bool critical) {  // thump plus a short noise crack
  AudioBuffer b = Mono(critical ? 0.5 : 0.25);
  Voice thump = Tone(Wave::Sine, 0.7f, 0.001f, 0.12f, 0.0f, 0.05f);
  // The pitch drops from 180, or from 140 for a critical hit, towards 45; that fall makes the
  // thump.
  thump.glideTo = 45;
  AddNote(b, 0, 0.1, critical ? 140 : 180, thump, false);
  AddNote(b, 0, 0.05, 1, Tone(Wave::Noise, critical ? 0.5f : 0.4f, 0.001f, 0.07f, 0.0f, 0.04f, 4500), false, 7);
  if (critical) {
    Voice ring = Tone(Wave::Triangle, 0.22f, 0.002f, 0.2f, 0.2f, 0.2f, 7000);
    // From 1200 to 2400 the ring rises one octave. It takes 0.02 + 0.18 + 0.2 = 0.4 s, which is
    // why the critical buffer is longer.
    ring.glideTo = 2400;
    AddNote(b, 0.02, 0.18, 1200, ring, false);
  }
  return b;
}

AudioBuffer SlashSe() {  // a filtered noise whoosh
  AudioBuffer b = Mono(0.3);
  Voice air = Tone(Wave::Noise, 0.45f, 0.04f, 0.1f, 0.3f, 0.1f, 2500);
  AddNote(b, 0, 0.14, 1, air, false, 3);
  return b;
}

// --- Music --------------------------------------------------------------------------

struct Note {
  int midi;
  // Both are in beats, and beat counts from the start of the song, not of the bar: beat 8 opens
  // the third bar.
  double beat, length;
};

// RenderSong indexes chordRoots and minor by bar without a check, so both need at least `bars`
// entries. Bars have four beats, and melody notes should lie within bars * 4.
struct Song {
  double bpm;
  int bars;
  std::vector<int> chordRoots;  // one per bar (midi, bass octave)
  std::vector<bool> minor;      // chord quality per bar
  std::vector<Note> melody;
  bool battle;
};

// Mixes melody, harmony, bass and drums into one stereo buffer, then adds the echo and normalises.
// At 120 bpm a beat is 0.5 s and 8 bars last 16 s; at 150 bpm they last 12.8 s.
AudioBuffer RenderSong(const Song& s) {
  const double beat = 60.0 / s.bpm;
  // Rounding once for the whole song keeps the error under one frame instead of adding it up per
  // beat.
  const size_t frames = static_cast<size_t>(std::llround(s.bars * 4 * beat * kSampleRate));
  AudioBuffer b(2, frames);
  // Lead.
  Voice lead = Tone(s.battle ? Wave::Saw : Wave::Triangle, s.battle ? 0.16f : 0.24f, 0.01f, 0.15f, 0.6f, 0.12f,
                    s.battle ? 2600.0f : 4200.0f);
  lead.vibrato = 0.1f;
  lead.detune = s.battle ? 0.12f : 0.0f;
  lead.pan = 0.1f;
  // Sounding 90% of the written length leaves a small gap, so successive notes stay distinct.
  for (const Note& n : s.melody) AddNote(b, n.beat * beat, n.length * beat * 0.9, MidiToHz(n.midi), lead, true);
  // Harmony and bass per bar.
  Voice bass = Tone(s.battle ? Wave::Square : Wave::Triangle, s.battle ? 0.22f : 0.3f, 0.005f, 0.1f, 0.6f, 0.05f, s.battle ? 900.0f : 1200.0f);
  Voice chord = Tone(Wave::Saw, 0.045f, s.battle ? 0.005f : 0.03f, 0.2f, 0.5f, 0.2f, 1800);
  chord.detune = 0.1f;
  Voice pluck = Tone(Wave::Triangle, 0.08f, 0.002f, 0.15f, 0.0f, 0.1f, 5000);
  for (int bar = 0; bar < s.bars; ++bar) {
    const int root = s.chordRoots[bar];
    // Three semitones make a minor third and four a major one: root 45 with minor set gives 45,
    // 48, 52.
    const int third = root + (s.minor[bar] ? 3 : 4), fifth = root + 7;
    const double t0 = bar * 4 * beat;
    if (s.battle) {
      // Eighth notes that alternate between the root and its octave.
      for (int e = 0; e < 8; ++e) AddNote(b, t0 + e * beat * 0.5, beat * 0.4, MidiToHz(root + (e % 2 ? 12 : 0)), bass, true);
      for (int k = 0; k < 4; ++k) {  // off-beat stabs
        Voice v = chord;
        v.pan = k % 2 ? -0.3f : 0.3f;
        for (int n : {root + 24, third + 24, fifth + 24}) AddNote(b, t0 + (k + 0.5) * beat, beat * 0.3, MidiToHz(n), v, true);
      }
    } else {
      const int pattern[] = {root, fifth, root + 12, fifth};
      for (int q = 0; q < 4; ++q) AddNote(b, t0 + q * beat, beat * 0.8, MidiToHz(pattern[q]), bass, true);
      Voice pad = chord;
      pad.pan = -0.2f;
      for (int n : {root + 24, third + 24, fifth + 24}) AddNote(b, t0, 4 * beat * 0.95, MidiToHz(n), pad, true);
      // Four steps over eight eighth notes, so the figure plays twice per bar, one octave above
      // the pad.
      const int arp[] = {root + 36, third + 36, fifth + 36, third + 36};
      for (int e = 0; e < 8; ++e) {
        Voice v = pluck;
        v.pan = 0.35f;
        AddNote(b, t0 + e * beat * 0.5, beat * 0.3, MidiToHz(arp[e % 4]), v, true);
      }
    }
  }
  // Drums.
  Voice kick = Tone(Wave::Sine, s.battle ? 0.55f : 0.4f, 0.001f, 0.15f, 0.0f, 0.05f);
  kick.glideTo = 40;
  const Voice snare = Tone(Wave::Noise, s.battle ? 0.22f : 0.12f, 0.001f, 0.12f, 0.0f, 0.05f, 5000);
  Voice hat = Tone(Wave::Noise, s.battle ? 0.07f : 0.05f, 0.001f, 0.03f, 0.0f, 0.02f, 11000);
  hat.pan = -0.25f;
  const int beats = s.bars * 4;
  // Each snare and hat hit takes the next seed, so their noise varies; starting from a fixed
  // number keeps the result the same on each run.
  uint32_t seed = 100;
  for (int q = 0; q < beats; ++q) {
    const double t = q * beat;
    // The battle kick falls on all four beats, the other on the first and third; the snare takes
    // the second and fourth in both.
    if (s.battle || q % 2 == 0) AddNote(b, t, 0.12, 130, kick, true);
    if (q % 2 == 1) AddNote(b, t, 0.1, 1, snare, true, ++seed);
    for (int h = 0; h < 2; ++h) AddNote(b, t + h * beat * 0.5, 0.02, 1, hat, true, ++seed);
  }
  // A short echo, read across the loop point so the loop stays seamless.
  const std::vector<float> dry = b.samples;
  // Three quarters of a beat: 0.375 s at 120 bpm. It must not exceed frames, or the index below
  // would wrap around in unsigned arithmetic.
  const size_t delay = static_cast<size_t>(beat * 0.75 * kSampleRate);
  for (size_t i = 0; i < frames; ++i) {
    // With 1000 frames and a delay of 300, frame 100 reads frame 800, so the end of the song
    // echoes into its beginning. Reading the dry copy keeps echoes from being echoed again.
    const size_t j = (i + frames - delay) % frames;
    // The channels are crossed, so a note panned to one side echoes on the other.
    b.samples[i * 2] += 0.22f * dry[j * 2 + 1];
    b.samples[i * 2 + 1] += 0.22f * dry[j * 2];
  }
  Normalize(b, 0.8f);
  return b;
}

// The last note starts at beat 30 and lasts 2, which fills the 32 beats exactly.
Song HomeSong() {
  Song s;
  s.bpm = 120;
  s.bars = 8;
  s.chordRoots = {48, 45, 41, 43, 48, 45, 41, 43};  // C Am F G
  s.minor = {false, true, false, false, false, true, false, false};
  s.melody = {{76, 0, 1},    {79, 1, 1},    {84, 2, 1.5},  {83, 3.5, 0.5}, {81, 4, 1},    {79, 5, 0.5},  {76, 5.5, 0.5},
              {72, 6, 2},    {77, 8, 1},    {81, 9, 1},    {84, 10, 1},    {81, 11, 1},   {79, 12, 1.5}, {77, 13.5, 0.5},
              {76, 14, 1},   {74, 15, 1},   {76, 16, 1},   {79, 17, 1},    {84, 18, 1},   {88, 19, 1},   {86, 20, 1.5},
              {84, 21.5, 0.5}, {81, 22, 2}, {77, 24, 1},   {81, 25, 0.5},  {84, 25.5, 0.5}, {86, 26, 1}, {84, 27, 1},
              {83, 28, 1},   {86, 29, 1},   {79, 30, 2}};
  s.battle = false;
  return s;
}

// The E bars are major, so their third is G sharp, the same note as the melody's 80 that leads
// back to A minor at the loop.
Song BattleSong() {
  Song s;
  s.bpm = 150;
  s.bars = 8;
  s.chordRoots = {45, 41, 43, 40, 45, 41, 43, 40};  // Am F G E
  s.minor = {true, false, false, false, true, false, false, false};
  s.melody = {{81, 0, 0.5},  {84, 0.5, 0.5}, {88, 1, 1},     {86, 2, 0.5},  {84, 2.5, 0.5}, {83, 3, 1},
              {84, 4, 1.5},  {81, 5.5, 0.5}, {77, 6, 1},     {81, 7, 1},    {83, 8, 0.5},   {86, 8.5, 0.5},
              {91, 9, 1},    {89, 10, 0.5},  {88, 10.5, 0.5}, {86, 11, 1},  {88, 12, 1},    {83, 13, 1},
              {80, 14, 1},   {83, 15, 1},    {81, 16, 0.5},  {84, 16.5, 0.5}, {88, 17, 1},  {93, 18, 1.5},
              {91, 19.5, 0.5}, {89, 20, 1},  {88, 21, 0.5},  {86, 21.5, 0.5}, {84, 22, 1},  {81, 23, 1},
              {83, 24, 1},   {84, 25, 0.5},  {86, 25.5, 0.5}, {88, 26, 1},  {86, 27, 1},    {88, 28, 1.5},
              {86, 29.5, 0.5}, {83, 30, 1},  {80, 31, 1}};
  s.battle = true;
  return s;
}

}  // namespace

void GenerateSounds(const Output& out) {
  // The buffer comes by value, so scaling it touches no other copy. The peak sets how loud one
  // sound is against the others; for songs it follows the normalising in RenderSong.
  auto write = [&](const std::string& resource, AudioBuffer b, float peak) {
    Normalize(b, peak);
    out.WriteBytes(resource, "wav", EncodeWav(b));
  };
  write("Sound/Se/Select", SelectSe(), 0.6f);
  write("Sound/Se/Decide", DecideSe(), 0.7f);
  write("Sound/Se/Cancel", CancelSe(), 0.6f);
  write("Sound/Se/JingleLose", LoseJingle(), 0.75f);
  write("Sound/Se/JingleWin", WinJingle(), 0.75f);
  write("Sound/Se/Hit", HitSe(false), 0.8f);
  write("Sound/Se/CriticalHit", HitSe(true), 0.85f);
  write("Sound/Se/Slash", SlashSe(), 0.6f);
  write("Sound/Bgm/Home", RenderSong(HomeSong()), 0.8f);
  write("Sound/Bgm/Battle", RenderSong(BattleSong()), 0.8f);
}

}  // namespace assetgen
