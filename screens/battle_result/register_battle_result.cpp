/*
 * Adds the parts of the battle result screen to the component registry in one call, from the
 * single reward plate up through the list and the popup to the scene, and the reward scene with
 * them.
 */
#include "screens/battle_result/register_battle_result.h"

#include "engine/template.h"
#include "screens/battle_result/battle_result_scene.h"
#include "screens/battle_result/ui_battle_result.h"
#include "screens/battle_result/ui_reward_list_ctrl.h"
#include "screens/battle_result/ui_reward_list_plate.h"
#include "screens/reward/reward_scene.h"

namespace Molvex {

void RegisterBattleResultComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UiRewardListPlate>();
  ComponentRegistry::Register<UiRewardListCtrl>();
  ComponentRegistry::Register<UiBattleResult>();
  ComponentRegistry::Register<BattleResultScene>();
  ComponentRegistry::Register<RewardScene>();
}

}  // namespace Molvex
