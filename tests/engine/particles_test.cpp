// Particle systems on the engine core alone: emission, lifetimes, the play
// controls, spaces, time, the pool, curves over life, drawing order and
// templates. This binary replaces the global operator new to count
// allocations, so it has a binary of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>

#include "engine/particles.h"
#include "engine/platform/media.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/world.h"
#include "counting_video.h"
#include "fake_video.h"

namespace {
// Atomic because operator new may be called from any thread of the process. It only goes up, so a
// test takes the difference of two readings rather than the value itself.
std::atomic<long> allocations{0};
}  // namespace

// Counts the request before it is served. A size of 0 asks malloc for one byte, since malloc(0)
// may return null and operator new must give a real pointer or throw.
void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once and comes from malloc as well.
void* operator new[](std::size_t n) { return operator new(n); }
// The deletes have to be replaced together with the news: memory from malloc must go back through
// free. A null pointer is fine, as free ignores it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms are what the compiler may call when it knows the object's size. The size is not
// needed by free and is dropped.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;
using enginetest::CountingVideo;
using enginetest::FakeVideo;

namespace {

// The length of every step in these tests, and the key to their numbers: 60 px/s moves a particle
// one pixel a frame, and a rate of 60 gives one birth a frame.
constexpr float kFrame = 1.f / 60.f;

// Any file decodes to a 4 x 2 white picture.
class WhiteCodec : public platform::ImageCodec {
 public:
  // The path is ignored, so sprites can be loaded without real picture files. The buffer is 4 * 2
  // pixels of 4 bytes each, 32 bytes in all.
  bool Load(const std::string&, platform::PixelBuffer& out, std::string&) override {
    out.width = 4;
    out.height = 2;
    out.rgba.assign(4 * 2 * 4, 255);
    return true;
  }
  bool SavePng(const std::string&, const platform::PixelBuffer&, std::string&) override { return false; }
};

// Each test starts with the clock reset, the particle types registered and the codec above
// installed. Time scale, world, resources and codec are global, so TearDown puts them back for the
// next test.
class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Time::SetTimeScale(1);
    // The codec that was there before is kept, because TearDown has to hand it back: codec_ is a
    // member and dies with the fixture, so it must not stay installed.
    previousCodec_ = platform::InstallImageCodec(&codec_);
    RegisterRenderTypes();
    RegisterParticleTypes();
    ObjectTemplate::RegisterAssetType();
  }
  void TearDown() override {
    World::Get().Clear();
    Time::SetTimeScale(1);
    Resources::Reset();
    platform::InstallImageCodec(previousCodec_);
  }
  // A system at canvas point `at` that only plays when told, with particles that
  // stand still and outlive the test unless a case says otherwise.
  ParticleSystem* System(const char* name, Vector2 at = {500, 500}, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    auto& t = go->transform();
    // With anchors and pivot at 0 and no size, anchoredPosition is the emitter's exact point,
    // measured from the parent's top left corner. Expected positions can then be written down
    // directly.
    t.anchorMin = t.anchorMax = t.pivot = {0, 0};
    t.anchoredPosition = at;
    t.sizeDelta = {0, 0};
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // Adding the component to an active object has already enabled it with playOnAwake still on,
    // so it is emitting by now. Clearing the flag alone would come too late; Stop ends that first
    // play.
    ps->Stop(false);
    ps->startSpeed = 0;
    ps->startLifetime = 100;
    ps->duration = 10;
    return ps;
  }
  // Steps the world n times, handing `render` to each step. An empty function means that nothing
  // is drawn.
  static void Frames(int n, const std::function<void()>& render = {}) {
    for (int i = 0; i < n; ++i) World::Get().Step(kFrame, render);
  }
  WhiteCodec codec_;
  platform::ImageCodec* previousCodec_ = nullptr;
};

// ---------------------------------------------------------------- emission

struct EmissionCase {
  const char* name;
  float rate;
  std::vector<ParticleSystem::Burst> bursts;
  float duration;
  bool looping;
  // Frames stepped after Play, each 1/60 s.
  int frames;
  int expected;
  // Whether IsEmitting still holds after those frames. It turns false once a system that does not
  // loop has used up its duration.
  bool emittingAfter;
};

