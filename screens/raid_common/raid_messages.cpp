/*
 * Opens the common message popup with closing by the dimming plate turned off, then fills it as a
 * message or a question.
 */
#include "screens/raid_common/raid_messages.h"

#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

namespace Molvex {

namespace {

Zenfold::UiPopup* OpenUnclosablePopup() {
  auto* popup = Zenfold::UiUtility::StartUIAs<Zenfold::UiPopup>(Zenfold::UI_ID::Ui_Popup);
  // Set before the popup is filled.
  if (popup) popup->IsInvokeCloseByBlackPlate = false;
  return popup;
}

}  // namespace

void ShowRaidMessage(const std::string& text, std::function<void()> onOk) {
  if (auto* popup = OpenUnclosablePopup()) popup->OpenSimplePop(std::move(onOk), text, "");
}

void AskRaidQuestion(const std::string& text, std::function<void()> onOk) {
  // The null is the callback for No, which has nothing to run.
  if (auto* popup = OpenUnclosablePopup()) popup->OpenPopup(std::move(onOk), nullptr, text, "");
}

}  // namespace Molvex
