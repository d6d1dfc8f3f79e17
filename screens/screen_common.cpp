/*
 * Gives the screens their popups, scene changes and access to the game root, and absorbs the case
 * where one of these is absent. The message functions share OpenUnclosablePopup and differ in
 * their buttons and in whether the caller waits.
 */
#include "screens/screen_common.h"

#include "engine/log.h"
#include "frame/scene_transition_manager.h"
#include "screens/shared_object.h"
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

void ShowMessage(const std::string& text, std::function<void()> onOk) {
  if (auto* popup = OpenUnclosablePopup()) popup->OpenSimplePop(std::move(onOk), text, "");
}

void AskQuestion(const std::string& text, std::function<void()> onOk) {
  // The null callback belongs to No, which has nothing to run.
  if (auto* popup = OpenUnclosablePopup()) popup->OpenPopup(std::move(onOk), nullptr, text, "");
}

engine::Task ShowMessageAndWait(std::string text) {
  auto* popup = OpenUnclosablePopup();
  if (!popup) {
    // Nobody could confirm it: go on rather than wait for ever.
    engine::LogWarning("no message popup for \"", text, "\"");
    co_return;
  }
  // The popup's callback shares ownership of the flag, so an OK that arrives after the waiting
  // task is gone still writes to a live object.
  auto confirmed = std::make_shared<bool>(false);
  popup->OpenSimplePop([confirmed] { *confirmed = true; }, text, "");
  auto ok = [&confirmed] { return *confirmed; };
  co_await engine::WaitUntil(ok);
}

void ChangeScene(Zenfold::SceneId scene, int outEffect, int inEffect, Zenfold::SendObjectList sendObject,
                 bool isDrawLoadingUi, bool isUnloadAsset) {
  if (auto* transitions = Zenfold::SceneTransitionManager::Instance())
    transitions->ChangeScene(scene, outEffect, inEffect, std::move(sendObject), isDrawLoadingUi, isUnloadAsset);
}

SoundManager* GameSound() {
  SharedObject* root = SharedObject::Instance();
  return root ? root->soundManager.get() : nullptr;
}

Zenfold::UserData* GameUserData() {
  SharedObject* root = SharedObject::Instance();
  // Points into the root object itself, so fetch it again for each use instead of keeping it.
  return root ? &root->userData : nullptr;
}

}  // namespace Molvex