TEST_F(ParticlesTest, BurstsAndRateSpawnTheirCountsOverFrames) {
  // Counts follow from frames / 60. 29 frames are 0.483 s, short of the burst at 0.5, and 31 are
  // 0.517 s, past it. A rate of 30 gives half a particle a frame, so 60 frames make 30, plus 4
  // from the burst. A loop of 0.25 s starts at 0, 0.25, 0.5 and 0.75 within 50 frames (0.833 s),
  // so 3 particles are born four times.
  const EmissionCase cases[] = {
      {"a burst at 0 fires on the first frame", 0, {{0, 10}}, 1, false, 1, 10, true},
      {"a later burst waits for its time", 0, {{0, 5}, {0.5f, 7}}, 1, false, 29, 5, true},
      {"a later burst fires once its time passed", 0, {{0, 5}, {0.5f, 7}}, 1, false, 31, 12, true},
      {"rate spawns evenly", 120, {}, 1, false, 10, 20, true},
      {"rate carries fractions between frames", 30, {{0, 4}}, 2, false, 60, 34, true},
      {"without looping emission ends with the duration", 60, {}, 0.5f, false, 60, 30, false},
      {"a burst past the duration never fires", 0, {{2, 9}}, 1, false, 90, 0, false},
      {"looping fires the bursts again every loop", 0, {{0, 3}}, 0.25f, true, 50, 12, true},
      {"a burst at the duration fires as the clock reaches it", 0, {{0.5f, 2}}, 0.5f, false, 40, 2, false},
      {"and once a loop when looping", 0, {{0.5f, 2}}, 0.5f, true, 40, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* ps = System("sys");
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->looping = c.looping;
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 0) << "nothing is born before the first step";
    Frames(c.frames);
    EXPECT_EQ(ps->ParticleCount(), c.expected);
    EXPECT_EQ(ps->IsEmitting(), c.emittingAfter);
    // Destroys this case's system, so that the next case does not step it along. `ps` must not be
    // used after this.
    World::Get().Clear();
  }
}

TEST_F(ParticlesTest, PlayWhileEmittingStartsTheDurationAgain) {
  auto* ps = System("sys");
  ps->bursts = {{0, 4}};
  ps->Play();
  Frames(5);
  // Five frames are far less than the duration of 10 s, so this Play finds the system still
  // emitting and not paused, and the clock goes back to 0.
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 8) << "the burst at 0 fires again; the first four live on";
}

TEST_F(ParticlesTest, ParticlesDieWhenTheirAgeReachesTheirLifetime) {
  auto* ps = System("sys");
  ps->bursts = {{0, 10}};
  ps->startLifetime = 0.5f;
  ps->Play();
  Frames(30);  // born in frame 1, aged 29 frames
  EXPECT_EQ(ps->ParticleCount(), 10);
  // Frame 31 brings the age to 30/60, exactly the lifetime, where rounding would decide. The test
  // steps over it and looks at 31/60 = 0.517 s, clearly past 0.5.
  Frames(2);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsEmitting()) << "the emitter outlives its particles";

  // Random lifetimes stay inside their range: by the range's end all are gone, at its start none.
  auto* mixed = System("mixed");
  mixed->bursts = {{0, 50}};
  mixed->startLifetime = {0.5f, 1.f};
  mixed->Play();
  // Birth takes the first frame, so the ages at the three checks are 28/60 = 0.467 s, below the
  // range, 48/60 = 0.8 s, inside it, and 61/60 = 1.017 s, beyond it.
  Frames(29);
  EXPECT_EQ(mixed->ParticleCount(), 50);
  Frames(20);
  EXPECT_GT(mixed->ParticleCount(), 0);
  EXPECT_LT(mixed->ParticleCount(), 50);
  Frames(13);
  EXPECT_EQ(mixed->ParticleCount(), 0);
}

// ---------------------------------------------------------------- controls

