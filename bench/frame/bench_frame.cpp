// One empty headless frame, and one complete scene change with a trivial controller.
#include <benchmark/benchmark.h>

#include "engine/app.h"
#include "engine/template.h"
#include "engine/world.h"
#include "frame/register.h"
#include "frame/scene_transition_manager.h"

namespace {

class TrivialScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(RecordingScene)  // the fixture templates name this type
 public:
  void LoadEndedScene(Zenfold::SendObjectList) override {}
  void Deserialize(const engine::TemplateFields&) override {}

 protected:
  // Neither coroutine awaits anything, so the frames counted in BM_SceneChange belong to the
  // transition and not to this controller.
  engine::Task InitCroutineCore() override { co_return; }
  engine::Task EndCroutineCore() override { co_return; }
};

class Ignore : public engine::Component {
  ENGINE_COMPONENT(FxProbe)
};

// Initialises the app and registers the types on the first call only; later calls return the same
// instance. State therefore passes from one benchmark to the next, which is why both clear the
// world first.
engine::App& HeadlessApp() {
  static engine::App app;
  static bool ok = [] {
    engine::AppOptions o;
    o.headless = true;
    o.audio = false;
    bool started = app.Init(o);
    Zenfold::RegisterFrameComponents();
    engine::ComponentRegistry::Register<TrivialScene>();
    engine::ComponentRegistry::Register<Ignore>();
    return started;
  }();
  (void)ok;
  return app;
}

void BM_EmptyHeadlessFrame(benchmark::State& state) {
  engine::App& app = HeadlessApp();
  engine::World::Get().Clear();
  for (auto _ : state) app.Iterate();
}
BENCHMARK(BM_EmptyHeadlessFrame);

void BM_SceneChange(benchmark::State& state) {
  engine::App& app = HeadlessApp();
  engine::World::Get().Clear();
  // The root has to be set before the template is loaded from it, and the template instantiated
  // before Instance() is asked for the manager.
  engine::Resources::SetRoot(RAID_TESTS_DIR "/frame/fixtures");
  engine::ObjectTemplate::Instantiate("Boot/Manager");
  auto* m = Zenfold::SceneTransitionManager::Instance();
  bool toTitle = true;
  long frames = 0;
  for (auto _ : state) {
    // The target alternates, so no iteration asks for the scene that the previous one has just
    // changed to.
    m->ChangeScene(toTitle ? Zenfold::SceneId::Title : Zenfold::SceneId::CharaTop);
    toTitle = !toTitle;
    // ChangeScene only begins the change; the app must be iterated until the flag drops, so one
    // iteration times the whole transition.
    while (m->isSceneChangeing) {
      app.Iterate();
      ++frames;
    }
  }
  state.counters["frames_per_change"] = static_cast<double>(frames) / state.iterations();
  engine::World::Get().Clear();
}
BENCHMARK(BM_SceneChange);

}  // namespace
