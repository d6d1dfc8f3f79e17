// The item list popup: the owned weapons, the owned armour (all or one slot's)
// or the owned materials. Tapping a weapon or armour plate closes the list and
// hands the choice to the opener; holding one opens its detail over the list.
// Material plates only show.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/text.h"
#include "screens/items/ui_item_list_plate.h"
#include "ui/ui_list_ctrl.h"
#include "ui/ui_popup_base.h"

namespace Molvex {

class UiItemListCtrl : public Zenfold::UiListCtrl<UiItemListPlate> {
  ENGINE_COMPONENT(UiItemListCtrl)
 public:
  // The same numbers as ItemType.
  enum class DrawItemType { None = 0, Weapon = 1, Armor = 2, Material = 3 };

  std::vector<Zenfold::WeaponResponseData> DrawWeaponArray;
  std::vector<Zenfold::ArmorResponseData> DrawArmorArray;
  std::vector<Zenfold::ItemResponseData> DrawMaterialArray;
  DrawItemType ListDrawItemType = DrawItemType::Weapon;

  void OnRelease() override;
  void UpdatePlate(ScrollCtrl_Plate& ctrlPlate) override;
};

class UiItemList : public Zenfold::UiPopupBase {
  ENGINE_COMPONENT(UiItemList)
 public:
  struct UiItemListCastData {
    Zenfold::ItemType itemType = Zenfold::ItemType::Weapon;
    Zenfold::ArmorType armorType = Zenfold::ArmorType::None;  // None: every armour piece
  };
  struct UiItemListRetCastData {
    Zenfold::ItemType itemType = Zenfold::ItemType::Weapon;
    std::int32_t itemId = 0;  // weaponId or armorId
  };

  engine::Ref<engine::Text> popupTitleText;
  engine::Ref<UiItemListCtrl> equipListCtrl;
  std::shared_ptr<UiItemListCastData> castData;

  void CastData(const Zenfold::UiObject& data) override;
  void StartUiCommon() override;
  void InitListCtrl();
  void EndUICallback(const Zenfold::UiObject& returnObj) override;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;

 private:
  void OnPush(int idx);
  void OnLongPress(int idx);
  // The id of the weapon or armour row, or nothing for materials and rows out of range.
  std::optional<std::int32_t> RowItemId(int idx) const;
};

}  // namespace Molvex
