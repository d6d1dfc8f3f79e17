// Rules over the player's items, read from the game root's UserData: how many
// of an item the player has, which piece is worn in each slot, and where an
// item's record is. Without a game root every lookup finds nothing.
#pragma once

#include <cstdint>

#include "data/master/master_enums.h"
#include "net/records/response_records.h"

namespace Zenfold {

class ItemUtility {
 public:
  // Materials by the server's amount; weapons and armour as owned (1) or not (0),
  // even when the list holds the same id twice. Any other type: 0.
  static std::int32_t GetHaveCount(ItemType itemType, std::int32_t itemId);
  // The owned weapon (Weapon) or armour piece (Armor) with that id; null otherwise.
  static const EquipResponseDataBase* GetEquipUserData(std::int32_t itemId, ItemType itemType);
  static const ItemResponseData* GetMaterialUserData(std::int32_t itemId);
  // The first worn weapon, or null.
  static const WeaponResponseData* GetNowEquipWeapon();
  // The first worn armour piece of that slot, or null.
  static const ArmorResponseData* GetNowEquipArmor(ArmorType armorType);

  // What an item screen asks before offering an enhancement.
  enum class EnhanceState { NotEnhanceable, AtMax, MissingMaterials, Ready };
  // Not enhanceable when enhanceMax is 0 or less; at its maximum when the level
  // has reached enhanceMax; otherwise ready when every material entry with a
  // positive amount is owned in that number.
  static EnhanceState GetEnhanceState(const EquipResponseDataBase& item);

 private:
  static const WeaponResponseData* GetEquipWeaponUserData(std::int32_t weaponId);
  static const ArmorResponseData* GetEquipArmorUserData(std::int32_t armorId);
};

class CharaUtility {
 public:
  // The player's total of one parameter over the worn items: HP from the four
  // armour slots only, ATK/DEF/SPD from the weapon and the four slots, CRI the
  // weapon's critical rate alone. An empty slot adds 0; other values give 0.
  static std::int32_t GetTotalCharaParam(CharaParamType paramType);
};

}  // namespace Zenfold