TEST_F(ParticlesTest, StopEndsEmissionAndLiveParticlesRunOut) {
  auto* ps = System("sys");
  ps->looping = true;
  ps->rateOverTime = 60;
  ps->startLifetime = 0.5f;
  ps->Play();
  // One birth a frame and a life of 30 frames: after 40 frames births and deaths balance at about
  // 30 live particles.
  Frames(40);
  int live = ps->ParticleCount();
  ASSERT_GT(live, 20);
  ps->Stop();
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsAlive());
  // In this steady state a birth would make up for each death and the count would hold. A drop
  // after one frame therefore shows that births have ended while ageing goes on.
  Frames(1);
  EXPECT_LT(ps->ParticleCount(), live) << "no births after Stop";
  EXPECT_GT(ps->ParticleCount(), 0) << "Stop keeps the live particles";
  // With the frame above this makes 32 frames since the last possible birth, more than the 30 a
  // particle lives.
  Frames(31);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, PauseFreezesParticlesAndEmissionUntilResumed) {
  auto* ps = System("sys");
  ps->rateOverTime = 30;
  ps->startSpeed = 60;
  ps->Play();
  Frames(10);
  int live = ps->ParticleCount();
  // A copy of the position to compare with later. Nothing dies here, as particles live 100 s, so
  // index 0 still means the same particle after the pause.
  Vector2 at = ps->Particle(0).position;
  ps->Pause();
  EXPECT_TRUE(ps->IsPaused());
  EXPECT_TRUE(ps->IsAlive());
  Frames(30);
  EXPECT_EQ(ps->ParticleCount(), live);
  EXPECT_EQ(ps->Particle(0).position, at);

  ps->Resume();
  // At a rate of 30 a birth takes two frames. Exactly one more particle shows that the 30 paused
  // frames were not made up for, which would have added 15.
  Frames(2);
  EXPECT_EQ(ps->ParticleCount(), live + 1) << "emission goes on from where it was";
  EXPECT_LT(ps->Particle(0).position.y, at.y) << "particles move again";
}

TEST_F(ParticlesTest, PlayOnAPausedSystemResumesWithoutRestarting) {
  auto* ps = System("sys");
  ps->bursts = {{0, 5}};
  ps->Play();
  Frames(10);
  ps->Pause();
  // Play has two meanings: on a paused system it acts as Resume, on an emitting one it restarts
  // the duration. A restart here would fire the burst again and give 10.
  ps->Play();
  EXPECT_FALSE(ps->IsPaused());
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 5) << "the burst at 0 is not fired again";
}

TEST_F(ParticlesTest, ClearRemovesLiveParticlesAndEmissionGoesOn) {
  auto* ps = System("sys");
  ps->rateOverTime = 60;
  ps->Play();
  Frames(10);
  ASSERT_EQ(ps->ParticleCount(), 10);
  // Takes away the particles but leaves the emission clock and state alone, so births go on at one
  // a frame: 3 after 3 frames.
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsEmitting());
  Frames(3);
  EXPECT_EQ(ps->ParticleCount(), 3);
}

TEST_F(ParticlesTest, ControlsReachTheSystemsBelowUnlessToldNotTo) {
  auto* root = System("root");
  auto* child = System("child", {0, 0}, root->gameObject());
  auto* grandchild = System("grandchild", {0, 0}, child->gameObject());
  auto* hidden = System("hidden", {0, 0}, root->gameObject());
  // Inactive objects are still reached by the controls. What they miss is the world's step, so
  // this system will report that it emits and yet have no particles.
  hidden->gameObject()->SetActive(false);
  auto* other = System("other");
  for (auto* s : {root, child, grandchild, hidden, other}) s->bursts = {{0, 2}};

  // The argument false keeps a control to the one system. Without it the call goes down to the
  // systems of all objects below, at any depth.
  root->Play(false);
  EXPECT_TRUE(root->IsEmitting());
  EXPECT_FALSE(child->IsEmitting());
  // Back to a stopped root before the next part. No frame has run, so no particles were born from
  // this first Play.
  root->Stop(false);

  root->Play();
  for (auto* s : {root, child, grandchild, hidden}) EXPECT_TRUE(s->IsEmitting()) << s->gameObject()->name();
  EXPECT_FALSE(other->IsEmitting());
  Frames(1);
  EXPECT_EQ(grandchild->ParticleCount(), 2);
  EXPECT_EQ(hidden->ParticleCount(), 0) << "an inactive system does not advance";

  // Controls go down the tree and not up: the grandchild pauses with its parent, the root does
  // not.
  child->Pause();
  EXPECT_TRUE(grandchild->IsPaused());
  EXPECT_FALSE(root->IsPaused());
  child->Resume();

  root->Stop();
  // Takes away the root's own two particles only. Child and grandchild keep theirs, which is what
  // lets the two forms of IsAlive below give different answers.
  root->Clear(false);
  for (auto* s : {root, child, grandchild, hidden}) EXPECT_FALSE(s->IsEmitting());
  EXPECT_FALSE(root->IsAlive(false));
  EXPECT_TRUE(root->IsAlive()) << "the children's particles still live";
  root->Clear();
  EXPECT_EQ(grandchild->ParticleCount(), 0);
  EXPECT_FALSE(root->IsAlive());
}

