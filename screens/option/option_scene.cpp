/*
 * Opens the option popup once the scene has loaded and decides, from the value the popup ends
 * with, whether closing it leads back to the equipment scene.
 */
#include "screens/option/option_scene.h"

#include "screens/option/ui_option.h"
#include "screens/screen_common.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

engine::Task OptionScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task OptionScene::EndCroutineCore() {
  if (UiBase* option = UiUtility::GetUI(UI_ID::Ui_Option)) option->EndUI({});
  co_await engine::NextFrame();
}

void OptionScene::LoadEndedScene(SendObjectList) {
  auto* option = UiUtility::StartUIAs<UiOption>(UI_ID::Ui_Option);
  if (!option) return;
  // Kept on the pooled popup; it captures nothing of this scene.
  option->UiEndCallback = [](const UiObject& returnObj) {
    const bool* toCredits = std::any_cast<bool>(&returnObj);
    // The popup ends with true after it has asked for the credits itself; false, an empty result
    // or another type returns to the equipment scene.
    if (!toCredits || !*toCredits) ChangeScene(SceneId::CharaEquip);
  };
}

}  // namespace Molvex
