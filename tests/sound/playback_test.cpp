// Playback on a real output device: the headless App opens SDL's dummy driver,
// which consumes sound in real time. These tests wait (bounded) on the mixer's
// state and on the level of what it actually outputs.
#include <gtest/gtest.h>

#include <set>

#include "sound/sound_manager.h"
#include "support/headless_app.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// Runs the app with its audio device open, so positions move in real time and not by Step. The
// clips last 0.6 s, 0.15 s and 30 s; the long one is for tests that must not reach its end by
// accident.
class PlaybackTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    testsupport::HeadlessOptions options;
    options.resources = root.path();
    options.audio = true;
    ASSERT_TRUE(app.Start(options));
    ASSERT_TRUE(engine::AudioDevice::IsOpen()) << "the headless app opens the dummy device";
    root.Wav("Clips/loud", 0.6f, 1, 44100, 0.8f);
    root.Wav("Clips/short", 0.15f, 1, 44100, 0.8f);
    root.Wav("Clips/long", 30.f, 2, 44100, 0.8f);
  }
  void TearDown() override {
    SoundTest::TearDown();
    app.Stop();
  }
  // Returns a value, so it checks with EXPECT: the ASSERT macros work only in functions that
  // return void.
  engine::AudioSource* NewSource(const char* clip) {
    auto* s = engine::GameObject::Create(clip)->AddComponent<engine::AudioSource>();
    s->SetClip(engine::Resources::Load<engine::AudioClip>(clip));
    EXPECT_TRUE(s->clip()) << clip;
    return s;
  }
  // Audible needs a level above 0.02 and Silent needs exactly 0. Levels in between count as
  // neither, so a wait goes on until the output has settled.
  static bool Audible() { return engine::AudioDevice::OutputLevel() > 0.02f; }
  static bool Silent() { return engine::AudioDevice::OutputLevel() == 0.f; }
  testsupport::HeadlessApp app;
};

TEST_F(PlaybackTest, DummyDeviceIsTheHeadlessDriver) {
  EXPECT_STREQ(engine::AudioDevice::DriverName(), "dummy");
  auto clip = engine::Resources::Load<engine::AudioClip>("Clips/loud");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.6f, 0.01f);
}

TEST_F(PlaybackTest, ClipPlaysThroughToItsEndAndIsHeard) {
  auto* s = NewSource("Clips/loud");
  EXPECT_TRUE(Silent() || WaitReal(Silent));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(WaitReal(Audible)) << "the clip reaches the output";
  float furthest = 0;
  // The position advances with the device until the end: the whole clip is consumed.
  EXPECT_TRUE(WaitReal([&] {
    // The time falls back to 0 at the end, so the furthest position has to be gathered while
    // polling.
    furthest = std::max(furthest, s->time());
    return !s->isPlaying();
  }));
  // The lower bound of half the clip leaves room for coarse polling. The upper one is the clip's
  // length plus a rounding margin.
  EXPECT_GT(furthest, 0.3f);
  EXPECT_LE(furthest, 0.6f + 1e-3f);
  EXPECT_EQ(s->time(), 0.f);
  EXPECT_TRUE(WaitReal(Silent));
}

TEST_F(PlaybackTest, StopEndsAtOnceAndSilences) {
  auto* s = NewSource("Clips/long");
  s->Play();
  ASSERT_TRUE(WaitReal(Audible));
  s->Stop();
  // The source's state changes at once, but the measured output may follow a little later, hence
  // the wait for silence.
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(WaitReal(Silent));
}

TEST_F(PlaybackTest, VolumeZeroSilencesButKeepsPlaying) {
  auto* s = NewSource("Clips/long");
  s->Play();
  ASSERT_TRUE(WaitReal(Audible));
  struct Case { float volume, effectCategory; bool audible; };
  // The cases alternate between silent and audible, so each wait needs a real change in the
  // output. Either factor at 0 is enough to silence the source, yet it must keep playing.
  const Case cases[] = {{0.f, 1.f, false}, {1.f, 1.f, true}, {1.f, 0.f, false}, {0.5f, 1.f, true}};
  for (const Case& c : cases) {
    s->SetVolume(c.volume);
    engine::AudioDevice::SetCategoryVolume(engine::AudioCategory::Effect, c.effectCategory);
    EXPECT_TRUE(WaitReal(c.audible ? Audible : Silent)) << "volume " << c.volume << " category " << c.effectCategory;
    EXPECT_TRUE(s->isPlaying());
  }
  // Restores the shared category volume for the tests that follow.
  engine::AudioDevice::SetCategoryVolume(engine::AudioCategory::Effect, 1.f);
}

