// Cost of opening and closing a pooled popup, and start-up time to a filled UI
// pool in a headless run.
#include <benchmark/benchmark.h>

#include "engine/app.h"
#include "engine/template.h"
#include "engine/world.h"
#include "core/pause.h"
#include "frame/register.h"
#include "ui/register.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

namespace {

using namespace Zenfold;

engine::App& HeadlessApp() {
  static engine::App* app = [] {
    auto* a = new engine::App;
    engine::AppOptions o;
    o.headless = true;
    o.audio = false;
    a->Init(o);
    Zenfold::RegisterFrameComponents();
    Zenfold::RegisterUiComponents();
    return a;
  }();
  return *app;
}

// A fresh world with the real UI manager; returns the frames the pools took.
int FillPools(bool freshResources) {
  engine::World::Get().Clear();
  if (freshResources) engine::Resources::Reset();
  engine::Resources::SetRoot(RAID_ASSETS_DIR);
  UiEnvData::Reset();
  UiPopupBase::stackPopupUiid.clear();
  engine::GameObject::Create("PauseObjectManager")->AddComponent<PauseObjectManager>();
  engine::ObjectTemplate::Instantiate("UI/UiManager");
  bool done = false;
  UiManager::Instance()->CreateUiPool([&done] { done = true; });
  int frames = 0;
  while (!done && frames < 10000) {
    HeadlessApp().Iterate();
    ++frames;
  }
  return frames;
}

void BM_OpenClosePooledPopup(benchmark::State& state) {
  HeadlessApp();
  FillPools(true);
  for (auto _ : state) {
    auto* popup = dynamic_cast<UiPopup*>(UiUtility::StartUI(UI_ID::Ui_Popup));
    popup->IsInvokeCloseByBlackPlate = false;
    popup->OpenSimplePop(nullptr, "名前を入れて下さい", "");
    UiUtility::EndUI(popup);
    benchmark::DoNotOptimize(popup);
  }
  engine::World::Get().Clear();
}
BENCHMARK(BM_OpenClosePooledPopup);

// Opening and closing over frames, as a player sees it: each popup is drawn once.
void BM_OpenDrawClosePooledPopup(benchmark::State& state) {
  HeadlessApp();
  FillPools(true);
  for (auto _ : state) {
    auto* popup = dynamic_cast<UiPopup*>(UiUtility::StartUI(UI_ID::Ui_Popup));
    popup->OpenPopup(nullptr, nullptr, "ゆうしゃ で良いですか?", "確認");
    engine::World::Get().Step(1.f / 60.f);
    UiUtility::EndUI(popup);
    engine::World::Get().Step(1.f / 60.f);
  }
  engine::World::Get().Clear();
}
BENCHMARK(BM_OpenDrawClosePooledPopup);

// From an empty world to every pool filled: templates read from disk (cold) or
// from the resource cache (warm, as after a return to the title).
void BM_StartupToFilledPool(benchmark::State& state) {
  HeadlessApp();
  const bool cold = state.range(0) == 1;
  int frames = 0;
  for (auto _ : state) frames = FillPools(cold);
  state.counters["frames"] = frames;
  state.counters["pooled"] = UiManager::Instance() ? UiManager::Instance()->UiPoolSize() : 0;
  engine::World::Get().Clear();
}
BENCHMARK(BM_StartupToFilledPool)->Arg(1)->Arg(0)->ArgNames({"cold"})->Unit(benchmark::kMillisecond);

}  // namespace
