// The raid detail popup: one raid's name, its boss with level and attribute,
// the start time and the whole reward table (no rank marked). Opened for the
// joined raid it carries a cancel button that withdraws the entry on the
// server; opened from the boss list it has none.
#pragma once

#include <memory>

#include "engine/render.h"
#include "engine/task.h"
#include "engine/text.h"
#include "net/records/response_records.h"
#include "screens/battle_result/ui_reward_list_ctrl.h"
#include "ui/ui_popup_base.h"

namespace Molvex {

class UiRaidDetail : public Zenfold::UiPopupBase {
  ENGINE_COMPONENT(UiRaidDetail)
 public:
  // The popup's cast data, and the first entry of the raid detail scene's list.
  struct UiRaidDetailCastData {
    Zenfold::RaidResponseData drawingRaidResponseData;
    bool isDrawCancel = false;
  };

  engine::Ref<UiRewardListCtrl> rewardListCtrl;
  engine::Ref<engine::Text> questNameText, enemyText, raidTimeText;
  // The cancel button's image; the button on the same object takes the press.
  engine::Ref<engine::Image> cancelButton;
  std::shared_ptr<UiRaidDetailCastData> castData;

  // Keeps `data` if it is a UiRaidDetailCastData; otherwise there is no raid
  // to show: the texts and the reward list stay empty and there is no cancel.
  void CastData(const Zenfold::UiObject& data) override;
  void StartUiCommon() override;
  void InitRewardListCtrl();
  void EndUICallback(const Zenfold::UiObject& returnObj) override;
  // Withdraws the shown raid's entry, then says so; its OK forgets the joined
  // raids and closes the detail. A failed call goes to the common failure
  // handler and the task goes no further: the detail stays, nothing is cleared.
  engine::Task CallApiRaidCancel();

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;

 private:
  void OnCancelButton();
};

}  // namespace Molvex
