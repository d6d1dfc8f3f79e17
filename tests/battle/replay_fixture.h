// The engine as the replay tests need it without a window: the replay's
// components registered, the built assets as the resources root, clips and
// tweens advancing after the updates (as engine::App does), time at scale 1.
#pragma once

#include <gtest/gtest.h>

#include "battle/replay_scene.h"
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/world.h"

class ReplayEngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  static void SetUpTestSuite() {
    engine::RegisterEngineTypes();
    Molvex::RegisterBattleReplayComponents();
    static const int clips = engine::AdvanceMotionAfterUpdates();
    (void)clips;
  }
  void SetUp() override {
    engine::World::Get().Clear();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_ASSETS_DIR);
    engine::Time::Reset();
    engine::Time::SetTimeScale(1);
  }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::Resources::Reset();
    engine::Time::SetTimeScale(1);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Step(kFrame);
  }
};
