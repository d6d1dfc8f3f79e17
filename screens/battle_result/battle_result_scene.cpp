#include "screens/battle_result/battle_result_scene.h"

#include "engine/log.h"
#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "screens/battle_result/ui_battle_result.h"
#include "screens/reward/reward_messages.h"
#include "screens/screen_common.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;
using EndRaid = GetEndRaidListApiResponse::EndRaidResponseData;

engine::Task BattleResultScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task BattleResultScene::EndCroutineCore() {
  if (UiBase* result = UiUtility::GetUI(UI_ID::Ui_BattleResult)) UiUtility::EndUI(result);
  co_await engine::NextFrame();
}

void BattleResultScene::LoadEndedScene(SendObjectList) {
  UserData* data = GameUserData();
  if (!data || data->endRaidListData.empty()) {
    engine::LogWarning("battle result: no ended raid to show");
    ChangeScene(SceneId::CharaEquip);
    return;
  }
  drawingRaidResponse = std::make_shared<EndRaid>(data->endRaidListData.front());
  auto* result = UiUtility::StartUIAs<UiBattleResult>(UI_ID::Ui_BattleResult, UiObject(drawingRaidResponse));
  if (!result) {
    engine::LogWarning("battle result: the result popup cannot be opened");
    return;
  }
  result->IsInvokeCloseByBlackPlate = false;
  // The pooled popup outlives this scene; the handle empties when the scene is gone.
  engine::Ref<BattleResultScene> self(this);
  result->SelectedGetRewardButtonCallback = [self] {
    if (BattleResultScene* scene = self.get()) scene->OnGetRewardButton();
  };
  result->SelectedPlayReplayButtonCallback = [self] {
    if (BattleResultScene* scene = self.get()) scene->OnPlayReplayButton();
  };
}

void BattleResultScene::OnGetRewardButton() {
  if (*collected_) return;
  StartTask(GetReward());
}

void BattleResultScene::OnPlayReplayButton() {
  if (*collected_) return;
  // The replay reads the first ended raid itself and comes back here when it ends.
  ChangeScene(SceneId::BattleReplay, SceneChangeEffect::eDissolveIn, SceneChangeEffect::eDissolveOut, nullptr,
              /*isDrawLoadingUi=*/true, /*isUnloadAsset=*/false);
}

engine::Task BattleResultScene::GetReward() {
  // Shared with the success callback, which may arrive after this scene is gone.
  auto messages = std::make_shared<std::vector<std::string>>();  // filled by the success callback
  auto collected = collected_;
  GetRewardApiRequest request;
  request.raidId = drawingRaidResponse ? drawingRaidResponse->raidId : 0;
  engine::Task reward = CallApiAndWait<GetRewardApiResponse>(
      ApiId::getReward, request, [messages, collected](const GetRewardApiResponse& response) {
        *collected = true;
        *messages = RewardMessages::Build(response);
      });
  co_await reward;
  engine::Task items = ApiUtility::CallApiUpdateItem();
  co_await items;
  engine::Task ended = ApiUtility::CallApiUpdateEndRaid();
  co_await ended;
  for (const std::string& message : *messages) {
    engine::Task confirm = ShowMessageAndWait(message);
    co_await confirm;
  }
  drawingRaidResponse.reset();
  // The end task closes the result popup.
  ChangeScene(SceneId::CharaEquip);
}

}  // namespace Molvex
