// Pooled effects on the shipped touch sparkle (three particle systems): 64 of
// them kept playing at once, each frame replaying those that ended (play,
// update, end detection and the return to the pool), with and without drawing
// through a video backend that only counts; and one play from a warm pool.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/effect_env_data.h"
#include "effects/effect_manager.h"
#include "effects/register.h"
#include "engine/app.h"
#include "engine/counting_video.h"  // tests/engine
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace {

using namespace Zenfold;
constexpr int kEffects = 64;
constexpr float kFrame = 1.0f / 60.0f;

struct Pool {
  EffectManager* manager = nullptr;
  int plays = 0;

  Pool() {
    static const bool once = [] {
      engine::RegisterEngineTypes();
      RegisterEffectComponents();
      return true;
    }();
    (void)once;
    engine::World::Get().Clear();
    engine::World::Get().Step(0);
    engine::Resources::SetRoot(RAID_ASSETS_DIR);
    EffectEnvData::Reset();
    auto* go = engine::GameObject::Create("EffectManager");
    go->transform().StretchToParent();
    go->SetActive(false);
    manager = go->AddComponent<EffectManager>();
    EffectLoadOption row;
    row.effectIdName = "Eff_TouchEffect";
    row.poolCount = kEffects;
    manager->effLoadOption = {row};
    go->SetActive(true);
    // As many handles as effects, whatever the shipped environment says.
    while (manager->effectCtrls.size() < static_cast<size_t>(kEffects))
      manager->effectCtrls.push_back(std::make_shared<EffectManager::EffectCtrlInstnace>());
    manager->CreateEffectPool(nullptr);
    while (manager->IsLoadingEffectPool()) engine::World::Get().Step(kFrame);
  }
  ~Pool() {
    engine::World::Get().Clear();
    engine::World::Get().Step(0);
  }
  // Plays every free instance, spread over the screen.
  void RefillAll() {
    for (auto& p : manager->effectPoolData) {
      if (p->isUsedPool) continue;
      auto h = manager->PlayEffect(EFFECT_ID::Eff_TouchEffect);
      if (!h) break;
      h->SetPosition({static_cast<float>(80 + (plays * 131) % 920), static_cast<float>(160 + (plays * 277) % 1600)});
      ++plays;
    }
  }
  int Busy() const {
    int n = 0;
    for (auto& p : manager->effectPoolData) n += p->isUsedPool;
    return n;
  }
};

void Frames(benchmark::State& state, bool draw) {
  Pool pool;
  enginetest::CountingVideo video;
  auto renderer = std::make_unique<engine::Renderer>(video);
  auto render = [&] { renderer->DrawWorld(); };
  // Past the first lifetimes, so that ends and replays are spread over the frames.
  for (int i = 0; i < 120; ++i) {
    pool.RefillAll();
    engine::World::Get().Step(kFrame, draw ? std::function<void()>(render) : std::function<void()>());
  }
  int startPlays = pool.plays;
  for (auto _ : state) {
    pool.RefillAll();
    engine::World::Get().Step(kFrame, draw ? std::function<void()>(render) : std::function<void()>());
  }
  state.SetItemsProcessed(state.iterations() * kEffects);
  state.counters["effects"] = pool.Busy();
  state.counters["plays/frame"] = static_cast<double>(pool.plays - startPlays) / static_cast<double>(state.iterations());
  renderer.reset();
}

void BM_SixtyFourEffectsFrame(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_SixtyFourEffectsFrame)->Unit(benchmark::kMicrosecond);

void BM_SixtyFourEffectsFrameDrawn(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_SixtyFourEffectsFrameDrawn)->Unit(benchmark::kMicrosecond);

// One PlayEffect (and SetPosition) from a pool with a free instance; when the
// pool is all busy, its effects are run out untimed.
void BM_PlayFromWarmPool(benchmark::State& state) {
  Pool pool;
  float x = 0;
  for (auto _ : state) {
    auto h = pool.manager->PlayEffect(EFFECT_ID::Eff_TouchEffect);
    h->SetPosition({x, 500});
    x += 1;
    if (pool.Busy() == kEffects) {
      state.PauseTiming();
      while (pool.Busy() > 0) engine::World::Get().Step(kFrame);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PlayFromWarmPool)->Unit(benchmark::kNanosecond);

}  // namespace
