/*
 * Opens the boss list once the scene has loaded and gives it a callback. The list calls back with
 * a confirmed raid, which starts CallParticipateRaid as a task of this scene. The scene change
 * sits in the closing message's callback, so it comes after both server calls.
 */
#include "screens/select_boss/select_boss_scene.h"

#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "screens/raid_common/raid_format.h"
#include "screens/screen_common.h"
#include "screens/select_boss/ui_select_boss.h"
#include "sound/sound_utility.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

engine::Task SelectBossScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task SelectBossScene::EndCroutineCore() {
  if (UiBase* list = UiUtility::GetUI(UI_ID::Ui_SelectBoss)) list->EndUI({});
  co_await engine::NextFrame();
}

void SelectBossScene::LoadEndedScene(SendObjectList) {
  auto* list = UiUtility::StartUIAs<UiSelectBoss>(UI_ID::Ui_SelectBoss);
  if (!list) return;
  // The pooled list keeps this callback after the scene has gone.
  engine::Ref<SelectBossScene> self(this);
  // The handle is resolved at call time: with the scene gone, a confirmation still plays the sound
  // but starts no task.
  list->SelectedBossMasterCallback = [self](const RaidResponseData& raid) {
    SoundUtility::PlayDecisionSe();
    if (SelectBossScene* scene = self.get()) scene->StartTask(scene->CallParticipateRaid(raid));
  };
}

// Taken by value, so the coroutine holds its own raid and does not depend on the callback's
// reference.
engine::Task SelectBossScene::CallParticipateRaid(RaidResponseData raidData) {
  ParticipateRaidApiRequest request;
  request.raidId = raidData.raidId;
  engine::Task join = CallApiAndWait<ParticipateRaidApiResponse>(ApiId::participateRaid, request, nullptr);
  co_await join;
  engine::Task joined = ApiUtility::CallApiUpdateBattleingRaid();
  co_await joined;
  ShowMessage(RaidFormat::kJoinDone, [] { ChangeScene(SceneId::CharaEquip); });
}

}  // namespace Molvex