TEST_F(PlaybackTest, PauseHoldsThePositionAndUnPauseGoesOn) {
  auto* s = NewSource("Clips/long");
  s->Play();
  ASSERT_TRUE(WaitReal([&] { return s->time() > 0.1f; }));
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  float at = s->time();
  EXPECT_TRUE(WaitReal(Silent));
  // Lets real time pass, because a position that still followed the device would move during it.
  SleepReal(0.1);
  EXPECT_EQ(s->time(), at);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(WaitReal([&] { return s->time() > at + 0.05f; }));
  EXPECT_TRUE(WaitReal(Audible));
}

TEST_F(PlaybackTest, LoopingClipOutlastsItsLength) {
  auto* s = NewSource("Clips/short");
  s->SetLoop(true);
  s->Play();
  // Three lengths of the clip: only a loop is still playing.
  float furthest = 0;
  auto start = std::chrono::steady_clock::now();
  // 450 ms is three times the 0.15 s clip.
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(450)) {
    ASSERT_TRUE(s->isPlaying());
    // Tracks the largest time seen. It must stay below one clip length, which shows that the
    // position wraps and does not add up over the loops.
    furthest = std::max(furthest, s->time());
    SleepReal(0.005);
  }
  EXPECT_LT(furthest, 0.15f + 1e-3f) << "time stays within one loop";
  EXPECT_TRUE(Audible() || WaitReal(Audible));
  s->Stop();
}

TEST_F(PlaybackTest, PlayAgainRestartsFromTheBeginning) {
  auto* s = NewSource("Clips/long");
  s->Play();
  ASSERT_TRUE(WaitReal([&] { return s->time() > 0.3f; }));
  s->Play();
  // Not compared with 0, since the device may consume some sound between the restart and this
  // read.
  EXPECT_LT(s->time(), 0.1f);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(PlaybackTest, SourcesHaveTheirOwnChannels) {
  std::vector<engine::AudioSource*> sources;
  // Twenty sources play at once, and the check after starting them all shows that none took
  // another's channel.
  for (int i = 0; i < 20; ++i) sources.push_back(NewSource("Clips/long"));
  for (auto* s : sources) s->Play();
  for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
  // A destroyed source gives its channel back; a new one plays beside the rest.
  engine::GameObject::Destroy(sources[3]->gameObject());
  Step();
  auto* late = NewSource("Clips/short");
  late->Play();
  EXPECT_TRUE(late->isPlaying());
  for (size_t i = 0; i < sources.size(); ++i) {
    // Index 3 is skipped because that source was destroyed and its pointer must not be used.
    if (i != 3) { EXPECT_TRUE(sources[i]->isPlaying()) << i; }
  }
  // The 0.15 s clip ends on its own while the 30 s ones go on.
  EXPECT_TRUE(WaitReal([&] { return !late->isPlaying(); }));
  EXPECT_TRUE(sources[0]->isPlaying());
}

TEST_F(PlaybackTest, DeviceClosingMidPlayEndsPlayback) {
  auto* s = NewSource("Clips/long");
  s->Play();
  ASSERT_TRUE(s->isPlaying());
  engine::AudioDevice::Close();
  EXPECT_FALSE(s->isPlaying());
  // Without the device the source goes on as a silent player.
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // With the device closed, time follows the frame clock again: 30 frames are 0.5 s.
  Step(30);
  EXPECT_NEAR(s->time(), 0.5f, 0.02f);
  // Reopened, it plays on the device again, decoding the clip anew.
  ASSERT_TRUE(engine::AudioDevice::Open());
  s->Play();
  EXPECT_TRUE(WaitReal(Audible));
  EXPECT_TRUE(s->isPlaying());
}

// The sound manager on the device, with the game's clips when they are built.
class ManagerPlaybackTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    // Either the built assets or generated lists serve as the resources, so clip lengths can
    // differ between runs and the tests must not assume them.
    if (HaveBuiltSounds()) engine::Resources::SetRoot(RAID_ASSETS_DIR);
    else WriteGameLists(root, 1.f, 0.3f);
    manager = engine::GameObject::Create("Sound")->AddComponent<SoundManager>();
    // The manager is initialized before the three lists are loaded, and the tests stop here unless
    // all three arrive.
    manager->Initialize();
    for (const char* name : {"Home", "Battle", "System"}) manager->LoadSoundList(name);
    ASSERT_EQ(manager->soundResource.size(), 3u);
  }
  SoundManager* manager = nullptr;
};

