// A recording screen and a fixture that runs frames against tests/ui/fixtures
// (or the built assets) with a UI manager and a pause manager.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "core/pause.h"
#include "frame/register.h"
#include "ui/register.h"
#include "ui/ui_manager.h"
#include "ui/ui_utility.h"

namespace uitest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Logs its hooks as "<tag>.<hook>" and keeps the data it was given.
class TestScreen : public Zenfold::UiBase {
  ENGINE_COMPONENT(TestScreen)
 public:
  std::string tag;
  Zenfold::UiObject lastData;
  int awakes = 0, starts = 0, ends = 0;

  void Deserialize(const engine::TemplateFields& f) override { f.Read("tag", tag); }
  void CastData(const Zenfold::UiObject& data) override {
    lastData = data;
    Log().push_back(tag + ".cast");
  }
  void StartUiCommon() override {
    ++starts;
    Log().push_back(tag + ".start");
  }
  void EndUICallback(const Zenfold::UiObject& returnObj) override {
    UiBase::EndUICallback(returnObj);
    ++ends;
    Log().push_back(tag + ".end");
  }

 protected:
  void Awake() override {
    UiBase::Awake();
    ++awakes;
    Log().push_back(tag + ".awake");
  }
};

class UiTest : public ::testing::Test {
 protected:
  // Resources root for this fixture; the built assets for tests of the real templates.
  virtual std::string Root() const { return RAID_TEST_FIXTURES; }

  void SetUp() override {
    engine::RegisterEngineTypes();
    Zenfold::RegisterFrameComponents();
    Zenfold::RegisterUiComponents();
    engine::ComponentRegistry::Register<TestScreen>();
    engine::Resources::Reset();
    engine::Resources::SetRoot(Root());
    Zenfold::UiEnvData::Reset();
    Log().clear();
    systems_ = engine::AdvanceMotionAfterUpdates();
    pause_ = engine::GameObject::Create("PauseObjectManager")->AddComponent<Zenfold::PauseObjectManager>();
  }
  void TearDown() override {
    engine::World::Get().RemoveSystem(systems_);
    engine::World::Get().Clear();
    engine::Tween::Reset();
    engine::Resources::Reset();
    Zenfold::UiEnvData::Reset();
  }
  Zenfold::UiManager* Manager(const std::string& templatePath = "Boot/UiManager") {
    if (!manager_) {
      engine::ObjectTemplate::Instantiate(templatePath);
      manager_ = Zenfold::UiManager::Instance();
    }
    return manager_;
  }
  // One frame as the platform runs it: the pushed input becomes this frame's.
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::Input::BeginFrame();
      engine::World::Get().Step(1.f / 60.f);
    }
  }
  // Creates the pools of all kinds and runs frames until that is done.
  void FillPools() {
    bool done = false;
    Manager()->CreateUiPool([&done] { done = true; });
    for (int i = 0; i < 600 && !done; ++i) Step();
    ASSERT_TRUE(done) << "pool creation did not end";
  }

  Zenfold::PauseObjectManager* pause_ = nullptr;

 private:
  Zenfold::UiManager* manager_ = nullptr;
  int systems_ = 0;
};

}  // namespace uitest
