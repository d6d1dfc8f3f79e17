// One item drawn as a plate: icon, attribute icon, name, enhancement level, the
// parameters, the materials the next enhancement needs, the owned count and the
// worn marker. The same plate fills the item list rows, the equipment slots and
// the item detail's three views. Every widget is optional: a template without
// one simply has that part skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/text.h"
#include "net/records/response_records.h"
#include "screens/items/item_plate_format.h"
#include "ui/ui_list_plate_base.h"

namespace Molvex {

class UiItemListPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(UiItemListPlate)
 public:
  engine::Ref<engine::Image> iconImage, attrImage;
  engine::Ref<engine::Text> nameText, enhancementNumText, hpText, attackText, defenceText, speedText, criticalRateText,
      descriptionText, numText, mustMaterialText;
  engine::Ref<engine::GameObject> equippedRect;
  // Colour prefixes of parameter values of at least 1 and below 1.
  std::string PlusColor = ItemPlateFormat::kDefaultParamColor;
  std::string MinusColor = ItemPlateFormat::kDefaultParamColor;

  void SetupWeaponUi(const Zenfold::WeaponResponseData& weaponData);
  void SetupArmorUi(const Zenfold::ArmorResponseData& armorData);
  void SetupEquipCore(const Zenfold::EquipResponseDataBase& itemData, Zenfold::ItemType itemType);
  void SetupMaterialUi(const Zenfold::ItemResponseData& itemData);
  // An equipment slot with nothing worn: the name reads "未装備", every other
  // part is hidden and the icons are cleared.
  void SetupEmptyUi();

  void OnRelease() override;
  void Deserialize(const engine::TemplateFields& f) override;

  static constexpr const char* kEmptySlotText = "未装備";

 private:
  void SetParam(const engine::Ref<engine::Text>& label, const char* head, std::int32_t value);
  // Shown parameter labels fill the authored label places in order, so a
  // hidden zero leaves no gap between the others.
  void PackParams();

  std::vector<engine::Vector2> paramPlaces_;  // authored places of HP, ATK, DEF, SPD, CRI
  bool paramPlacesKnown_ = false;
};

}  // namespace Molvex