TEST_F(ParticlesTest, PlayOnAwakePlaysEachTimeTheObjectIsEnabled) {
  // Built by hand, since System() turns playOnAwake off. The object is made inactive before the
  // component is added, so that enabling happens at a moment the test chooses.
  auto* go = GameObject::Create("fx");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->bursts = {{0, 3}};
  ps->startLifetime = 100;
  EXPECT_FALSE(ps->IsEmitting());
  go->SetActive(true);
  EXPECT_TRUE(ps->IsEmitting());
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 3);
  // Enabling again plays again. The first three particles live 100 s and survive the switch, so
  // the second burst brings the count to 6.
  go->SetActive(false);
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 6);
}

// ---------------------------------------------------------------- space and time

TEST_F(ParticlesTest, WorldParticlesStayWhereTheyWereBornLocalOnesFollowTheObject) {
  // Particle() reports canvas positions in both spaces, so one check serves both: the object moves
  // from x 500 to 600 after the birth, and the local particle has to go with it.
  struct Case {
    ParticleSystem::Space space;
    float expectedX;
  };
  for (const Case& c : {Case{ParticleSystem::Space::World, 500}, Case{ParticleSystem::Space::Local, 600}}) {
    SCOPED_TRACE(c.space == ParticleSystem::Space::World ? "world" : "local");
    auto* ps = System("sys");
    ps->simulationSpace = c.space;
    ps->bursts = {{0, 1}};
    ps->startSpeed = 60;  // straight up
    ps->Play();
    // The particle must be born before the object moves. Otherwise it would start at 600 in both
    // spaces and the cases could not be told apart.
    Frames(1);
    ps->transform().anchoredPosition.x += 100;
    // Thirty steps of one pixel each. Up is towards smaller y, so the particle ends at 470.
    Frames(30);
    EXPECT_FLOAT_EQ(ps->Particle(0).position.x, c.expectedX);
    EXPECT_NEAR(ps->Particle(0).position.y, 500 - 30, 0.01f) << "half a second at 60 px/s";
    World::Get().Clear();
  }
}

TEST_F(ParticlesTest, TheObjectsRotationTurnsTheEmissionCone) {
  auto* ps = System("sys");
  ps->bursts = {{0, 1}};
  ps->startSpeed = 60;
  ps->angle = 90;  // to the right
  // The two angles add up clockwise: 0 points up, 90 to the right, 180 down. After the birth
  // frame, 30 frames at one pixel each take y from 500 to 530.
  ps->transform().localRotation = 90;  // and then downwards
  ps->Play();
  Frames(31);
  EXPECT_NEAR(ps->Particle(0).position.x, 500, 0.01f);
  EXPECT_NEAR(ps->Particle(0).position.y, 530, 0.01f);
}

TEST_F(ParticlesTest, TimeScaleAndSimulationSpeedScaleTheStep) {
  struct Case {
    float timeScale, simulationSpeed, age;
  };
  // The two factors multiply: age is 30/60 s * time scale * simulation speed. So {2, 0.5} cancels
  // out to 0.5 s, and a 0 in either place stops the system.
  const Case cases[] = {{1, 1, 0.5f}, {0, 1, 0}, {2, 1, 1}, {1, 2, 1}, {2, 0.5f, 0.5f}, {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", simulation speed " << c.simulationSpeed);
    auto* ps = System("sys");
    ps->bursts = {{0, 1}};
    ps->startSpeed = 60;
    ps->rateOverTime = 60;
    ps->Play();
    Frames(1);  // the burst is born at age 0, with one rate particle
    // Set after the first frame, so that each case begins with the same two particles, even those
    // whose clock then stands still.
    Time::SetTimeScale(c.timeScale);
    ps->simulationSpeed = c.simulationSpeed;
    Frames(30);
    // Looks for the highest age instead of trusting an index, as the rate keeps adding younger
    // particles.
    float oldest = 0;
    for (int i = 0; i < ps->ParticleCount(); ++i) oldest = std::max(oldest, ps->Particle(i).age);
    EXPECT_NEAR(oldest, c.age, 1e-4f);
    // The two from the first frame plus one for each 1/60 s of the system's own time: at an age of
    // 1 s that is 2 + 60 = 62.
    EXPECT_EQ(ps->ParticleCount(), 2 + static_cast<int>(std::lround(c.age * 60))) << "births follow the same clock";
    // The time scale is global and would speed up or stop the first frame of the next case. The
    // simulation speed goes away with its system.
    Time::SetTimeScale(1);
    World::Get().Clear();
  }
}

