// A raid's reward table as a list: one plate per reward with its icon,
// attribute, name, description, count and the ranks it is given for; the plate
// of the player's rank is marked. The raid detail shows it with no rank marked.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render.h"
#include "engine/text.h"
#include "net/records/response_records.h"
#include "ui/ui_list_ctrl.h"
#include "ui/ui_list_plate_base.h"

namespace Molvex {

class UiRewardListPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(UiRewardListPlate)
 public:
  // Every widget is optional except rankText.
  engine::Ref<engine::Image> iconImage, attrImage;
  engine::Ref<engine::Text> nameText, descriptionText, numText, rankText, getText;

  // `nextRank`: the last rank of the plate's range or -1; `userRank`: the
  // plate is the player's; `isLastRank`: the table's last row.
  void SetupRewardItemUi(const Zenfold::RewardResponseData& itemData, std::int32_t nextRank, bool userRank,
                         bool isLastRank);

  void OnRelease() override;
  void Deserialize(const engine::TemplateFields& f) override;
};

class UiRewardListCtrl : public Zenfold::UiListCtrl<UiRewardListPlate> {
  ENGINE_COMPONENT(UiRewardListCtrl)
 public:
  // The rows, ordered by rank (a raid's SortedRewards).
  std::vector<Zenfold::RewardResponseData> DrawRewardArray;
  // The player's rank; -1 marks no plate.
  std::int32_t userRank = -1;

  void UpdatePlate(ScrollCtrl_Plate& ctrlPlate) override;
  void OnRelease() override;
};

}  // namespace Molvex
