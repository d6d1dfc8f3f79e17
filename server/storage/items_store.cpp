/*
 * Reads and changes a player's equipment and material counts. Weapons and armour share one set of
 * SQL templates: the fixed table supplies the names, the texts are built once, and each function
 * picks its text by gear and runs it on the caller's connection. Materials have a table and plain
 * statements of their own. Nothing here opens a transaction, so a check and the write that depends
 * on it belong in one write transaction of the caller.
 */
#include "server/storage/items_store.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace raid_server::items_store {
namespace {

// The equipment tables, which differ only in name, id column and armour's
// slot. These literals are the only identifiers ever spliced into the
// statements below.
struct GearTable {
  Gear gear;
  std::string_view table;
  std::string_view idColumn;
  std::string_view slotColumn;  // empty: every piece shares one slot
};

// Sql indexes this by the numeric value of Gear, so the rows must stand in the order of the enum;
// the assertions below stop the build otherwise.
constexpr std::array kGearTables{
    GearTable{Gear::Weapon, "player_weapons", "weapon_id", ""},
    GearTable{Gear::Armor, "player_armors", "armor_id", "slot"},
};
static_assert(kGearTables[static_cast<std::size_t>(Gear::Weapon)].gear == Gear::Weapon);
static_assert(kGearTables[static_cast<std::size_t>(Gear::Armor)].gear == Gear::Armor);

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

struct GearSql {
  // Whether equip and grant have a slot parameter that must be bound.
  bool slotted;
  std::string list, owns, enhancement, raise, equip, grant;
};

// For armour, equip ends in "WHERE player_id = ?2 AND slot = ?3"; for weapons the slot parts are
// empty and the statement covers all the player's weapons.
GearSql Statements(const GearTable& t) {
  const bool slotted = !t.slotColumn.empty();
  const std::string slotFilter = slotted ? Join({" AND ", t.slotColumn, " = ?3"}) : "";
  const std::string slotInsert = slotted ? Join({", ", t.slotColumn}) : "";
  // The slot is ?4 here but ?3 in the filter, because grant already uses ?3 for the equipped flag.
  const std::string_view slotValue = slotted ? ", ?4" : "";
  // Filled by position: the texts must follow the member order of GearSql, and two swapped ones
  // would still compile. In the last, acquired_seq is one past the player's highest in that table,
  // starting at 1, which gives List its order.
  return {
      slotted,
      Join({"SELECT ", t.idColumn, ", enhancement, equipped FROM ", t.table,
            " WHERE player_id = ? ORDER BY acquired_seq"}),
      Join({"SELECT 1 FROM ", t.table, " WHERE player_id = ? AND ", t.idColumn, " = ?"}),
      Join({"SELECT enhancement FROM ", t.table, " WHERE player_id = ? AND ", t.idColumn, " = ?"}),
      Join({"UPDATE ", t.table, " SET enhancement = enhancement + 1 WHERE player_id = ? AND ", t.idColumn, " = ?"}),
      Join({"UPDATE ", t.table, " SET equipped = CASE WHEN ", t.idColumn,
            " = ?1 THEN 1 ELSE 0 END WHERE player_id = ?2", slotFilter}),
      Join({"INSERT INTO ", t.table, " (player_id, ", t.idColumn, slotInsert,
            ", enhancement, equipped, acquired_seq) VALUES (?1, ?2", slotValue,
            ", 0, ?3, (SELECT COALESCE(MAX(acquired_seq), 0) + 1 FROM ", t.table, " WHERE player_id = ?1))"}),
  };
}

// Built once from the fixed table; the texts are also the keys of each
// connection's statement cache.
const GearSql& Sql(Gear gear) {
  // A further gear table needs its own entry here too, or its texts would be empty.
  static const std::array<GearSql, kGearTables.size()> all{Statements(kGearTables[0]), Statements(kGearTables[1])};
  const auto index = static_cast<std::size_t>(gear);
  if (index >= all.size()) throw StorageError("no equipment table for gear " + std::to_string(index));
  return all[index];
}

}  // namespace

