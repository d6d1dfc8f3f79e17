// A player's equipment and materials: the player_weapons, player_armors and
// player_materials tables.
//
// [Contract]
// - No function opens a transaction. Writes, and reads whose answer decides a
//   write, run in the caller's WriteTransaction; a read of
//   several lists that must agree runs in a ReadTransaction.
// - Missing rows are not errors: Owns answers false, Enhancement nullopt,
//   MaterialCount 0, the lists are empty. Updates of a missing row change nothing.
// - Weapons and armour share every statement; `Gear` picks the table from a
//   fixed set compiled into items_store.cpp, so no request text ever names a
//   table or column. Values are always bound parameters.
// - Ids are stored as given: whether the master data knows an id is the
//   caller's question.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/storage.h"

namespace raid_server {

// Which equipment table a call works on.
enum class Gear { Weapon, Armor };

namespace items_store {

struct GearRow {
  std::int32_t itemId = 0;
  std::int32_t enhancement = 0;
  bool equipped = false;
};

// Every owned piece of that gear, in the order acquired.
std::vector<GearRow> List(Connection& db, Gear gear, std::int64_t playerId);
bool Owns(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId);
// The enhancement level of an owned piece; nullopt when the piece is not owned.
std::optional<std::int32_t> Enhancement(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId);
void RaiseEnhancement(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId);
// Wears the piece and takes off every other piece of its slot. `slot` is the
// armour type; weapons have no slot column (all weapons share one) and ignore it.
void Equip(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId, std::int32_t slot);
// Adds a piece the player does not own yet (owning one twice breaks the
// primary key), last in acquisition order. `slot` as for Equip.
void Grant(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId, std::int32_t slot, bool equipped);

struct MaterialRow {
  std::int32_t materialId = 0;
  std::int32_t num = 0;
};

// The materials the player holds at least one of, by id.
std::vector<MaterialRow> ListMaterials(Connection& db, std::int64_t playerId);
std::int32_t MaterialCount(Connection& db, std::int64_t playerId, std::int32_t materialId);
// Adds `delta` (may be negative; the caller has checked the count, and the
// table's CHECK refuses a count below zero).
void AddMaterial(Connection& db, std::int64_t playerId, std::int32_t materialId, std::int32_t delta);

}  // namespace items_store
}  // namespace raid_server
