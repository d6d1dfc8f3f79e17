/*
 * Makes the raid check, boss selection and raid detail components known to the engine's registry,
 * so that templates can use them.
 */
#include "screens/check_exist_raid/register_raid.h"

#include "engine/template.h"
#include "screens/check_exist_raid/check_exist_raid_scene.h"
#include "screens/raid_detail/raid_detail_scene.h"
#include "screens/raid_detail/ui_raid_detail.h"
#include "screens/select_boss/select_boss_scene.h"
#include "screens/select_boss/ui_select_boss.h"

namespace Molvex {

// Each type has its own call, so a component added to these screens needs a line here before a
// template can use it.
void RegisterRaidScreenComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<CheckExistRaidScene>();
  ComponentRegistry::Register<UiBossListPlate>();
  ComponentRegistry::Register<UiBossListCtrl>();
  ComponentRegistry::Register<UiSelectBoss>();
  ComponentRegistry::Register<SelectBossScene>();
  ComponentRegistry::Register<UiRaidDetail>();
  ComponentRegistry::Register<RaidDetailScene>();
}

}  // namespace Molvex
