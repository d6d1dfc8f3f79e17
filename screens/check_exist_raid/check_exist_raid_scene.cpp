/*
 * Decides where the raid button leads by refreshing the player's raid data step by step.
 * LoadEndedScene starts the check as a task; each server call is awaited before its list in
 * UserData is read, and the first list with content ends the check, so later calls are made only
 * when needed. With one joined and one ended raid, for example, the joined one wins.
 */
#include "screens/check_exist_raid/check_exist_raid_scene.h"

#include <any>
#include <memory>
#include <vector>

#include "net/api_utility.h"
#include "screens/raid_common/raid_format.h"
#include "screens/raid_detail/ui_raid_detail.h"
#include "screens/screen_common.h"

namespace Molvex {

using namespace Zenfold;

engine::Task CheckExistRaidScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task CheckExistRaidScene::EndCroutineCore() { co_await engine::NextFrame(); }

void CheckExistRaidScene::LoadEndedScene(SendObjectList) { StartTask(CheckBattleingRaid()); }

engine::Task CheckExistRaidScene::CheckBattleingRaid() {
  engine::Task joined = ApiUtility::CallApiUpdateBattleingRaid();
  co_await joined;
  UserData* data = GameUserData();
  if (!data) co_return;

  // Only the first joined raid is ever shown.
  if (!data->participatingRaidData.empty()) {
    // Copied, not referenced: the message's callback runs after this coroutine has returned, and a
    // later refresh may have replaced the list by then.
    const RaidResponseData raid = data->participatingRaidData.front();
    ShowMessage(FormatText(RaidFormat::kWaitingForResult, {raid.name}), [raid] {
      auto cast = std::make_shared<UiRaidDetail::UiRaidDetailCastData>();
      cast->drawingRaidResponseData = raid;
      cast->isDrawCancel = true;
      // ChangeScene takes its data as a list of untyped values, so the single cast object is
      // wrapped in a UiObject and sent as the first element.
      auto list = std::make_shared<std::vector<std::any>>();
      list->push_back(UiObject(cast));
      ChangeScene(SceneId::RaidDetail, SceneChangeEffect::eNone, SceneChangeEffect::eNone, list);
    });
    co_return;
  }

  // Also shows or hides the home menu's ended-raid mark.
  engine::Task ended = ApiUtility::CallApiUpdateEndRaid();
  co_await ended;
  if (!data->endRaidListData.empty()) {
    ShowMessage(RaidFormat::kBattleEnded, [] { ChangeScene(SceneId::BattleResult); });
    co_return;
  }

  // The open raids are fetched before the scene change, so the boss selection starts with a fresh
  // list.
  engine::Task open = ApiUtility::CallApiUpdateRaid();
  co_await open;
  ChangeScene(SceneId::SelectBoss);
}

}  // namespace Molvex
