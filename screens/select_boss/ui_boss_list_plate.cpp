/*
 * Fills one plate of the boss list from a raid record and clears its sprites on release.
 * Deserialize binds the widget handles to the template's field names, and SetupBossPlateUi writes
 * through them. A plate can be filled again for another raid, so each fill writes every text,
 * including empty reward texts for a raid without rewards.
 */
#include "screens/select_boss/ui_boss_list_plate.h"

#include <algorithm>

#include <ctime>

#include "engine/template.h"
#include "screens/raid_common/raid_format.h"
#include "screens/raid_common/raid_icons.h"

namespace Molvex {

namespace {

// An empty handle is skipped, so one missing label does not stop the rest of the plate from being
// filled.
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
  ShowAttrIcon(enemyAttrImage.get(), raidData.enemyAttr);

  // The best reward: the first of the lowest rank, as the sorted table would put it.
  const auto& rewards = raidData.rewards;
  // On equal ranks min_element keeps the earliest: ranks 3, 1, 1 pick index 1. An empty list gives
  // end(), which must not be dereferenced, hence the branch below.
  const auto best = std::min_element(rewards.begin(), rewards.end(),
                                     [](const auto& a, const auto& b) { return a.rank < b.rank; });
  if (best == rewards.end()) {
    SetText(topRewardName, "");
    SetText(topRewardNum, "");
    // A recycled plate must not keep showing the reward of the raid it showed before.
    if (auto* icon = topRewardIcon.get()) icon->SetEnabled(false);
  } else {
    ShowItemIcon(topRewardIcon.get(), best->type, best->resourceId);
    SetText(topRewardName, best->name);
    SetText(topRewardNum, RaidFormat::RewardNum(best->num));
  }

  SetText(questNameText, raidData.name);
  SetText(enemyText, RaidFormat::EnemyText(raidData));
  SetText(raidTimeText, RaidFormat::StartTimeText(raidData));
  SetText(remainTimeText, RaidFormat::RemainTimeText(raidData.startDateTime, std::time(nullptr)));
}

void UiBossListPlate::OnRelease() {
  UiListPlateBase::OnRelease();
  // The texts are left alone, since the next fill overwrites all of them.
  if (auto* attr = enemyAttrImage.get()) attr->sprite = nullptr;
  if (auto* icon = topRewardIcon.get()) icon->sprite = nullptr;
}

}  // namespace Molvex
