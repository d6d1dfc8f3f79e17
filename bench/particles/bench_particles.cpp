// Particle systems per frame: four systems held at 200 live particles each
// (births and deaths every frame), the update alone, the drawing alone
// through a video backend that only counts, and the whole frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/counting_video.h"  // tests/engine
#include "engine/particles.h"
#include "engine/platform/backend.h"
#include "engine/render.h"
#include "engine/world.h"

namespace {

using namespace engine;

constexpr int kSystems = 4;
constexpr int kLive = 200;

// Shared fixture: the constructor leaves the systems full and already drawn, so each benchmark
// starts timing from a steady state. The video is declared before the renderer because the
// renderer is constructed on it.
struct Scene {
  enginetest::CountingVideo video;
  std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(video);
  std::shared_ptr<Sprite> spark;
  std::vector<ParticleSystem*> systems;

  Scene() {
    World::Get().Clear();
    auto sheet = Texture::Create(16, 16, Color::White());
    spark = std::make_shared<Sprite>(Sprite{"spark", sheet, {0, 0, 8, 8}});
    for (int i = 0; i < kSystems; ++i) {
      auto* go = GameObject::Create("hit");
      // Spreads the systems along x at -200, -70, 60 and 190.
      go->transform().anchoredPosition = {-200.f + 130.f * i, 0};
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->maxParticles = kLive;
      ps->looping = true;
      ps->duration = 1;
      ps->bursts = {{0, 60}};
      // Even if every particle lived for the shortest 0.3 s, 1000 births a second would ask for
      // 300 at once, above the cap of 200.
      ps->rateOverTime = 1000;  // more than the pool holds: it stays full
      ps->startLifetime = {0.3f, 0.6f};
      ps->startSpeed = {200, 600};
      ps->startSize = {12, 32};
      ps->startRotation = {0, 360};
      ps->rotationSpeed = {-180, 180};
      ps->spread = 360;
      ps->gravity = {0, 900};
      ps->sizeOverLife = {{0, 0.5f}, {0.2f, 1}, {1, 0}};
      ps->colorOverLife = {{0, {1, 1, 0.6f, 1}}, {0.5f, {1, 0.5f, 0, 1}}, {1, {1, 0, 0, 0}}};
      // Odd systems simulate in world space with the sprite, even ones in local space without it,
      // so both paths are in every measurement.
      ps->simulationSpace = i % 2 ? ParticleSystem::Space::World : ParticleSystem::Space::Local;
      if (i % 2) ps->sprite = spark;
      ps->Play();
      systems.push_back(ps);
    }
    // Two simulated seconds, over three times the longest lifetime of 0.6 s, so deaths and births
    // are mixed before timing. Drawing here also keeps first-draw work out of the timed loops.
    for (int f = 0; f < 120; ++f) World::Get().Step(1.f / 60, [this] { renderer->DrawWorld(); });
  }
  ~Scene() {
    // The renderer goes first, while the video and the world it draws still exist.
    renderer.reset();
    World::Get().Clear();
    World::Get().Step(0);
  }
  int Live() const {
    int n = 0;
    for (auto* s : systems) n += s->ParticleCount();
    return n;
  }
};

// Reads the live count once, after the loop, and takes it for every iteration, which relies on the
// pools staying full: 4 systems of 200 give 800 items per iteration.
void Report(benchmark::State& state, const Scene& scene) {
  state.counters["live"] = scene.Live();
  state.SetItemsProcessed(state.iterations() * scene.Live());
}

void BM_ParticlesUpdate(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) World::Get().Step(1.f / 60);
  Report(state, scene);
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesDraw(benchmark::State& state) {
  Scene scene;
  // The warm-up has already drawn, so its draws are subtracted from the average. The world is not
  // stepped in the loop, so every iteration draws the same particles.
  long before = scene.video.draws;
  for (auto _ : state) scene.renderer->DrawWorld();
  Report(state, scene);
  state.counters["draws/frame"] = static_cast<double>(scene.video.draws - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticlesDraw)->Unit(benchmark::kMicrosecond);

void BM_ParticlesFrame(benchmark::State& state) {
  Scene scene;
  auto render = [&] { scene.renderer->DrawWorld(); };
  // The callback makes Step draw as part of the frame, so update and drawing are timed together.
  for (auto _ : state) World::Get().Step(1.f / 60, render);
  Report(state, scene);
}
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