std::vector<GearRow> List(Connection& db, Gear gear, std::int64_t playerId) {
  std::vector<GearRow> out;
  Statement& q = db.Prepare(Sql(gear).list);
  q.Bind(1, playerId);
  while (q.Step()) {
    out.push_back({static_cast<std::int32_t>(q.Int(0)), static_cast<std::int32_t>(q.Int(1)), q.Int(2) != 0});
  }
  return out;
}

bool Owns(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId) {
  return Exists(db.Prepare(Sql(gear).owns).Bind(1, playerId).Bind(2, std::int64_t{itemId}));
}

// Nullopt means the player lacks the item; 0 means it is owned but not enhanced yet, as Grant
// stores it.
std::optional<std::int32_t> Enhancement(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId) {
  Statement& q = db.Prepare(Sql(gear).enhancement);
  return FirstRow(q.Bind(1, playerId).Bind(2, std::int64_t{itemId}),
                  [](const Statement& row) { return static_cast<std::int32_t>(row.Int(0)); });
}

void RaiseEnhancement(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId) {
  // The database adds the 1 itself, so no earlier read can be written back stale. No upper limit
  // is applied, and an item the player lacks changes nothing.
  db.Prepare(Sql(gear).raise).Bind(1, playerId).Bind(2, std::int64_t{itemId}).Run();
}

// One update sets the chosen piece to 1 and the others in its scope to 0, so there is no moment
// with two equipped. An item that is not owned, or is armour of another slot, matches no row and
// leaves the whole scope unequipped, so ownership and slot have to be checked first.
void Equip(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId, std::int32_t slot) {
  const GearSql& sql = Sql(gear);
  Statement& q = db.Prepare(sql.equip).Bind(1, std::int64_t{itemId}).Bind(2, playerId);
  if (sql.slotted) q.Bind(3, std::int64_t{slot});
  q.Run();
}

// Adds the piece without touching the others, so granting it as equipped does not take off what is
// already worn.
void Grant(Connection& db, Gear gear, std::int64_t playerId, std::int32_t itemId, std::int32_t slot, bool equipped) {
  const GearSql& sql = Sql(gear);
  Statement& q =
      db.Prepare(sql.grant).Bind(1, playerId).Bind(2, std::int64_t{itemId}).Bind(3, std::int64_t{equipped ? 1 : 0});
  if (sql.slotted) q.Bind(4, std::int64_t{slot});
  q.Run();
}

std::vector<MaterialRow> ListMaterials(Connection& db, std::int64_t playerId) {
  std::vector<MaterialRow> out;
  // Counts spent down to zero keep their row and are left out here.
  Statement& q = db.Prepare(
      "SELECT material_id, num FROM player_materials WHERE player_id = ? AND num > 0 ORDER BY material_id");
  q.Bind(1, playerId);
  while (q.Step()) out.push_back({static_cast<std::int32_t>(q.Int(0)), static_cast<std::int32_t>(q.Int(1))});
  return out;
}

std::int32_t MaterialCount(Connection& db, std::int64_t playerId, std::int32_t materialId) {
  Statement& q = db.Prepare("SELECT num FROM player_materials WHERE player_id = ? AND material_id = ?");
  return FirstRow(q.Bind(1, playerId).Bind(2, std::int64_t{materialId}),
                  [](const Statement& row) { return static_cast<std::int32_t>(row.Int(0)); })
      .value_or(0);
}

// With 5 held, a delta of -3 leaves 2; with no row, +4 stores 4 and -3 stores 0. The update adds
// ?3 rather than excluded.num, which is already raised to 0 for a negative delta and would lose
// the spending. An existing count has no lower limit here, so a caller that spends has to check
// MaterialCount first.
void AddMaterial(Connection& db, std::int64_t playerId, std::int32_t materialId, std::int32_t delta) {
  db.Prepare(
        "INSERT INTO player_materials (player_id, material_id, num) "
        "VALUES (?1, ?2, CASE WHEN ?3 > 0 THEN ?3 ELSE 0 END) "
        "ON CONFLICT (player_id, material_id) DO UPDATE SET num = player_materials.num + ?3")
      .Bind(1, playerId)
      .Bind(2, std::int64_t{materialId})
      .Bind(3, std::int64_t{delta})
      .Run();
}

}  // namespace raid_server::items_store
