#include "server/inventory.h"

namespace raid_server {

using namespace Zenfold;

std::vector<WeaponResponseData> LoadWeapons(Connection& db, const GameData& data, std::int64_t playerId) {
  std::vector<WeaponResponseData> out;
  Statement& q = db.Prepare(
      "SELECT weapon_id, enhancement, equipped FROM player_weapons WHERE player_id = ? ORDER BY acquired_seq");
  q.Bind(1, playerId);
  while (q.Step()) {
    auto id = static_cast<std::int32_t>(q.Int(0));
    if (!data.Weapon(id)) continue;  // removed from the master data: not shown, kept in storage
    out.push_back(data.WeaponRecord(id, static_cast<std::int32_t>(q.Int(1)), q.Int(2) != 0));
  }
  return out;
}

std::vector<ArmorResponseData> LoadArmors(Connection& db, const GameData& data, std::int64_t playerId) {
  std::vector<ArmorResponseData> out;
  Statement& q = db.Prepare(
      "SELECT armor_id, enhancement, equipped FROM player_armors WHERE player_id = ? ORDER BY acquired_seq");
  q.Bind(1, playerId);
  while (q.Step()) {
    auto id = static_cast<std::int32_t>(q.Int(0));
    if (!data.Armor(id)) continue;
    out.push_back(data.ArmorRecord(id, static_cast<std::int32_t>(q.Int(1)), q.Int(2) != 0));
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

std::int32_t MaterialCount(Connection& db, std::int64_t playerId, std::int32_t materialId) {
  Statement& q = db.Prepare("SELECT num FROM player_materials WHERE player_id = ? AND material_id = ?");
  q.Bind(1, playerId).Bind(2, std::int64_t{materialId});
  std::int32_t num = q.Step() ? static_cast<std::int32_t>(q.Int(0)) : 0;
  q.Reset();
  return num;
}

void AddMaterial(Connection& db, std::int64_t playerId, std::int32_t materialId, std::int32_t delta) {
  db.Prepare(
        "INSERT INTO player_materials (player_id, material_id, num) VALUES (?1, ?2, MAX(?3, 0)) "
        "ON CONFLICT (player_id, material_id) DO UPDATE SET num = num + ?3")
      .Bind(1, playerId)
      .Bind(2, std::int64_t{materialId})
      .Bind(3, std::int64_t{delta})
      .Run();
}

bool OwnsWeapon(Connection& db, std::int64_t playerId, std::int32_t weaponId) {
  Statement& q = db.Prepare("SELECT 1 FROM player_weapons WHERE player_id = ? AND weapon_id = ?");
  q.Bind(1, playerId).Bind(2, std::int64_t{weaponId});
  bool owned = q.Step();
  q.Reset();
  return owned;
}

bool OwnsArmor(Connection& db, std::int64_t playerId, std::int32_t armorId) {
  Statement& q = db.Prepare("SELECT 1 FROM player_armors WHERE player_id = ? AND armor_id = ?");
  q.Bind(1, playerId).Bind(2, std::int64_t{armorId});
  bool owned = q.Step();
  q.Reset();
  return owned;
}

void GrantWeapon(Connection& db, std::int64_t playerId, std::int32_t weaponId, bool equipped) {
  db.Prepare(
        "INSERT INTO player_weapons (player_id, weapon_id, enhancement, equipped, acquired_seq) "
        "VALUES (?1, ?2, 0, ?3, (SELECT COALESCE(MAX(acquired_seq), 0) + 1 FROM player_weapons WHERE player_id = ?1))")
      .Bind(1, playerId)
      .Bind(2, std::int64_t{weaponId})
      .Bind(3, std::int64_t{equipped ? 1 : 0})
      .Run();
}

void GrantArmor(Connection& db, std::int64_t playerId, const ArmorMasterData& armor, bool equipped) {
  db.Prepare(
        "INSERT INTO player_armors (player_id, armor_id, slot, enhancement, equipped, acquired_seq) "
        "VALUES (?1, ?2, ?3, 0, ?4, (SELECT COALESCE(MAX(acquired_seq), 0) + 1 FROM player_armors WHERE player_id = ?1))")
      .Bind(1, playerId)
      .Bind(2, std::int64_t{armor._id})
      .Bind(3, std::int64_t{armor._type})
      .Bind(4, std::int64_t{equipped ? 1 : 0})
      .Run();
}

}  // namespace raid_server
