// A player's equipment and materials in the database.
#pragma once

#include <cstdint>
#include <vector>

#include "net/records/response_records.h"
#include "server/game_data.h"
#include "server/storage.h"

namespace raid_server {

std::vector<Zenfold::WeaponResponseData> LoadWeapons(Connection& db, const GameData& data, std::int64_t playerId);
std::vector<Zenfold::ArmorResponseData> LoadArmors(Connection& db, const GameData& data, std::int64_t playerId);

// The equipped weapon (weaponId 0 when none) and armour pieces, slot order.
struct EquippedSet {
  Zenfold::WeaponResponseData weapon;
  std::vector<Zenfold::ArmorResponseData> armors;
};
EquippedSet LoadEquipped(Connection& db, const GameData& data, std::int64_t playerId);

std::int32_t MaterialCount(Connection& db, std::int64_t playerId, std::int32_t materialId);
// Adds `delta` (may be negative; the caller has checked the count).
void AddMaterial(Connection& db, std::int64_t playerId, std::int32_t materialId, std::int32_t delta);

bool OwnsWeapon(Connection& db, std::int64_t playerId, std::int32_t weaponId);
bool OwnsArmor(Connection& db, std::int64_t playerId, std::int32_t armorId);
// Adds a piece the player does not own yet.
void GrantWeapon(Connection& db, std::int64_t playerId, std::int32_t weaponId, bool equipped);
void GrantArmor(Connection& db, std::int64_t playerId, const Zenfold::ArmorMasterData& armor, bool equipped);

}  // namespace raid_server
