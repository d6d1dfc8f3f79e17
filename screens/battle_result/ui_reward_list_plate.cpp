/*
 * Draws one reward row on a plate: icon, attribute, texts and the ranks it stands for. Deserialize
 * binds the widgets, SetupRewardItemUi fills them for a row, and OnRelease lets go of the sprites.
 * Each widget is checked before use, so a template may leave some out.
 */
#include "screens/battle_result/ui_reward_list_plate.h"

#include "data/master/master_enums.h"
#include "data/resource_manager.h"
#include "engine/template.h"
#include "screens/battle_result/reward_plate_format.h"

namespace Molvex {

void UiRewardListPlate::Deserialize(const engine::TemplateFields& f) {
  iconImage = f.ComponentOf<engine::Image>("iconImage");
  attrImage = f.ComponentOf<engine::Image>("attrImage");
  nameText = f.ComponentOf<engine::Text>("nameText");
  descriptionText = f.ComponentOf<engine::Text>("descriptionText");
  numText = f.ComponentOf<engine::Text>("numText");
  rankText = f.ComponentOf<engine::Text>("rankText");
  getText = f.ComponentOf<engine::Text>("getText");
  // The other widgets can be absent without a message; setup just skips them.
  if (!rankText) f.Warn("rankText", "names no text: the plate cannot show its ranks");
}

// Here userRank is a flag saying the plate is the player's, unlike the number of the same name in
// UiRewardListCtrl.
void UiRewardListPlate::SetupRewardItemUi(const Zenfold::RewardResponseData& itemData, std::int32_t nextRank,
                                          bool userRank, bool isLastRank) {
  auto* resources = Zenfold::ResourceManager::Instance();
  // An image without a sprite draws a solid block: an icon that cannot be
  // found is switched off rather than drawn as one.
  if (auto* icon = iconImage.get()) {
    const auto type = static_cast<Zenfold::ItemType>(itemData.type);
    icon->sprite = resources ? resources->GetItemIcon(type, itemData.resourceId) : nullptr;
    icon->SetEnabled(icon->sprite != nullptr);
  }
  if (auto* attr = attrImage.get()) {
    // Materials have no attribute.
    const bool material = itemData.type == static_cast<std::int32_t>(Zenfold::ItemType::Material);
    // Without a resource manager the sprite is null too, so the next line switches the image off.
    attr->sprite = material || !resources ? nullptr : resources->GetAttrIcon(itemData.attribute);
    attr->SetEnabled(attr->sprite != nullptr);
  }
  if (auto* t = nameText.get()) t->SetText(itemData.name);
  if (auto* t = descriptionText.get()) t->SetText(itemData.description);
  if (auto* t = numText.get()) t->SetText(RewardPlateFormat::NumText(itemData.num));
  // Packs the three arguments back into a PlateRange so that RankText applies its rules. Rank 2
  // with nextRank 4 on the player's plate gives "2位-4位(あなたのランク)".
  RewardPlateFormat::PlateRange range;
  range.nextRank = nextRank;
  range.mine = userRank;
  range.isLastRank = isLastRank;
  if (auto* t = rankText.get()) t->SetText(RewardPlateFormat::RankText(itemData.rank, range));
  // Set in both directions, so a plate filled again for another row does not keep the mark.
  if (auto* t = getText.get()) t->gameObject()->SetActive(userRank);
}

void UiRewardListPlate::OnRelease() {
  UiListPlateBase::OnRelease();
  // Only the sprites are dropped; the texts and enabled states stay until SetupRewardItemUi sets
  // them again.
  if (auto* icon = iconImage.get()) icon->sprite = nullptr;
  if (auto* attr = attrImage.get()) attr->sprite = nullptr;
}

}  // namespace Molvex
