// The boss list popup: the raids open for entry, one plate each. A tap on a
// plate asks whether to join and hands the confirmed raid to the scene; a long
// press opens that raid's detail (without the cancel button) over the list.
#pragma once

#include <functional>
#include <vector>

#include "net/records/response_records.h"
#include "screens/select_boss/ui_boss_list_plate.h"
#include "ui/ui_list_ctrl.h"
#include "ui/ui_popup_base.h"

namespace Molvex {

class UiBossListCtrl : public Zenfold::UiListCtrl<UiBossListPlate> {
  ENGINE_COMPONENT(UiBossListCtrl)
 public:
  std::vector<Zenfold::RaidResponseData> DrawRaidDataArray;

  void UpdatePlate(ScrollCtrl_Plate& ctrlPlate) override;
};

class UiSelectBoss : public Zenfold::UiPopupBase {
  ENGINE_COMPONENT(UiSelectBoss)
 public:
  engine::Ref<UiBossListCtrl> bossListCtrl;
  // Called with the raid the player confirmed; set by the scene.
  std::function<void(const Zenfold::RaidResponseData&)> SelectedBossMasterCallback;

  void StartUiCommon() override;
  // The list shows the open raids as they are now; it is not refilled while open.
  void InitQuestListCtrl();
  void EndUICallback(const Zenfold::UiObject& returnObj) override;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;

 private:
  void OnPush(int index);
  void OnLongPress(int index);
};

}  // namespace Molvex
