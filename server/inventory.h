// A player's equipment as the game sees it: the stored pieces turned into
// wire records through the master data. Storage itself is items_store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/records/response_records.h"
#include "server/game_data.h"
#include "server/gear_cache.h"
#include "server/storage.h"
#include "server/storage/items_store.h"

namespace raid_server {

// Owned pieces in acquisition order; a piece the master data no longer knows
// is not shown (it stays in storage).
std::vector<Zenfold::WeaponResponseData> LoadWeapons(Connection& db, const GameData& data, std::int64_t playerId);
std::vector<Zenfold::ArmorResponseData> LoadArmors(Connection& db, const GameData& data, std::int64_t playerId);

// The getEquipList answer for these pieces, as its records would write it,
// from the pieces' ready texts.
std::string EquipListText(const GameData& data, const OwnedGear& gear);

// The equipped weapon (weaponId 0 when none) and armour pieces, slot order.
struct EquippedSet {
  Zenfold::WeaponResponseData weapon;
  std::vector<Zenfold::ArmorResponseData> armors;
};
EquippedSet LoadEquipped(Connection& db, const GameData& data, std::int64_t playerId);

// The slot a piece is worn in (the armour type; 0 for weapons, which share
// one); nullopt when the master data has no such piece.
std::optional<std::int32_t> GearSlot(const GameData& data, Gear gear, std::int32_t itemId);

// Adds a piece the master data knows and the player does not own yet; `cache` forgets the player's pieces.
void GrantGear(Connection& db, GearCache& cache, const GameData& data, Gear gear, std::int64_t playerId,
               std::int32_t itemId, bool equipped);

}  // namespace raid_server
