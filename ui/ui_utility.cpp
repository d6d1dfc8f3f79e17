/*
 * Passes screen requests to the current UiManager: opening obtains a screen and then starts it
 * with the data, while closing by id and the activity test look the screen up first.
 */
#include "ui/ui_utility.h"

#include "ui/ui_manager.h"

namespace Zenfold {

UiBase* UiUtility::StartUI(UI_ID uiId) { return StartUI(uiId, UiObject{}); }

UiBase* UiUtility::StartUI(UI_ID uiId, const UiObject& obj) {
  UiManager* manager = UiManager::Instance();
  if (!manager) return nullptr;
  auto handle = manager->StartUi(uiId, nullptr);
  // A handle without a controller counts as a failed opening.
  if (!handle || !handle->uiCtrl) return nullptr;
  UiBase* screen = handle->uiCtrl.get();
  screen->StartUI(obj);
  return screen;
}

void UiUtility::EndUI(UI_ID uiId) {
  if (UiBase* ui = GetUI(uiId)) ui->EndUI();
}

void UiUtility::EndUI(UiBase* ui) {
  if (ui) ui->EndUI();
}

UiBase* UiUtility::GetUI(UI_ID eUIID) {
  UiManager* manager = UiManager::Instance();
  return manager ? manager->GetUIInstance(eUIID) : nullptr;
}

bool UiUtility::IsActive(UI_ID uiId) { return GetUI(uiId) != nullptr; }

}  // namespace Zenfold