TEST_F(ManagerPlaybackTest, SixteenSoundsOverlapAndTheSeventeenthTakesPlayerZero) {
  // Sixteen sounds occupy all the effect players. The seventeenth uses another clip, number 4, so
  // comparing clips shows which player was taken over.
  for (int i = 0; i < 16; ++i) manager->PlaySE("System", 3);
  for (auto& node : manager->seSound) EXPECT_TRUE(node.source->isPlaying());
  manager->PlaySE("System", 4);
  auto cancel = SoundManager::FindClip(manager->FindResourceList("System")->seSound, 4);
  EXPECT_EQ(manager->seSound[0].source->clip(), cancel);
  EXPECT_TRUE(manager->seSound[0].source->isPlaying());
  for (size_t i = 1; i < 16; ++i) EXPECT_NE(manager->seSound[i].source->clip(), cancel) << i;
  EXPECT_TRUE(WaitReal(Audible));
  // Every sound ends by itself, and the players are free again.
  EXPECT_TRUE(WaitReal([&] { return SoundManager::GetFreeSourceIndex(manager->seSound) == 0 && !manager->seSound[15].source->isPlaying(); }));
}

TEST_F(ManagerPlaybackTest, SeVolumeZeroSilencesSoundsThatKeepPlaying) {
  manager->SetVolume(0.f, 1.f);  // BGM off
  manager->PlayHomeBGM();
  ASSERT_TRUE(WaitReal(Silent));
  manager->SetVolumeSe(0);
  for (int i = 0; i < 3; ++i) manager->PlaySE("System", 102);
  // Gives the sounds time to reach the output, where they would be heard if the volume were not
  // applied.
  SleepReal(0.1);
  EXPECT_TRUE(Silent());
  EXPECT_TRUE(manager->seSound[2].source->isPlaying());
  // The BGM was started at volume 0 and kept playing, so raising the volume is enough to hear it,
  // without another play call.
  manager->SetVolumeBgm(0.5f);
  EXPECT_TRUE(WaitReal(Audible)) << "the BGM player is heard again";
  EXPECT_TRUE(manager->bgmSound[0].source->isPlaying());
}

TEST_F(ManagerPlaybackTest, BgmLoopsOnTheDeviceUntilStopped) {
  manager->PlayHomeBGM();
  auto* bgm = manager->bgmSound[0].source.get();
  ASSERT_TRUE(bgm->clip());
  float length = bgm->clip()->length();
  // Waits until the position is past 0.2 s, so that a restart can be told from playback that
  // simply went on.
  ASSERT_TRUE(WaitReal([&] { return bgm->time() > 0.2f; }));
  manager->PlayHomeBGM();
  EXPECT_LT(bgm->time(), 0.1f) << "the same BGM starts over";
  // Built clips may be long, so the loop is checked only for lengths under 2 s. A 1 s clip would
  // be waited on for 1.5 s.
  if (length < 2.f) {
    // A short fixture loop: still playing after more than one length.
    SleepReal(length * 1.5);
    EXPECT_TRUE(bgm->isPlaying());
  }
  manager->PlayBattleBGM();
  // bgm still points at player 0's source, so this shows that the battle music replaces the home
  // music on the same player.
  EXPECT_EQ(bgm->clip(), SoundManager::FindClip(manager->FindResourceList("Battle")->bgmSound, 1));
  EXPECT_TRUE(bgm->isPlaying());
  manager->StopBGM();
  EXPECT_FALSE(bgm->isPlaying());
  EXPECT_TRUE(WaitReal(Silent));
}

}  // namespace
}  // namespace soundtest
