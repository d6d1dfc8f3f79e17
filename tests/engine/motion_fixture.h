// The engine's clips and tweens advancing after the updates of each step (as
// engine::App does), on the test fixtures as the resources root; the world,
// the tweens and the resource cache are emptied after each test.
#pragma once

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/app.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace enginetest {

class MotionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_TEST_FIXTURES);
    systems_ = engine::AdvanceMotionAfterUpdates();
  }
  void TearDown() override {
    engine::World::Get().RemoveSystem(systems_);
    engine::World::Get().Clear();
    engine::Tween::Reset();
    engine::Resources::Reset();
  }
  int systems_ = 0;
};

}  // namespace enginetest
