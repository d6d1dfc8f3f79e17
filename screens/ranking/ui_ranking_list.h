// The ranking popup over the home screens. There is no ranking to fetch: the
// list is never filled, so the popup shows its frame and no plates, and a plate
// that were filled would show empty texts. A tap on the dimming plate closes it.
#pragma once

#include "screens/ranking/ui_ranking_list_plate.h"
#include "ui/ui_list_ctrl.h"
#include "ui/ui_popup_base.h"

namespace Molvex {

class UiRankingListCtrl : public Zenfold::UiListCtrl<UiRankingListPlate> {
  ENGINE_COMPONENT(UiRankingListCtrl)
 public:
  void UpdatePlate(ScrollCtrl_Plate& ctrlPlate) override;
  void OnRelease() override;
};

class UiRankingList : public Zenfold::UiPopupBase {
  ENGINE_COMPONENT(UiRankingList)
 public:
  engine::Ref<UiRankingListCtrl> rankingListCtrl;

  void StartUiCommon() override;
  // Leaves the list as it is: there is nothing to show.
  void InitListCtrl();
  void EndUICallback(const Zenfold::UiObject& returnObj) override;
  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Molvex
