/*
 * Shows one ended raid in the popup and passes its button presses on to callbacks. CastData has to
 * store the raid before StartUiCommon reads it for the texts and the reward list. Awake only wires
 * the buttons, so the scene can set the callbacks after the popup has opened. Ending the popup
 * also releases the list.
 */
#include "screens/battle_result/ui_battle_result.h"

#include "engine/template.h"
#include "screens/battle_result/reward_plate_format.h"
#include "sound/sound_utility.h"

namespace Molvex {

using EndRaid = Zenfold::GetEndRaidListApiResponse::EndRaidResponseData;

void UiBattleResult::Deserialize(const engine::TemplateFields& f) {
  rewardListCtrl = f.ComponentOf<UiRewardListCtrl>("rewardListCtrl");
  getRewardButton = f.ComponentOf<engine::Button>("getRewardButton");
  playBattleReplayButton = f.ComponentOf<engine::Button>("playBattleReplayButton");
  questNameText = f.ComponentOf<engine::Text>("questNameText");
  rankingText = f.ComponentOf<engine::Text>("rankingText");
}

void UiBattleResult::Awake() {
  UiPopupBase::Awake();
  // Takes a pointer to the member, not the function stored in it, so each press uses the callback
  // set at that moment.
  auto bind = [this](engine::Button* button, std::function<void()> UiBattleResult::*callback) {
    if (!button) return;
    button->onClick.AddListener([this, callback] {
      SoundUtility::PlayDecisionSe();
      // Runs a copy, so the callback may replace or clear the member while it is running. With no
      // callback set, a press only plays the sound.
      if (auto run = this->*callback) run();
    });
  };
  bind(getRewardButton.get(), &UiBattleResult::SelectedGetRewardButtonCallback);
  bind(playBattleReplayButton.get(), &UiBattleResult::SelectedPlayReplayButtonCallback);
}

void UiBattleResult::CastData(const Zenfold::UiObject& data) {
  drawingRaidResponseData = Zenfold::CastAs<Zenfold::RaidResponseData>(data);
  // The scene hands over an ended raid record; it is kept through its RaidResponseData base, so
  // the rest of the popup needs only the common raid fields.
  if (!drawingRaidResponseData) drawingRaidResponseData = Zenfold::CastAs<EndRaid>(data);
}

void UiBattleResult::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  if (const Zenfold::RaidResponseData* raid = drawingRaidResponseData.get()) {
    if (auto* t = questNameText.get()) t->SetText(RewardPlateFormat::QuestNameText(raid->name));
    if (auto* t = rankingText.get()) t->SetText(RewardPlateFormat::RankingText(raid->rank));
  }
  InitRewardListCtrl();
}

void UiBattleResult::InitRewardListCtrl() {
  UiRewardListCtrl* list = rewardListCtrl.get();
  if (!list) return;
  const Zenfold::RaidResponseData* raid = drawingRaidResponseData.get();
  // Rank and rows are set before InitListCtrl because UpdatePlate reads both when it fills a
  // plate. Without a raid the list gets rank -1 and no rows, which clears what an earlier showing
  // left.
  list->userRank = raid ? raid->rank : -1;
  list->DrawRewardArray = raid ? raid->SortedRewards() : std::vector<Zenfold::RewardResponseData>{};
  list->InitListCtrl(static_cast<int>(list->DrawRewardArray.size()));
}

void UiBattleResult::EndUICallback(const Zenfold::UiObject& returnObj) {
  // The popup base runs the screen base's end first, then its own.
  UiPopupBase::EndUICallback(returnObj);
  if (auto* list = rewardListCtrl.get()) list->OnRelease();
}

}  // namespace Molvex
