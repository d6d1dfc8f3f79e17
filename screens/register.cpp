/*
 * Makes the component types of the game's screens known to the registry in one pass.
 * RegisterScreenComponents calls the register function of each area that has one and lists the
 * title, registration, home and equipment types itself. The game root has its own function, which
 * the full pass calls too.
 */
#include "screens/register.h"

#include "battle/chara_anim.h"
#include "battle/replay_scene.h"
#include "effects/register.h"
#include "engine/template.h"
#include "screens/battle_result/register_battle_result.h"
#include "screens/chara_equip/chara_equip_scene.h"
#include "screens/chara_equip/ui_chara_equip.h"
#include "screens/chara_top/chara_top_scene.h"
#include "screens/chara_top/ui_chara_top.h"
#include "screens/chara_top/ui_header.h"
#include "screens/check_exist_raid/register_raid.h"
#include "screens/dev/register_dev_scenes.h"
#include "screens/items/register_items.h"
#include "screens/option/register_option.h"
#include "screens/ranking/register_ranking.h"
#include "screens/register_user/register_user_scene.h"
#include "screens/shared_object.h"
#include "screens/title/title_scene.h"
#include "screens/title/ui_title.h"

namespace Molvex {

void RegisterGameRootComponents() { engine::ComponentRegistry::Register<SharedObject>(); }

void RegisterScreenComponents() {
  // The flag lasts for the whole process and is set before the work starts, so a second or nested
  // call returns without registering anything. It is a plain bool, so calls belong on one thread.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterCharaAnimTypes();
  RegisterBattleReplayComponents();
  RegisterGameRootComponents();
  RegisterDevSceneComponents();
  // The boot scene carries the pooled effects and the touch effect.
  Zenfold::RegisterEffectComponents();
  using engine::ComponentRegistry;
  // A new component needs a line here or in its area's register function.
  ComponentRegistry::Register<TitleScene>();
  ComponentRegistry::Register<UiTitle>();
  ComponentRegistry::Register<RegisterUserScene>();
  ComponentRegistry::Register<CharaTopScene>();
  ComponentRegistry::Register<UiCharaTop>();
  ComponentRegistry::Register<UiHeader>();
  ComponentRegistry::Register<UiProfile>();
  ComponentRegistry::Register<CharaEquipScene>();
  ComponentRegistry::Register<UiCharaEquip>();
  RegisterItemScreenComponents();
  RegisterBattleResultComponents();
  RegisterRaidScreenComponents();
  RegisterOptionScreenComponents();
  RegisterRankingScreenComponents();
}

}  // namespace Molvex