// ---------------------------------------------------------------- pool

TEST_F(ParticlesTest, ThePoolCapsTheCountAndDropsTheRest) {
  auto* ps = System("sys");
  ps->maxParticles = 50;
  ps->bursts = {{0, 80}};
  ps->rateOverTime = 60;
  ps->Play();
  Frames(10);
  // The burst asks for 80 and gets 50. The other 30, and the births from the rate while the pool
  // is full, are dropped.
  EXPECT_EQ(ps->ParticleCount(), 50);
  EXPECT_EQ(ps->PoolCapacity(), 50);

  ps->maxParticles = 20;
  Frames(1);
  EXPECT_EQ(ps->PoolCapacity(), 50) << "a full pool is not remade under its particles";
  // Emptying the pool is what allows the new limit to take effect, at the next step. One particle
  // afterwards is that frame's normal birth at a rate of 60: dropped births are not kept for
  // later.
  ps->Clear();
  Frames(1);
  EXPECT_EQ(ps->PoolCapacity(), 20);
  EXPECT_EQ(ps->ParticleCount(), 1);
}

// Compares a busy second with an idle one in the same world. Stepping and drawing may allocate a
// little by themselves, so the goal is equal counts and not zero.
TEST_F(ParticlesTest, NothingIsAllocatedPerParticleAfterWarmUp) {
  auto sheet = Texture::Create(8, 8, Color::White());
  auto star = std::make_shared<Sprite>(Sprite{"star", sheet, {0, 0, 4, 4}});
  std::vector<ParticleSystem*> systems;
  for (int i = 0; i < 4; ++i) {
    auto* ps = System("sys");
    ps->looping = true;
    ps->duration = 0.5f;
    ps->bursts = {{0, 40}};
    ps->rateOverTime = 600;  // births and deaths every frame
    ps->startLifetime = {0.1f, 0.4f};
    ps->startSpeed = {50, 200};
    ps->spread = 360;
    ps->gravity = {0, 300};
    ps->maxParticles = 200;
    ps->sizeOverLife = {{0, 1}, {1, 0}};
    ps->colorOverLife = {{0, Color::White()}, {1, Color::Clear()}};
    // Half the systems draw a sprite and half plain quads, so both ways of drawing are measured.
    if (i % 2) ps->sprite = star;
    ps->Play();
    systems.push_back(ps);
  }
  // Counts draws as a number. FakeVideo keeps a list of them, and its growth would show up as
  // allocations.
  CountingVideo video;
  Renderer renderer(video);
  // Frames takes a std::function, so the lambda is converted at each call. That happens inside
  // both measured stretches and cancels out.
  auto render = [&] { renderer.DrawWorld(); };
  Frames(60, render);  // warm-up: pools made, textures copied

  long before = allocations.load();
  long drawsBefore = video.draws;
  Frames(60, render);
  // Read straight after the frames, before the checks below, which may allocate themselves.
  long busy = allocations.load() - before;
  long drawn = video.draws - drawsBefore;

  for (auto* ps : systems) {
    EXPECT_GT(ps->ParticleCount(), 50);
    ps->Stop();
    // Stop alone would let the old particles run out during the idle stretch. Clear makes it idle
    // from its first frame, while the pools stay as they are.
    ps->Clear();
  }
  // A new starting point, leaving out whatever the checks and controls above allocated.
  before = allocations.load();
  Frames(60, render);
  long idle = allocations.load() - before;

  // A guard against an empty result: equal counts would mean nothing if little was drawn. It asks
  // for more than 50 particles a system in each of the 60 frames, 12000 draws.
  EXPECT_GT(drawn, 60 * 4 * 50);
  EXPECT_EQ(busy, idle) << "a frame with hundreds of births, deaths and draws allocates what an idle frame does";
  for (auto* ps : systems) EXPECT_EQ(ps->PoolCapacity(), 200);
}

