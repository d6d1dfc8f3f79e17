// Frames against tests/effects/fixtures: an effect environment with two handles
// and short-lived templates Effects/Eff_Test (a root and a child system) and
// Effects/Eff_TouchEffect (one system).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "effects/effect_env_data.h"
#include "effects/effect_manager.h"
#include "effects/register.h"
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace efftest {

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    Zenfold::RegisterEffectComponents();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_TEST_FIXTURES);
    Zenfold::EffectEnvData::Reset();
    engine::Input::Reset();
    systems_ = engine::World::Get().AddAfterUpdate([] { engine::Animation::UpdateAll(); });
  }
  void TearDown() override {
    engine::World::Get().RemoveSystem(systems_);
    engine::World::Get().Clear();
    engine::World::Get().Step(0);
    engine::Input::Reset();
    engine::Resources::Reset();
    Zenfold::EffectEnvData::Reset();
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::Input::BeginFrame();
      engine::World::Get().Step(1.f / 60.f);
    }
  }
  // Frames until `done` holds (at most `limit`); the frames it took, or -1.
  template <class F>
  static int StepUntil(F&& done, int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }

  // A manager configured with `rows` before it wakes.
  static Zenfold::EffectManager* MakeManager(std::vector<Zenfold::EffectLoadOption> rows) {
    auto* go = engine::GameObject::Create("EffectManager");
    go->SetActive(false);
    auto* m = go->AddComponent<Zenfold::EffectManager>();
    m->effLoadOption = std::move(rows);
    go->SetActive(true);
    return m;
  }
  static Zenfold::EffectLoadOption Row(const char* name, int poolCount, bool isForcePlay = false) {
    Zenfold::EffectLoadOption row;
    row.effectIdName = name;
    row.poolCount = poolCount;
    row.isForcePlay = isForcePlay;
    return row;
  }
  static void FillPools(Zenfold::EffectManager* m) {
    bool done = false;
    m->CreateEffectPool([&done] { done = true; });
    ASSERT_GT(StepUntil([&] { return done; }), 0) << "pool creation did not end";
  }

 private:
  int systems_ = 0;
};

}  // namespace efftest
