// The battle result popup: the ended raid's name as cleared, the player's rank
// and the raid's reward table with the player's plate marked. Its two buttons
// lead on (the replay, collecting the rewards); what they do is set by the
// scene. The scene also switches off closing from the dimming plate.
#pragma once

#include <functional>
#include <memory>

#include "engine/text.h"
#include "engine/widgets.h"
#include "net/records/response_records.h"
#include "screens/battle_result/ui_reward_list_ctrl.h"
#include "ui/ui_popup_base.h"

namespace Molvex {

class UiBattleResult : public Zenfold::UiPopupBase {
  ENGINE_COMPONENT(UiBattleResult)
 public:
  engine::Ref<UiRewardListCtrl> rewardListCtrl;
  engine::Ref<engine::Button> getRewardButton, playBattleReplayButton;
  engine::Ref<engine::Text> questNameText, rankingText;
  // Set by the scene; each runs after the button's decision sound.
  std::function<void()> SelectedGetRewardButtonCallback, SelectedPlayReplayButtonCallback;
  // The raid shown: the cast data, a RaidResponseData or an ended raid record.
  std::shared_ptr<Zenfold::RaidResponseData> drawingRaidResponseData;

  void CastData(const Zenfold::UiObject& data) override;
  void StartUiCommon() override;
  void InitRewardListCtrl();
  void EndUICallback(const Zenfold::UiObject& returnObj) override;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
};

}  // namespace Molvex