// ---------------------------------------------------------------- look

TEST_F(ParticlesTest, SizeAndColourFollowTheirKeysOverLife) {
  auto* ps = System("sys");
  ps->bursts = {{0, 1}};
  // One second of life makes 15 frames a quarter of it, so the frame counts below land on the
  // keys.
  ps->startLifetime = 1;
  ps->startSize = 10;
  ps->startColor = {1, 1, 1, 0.5f};
  ps->sizeOverLife = {{0, 1}, {0.5f, 2}, {1, 0}};
  ps->colorOverLife = {{0.25f, {1, 0, 0, 1}}, {0.75f, {0, 0, 1, 0}}};
  ps->Play();
  Frames(1);
  struct Point {
    int frames;  // more frames, from the previous point
    float size;
    Color color;
  };
  // Size is startSize times the factor between two keys: at a quarter, half-way from 1 to 2, 10 *
  // 1.5 = 15. Colours multiply as well: at half-life the keys give alpha 0.5, and the start
  // colour's 0.5 makes it 0.25. The last point stops at 0.95, because at 1 the particle is gone.
  const Point points[] = {
      {0, 10, {1, 0, 0, 0.5f}},            // birth: before the first colour key, its colour
      {15, 15, {1, 0, 0, 0.5f}},           // a quarter: half-way up the size, at the first colour key
      {15, 20, {0.5f, 0, 0.5f, 0.25f}},    // half: the size key, half-way between colours
      {15, 10, {0, 0, 1, 0}},              // three quarters
      {12, 2, {0, 0, 1, 0}},               // 0.95: past the last colour key, held
  };
  for (const Point& p : points) {
    Frames(p.frames);
    auto v = ps->Particle(0);
    SCOPED_TRACE(testing::Message() << "age " << v.age);
    EXPECT_NEAR(v.size, p.size, 1e-3f);
    EXPECT_NEAR(v.color.r, p.color.r, 1e-4f);
    EXPECT_NEAR(v.color.g, p.color.g, 1e-4f);
    EXPECT_NEAR(v.color.b, p.color.b, 1e-4f);
    EXPECT_NEAR(v.color.a, p.color.a, 1e-4f);
  }
}

