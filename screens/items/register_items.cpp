/*
 * Makes the components of the item screens and equipment scenes known to the component registry by
 * their types. It has to run before a template that uses one is loaded, and a new component needs
 * its own line here.
 */
#include "screens/items/register_items.h"

#include "engine/template.h"
#include "screens/equip_detail/equip_detail_scene.h"
#include "screens/equip_enhance/equip_enhance_scene.h"
#include "screens/items/ui_item_detail.h"
#include "screens/items/ui_item_list.h"
#include "screens/items/ui_item_list_plate.h"

namespace Molvex {

void RegisterItemScreenComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UiItemListPlate>();
  ComponentRegistry::Register<UiItemListCtrl>();
  ComponentRegistry::Register<UiItemList>();
  ComponentRegistry::Register<UiItemDetail>();
  ComponentRegistry::Register<EquipEnhanceScene>();
  ComponentRegistry::Register<EquipDetailScene>();
}

}  // namespace Molvex
