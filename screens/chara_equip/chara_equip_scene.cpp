#include "screens/chara_equip/chara_equip_scene.h"

#include "ui/ui_utility.h"

namespace Molvex {

engine::Task CharaEquipScene::InitCroutineCore() { co_await engine::NextFrame(); }

engine::Task CharaEquipScene::EndCroutineCore() { co_await engine::NextFrame(); }

// The screen is already open after the home scene; its kind takes over the
// open instance, so this start redraws the slots.
void CharaEquipScene::LoadEndedScene(Zenfold::SendObjectList) { Zenfold::UiUtility::StartUI(Zenfold::UI_ID::Ui_CharaEquip); }

}  // namespace Molvex
