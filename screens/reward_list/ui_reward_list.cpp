#include "screens/reward_list/ui_reward_list.h"

#include "data/master/master_enums.h"
#include "data/resource_manager.h"
#include "engine/template.h"
#include "screens/reward_list/reward_plate_format.h"

namespace Molvex {

namespace {

// An image without a sprite draws a solid block: one without an icon is switched off.
void ShowSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
  if (!image) return;
  image->sprite = std::move(sprite);
  image->SetEnabled(image->sprite != nullptr);
}

}  // namespace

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
  auto* resources = Zenfold::ResourceManager::Instance();
  const auto type = static_cast<Zenfold::ItemType>(itemData.type);
  if (iconImage) ShowSprite(iconImage.get(), resources ? resources->GetItemIcon(type, itemData.resourceId) : nullptr);
  if (engine::Image* attr = attrImage.get()) {
    if (type == Zenfold::ItemType::Material)
      attr->SetEnabled(false);  // materials have no attribute
    else
      ShowSprite(attr, resources ? resources->GetAttrIcon(itemData.attribute) : nullptr);
  }
  if (auto* t = nameText.get()) t->SetText(itemData.name);
  if (auto* t = descriptionText.get()) t->SetText(itemData.description);
  if (auto* t = numText.get()) t->SetText(RewardPlateFormat::NumText(itemData.num));
  RewardPlateFormat::PlateRank rank;
  rank.nextRank = nextRank;
  rank.mine = userRank;
  rank.isLastRank = isLastRank;
  if (auto* t = rankText.get()) t->SetText(RewardPlateFormat::RankText(itemData.rank, rank));
  if (auto* t = getText.get()) t->SetEnabled(userRank);
}

void UiRewardListPlate::OnRelease() {
  UiListPlateBase::OnRelease();
  if (auto* icon = iconImage.get()) icon->sprite = nullptr;
  if (auto* attr = attrImage.get()) attr->sprite = nullptr;
}

void UiRewardListCtrl::UpdatePlate(ScrollCtrl_Plate& ctrlPlate) {
  UiRewardListPlate* plate = ctrlPlate.plateObject.get();
  if (!plate || plate->Idx() < 0) return;
  const auto i = static_cast<size_t>(plate->Idx());
  if (i >= DrawRewardArray.size()) return;
  const RewardPlateFormat::PlateRank rank = RewardPlateFormat::RankOf(DrawRewardArray, i, userRank);
  plate->SetupRewardItemUi(DrawRewardArray[i], rank.nextRank, rank.mine, rank.isLastRank);
}

void UiRewardListCtrl::OnRelease() { UiListCtrl<UiRewardListPlate>::OnRelease(); }

}  // namespace Molvex