// The tree holds back, sparks with its child quads, front and under, in that order. Parents draw
// before children and siblings in order, within a layer; the layer's sorting order comes first.
TEST_F(ParticlesTest, ParticlesDrawInTheirObjectsPlaceInTheCanvasOrder) {
  auto sheet = Texture::Create(8, 8, Color::White());
  auto star = std::make_shared<Sprite>(Sprite{"star", sheet, {4, 0, 4, 4}});
  auto* back = GameObject::Create("back");
  back->AddComponent<Image>()->color = {1, 0, 0, 1};
  auto* sparks = System("sparks", {300, 200});
  sparks->bursts = {{0, 3}};
  sparks->startSize = 20;
  sparks->startRotation = 45;
  sparks->sprite = star;
  sparks->color = {0, 1, 0, 1};
  auto* quads = System("quads", {0, 0}, sparks->gameObject());
  quads->bursts = {{0, 2}};
  quads->startSize = 4;
  auto* front = GameObject::Create("front");
  front->AddComponent<Image>()->color = {0, 0, 1, 1};
  // A layer sorted below the default one draws first, whatever its place in the tree.
  auto* under = System("under", {10, 10});
  under->gameObject()->AddComponent<Canvas>()->sortingOrder = -1;
  under->bursts = {{0, 1}};
  // Reaches quads too, as its child, so that one needs no Play of its own.
  sparks->Play();
  under->Play();
  Frames(1);

  FakeVideo video;
  Renderer r(video);
  r.DrawWorld();
  // One for under, one for back, three sparks, two quads and one for front.
  ASSERT_EQ(video.draws.size(), 1u + 1 + 3 + 2 + 1);
  EXPECT_EQ(video.draws[0].dst, (Rect{5, 5, 10, 10})) << "the sorted-under layer first";
  EXPECT_EQ(video.draws[1].tint, (Color{1, 0, 0, 1})) << "then the image before the systems";
  for (int i = 2; i < 5; ++i) {
    const auto& d = video.draws[i];
    EXPECT_EQ(d.src, (Rect{4, 0, 4, 4})) << "an atlas sprite";
    // The destination is centred on the particle: 300 - 20 / 2 = 290 and 200 - 20 / 2 = 190. Size
    // and rotation come from the start values, as the particles have age 0.
    EXPECT_EQ(d.dst, (Rect{290, 190, 20, 20})) << "centred on the emitter";
    EXPECT_EQ(d.tint, (Color{0, 1, 0, 1}));
    EXPECT_EQ(d.angle, 45);
  }
  for (int i = 5; i < 7; ++i) {
    EXPECT_EQ(video.draws[i].dst, (Rect{298, 198, 4, 4})) << "the child system's plain quads, after its parent";
    EXPECT_NE(video.draws[i].texture, video.draws[2].texture);
  }
  EXPECT_EQ(video.draws[7].tint, (Color{0, 0, 1, 1})) << "the image after the systems last";

  // Leaves under, back and front, three draws. The list is emptied first because the fake adds to
  // it with each DrawWorld.
  sparks->gameObject()->SetActive(false);
  video.draws.clear();
  r.DrawWorld();
  EXPECT_EQ(video.draws.size(), 3u) << "an inactive system draws nothing, nor do its children";
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
  // All systems stand at the same point and have the same ranges, so differences between them can
  // come only from the seed, which is set before Play.
  auto make = [&](const char* name, uint32_t seed) {
    auto* ps = System(name);
    ps->SetSeed(seed);
    ps->bursts = {{0, 20}};
    ps->spread = 360;
    ps->startSpeed = {10, 200};
    ps->startSize = {5, 50};
    ps->startLifetime = {1, 2};
    ps->Play();
    return ps;
  };
  // a and b are stepped side by side and still have to match, so each system needs a random
  // sequence of its own. One shared by all would give them different numbers.
  auto* a = make("a", 7);
  auto* b = make("b", 7);
  auto* c = make("c", 8);
  // A third of a second, less than the shortest lifetime of 1 s, so all 20 are still there to
  // compare.
  Frames(20);
  ASSERT_EQ(a->ParticleCount(), 20);
  bool differs = false;
  for (int i = 0; i < 20; ++i) {
    auto pa = a->Particle(i), pb = b->Particle(i), pc = c->Particle(i);
    EXPECT_EQ(pa.position, pb.position);
    EXPECT_EQ(pa.size, pb.size);
    EXPECT_EQ(pa.lifetime, pb.lifetime);
    // One difference in position or size is enough: single particles may happen to agree.
    differs = differs || !(pa.position == pc.position) || pa.size != pc.size;
  }
  EXPECT_TRUE(differs) << "another seed, other particles";
}

// ---------------------------------------------------------------- templates

