// A recording scene controller, probes for effects and engine scenes, and a
// fixture that runs frames against tests/frame/fixtures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "frame/register.h"
#include "frame/scene_transition_manager.h"

namespace frametest {

// The function-local static gives every test file one shared list. It is returned by reference, so
// the probes append to the same list that the tests clear and compare. The order of its entries is
// what most ordering checks rest on.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class RecordingScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(RecordingScene)
 public:
  std::string tag, next;
  Zenfold::SendObjectList received;
  // Starts true, so a false read afterwards proves that LoadEndedScene ran and saw IsLoaded still
  // unset.
  bool loadedFlagDuringCall = true;
  // Awake overwrites this and nothing in the class clears it, so read through it only while the
  // newest controller is alive.
  static inline RecordingScene* last = nullptr;

  void Deserialize(const engine::TemplateFields& f) override {
    f.Read("tag", tag);
    f.Read("next", next);
  }
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override {
    received = sendObject;
    loadedFlagDuringCall = IsLoaded;
    Log().push_back(tag + ".loaded");
    Zenfold::SceneId id;
    // Asks for the next change from inside the callback, while the current change is still
    // finishing. An empty or unknown name asks for nothing.
    if (!next.empty() && Zenfold::SceneIdFromName(next, id)) Zenfold::SceneTransitionManager::Instance()->ChangeScene(id);
  }

 protected:
  void Awake() override {
    last = this;
    Log().push_back(tag + ".created");
  }
  void OnDestroy() override { Log().push_back(tag + ".destroyed"); }
  // The two entries lie one frame apart, so a manager that did not wait for this task would log
  // later steps between them.
  engine::Task InitCroutineCore() override {
    Log().push_back(tag + ".start");
    co_await engine::NextFrame();
    Log().push_back(tag + ".started");
  }
  engine::Task EndCroutineCore() override {
    Log().push_back(tag + ".end");
    co_await engine::NextFrame();
    Log().push_back(tag + ".ended");
  }
};

// Logs when an effect object is shown and hidden.
class FxProbe : public engine::Component {
  ENGINE_COMPONENT(FxProbe)
 protected:
  void OnEnable() override { Log().push_back("fx:" + gameObject()->name() + ".on"); }
  void OnDisable() override { Log().push_back("fx:" + gameObject()->name() + ".off"); }
};

// Logs the engine scene it belongs to when that scene is loaded.
class SceneMarker : public engine::Component {
  ENGINE_COMPONENT(SceneMarker)
 public:
  std::string tag;
  void Deserialize(const engine::TemplateFields& f) override { f.Read("tag", tag); }

 protected:
  void Awake() override { Log().push_back("engine:" + tag); }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    Zenfold::RegisterFrameComponents();
    engine::ComponentRegistry::Register<RecordingScene>();
    engine::ComponentRegistry::Register<FxProbe>();
    engine::ComponentRegistry::Register<SceneMarker>();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_TEST_FIXTURES);
    // The log is static and outlives each test, so entries from an earlier one must go before this
    // one starts.
    Log().clear();
    // The handle is kept because TearDown needs it to remove this one system again.
    systems_ = engine::AdvanceMotionAfterUpdates();
    Zenfold::SceneTransitionManager::SetLoadingOverlay([] { Log().push_back("overlay.open"); },
                                                       [] { Log().push_back("overlay.close"); });
  }
  void TearDown() override {
    // The overlay callbacks are set through a static function and would otherwise stay in place
    // after the test.
    Zenfold::SceneTransitionManager::SetLoadingOverlay(nullptr, nullptr);
    engine::World::Get().RemoveSystem(systems_);
    engine::World::Get().Clear();
    engine::Tween::Reset();
    engine::Resources::Reset();
  }
  // Created on first use and then cached. The framework builds a new fixture object for each test,
  // so each test gets its own manager.
  Zenfold::SceneTransitionManager* Manager() {
    if (!manager_) {
      engine::ObjectTemplate::Instantiate("Boot/Manager");
      manager_ = Zenfold::SceneTransitionManager::Instance();
    }
    return manager_;
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::World::Get().Step(1.f / 60.f);
  }
  // Steps until no change runs (bounded).
  void Settle(int maxFrames = 600) {
    // Tests the flag before each step, so it costs no frame when nothing runs. The default limit
    // of 600 frames is ten seconds of game time.
    for (int i = 0; i < maxFrames && Manager()->isSceneChangeing; ++i) Step();
    ASSERT_FALSE(Manager()->isSceneChangeing) << "scene change did not end";
  }
  void Go(Zenfold::SceneId id) {
    Manager()->ChangeScene(id);
    Settle();
  }
  // Finds the first occurrence. A missing entry gives the largest size_t, which compares greater
  // than every real index.
  static size_t IndexOf(const std::string& entry) {
    auto it = std::find(Log().begin(), Log().end(), entry);
    return it == Log().end() ? static_cast<size_t>(-1) : static_cast<size_t>(it - Log().begin());
  }
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // order of the kept entries is unchanged.
  static std::vector<std::string> Without(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : Log())
      if (e.rfind(prefix, 0) != 0) out.push_back(e);
    return out;
  }

 private:
  Zenfold::SceneTransitionManager* manager_ = nullptr;
  int systems_ = 0;
};

}  // namespace frametest
