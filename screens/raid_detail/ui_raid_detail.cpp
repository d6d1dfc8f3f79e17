/*
 * Draws one raid from the popup's cast data and carries out the withdrawal of its entry. CastData
 * stores the record, StartUiCommon turns it into texts and the reward list, and EndUICallback
 * releases the list; the cast must come before the start, since drawing reads castData. A press on
 * cancel passes through a question to the CallApiRaidCancel task, which ends in a message whose OK
 * closes the popup.
 */
#include "screens/raid_detail/ui_raid_detail.h"

#include "engine/template.h"
#include "engine/widgets.h"
#include "net/records/request_records.h"
#include "screens/raid_common/raid_format.h"
#include "screens/screen_common.h"
#include "sound/sound_utility.h"

namespace Molvex {

using Zenfold::RaidResponseData;

void UiRaidDetail::Deserialize(const engine::TemplateFields& f) {
  rewardListCtrl = f.ComponentOf<UiRewardListCtrl>("rewardListCtrl");
  questNameText = f.ComponentOf<engine::Text>("questNameText");
  enemyText = f.ComponentOf<engine::Text>("enemyText");
  raidTimeText = f.ComponentOf<engine::Text>("raidTimeText");
  cancelButton = f.ComponentOf<engine::Image>("cancelButton");
}

void UiRaidDetail::Awake() {
  UiPopupBase::Awake();
  if (engine::Image* image = cancelButton.get())
    if (auto* button = image->gameObject()->GetComponent<engine::Button>())
      button->onClick.AddListener([this] { OnCancelButton(); });
}

void UiRaidDetail::CastData(const Zenfold::UiObject& data) { castData = Zenfold::CastAs<UiRaidDetailCastData>(data); }

void UiRaidDetail::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  // Hides the whole object, so the button on it goes together with the image. Without cast data it
  // is hidden as well.
  if (engine::Image* image = cancelButton.get()) image->gameObject()->SetActive(castData && castData->isDrawCancel);
  // The empty record only keeps the lines below free of null checks. Each text is then set to ""
  // rather than skipped, so nothing from an earlier start stays visible.
  const RaidResponseData raid = castData ? castData->drawingRaidResponseData : RaidResponseData{};
  if (auto* t = questNameText.get()) t->SetText(castData ? FormatText(RaidFormat::kQuestNameFormat, {raid.name}) : "");
  if (auto* t = enemyText.get()) t->SetText(castData ? RaidFormat::EnemyDetailText(raid) : "");
  if (auto* t = raidTimeText.get()) t->SetText(castData ? RaidFormat::StartTimeText(raid) : "");
  InitRewardListCtrl();
}

void UiRaidDetail::InitRewardListCtrl() {
  UiRewardListCtrl* list = rewardListCtrl.get();
  if (!list) return;
  // The rank and the rows have to be in place before InitListCtrl, because filling a plate reads
  // both.
  list->userRank = -1;
  list->DrawRewardArray = castData ? castData->drawingRaidResponseData.SortedRewards()
                                   : std::vector<Zenfold::RewardResponseData>{};
  list->InitListCtrl(static_cast<int>(list->DrawRewardArray.size()));
}

void UiRaidDetail::EndUICallback(const Zenfold::UiObject& returnObj) {
  UiPopupBase::EndUICallback(returnObj);
  if (auto* list = rewardListCtrl.get()) list->OnRelease();
}

void UiRaidDetail::OnCancelButton() {
  SoundUtility::PlayDecisionSe();
  if (!castData) return;
  engine::Ref<UiRaidDetail> self(this);
  // The question may be answered after the popup is gone, so the callback holds a handle and
  // starts the task only if that still resolves.
  AskQuestion(FormatText(RaidFormat::kCancelQuestion, {castData->drawingRaidResponseData.name}), [self] {
    if (UiRaidDetail* detail = self.get()) detail->StartTask(detail->CallApiRaidCancel());
  });
}

engine::Task UiRaidDetail::CallApiRaidCancel() {
  if (!castData) co_return;
  // A copy: the detail may be started again with another raid while this runs.
  const RaidResponseData raid = castData->drawingRaidResponseData;
  co_await engine::NextFrame();
  Zenfold::CancelRaidApiRequest request;
  request.raidId = raid.raidId;
  engine::Task cancel = CallApiAndWait<Zenfold::CancelRaidResponce>(Zenfold::ApiId::cancelRaid, request, nullptr);
  co_await cancel;
  engine::Ref<UiRaidDetail> self(this);
  ShowMessage(FormatText(RaidFormat::kCancelDone, {raid.name}), [self] {
    // Only locally: the next raid check asks the server again.
    if (Zenfold::UserData* data = GameUserData()) data->participatingRaidData.clear();
    // The joined raids are cleared first and without going through the popup, so that happens even
    // if the detail has gone by the time OK is pressed.
    if (UiRaidDetail* detail = self.get()) detail->EndUI({});
  });
}

}  // namespace Molvex
