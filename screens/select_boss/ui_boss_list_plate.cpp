#include "screens/select_boss/ui_boss_list_plate.h"

#include <ctime>

#include "data/master/master_enums.h"
#include "data/resource_manager.h"
#include "engine/template.h"
#include "screens/raid_common/raid_format.h"

namespace Molvex {

namespace {

// An image without a sprite draws a solid block: one without an icon (the
// earth attribute has none) is switched off.
void ShowSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
  if (!image) return;
  image->sprite = std::move(sprite);
  image->SetEnabled(image->sprite != nullptr);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (auto* t = label.get()) t->SetText(text);
}

}  // namespace

void UiBossListPlate::Deserialize(const engine::TemplateFields& f) {
  iconImage = f.ComponentOf<engine::Image>("iconImage");
  enemyAttrImage = f.ComponentOf<engine::Image>("enemyAttrImage");
  topRewardIcon = f.ComponentOf<engine::Image>("topRewardIcon");
  topRewardName = f.ComponentOf<engine::Text>("topRewardName");
  topRewardNum = f.ComponentOf<engine::Text>("topRewardNum");
  questNameText = f.ComponentOf<engine::Text>("questNameText");
  enemyText = f.ComponentOf<engine::Text>("enemyText");
  raidTimeText = f.ComponentOf<engine::Text>("raidTimeText");
  remainTimeText = f.ComponentOf<engine::Text>("remainTimeText");
}

void UiBossListPlate::SetupBossPlateUi(const Zenfold::RaidResponseData& raidData) {
  auto* resources = Zenfold::ResourceManager::Instance();
  ShowSprite(enemyAttrImage.get(), resources ? resources->GetAttrIcon(raidData.enemyAttr) : nullptr);

  const std::vector<Zenfold::RewardResponseData> rewards = raidData.SortedRewards();
  if (rewards.empty()) {
    SetText(topRewardName, "");
    SetText(topRewardNum, "");
    // A recycled plate must not keep showing the reward of the raid it showed before.
    if (auto* icon = topRewardIcon.get()) icon->SetEnabled(false);
  } else {
    const Zenfold::RewardResponseData& best = rewards.front();
    ShowSprite(topRewardIcon.get(),
               resources ? resources->GetItemIcon(static_cast<Zenfold::ItemType>(best.type), best.resourceId) : nullptr);
    SetText(topRewardName, best.name);
    SetText(topRewardNum, RaidFormat::RewardNum(best.num));
  }

  SetText(questNameText, raidData.name);
  SetText(enemyText, RaidFormat::EnemyText(raidData));
  SetText(raidTimeText, RaidFormat::StartTimeText(raidData));
  SetText(remainTimeText, RaidFormat::RemainTimeText(raidData.startDateTime, std::time(nullptr)));
}

void UiBossListPlate::OnRelease() {
  UiListPlateBase::OnRelease();
  if (auto* attr = enemyAttrImage.get()) attr->sprite = nullptr;
  if (auto* icon = topRewardIcon.get()) icon->sprite = nullptr;
}

}  // namespace Molvex
