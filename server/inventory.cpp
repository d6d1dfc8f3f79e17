#include "server/inventory.h"

namespace raid_server {

using namespace Zenfold;

std::vector<WeaponResponseData> LoadWeapons(Connection& db, const GameData& data, std::int64_t playerId) {
  std::vector<WeaponResponseData> out;
  for (const items_store::GearRow& row : items_store::List(db, Gear::Weapon, playerId)) {
    if (data.Weapon(row.itemId)) out.push_back(data.WeaponRecord(row.itemId, row.enhancement, row.equipped));
  }
  return out;
}

std::vector<ArmorResponseData> LoadArmors(Connection& db, const GameData& data, std::int64_t playerId) {
  std::vector<ArmorResponseData> out;
  for (const items_store::GearRow& row : items_store::List(db, Gear::Armor, playerId)) {
    if (data.Armor(row.itemId)) out.push_back(data.ArmorRecord(row.itemId, row.enhancement, row.equipped));
  }
  return out;
}

EquippedSet LoadEquipped(Connection& db, const GameData& data, std::int64_t playerId) {
  EquippedSet set;
  for (WeaponResponseData& w : LoadWeapons(db, data, playerId)) {
    if (w.equipped) {
      set.weapon = std::move(w);
      break;
    }
  }
  std::vector<ArmorResponseData> armors = LoadArmors(db, data, playerId);
  for (int slot = 1; slot <= 4; ++slot) {
    for (ArmorResponseData& a : armors) {
      if (a.equipped && a.type == slot) {
        set.armors.push_back(std::move(a));
        break;
      }
    }
  }
  return set;
}

std::optional<std::int32_t> GearSlot(const GameData& data, Gear gear, std::int32_t itemId) {
  if (gear == Gear::Weapon) return data.Weapon(itemId) ? std::optional<std::int32_t>(0) : std::nullopt;
  const ArmorMasterData* armor = data.Armor(itemId);
  return armor ? std::optional<std::int32_t>(armor->_type) : std::nullopt;
}

void GrantGear(Connection& db, const GameData& data, Gear gear, std::int64_t playerId, std::int32_t itemId,
               bool equipped) {
  // A piece the master data does not know fails the call instead of being stored.
  items_store::Grant(db, gear, playerId, itemId, GearSlot(data, gear, itemId).value(), equipped);
}

}  // namespace raid_server