TEST_F(ParticlesTest, TemplatesAuthorEveryField) {
  // Has to come before the template is built, because its sprite is loaded from an atlas below
  // this root.
  Resources::SetRoot(RAID_TEST_FIXTURES);
  auto def = nlohmann::json::parse(R"({
    "name": "hit", "components": [{"type": "ParticleSystem",
      "maxParticles": 64, "duration": 0.3, "looping": true, "playOnAwake": false,
      "startLifetime": [0.2, 0.6], "startSpeed": 300, "startSize": [8, 16],
      "startRotation": [0, 90], "rotationSpeed": 180, "angle": 45, "spread": 120,
      "gravity": [0, 980], "rateOverTime": 12.5, "bursts": [[0, 20], [0.1, 5]],
      "startColor": "#FF800080", "sizeOverLife": [[0, 1], [1, 0.5]],
      "colorOverLife": [[0, "#FFFFFFFF"], [1, "#FFFFFF00"]],
      "sprite": "UI/SparkAtlas:star", "simulationSpace": "World",
      "simulationSpeed": 1.5, "seed": 42, "color": "#00FF00"}]})");
  GameObject* go = ObjectTemplate::InstantiateDefinition(def, nullptr, "test");
  ASSERT_TRUE(go);
  auto* ps = go->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->maxParticles, 64);
  EXPECT_FLOAT_EQ(ps->duration, 0.3f);
  EXPECT_TRUE(ps->looping);
  EXPECT_FALSE(ps->playOnAwake);
  EXPECT_FALSE(ps->IsEmitting()) << "not played on enabling";
  EXPECT_FLOAT_EQ(ps->startLifetime.min, 0.2f);
  EXPECT_FLOAT_EQ(ps->startLifetime.max, 0.6f);
  // A single number in the template sets both ends of the range; a pair such as startSize sets
  // them apart.
  EXPECT_FLOAT_EQ(ps->startSpeed.min, 300);
  EXPECT_FLOAT_EQ(ps->startSpeed.max, 300);
  EXPECT_FLOAT_EQ(ps->startSize.max, 16);
  EXPECT_FLOAT_EQ(ps->startRotation.max, 90);
  EXPECT_FLOAT_EQ(ps->rotationSpeed.min, 180);
  EXPECT_FLOAT_EQ(ps->angle, 45);
  EXPECT_FLOAT_EQ(ps->spread, 120);
  EXPECT_EQ(ps->gravity, (Vector2{0, 980}));
  EXPECT_FLOAT_EQ(ps->rateOverTime, 12.5f);
  ASSERT_EQ(ps->bursts.size(), 2u);
  EXPECT_FLOAT_EQ(ps->bursts[1].time, 0.1f);
  EXPECT_EQ(ps->bursts[1].count, 5);
  // Colours are written as red, green, blue, alpha, so #FF800080 has 0x80 in both green and alpha.
  EXPECT_EQ(ps->startColor.A8(), 0x80);
  EXPECT_EQ(ps->startColor.G8(), 0x80);
  ASSERT_EQ(ps->sizeOverLife.size(), 2u);
  EXPECT_FLOAT_EQ(ps->sizeOverLife[1].factor, 0.5f);
  ASSERT_EQ(ps->colorOverLife.size(), 2u);
  EXPECT_EQ(ps->colorOverLife[1].color.a, 0);
  ASSERT_TRUE(ps->sprite);
  // The part after the colon picks one sprite of the atlas. Its rectangle is the right half of the
  // 4 x 2 picture that the codec returns.
  EXPECT_EQ(ps->sprite->rect, (Rect{2, 0, 2, 2}));
  EXPECT_EQ(ps->simulationSpace, ParticleSystem::Space::World);
  EXPECT_FLOAT_EQ(ps->simulationSpeed, 1.5f);
  EXPECT_EQ(ps->color, (Color{0, 1, 0, 1}));
  // The template does not mention this field, so the value is the component's own default.
  EXPECT_FALSE(ps->raycastTarget);
}

TEST_F(ParticlesTest, MalformedTemplateFieldsKeepTheirDefaults) {
  // One kind of mistake per field: a range of three, text for a number, a burst without a count,
  // an object for a list, a colour that is not hex, and an unknown space.
  auto def = nlohmann::json::parse(R"({
    "name": "bad", "components": [{"type": "ParticleSystem",
      "startLifetime": [1, 2, 3], "startSpeed": "fast", "bursts": [[0, 5], [0.5]],
      "sizeOverLife": {"t": 1}, "colorOverLife": [[0, "red"]], "simulationSpace": "Screen"}]})");
  GameObject* go = ObjectTemplate::InstantiateDefinition(def, nullptr, "test");
  ASSERT_TRUE(go);
  auto* ps = go->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  // Gives the default values to compare with, so that the test need not change when a default
  // does.
  ParticleSystem fresh;
  EXPECT_EQ(ps->startLifetime.min, fresh.startLifetime.min);
  EXPECT_EQ(ps->startLifetime.max, fresh.startLifetime.max);
  EXPECT_EQ(ps->startSpeed.min, fresh.startSpeed.min);
  EXPECT_TRUE(ps->bursts.empty()) << "a half-read burst list is not used";
  EXPECT_TRUE(ps->sizeOverLife.empty());
  EXPECT_TRUE(ps->colorOverLife.empty());
  EXPECT_EQ(ps->simulationSpace, ParticleSystem::Space::Local);
  // Bad fields do not cost the object its component: it is made and enabled, and plays as usual.
  EXPECT_TRUE(ps->IsEmitting()) << "plays on enabling by default";
}

}  // namespace
