/*
 * Keeps the weapon list open for the time of the scene: LoadEndedScene starts it with the kind to
 * show, and the end coroutine closes it.
 */
#include "screens/equip_enhance/equip_enhance_scene.h"

#include "screens/items/ui_item_list.h"
#include "ui/ui_utility.h"

namespace Molvex {

engine::Task EquipEnhanceScene::InitCroutineCore() { co_await engine::NextFrame(); }

void EquipEnhanceScene::LoadEndedScene(Zenfold::SendObjectList /*sendObject*/) {
  auto cast = std::make_shared<UiItemList::UiItemListCastData>();
  cast->itemType = Zenfold::ItemType::Weapon;
  Zenfold::UiUtility::StartUI(Zenfold::UI_ID::Ui_ItemList, Zenfold::UiObject(cast));
}

engine::Task EquipEnhanceScene::EndCroutineCore() {
  // A pushed row makes the list end itself, so it is ended here only while still active.
  if (Zenfold::UiUtility::IsActive(Zenfold::UI_ID::Ui_ItemList))
    if (Zenfold::UiBase* list = Zenfold::UiUtility::GetUI(Zenfold::UI_ID::Ui_ItemList)) list->EndUI({});
  co_await engine::NextFrame();
}

}  // namespace Molvex
