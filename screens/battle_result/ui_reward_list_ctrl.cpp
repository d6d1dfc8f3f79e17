/*
 * Fills a list plate from the reward row at its index, leaving the rank rules to
 * RewardPlateFormat.
 */
#include "screens/battle_result/ui_reward_list_ctrl.h"

#include "screens/battle_result/reward_plate_format.h"

namespace Molvex {

void UiRewardListCtrl::UpdatePlate(ScrollCtrl_Plate& ctrlPlate) {
  UiRewardListPlate* plate = ctrlPlate.plateObject.get();
  if (!plate) return;
  const int idx = plate->Idx();
  // A plate whose index has no row is left untouched, which also keeps the array access below in
  // bounds.
  if (idx < 0 || static_cast<size_t>(idx) >= DrawRewardArray.size()) return;
  const RewardPlateFormat::PlateRange range = RewardPlateFormat::Range(DrawRewardArray, idx, userRank);
  plate->SetupRewardItemUi(DrawRewardArray[static_cast<size_t>(idx)], range.nextRank, range.mine, range.isLastRank);
}


}  // namespace Molvex
