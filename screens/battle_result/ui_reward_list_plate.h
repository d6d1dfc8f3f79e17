// One entry of a raid's reward table drawn as a plate: the ranks it stands
// for, the item's icon, attribute, name, description and amount, and the mark
// of the player's own plate. Only `rankText` is required; a template without
// any of the other widgets simply has that part skipped.
#pragma once

#include "engine/render.h"
#include "engine/text.h"
#include "net/records/response_records.h"
#include "ui/ui_list_plate_base.h"

namespace Molvex {

class UiRewardListPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(UiRewardListPlate)
 public:
  engine::Ref<engine::Image> iconImage, attrImage;
  engine::Ref<engine::Text> nameText, descriptionText, numText, rankText, getText;

  // `nextRank`: the last placing the plate stands for, or -1; `userRank`: the
  // plate is the player's; `isLastRank`: the row is the last of the table.
  void SetupRewardItemUi(const Zenfold::RewardResponseData& itemData, std::int32_t nextRank, bool userRank,
                         bool isLastRank);

  // Drops the icon sprites.
  void OnRelease() override;
  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Molvex
