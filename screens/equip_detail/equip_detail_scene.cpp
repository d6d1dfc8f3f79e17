/*
 * Both hooks only wait one frame; the scene sets up and closes nothing.
 */
#include "screens/equip_detail/equip_detail_scene.h"

namespace Molvex {

engine::Task EquipDetailScene::InitCroutineCore() { co_await engine::NextFrame(); }
engine::Task EquipDetailScene::EndCroutineCore() { co_await engine::NextFrame(); }

}  // namespace Molvex
