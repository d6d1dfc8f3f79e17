#include "screens/ranking/ranking_scene.h"

#include "screens/ranking/ui_ranking_list.h"
#include "screens/screen_common.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

engine::Task RankingScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task RankingScene::EndCroutineCore() { co_await engine::NextFrame(); }

void RankingScene::LoadEndedScene(SendObjectList) {
  auto* ranking = UiUtility::StartUIAs<UiRankingList>(UI_ID::Ui_RankingList);
  if (!ranking) return;
  // Kept on the pooled popup; only this scene opens it.
  ranking->UiEndCallback = [](const UiObject&) { ChangeScene(SceneId::CharaEquip); };
}

}  // namespace Molvex
