#include "screens/raid_detail/raid_detail_scene.h"

#include "engine/log.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

engine::Task RaidDetailScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task RaidDetailScene::EndCroutineCore() {
  if (UiBase* detail = UiUtility::GetUI(UI_ID::Ui_RaidDetail)) detail->EndUI({});
  co_await engine::NextFrame();
}

void RaidDetailScene::LoadEndedScene(SendObjectList sendObject) {
  // Only the raid check leads here, always with one cast data entry.
  if (!sendObject || sendObject->empty()) {
    engine::LogWarning("raid detail: no raid was handed over");
    return;
  }
  UiUtility::StartUI(UI_ID::Ui_RaidDetail, sendObject->front());
}

}  // namespace Molvex
