/*
 * Opens the credit screen during loading and closes it again when the scene ends. The way back is
 * a callback set on the screen, which captures nothing and so does not depend on this scene
 * object.
 */
#include "screens/credit/credit_scene.h"

#include "frame/scene_change_effect.h"
#include "screens/credit/ui_credit.h"
#include "screens/screen_common.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

engine::Task CreditScene::InitCroutineCore() {
  if (auto* credit = UiUtility::StartUIAs<UiCredit>(UI_ID::Ui_Credit)) {
    credit->GoNextSceneCallback = [] {
      ChangeScene(SceneId::CharaEquip, SceneChangeEffect::ToBlack1, SceneChangeEffect::ToBlack0, nullptr, true, false);
    };
  }
  co_await engine::NextFrame();
}

engine::Task CreditScene::EndCroutineCore() {
  // The screen is looked up again instead of being remembered from the opening, so one already
  // closed is simply passed over.
  if (UiBase* credit = UiUtility::GetUI(UI_ID::Ui_Credit)) credit->EndUI({});
  co_await engine::NextFrame();
}

void CreditScene::LoadEndedScene(SendObjectList) {}

}  // namespace Molvex
