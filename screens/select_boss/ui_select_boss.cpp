/*
 * Shows the open raids as a list and turns presses on its rows into a join question or a detail
 * screen. Awake connects the press callbacks, and each start refills the list through
 * InitQuestListCtrl. Drawing uses the control's own copy of the raids, while OnPush and
 * OnLongPress look the row up in the player's data through OpenRaid.
 */
#include "screens/select_boss/ui_select_boss.h"

#include <memory>

#include "engine/template.h"
#include "screens/raid_common/raid_format.h"
#include "screens/raid_detail/ui_raid_detail.h"
#include "screens/screen_common.h"
#include "sound/sound_utility.h"
#include "ui/ui_utility.h"

namespace Molvex {

namespace {

// The open raid of row `index`, or null for a row the data no longer has.
const Zenfold::RaidResponseData* OpenRaid(int index) {
  // The result points into the live vector and holds only until that vector changes, so callers
  // copy the raid at once. With three raids, indices 0 to 2 are accepted.
  Zenfold::UserData* data = GameUserData();
  if (!data || index < 0 || static_cast<size_t>(index) >= data->raidListData.size()) return nullptr;
  return &data->raidListData[static_cast<size_t>(index)];
}

}  // namespace

// ---------------------------------------------------------------- list control

void UiBossListCtrl::UpdatePlate(ScrollCtrl_Plate& ctrlPlate) {
  // The sign is checked before the cast to size_t. A plate whose index lies past the array keeps
  // what it showed.
  UiBossListPlate* plate = ctrlPlate.plateObject.get();
  if (!plate || plate->Idx() < 0) return;
  const auto i = static_cast<size_t>(plate->Idx());
  if (i < DrawRaidDataArray.size()) plate->SetupBossPlateUi(DrawRaidDataArray[i]);
}


// ---------------------------------------------------------------- popup

void UiSelectBoss::Deserialize(const engine::TemplateFields& f) {
  bossListCtrl = f.ComponentOf<UiBossListCtrl>("bossListCtrl");
}

void UiSelectBoss::Awake() {
  UiPopupBase::Awake();
  if (auto* list = bossListCtrl.get()) {
    // The lambdas hold a bare `this`, so the control must not report presses once this popup is
    // destroyed.
    list->PushButtonCallback([this](int index) { OnPush(index); });
    list->LongPressButtonCallback([this](int index) { OnLongPress(index); });
  }
}

void UiSelectBoss::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  InitQuestListCtrl();
}

void UiSelectBoss::InitQuestListCtrl() {
  UiBossListCtrl* list = bossListCtrl.get();
  if (!list) return;
  Zenfold::UserData* data = GameUserData();
  // The array has to be set before InitListCtrl, because UpdatePlate draws from it. Without player
  // data it becomes empty, so raids from an earlier opening do not stay.
  list->DrawRaidDataArray = data ? data->raidListData : std::vector<Zenfold::RaidResponseData>{};
  list->InitListCtrl(static_cast<int>(list->DrawRaidDataArray.size()));
}

void UiSelectBoss::EndUICallback(const Zenfold::UiObject& returnObj) {
  UiPopupBase::EndUICallback(returnObj);
  if (auto* list = bossListCtrl.get()) list->OnRelease();
}

void UiSelectBoss::OnPush(int index) {
  SoundUtility::PlayDecisionSe();
  const Zenfold::RaidResponseData* raid = OpenRaid(index);
  if (!raid) return;
  // A copy: the open raids may be reloaded before the question is answered.
  Zenfold::RaidResponseData selected = *raid;
  // If the popup is gone or no callback is set when the answer comes, the confirmation is dropped.
  engine::Ref<UiSelectBoss> self(this);
  AskQuestion(FormatText(RaidFormat::kJoinQuestion, {selected.name}), [self, selected] {
    if (UiSelectBoss* list = self.get())
      if (list->SelectedBossMasterCallback) list->SelectedBossMasterCallback(selected);
  });
}

void UiSelectBoss::OnLongPress(int index) {
  const Zenfold::RaidResponseData* raid = OpenRaid(index);
  if (!raid) return;
  // The detail screen receives its own copy of the raid, so reloading the open raids does not
  // change it.
  auto cast = std::make_shared<UiRaidDetail::UiRaidDetailCastData>();
  cast->drawingRaidResponseData = *raid;
  cast->isDrawCancel = false;
  Zenfold::UiUtility::StartUI(Zenfold::UI_ID::Ui_RaidDetail, Zenfold::UiObject(cast));
}

}  // namespace Molvex
