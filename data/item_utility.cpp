/*
 * Answers questions about owned and worn items by scanning the lists of the current UserData from
 * the front on every call; nothing is cached here. The pointers handed out lead into those lists,
 * so they hold only while the list elements stay in place. Counting is built on the id lookups,
 * the enhancement check on counting, and the character totals on the lookups of worn pieces.
 */
#include "data/item_utility.h"

#include "data/user_data.h"

namespace Zenfold {

namespace {

// The result is the address of the element inside `list`, not of a copy, so the list must outlive
// it.
template <class List, class Pred>
auto FirstOf(const List& list, Pred pred) -> const typename List::value_type* {
  for (const auto& record : list)
    if (pred(record)) return &record;
  return nullptr;
}

// The slots that add to a character total. None is left out, so a worn piece whose type is 0
// counts in no total.
constexpr ArmorType kArmorSlots[] = {ArmorType::Head, ArmorType::Arm, ArmorType::Body, ArmorType::Leg};

}  // namespace

std::int32_t ItemUtility::GetHaveCount(ItemType itemType, std::int32_t itemId) {
  switch (itemType) {
    case ItemType::Material: {
      const ItemResponseData* material = GetMaterialUserData(itemId);
      // The amount comes from the first record with that id; later records with the same id are
      // not added to it.
      return material ? material->num : 0;
    }
    case ItemType::Armor:
      return GetEquipArmorUserData(itemId) ? 1 : 0;
    case ItemType::Weapon:
      return GetEquipWeaponUserData(itemId) ? 1 : 0;
    default:
      return 0;
  }
}

const EquipResponseDataBase* ItemUtility::GetEquipUserData(std::int32_t itemId, ItemType itemType) {
  if (itemType == ItemType::Weapon) return GetEquipWeaponUserData(itemId);
  if (itemType == ItemType::Armor) return GetEquipArmorUserData(itemId);
  return nullptr;
}

const WeaponResponseData* ItemUtility::GetEquipWeaponUserData(std::int32_t weaponId) {
  const UserData* data = UserData::Current();
  if (!data) return nullptr;
  return FirstOf(data->weaponUserDatas, [weaponId](const WeaponResponseData& w) { return w.weaponId == weaponId; });
}

const ArmorResponseData* ItemUtility::GetEquipArmorUserData(std::int32_t armorId) {
  const UserData* data = UserData::Current();
  if (!data) return nullptr;
  return FirstOf(data->armorUserDatas, [armorId](const ArmorResponseData& a) { return a.armorId == armorId; });
}

const ItemResponseData* ItemUtility::GetMaterialUserData(std::int32_t itemId) {
  const UserData* data = UserData::Current();
  if (!data) return nullptr;
  return FirstOf(data->materialUserDatas, [itemId](const ItemResponseData& m) { return m.itemId == itemId; });
}

const WeaponResponseData* ItemUtility::GetNowEquipWeapon() {
  const UserData* data = UserData::Current();
  if (!data) return nullptr;
  return FirstOf(data->weaponUserDatas, [](const WeaponResponseData& w) { return w.equipped; });
}

const ArmorResponseData* ItemUtility::GetNowEquipArmor(ArmorType armorType) {
  const UserData* data = UserData::Current();
  if (!data) return nullptr;
  // Armour records carry their slot as a plain integer, so the enum value is converted before it
  // is compared.
  const auto slot = static_cast<std::int32_t>(armorType);
  return FirstOf(data->armorUserDatas, [slot](const ArmorResponseData& a) { return a.equipped && a.type == slot; });
}

ItemUtility::EnhanceState ItemUtility::GetEnhanceState(const EquipResponseDataBase& item) {
  if (item.enhanceMax <= 0) return EnhanceState::NotEnhanceable;
  // The level is tested before the materials: an item at 5 of 5 is AtMax even when its materials
  // are missing.
  if (item.enhancement >= item.enhanceMax) return EnhanceState::AtMax;
  for (const auto& need : item.materials) {
    if (need.materialNum <= 0) continue;
    // A material without a record, or a missing UserData, counts as 0, so a positive need then
    // ends the check here.
    if (GetHaveCount(ItemType::Material, need.materialId) < need.materialNum) return EnhanceState::MissingMaterials;
  }
  return EnhanceState::Ready;
}

std::int32_t CharaUtility::GetTotalCharaParam(CharaParamType paramType) {
  const WeaponResponseData* weapon = ItemUtility::GetNowEquipWeapon();
  // `field` is a pointer to a member of the shared equipment base, which lets one lambda add up
  // the same value of the weapon and the armour. With a weapon attack of 50 and two worn pieces of
  // 10 and 5, Atk gives 65; for Hp the weapon is skipped through `withWeapon`.
  auto sum = [weapon](bool withWeapon, auto field) {
    std::int64_t total = 0;  // wraps like int32 additions on the way back, without overflow
    if (withWeapon && weapon) total += weapon->*field;
    // Each slot adds at most one piece, because the lookup stops at the first worn record of that
    // slot.
    for (ArmorType slot : kArmorSlots)
      if (const ArmorResponseData* armor = ItemUtility::GetNowEquipArmor(slot)) total += armor->*field;
    return total;
  };
  switch (paramType) {
    case CharaParamType::Hp:
      return sum(false, &EquipResponseDataBase::hp);
    case CharaParamType::Atk:
      return sum(true, &EquipResponseDataBase::attack);
    case CharaParamType::Def:
      return sum(true, &EquipResponseDataBase::defense);
    case CharaParamType::Speed:
      return sum(true, &EquipResponseDataBase::speed);
    case CharaParamType::Critical:
      return weapon ? weapon->criticalRate : 0;
    default:
      return 0;
  }
}

}  // namespace Zenfold
