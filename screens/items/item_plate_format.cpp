/*
 * Turns item records into display texts and decides what the item screens may offer. It keeps no
 * state: owned amounts come in through a callback, and a nullopt result tells the caller to hide a
 * label or leave a text as it is. The material text skips requirements without a positive amount,
 * while the button rule refuses the whole item for one of them.
 */
#include "screens/items/item_plate_format.h"

namespace Molvex {

std::string ItemPlateFormat::EnhancementNum(std::int32_t enhancement, std::int32_t enhanceMax) {
  return "強化/強化最大 " + std::to_string(enhancement) + "/" + std::to_string(enhanceMax);
}

std::optional<std::string> ItemPlateFormat::ParamLabel(std::string_view head, std::int32_t value,
                                                       const std::string& plusColor, const std::string& minusColor) {
  if (value == 0) return std::nullopt;
  std::string text(head);
  // Zero has already returned, so below 1 means negative here: -3 gets minusColor and keeps its
  // minus sign, 5 gets plusColor and no plus sign.
  text += value < 1 ? minusColor : plusColor;
  text += std::to_string(value);
  text += "</color>";
  return text;
}

std::string ItemPlateFormat::MustMaterial(const EquipResponseDataBase& item, const HaveCountFn& haveCount) {
  // Must come before the maximum check, or an item at 0 of 0 would be reported as fully enhanced.
  if (item.enhanceMax <= 0) return "強化できない装備です";
  if (item.enhancement >= item.enhanceMax) return "既に最大まで強化されています";
  std::string text = "強化に必要な素材\n\r\n\r";
  for (const auto& m : item.materials) {
    if (m.materialNum <= 0) continue;
    // Without a callback the owned amount counts as 0, so each line listed shows a shortage.
    const std::int32_t have = haveCount ? haveCount(m.materialId) : 0;
    const std::string counts = std::to_string(have) + "/" + std::to_string(m.materialNum);
    if (have < m.materialNum)
      text += m.materialName + " <color=\"red\">" + counts + "</color>\n\r";
    else
      text += m.materialName + " " + counts + "\n\r";
  }
  return text;
}

std::string ItemPlateFormat::MaterialNum(std::int32_t num) { return "*" + std::to_string(num) + "個"; }

bool ItemPlateFormat::CanShowEnhanceButton(const EquipResponseDataBase& item) {
  // The empty list needs its own test, because the loop below would let it pass.
  if (item.enhanceMax <= 0 || item.enhancement >= item.enhanceMax || item.materials.empty()) return false;
  for (const auto& m : item.materials)
    if (m.materialNum <= 0) return false;
  return true;
}

bool ItemPlateFormat::HasMaterialShortage(const EquipResponseDataBase& item, const HaveCountFn& haveCount) {
  // Owning exactly the needed amount is enough: 5 of 5 is no shortage, 4 of 5 is one.
  for (const auto& m : item.materials)
    if ((haveCount ? haveCount(m.materialId) : 0) < m.materialNum) return true;
  return false;
}

std::optional<std::string> ItemPlateFormat::ListTitle(ItemType itemType) {
  switch (itemType) {
    case ItemType::Weapon: return "所持武器リスト";
    case ItemType::Armor: return "所持防具リスト";
    case ItemType::Material: return "所持素材リスト";
    default: return std::nullopt;
  }
}

std::string ItemPlateFormat::DetailTitle(ItemType itemType) {
  return itemType == ItemType::Weapon ? "武器詳細" : "防具詳細";
}

std::optional<std::string> ItemPlateFormat::ArmorTypeText(std::int32_t armorType) {
  switch (static_cast<ArmorType>(armorType)) {
    case ArmorType::Head: return "頭装備";
    case ArmorType::Arm: return "腕装備";
    case ArmorType::Body: return "体装備";
    case ArmorType::Leg: return "足装備";
    default: return std::nullopt;
  }
}

std::vector<ArmorResponseData> ItemPlateFormat::FilterArmor(const std::vector<ArmorResponseData>& armors,
                                                            ArmorType armorType) {
  if (armorType == ArmorType::None) return armors;
  std::vector<ArmorResponseData> out;
  for (const auto& a : armors)
    if (a.type == static_cast<std::int32_t>(armorType)) out.push_back(a);
  return out;
}

}  // namespace Molvex
