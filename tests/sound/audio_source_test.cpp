// AudioSource and AudioClip without an output device: silent players timed by
// the frame clock, clip loading, authored sources, and a device that cannot open.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/template.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// Gives each test a half-second clip on a source with no device open, so playback is timed by
// frames. Step(n) runs n frames of 1/60 s: 15 frames are 0.25 s.
class SilentSourceTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Stops early if a device is open, because real output would then time the playback and the
    // frame arithmetic below would not hold.
    ASSERT_FALSE(engine::AudioDevice::IsOpen());
    root.Wav("Clips/half", 0.5f);
    object = engine::GameObject::Create("Player");
    source = object->AddComponent<engine::AudioSource>();
    source->SetClip(engine::Resources::Load<engine::AudioClip>("Clips/half"));
    ASSERT_TRUE(source->clip());
  }
  engine::GameObject* object = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(SilentSourceTest, PlaysForTheClipLengthOfFrameTime) {
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Step(15);  // 0.25 s
  EXPECT_TRUE(source->isPlaying());
  // The tolerance of 0.02 s is a little more than one frame, which lasts about 0.017 s.
  EXPECT_NEAR(source->time(), 0.25f, 0.02f);
  // 31 frames in all are about 0.517 s. Once the clip has ended, the time reads 0 again rather
  // than staying at the clip's length.
  Step(16);  // past 0.5 s
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
}

TEST_F(SilentSourceTest, LoopKeepsPlayingAndWrapsTime) {
  source->SetLoop(true);
  source->Play();
  Step(45);  // 0.75 s = one loop and a half
  EXPECT_TRUE(source->isPlaying());
  // 0.75 s less one full loop of 0.5 s leaves 0.25 s.
  EXPECT_NEAR(source->time(), 0.25f, 0.02f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentSourceTest, LoopChangeAppliesFromTheNextPlay) {
  source->Play();
  source->SetLoop(true);
  // 40 frames are about 0.67 s, longer than one pass of the clip. A playback without loop has
  // ended by then, and a looping one is in its second pass.
  Step(40);
  EXPECT_FALSE(source->isPlaying()) << "the running playback was started without loop";
  source->Play();
  Step(40);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(SilentSourceTest, PauseFreezesPositionUntilUnPause) {
  source->Play();
  Step(12);  // 0.2 s
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // Taken after the pause and compared exactly below, since the position must not move at all
  // while paused.
  float at = source->time();
  // A full second passes, twice the clip's length, so a pause that still counted time would reach
  // the end.
  Step(60);
  EXPECT_EQ(source->time(), at);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Step(12);
  EXPECT_NEAR(source->time(), at + 0.2f, 0.02f);
  Step(12);  // 0.6 s of playback in all
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentSourceTest, PlayRestartsFromTheBeginning) {
  source->Play();
  Step(20);
  ASSERT_GT(source->time(), 0.3f);
  source->Play();
  // Without the restart the time would still be about 0.33 s after 20 frames.
  EXPECT_EQ(source->time(), 0.f);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(SilentSourceTest, DelayedPlayWaitsThenPlaysTheWholeClip) {
  source->PlayDelayed(0.25f);
  // A source waiting for its delay already counts as playing, though its time stays at 0.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  Step(20);  // started at 0.25 s, now 0.333 s
  EXPECT_NEAR(source->time(), 0.083f, 0.03f);
  Step(20);  // 0.67 s: 0.42 s into the clip
  EXPECT_TRUE(source->isPlaying());
  // 50 frames are about 0.83 s, past the end at 0.25 + 0.5 = 0.75 s. The delay is added to the
  // clip and does not shorten it.
  Step(10);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentSourceTest, ChangingTheClipStops) {
  root.Wav("Clips/other", 1.f);
  source->Play();
  source->SetClip(engine::Resources::Load<engine::AudioClip>("Clips/other"));
  EXPECT_FALSE(source->isPlaying());
  // Play on a source without a clip leaves it stopped.
  source->SetClip(nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentSourceTest, DeactivatingStopsAndReactivatingPlaysOnAwake) {
  source->Play();
  Step(6);
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  // playOnAwake has not been touched yet, so this relies on it being on by default. Playback
  // starts over at 0 instead of resuming at 0.1 s.
  object->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  source->playOnAwake = false;
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentSourceTest, VolumeIsClampedAndScaledByItsCategory) {
  struct Case { float volume, musicVolume; engine::AudioCategory category; float effective; };
  // The volume is first clamped to 0..1, then multiplied by its category's volume: 1.5 becomes 1,
  // -1 becomes 0, and 0.5 in Music at 0.5 gives 0.25.
  const Case cases[] = {
      {0.5f, 1.f, engine::AudioCategory::Effect, 0.5f},
      {1.5f, 1.f, engine::AudioCategory::Effect, 1.f},
      {-1.f, 1.f, engine::AudioCategory::Effect, 0.f},
      {0.5f, 0.5f, engine::AudioCategory::Music, 0.25f},
      {0.5f, 0.5f, engine::AudioCategory::Effect, 0.5f},  // music volume leaves effects alone
  };
  for (const Case& c : cases) {
    engine::AudioDevice::SetCategoryVolume(engine::AudioCategory::Music, c.musicVolume);
    source->SetCategory(c.category);
    source->SetVolume(c.volume);
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), c.effective) << "volume " << c.volume << " music " << c.musicVolume;
  }
  // Category volumes belong to the device and not to the source, so the change would carry over
  // into later tests.
  engine::AudioDevice::SetCategoryVolume(engine::AudioCategory::Music, 1.f);
}

TEST_F(SoundTest, ClipLengthComesFromTheFileFormat) {
  struct Case { const char* name; float seconds; int channels; int rate; };
  // The cases separate the format fields. 0.75 s of stereo at 44100 holds 66150 samples, as many
  // as 1.5 s of mono, so ignoring the channels would double the length. Taking 22050 for 44100
  // would halve the last one.
  const Case cases[] = {{"mono44", 1.5f, 1, 44100}, {"stereo44", 0.75f, 2, 44100}, {"mono22", 1.f, 1, 22050}};
  for (const Case& c : cases) {
    root.Wav(std::string("Clips/") + c.name, c.seconds, c.channels, c.rate);
    auto clip = engine::Resources::Load<engine::AudioClip>(std::string("Clips/") + c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip->length(), c.seconds, 0.001f) << c.name;
  }
}

TEST_F(SoundTest, BrokenClipFilesGiveNoClip) {
  root.Write("Clips/text.wav", "this is not a wave file");
  root.Write("Clips/empty.wav", "");
  // Captures the log because a broken file must be named in it as well as giving no clip.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>("Clips/text"));
  EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>("Clips/empty"));
  EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>("Clips/missing"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Clips/text.wav"), std::string::npos) << log;
  EXPECT_NE(log.find("Clips/empty.wav"), std::string::npos) << log;
}

TEST_F(SoundTest, AuthoredSourcePlaysOnAwakeWhenActive) {
  root.Wav("Clips/tone", 1.f);
  // The three children cover a source that starts at once, one that opts out of playing on awake,
  // and one whose object is inactive.
  root.Write("T/Source.json", R"({"type":"Template","root":{"name":"Root","children":[
    {"name":"On","components":[{"type":"AudioSource","clip":"Clips/tone","volume":0.25,"loop":true,"category":"Music"}]},
    {"name":"Quiet","components":[{"type":"AudioSource","clip":"Clips/tone","playOnAwake":false}]},
    {"name":"Off","active":false,"components":[{"type":"AudioSource","clip":"Clips/tone"}]}]}})");
  engine::GameObject* r = engine::ObjectTemplate::Instantiate("T/Source");
  ASSERT_TRUE(r);
  auto* on = r->Find("On")->GetComponent<engine::AudioSource>();
  auto* quiet = r->Find("Quiet")->GetComponent<engine::AudioSource>();
  auto* off = r->Find("Off")->GetComponent<engine::AudioSource>();
  // Stops here if a component is missing, before the pointers are used.
  ASSERT_TRUE(on && quiet && off);
  EXPECT_TRUE(on->isPlaying());
  EXPECT_TRUE(on->loop());
  EXPECT_FLOAT_EQ(on->volume(), 0.25f);
  EXPECT_EQ(on->category(), engine::AudioCategory::Music);
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_FALSE(off->isPlaying());
  // Activation is what triggers play on awake, so the inactive source starts now and not at
  // instantiation.
  r->Find("Off")->SetActive(true);
  EXPECT_TRUE(off->isPlaying());
}

