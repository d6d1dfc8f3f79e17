/*
 * Turns a player's stored gear rows into answers by joining them with the master data, and grants
 * new pieces. The records come from the database on each call, while the list text is built from
 * rows the caller already holds, cached or fresh. Granting goes through the cache first, so that a
 * kept list does not outlive the change.
 */
#include "server/inventory.h"

#include <stdexcept>

namespace raid_server {

using namespace Zenfold;

// Stored order is kept, but rows with an unknown item id are left out, so the result can be
// shorter than the stored list.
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

namespace {

// The answer's text around its two lists: the head up to the weapons' `[`,
// the middle from their `]` to the armours' `[`, the tail from their `]`.
struct EquipListFrame {
  std::string head, middle, tail;
};

const EquipListFrame& Frame() {
  // Built once, on the first call, by serializing an empty response. The first empty list in that
  // text must be the weapons' and the second the armours'.
  static const EquipListFrame frame = [] {
    const std::string empty = ToJsonText(GetEquipListApiResponse{});
    const std::size_t weapons = empty.find("[]");
    const std::size_t armors = weapons == std::string::npos ? weapons : empty.find("[]", weapons + 2);
    if (armors == std::string::npos) throw std::logic_error("equipment list without its two lists: " + empty);
    // For {"a":[],"b":[]} the finds give 5 and 12: the head is {"a":[ and the middle, 7 characters
    // from 6, is ],"b":[ and the tail is ]}.
    return EquipListFrame{empty.substr(0, weapons + 1), empty.substr(weapons + 1, armors - weapons),
                          empty.substr(armors + 1)};
  }();
  return frame;
}

// The pieces' texts joined by commas; a piece the master data no longer knows is not shown.
template <class AppendPiece>
void AppendPieces(std::string& out, const std::vector<items_store::GearRow>& rows, AppendPiece append) {
  bool first = true;
  for (const items_store::GearRow& row : rows) {
    // Marked before the comma, so a refused piece takes its comma away too: A, unknown, C gives
    // A,C.
    const std::size_t mark = out.size();
    if (!first) out += ',';
    if (append(row)) {
      first = false;
    } else {
      out.resize(mark);
    }
  }
}

}  // namespace

std::string EquipListText(const GameData& data, const OwnedGear& gear) {
  const EquipListFrame& frame = Frame();
  std::string out;
  out.reserve(4096);
  out += frame.head;
  // The piece must be appended to the same string that AppendPieces cuts back.
  AppendPieces(out, gear.weapons, [&](const items_store::GearRow& row) {
    return data.AppendWeaponText(out, row.itemId, row.enhancement, row.equipped);
  });
  out += frame.middle;
  AppendPieces(out, gear.armors, [&](const items_store::GearRow& row) {
    return data.AppendArmorText(out, row.itemId, row.enhancement, row.equipped);
  });
  out += frame.tail;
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
  // Armours come out in slot order with at most one per slot, and an empty slot leaves no gap:
  // equipped types 3 and 1 give 1, 3, so an index is not a slot.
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
  // Weapons all share slot 0; an unknown item has no slot.
  if (gear == Gear::Weapon) return data.Weapon(itemId) ? std::optional<std::int32_t>(0) : std::nullopt;
  const ArmorMasterData* armor = data.Armor(itemId);
  return armor ? std::optional<std::int32_t>(armor->_type) : std::nullopt;
}

void GrantGear(Connection& db, GearCache& cache, const GameData& data, Gear gear, std::int64_t playerId,
               std::int32_t itemId, bool equipped) {
  cache.Changing(db, playerId);
  // A piece the master data does not know fails the call instead of being stored.
  items_store::Grant(db, gear, playerId, itemId, GearSlot(data, gear, itemId).value(), equipped);
}

}  // namespace raid_server
