// The reward table of a raid as a list: one plate per reward row, rows ordered
// by rank, each plate showing the ranks it stands for. The battle result marks
// the player's plate; the raid detail (userRank -1) marks none.
#pragma once

#include <cstdint>
#include <vector>

#include "net/records/response_records.h"
#include "screens/battle_result/ui_reward_list_plate.h"
#include "ui/ui_list_ctrl.h"

namespace Molvex {

class UiRewardListCtrl : public Zenfold::UiListCtrl<UiRewardListPlate> {
  ENGINE_COMPONENT(UiRewardListCtrl)
 public:
  // The rows, ordered by rank ascending (a raid's SortedRewards).
  std::vector<Zenfold::RewardResponseData> DrawRewardArray;
  // The player's rank, or -1 for none.
  std::int32_t userRank = -1;

  void UpdatePlate(ScrollCtrl_Plate& ctrlPlate) override;
};

}  // namespace Molvex
