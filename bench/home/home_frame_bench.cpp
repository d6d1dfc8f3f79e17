// A steady home frame (the menu and the header over the home background), its
// logic alone and drawn into the headless offscreen surface with SDL's
// software renderer, as a screenshot draws it.
#include <benchmark/benchmark.h>

#include "data/register.h"
#include "engine/app.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"
#include "frame/register.h"
#include "net/register.h"
#include "screens/register.h"
#include "screens/shared_object.h"
#include "sound/register.h"
#include "ui/register.h"
#include "ui/ui_base.h"

namespace {

engine::App& HomeApp() {
  static engine::App app;
  static bool ok = [] {
    engine::AppOptions o;
    o.headless = true;
    o.audio = false;
    bool started = app.Init(o);
    engine::Resources::SetRoot(RAID_ASSETS_DIR);
    Zenfold::RegisterFrameComponents();
    Zenfold::RegisterUiComponents();
    ::RegisterSoundComponents();
    Zenfold::RegisterDataComponents();
    Zenfold::RegisterNetComponents();
    Molvex::RegisterScreenComponents();
    engine::World::Get().Clear();
    engine::GameObject::Create("SharedObject")->AddComponent<Molvex::SharedObject>();
    for (const char* kind : {"Ui_CharaTop", "Ui_Header"})
      if (engine::GameObject* o = engine::ObjectTemplate::Instantiate(std::string("UI/Screens/") + kind))
        if (auto* screen = o->GetComponent<Zenfold::UiBase>()) screen->StartUI({});
    // Settled: pictures decoded and uploaded, caches filled.
    for (int i = 0; i < 120; ++i) {
      app.Iterate();
      app.RenderCanvas();
    }
    return started;
  }();
  if (!ok) std::abort();
  return app;
}

void BM_SteadyHomeFrameLogic(benchmark::State& state) {
  engine::App& app = HomeApp();
  for (auto _ : state) app.Iterate();
}
BENCHMARK(BM_SteadyHomeFrameLogic);

void BM_SteadyHomeFrameDrawn(benchmark::State& state) {
  engine::App& app = HomeApp();
  for (auto _ : state) {
    app.Iterate();
    app.RenderCanvas();
  }
}
BENCHMARK(BM_SteadyHomeFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
