/*
 * Runs the ranking popup around a list that gets no rows: starting it ends in InitListCtrl, which
 * does nothing, and ending it releases the list.
 */
#include "screens/ranking/ui_ranking_list.h"

#include "engine/template.h"

namespace Molvex {

void UiRankingListCtrl::UpdatePlate(ScrollCtrl_Plate& ctrlPlate) {
  if (UiRankingListPlate* plate = ctrlPlate.plateObject.get()) plate->SetupRankingPlate("", "");
}

void UiRankingListCtrl::OnRelease() { UiListCtrl<UiRankingListPlate>::OnRelease(); }

void UiRankingList::Deserialize(const engine::TemplateFields& f) {
  rankingListCtrl = f.ComponentOf<UiRankingListCtrl>("rankingListCtrl");
}

void UiRankingList::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  InitListCtrl();
}

void UiRankingList::InitListCtrl() {}

void UiRankingList::EndUICallback(const Zenfold::UiObject& returnObj) {
  UiPopupBase::EndUICallback(returnObj);
  // Runs after the base class has handled the end; a template without the list is simply skipped.
  if (auto* list = rankingListCtrl.get()) list->OnRelease();
}

}  // namespace Molvex
