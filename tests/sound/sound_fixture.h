// Small resource roots for the sound tests: WAV clips synthesised on the spot
// and sound list JSON written next to them, in a temporary folder per test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/world.h"
#include "sound/register.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace soundtest {

namespace fs = std::filesystem;

// A 16-bit PCM WAV of a sine tone.
inline void WriteWav(const fs::path& file, float seconds, int channels = 1, int rate = 44100, float amplitude = 0.5f,
                     float hz = 440.f) {
  fs::create_directories(file.parent_path());
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.put(char(v & 0xff)).put(char(v >> 8 & 0xff)).put(char(v >> 16 & 0xff)).put(char(v >> 24)); };
  auto u16 = [&](uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(6.2831853 * hz * i / rate)));
    for (int c = 0; c < channels; ++c) u16(static_cast<uint16_t>(s));
  }
}

// A temporary resource root, removed again with the object.
class TempRoot : public testsupport::TempDir {
 public:
  TempRoot() : TempDir("raid_sound") {}
  void Wav(const std::string& resourcePath, float seconds, int channels = 1, int rate = 44100, float amplitude = 0.5f) const {
    WriteWav(*this / (resourcePath + ".wav"), seconds, channels, rate, amplitude);
  }
};

// The three game lists with one clip per id, every clip of its own length so a
// test can tell which one a player holds. SE clips last `seSeconds` and more.
inline void WriteGameLists(const TempRoot& root, float seSeconds = 2.f, float bgmSeconds = 1.f) {
  root.Wav("Sound/Bgm/Home", bgmSeconds, 2);
  root.Wav("Sound/Bgm/Battle", bgmSeconds + 0.25f, 2);
  const int seIds[] = {1, 3, 4, 101, 102};
  std::string se;
  for (int i = 0; i < 5; ++i) {
    std::string path = "Sound/Se/Se" + std::to_string(seIds[i]);
    root.Wav(path, seSeconds + 0.1f * static_cast<float>(i));
    se += std::string(i ? "," : "") + "{\"id\":" + std::to_string(seIds[i]) + ",\"clip\":\"" + path + "\"}";
  }
  root.Write("Sound/Home.json", R"({"type":"SoundResourceList","bgmSound":[{"id":1,"clip":"Sound/Bgm/Home"}],"seSound":[]})");
  root.Write("Sound/Battle.json", R"({"type":"SoundResourceList","bgmSound":[{"id":1,"clip":"Sound/Bgm/Battle"}],"seSound":[]})");
  root.Write("Sound/System.json", R"({"type":"SoundResourceList","bgmSound":[],"seSound":[)" + se + "]}");
}

// The built assets root when the asset tool has generated its clips into it.
inline bool HaveBuiltSounds() {
  return fs::exists(std::string(RAID_BINARY_DIR) + "/assets.generated.stamp") &&
         fs::exists(std::string(RAID_ASSETS_DIR) + "/Sound/System.json");
}

// Base fixture: engine and sound types registered, a fresh resource root and
// world, the frame clock at zero.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterSoundComponents();
    engine::Resources::Reset();
    engine::Resources::SetRoot(root.path());
    engine::Time::Reset();
  }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::Resources::Reset();
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::World::Get().Step(1.f / 60.f);
  }
  TempRoot root;
};

// Polls a condition of the mixer's real-time state; true once it holds.
inline bool WaitReal(const std::function<bool()>& condition, double seconds = 5.0) {
  return testsupport::RepeatUntil(condition, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); },
                                  std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
}

inline void SleepReal(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace soundtest
