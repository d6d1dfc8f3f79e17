/*
 * Shows a raid's reward rows on list plates. For a plate to be filled, UpdatePlate takes its
 * index, lets RewardPlateFormat::RankOf derive the rank range and the player's mark, and hands
 * both with the row to SetupRewardItemUi, which writes the widgets. DrawRewardArray and userRank
 * must be set before plates are filled, since each update reads them.
 */
#include "screens/reward_list/ui_reward_list.h"

#include "data/master/master_enums.h"
#include "engine/template.h"
#include "screens/raid_common/raid_icons.h"
#include "screens/reward_list/reward_plate_format.h"

namespace Molvex {

void UiRewardListPlate::Deserialize(const engine::TemplateFields& f) {
  iconImage = f.ComponentOf<engine::Image>("iconImage");
  attrImage = f.ComponentOf<engine::Image>("attrImage");
  nameText = f.ComponentOf<engine::Text>("nameText");
  descriptionText = f.ComponentOf<engine::Text>("descriptionText");
  numText = f.ComponentOf<engine::Text>("numText");
  rankText = f.ComponentOf<engine::Text>("rankText");
  getText = f.ComponentOf<engine::Text>("getText");
}

void UiRewardListPlate::SetupRewardItemUi(const Zenfold::RewardResponseData& itemData, std::int32_t nextRank,
                                          bool userRank, bool isLastRank) {
  ShowItemIcon(iconImage.get(), itemData.type, itemData.resourceId);
  if (engine::Image* attr = attrImage.get()) {
    if (static_cast<Zenfold::ItemType>(itemData.type) == Zenfold::ItemType::Material)
      attr->SetEnabled(false);  // materials have no attribute
    else
      ShowAttrIcon(attr, itemData.attribute);
  }
  if (auto* t = nameText.get()) t->SetText(itemData.name);
  if (auto* t = descriptionText.get()) t->SetText(itemData.description);
  if (auto* t = numText.get()) t->SetText(RewardPlateFormat::NumText(itemData.num));
  RewardPlateFormat::PlateRank rank;
  rank.nextRank = nextRank;
  // Here userRank is a yes or no for this plate, not the rank number that UiRewardListCtrl keeps
  // under the same name.
  rank.mine = userRank;
  rank.isLastRank = isLastRank;
  if (auto* t = rankText.get()) t->SetText(RewardPlateFormat::RankText(itemData.rank, rank));
  // Set both ways, so a plate reused for another row loses the mark.
  if (auto* t = getText.get()) t->SetEnabled(userRank);
}

void UiRewardListPlate::OnRelease() {
  UiListPlateBase::OnRelease();
  // A released plate keeps no hold on the sprites of its last row.
  if (auto* icon = iconImage.get()) icon->sprite = nullptr;
  if (auto* attr = attrImage.get()) attr->sprite = nullptr;
}

void UiRewardListCtrl::UpdatePlate(ScrollCtrl_Plate& ctrlPlate) {
  UiRewardListPlate* plate = ctrlPlate.plateObject.get();
  // A negative index has no row and is turned away before the unsigned cast; one past the end
  // leaves the plate unchanged.
  if (!plate || plate->Idx() < 0) return;
  const auto i = static_cast<size_t>(plate->Idx());
  if (i >= DrawRewardArray.size()) return;
  // Takes the whole table, because a row's range ends where the next row begins.
  const RewardPlateFormat::PlateRank rank = RewardPlateFormat::RankOf(DrawRewardArray, i, userRank);
  plate->SetupRewardItemUi(DrawRewardArray[i], rank.nextRank, rank.mine, rank.isLastRank);
}

void UiRewardListCtrl::OnRelease() { UiListCtrl<UiRewardListPlate>::OnRelease(); }

}  // namespace Molvex
