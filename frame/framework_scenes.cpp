#include "frame/framework_scenes.h"

#include <memory>

#include "engine/log.h"
#include "frame/scene_transition_manager.h"
#include "ui/ui_loading.h"
#include "ui/ui_manager.h"
#include "ui/ui_utility.h"

namespace Zenfold {

namespace {
engine::Task OneFrame() { co_await engine::NextFrame(); }

void ChangeTo(SceneId id) {
  if (auto* m = SceneTransitionManager::Instance()) m->ChangeScene(id);
}
}  // namespace

// The loading overlay's pool comes first, so that the gauge can show while the
// other pools fill. The gauge stays open: the title scene closes it.
engine::Task IgnitionScene::InitCroutineCore() {
  engine::Ref<UiManager> manager(UiManager::Instance());
  if (!manager) {
    engine::LogError("ignition: no UiManager in the boot scene; no screen can be opened");
    co_return;
  }
  // A pool creation that is already running (the manager's own) would drop ours.
  auto idle = [&manager] { return !manager || !manager->IsLoadingUiPool(); };
  co_await engine::WaitUntil(idle);
  if (!manager) co_return;

  // Shared flags: the manager's task outlives this one if the scene goes first.
  auto loadingPoolDone = std::make_shared<bool>(false);
  manager->CreateUiPool(std::vector<UI_ID>{UI_ID::Ui_Loading}, [loadingPoolDone] { *loadingPoolDone = true; });
  auto loadingReady = [&loadingPoolDone, &manager] { return *loadingPoolDone || !manager; };
  co_await engine::WaitUntil(loadingReady);
  if (!manager) co_return;

  auto castData = std::make_shared<UiLoading::UiLoadingCastData>();
  castData->loadingUiType = UiLoading::UiLoadingType::Gauge;
  engine::Ref<UiLoading> gauge(dynamic_cast<UiLoading*>(UiUtility::StartUI(UI_ID::Ui_Loading, castData)));

  auto allDone = std::make_shared<bool>(false);
  manager->CreateUiPool([allDone] { *allDone = true; });
  while (!*allDone && manager) {
    if (UiLoading* g = gauge.get()) g->SetGaugeValue(manager->LoadUiPoolProgress());
    co_await engine::NextFrame();
  }
}

engine::Task IgnitionScene::EndCroutineCore() { return OneFrame(); }
void IgnitionScene::LoadEndedScene(SendObjectList) { ChangeTo(SceneId::Game); }

engine::Task GameScene::InitCroutineCore() { return OneFrame(); }
engine::Task GameScene::EndCroutineCore() { return OneFrame(); }
void GameScene::LoadEndedScene(SendObjectList) { ChangeTo(SceneId::Title); }

engine::Task EmptyScene::InitCroutineCore() { return OneFrame(); }
engine::Task EmptyScene::EndCroutineCore() { return OneFrame(); }

}  // namespace Zenfold
