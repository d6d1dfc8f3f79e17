// The texts and show/hide rules of the item plates and the item screens, kept
// free of scene objects so that every rule can be checked on plain records.
// The plate component and the screens only apply what these return.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/master/master_enums.h"
#include "net/records/response_records.h"

namespace Molvex {

using Zenfold::ArmorResponseData;
using Zenfold::ArmorType;
using Zenfold::EquipResponseDataBase;
using Zenfold::ItemType;

class ItemPlateFormat {
 public:
  // Owned amount of a material by its id.
  using HaveCountFn = std::function<std::int32_t(std::int32_t materialId)>;

  // The colour prefix both parameter colours start with until a template sets its own.
  static constexpr const char* kDefaultParamColor = "<color=\"white\">:";

  // "強化/強化最大 {enhancement}/{enhanceMax}".
  static std::string EnhancementNum(std::int32_t enhancement, std::int32_t enhanceMax);
  // "<head><colour><value></color>" with `minusColor` below 1, `plusColor` otherwise;
  // empty when the value is 0, which hides the label.
  static std::optional<std::string> ParamLabel(std::string_view head, std::int32_t value, const std::string& plusColor,
                                               const std::string& minusColor);
  // What the plate says about the next enhancement: not enhanceable, already at
  // its maximum, or the heading and one line per material needed (shortages in red).
  static std::string MustMaterial(const EquipResponseDataBase& item, const HaveCountFn& haveCount);
  // "*{num}個".
  static std::string MaterialNum(std::int32_t num);

  // The detail offers enhancing only for an item below its maximum whose every
  // requirement names a positive amount (a list with a 0 entry is not offered).
  static bool CanShowEnhanceButton(const EquipResponseDataBase& item);
  // Some requirement is owned in fewer units than needed.
  static bool HasMaterialShortage(const EquipResponseDataBase& item, const HaveCountFn& haveCount);

  // The list's title by kind; empty for any other kind (the title stays as it was).
  static std::optional<std::string> ListTitle(ItemType itemType);
  // "武器詳細" for weapons, "防具詳細" for anything else.
  static std::string DetailTitle(ItemType itemType);
  // "頭装備" .. "足装備" for types 1 to 4; empty for another type.
  static std::optional<std::string> ArmorTypeText(std::int32_t armorType);

  // The armour a list shows: those of `armorType` in stored order, or all with None.
  static std::vector<ArmorResponseData> FilterArmor(const std::vector<ArmorResponseData>& armors, ArmorType armorType);
};

}  // namespace Molvex