TEST_F(SoundTest, AuthoredSourceWithAMissingClipWarnsAndStaysSilent) {
  // Both fields are bad on purpose. The template must still be built, with no clip and the Effect
  // category, and the log must mention both.
  root.Write("T/Broken.json", R"({"type":"Template","root":{"name":"Root",
    "components":[{"type":"AudioSource","clip":"Clips/none","category":"Loud"}]}})");
  testing::internal::CaptureStderr();
  engine::GameObject* r = engine::ObjectTemplate::Instantiate("T/Broken");
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r);
  auto* s = r->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->clip());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->category(), engine::AudioCategory::Effect);
  EXPECT_NE(log.find("clip"), std::string::npos) << log;
  EXPECT_NE(log.find("category"), std::string::npos) << log;
}

// No usable driver: one warning, and players keep working silently.
TEST_F(SoundTest, DeviceThatCannotOpenLeavesSilentPlayers) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the pointer. before is still needed to tell an
  // unset variable from a set one.
  std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  testing::internal::CaptureStderr();
  bool opened = engine::AudioDevice::Open();
  std::string log = testing::internal::GetCapturedStderr();
  // Restored ahead of the checks, so later tests find the driver setting as it was.
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");

  EXPECT_FALSE(opened);
  EXPECT_FALSE(engine::AudioDevice::IsOpen());
  EXPECT_EQ(engine::AudioDevice::OutputLevel(), 0.f);
  size_t warnings = 0;
  // Searching again from at + 1 moves past the match just found; starting at the same position
  // would loop forever.
  for (size_t at = log.find("[warning]"); at != std::string::npos; at = log.find("[warning]", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u) << log;

  root.Wav("Clips/short", 0.2f);
  auto* s = engine::GameObject::Create("P")->AddComponent<engine::AudioSource>();
  s->SetClip(engine::Resources::Load<engine::AudioClip>("Clips/short"));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // 15 frames are 0.25 s, past the end of the 0.2 s clip.
  Step(15);
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace soundtest
