/*
 * Keeps players' gear lists in a sharded map and uses one counter to turn away lists read before a
 * change; a disabled cache finds nothing and ignores fills and changes.
 */
#include "server/gear_cache.h"

#include <mutex>

#include "server/storage.h"

namespace raid_server {

OwnedGear ReadOwnedGear(Connection& db, std::int64_t playerId) {
  return OwnedGear{items_store::List(db, Gear::Weapon, playerId), items_store::List(db, Gear::Armor, playerId)};
}

GearCache::GearCache(bool enabled, std::size_t capacity) : enabled_(enabled), players_(capacity) {}

std::shared_ptr<const OwnedGear> GearCache::Find(std::int64_t playerId) const {
  if (!enabled_) return nullptr;
  return players_.Get(playerId).value_or(nullptr);
}

void GearCache::Fill(std::int64_t playerId, std::uint64_t stamp, OwnedGear gear) {
  if (!enabled_) return;
  auto kept = std::make_shared<const OwnedGear>(std::move(gear));
  auto& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  if (Stamp() != stamp) return;  // a change began since the read: what it found may be gone
  players_.Make(shard, playerId) = std::move(kept);
}

void GearCache::Changing(Connection& db, std::int64_t playerId) {
  if (!enabled_) return;
  Forget(playerId);
  // Until the commit, a reader can take the new stamp, still see the old rows and fill them in;
  // this second forgetting removes them. It runs whatever the flag says.
  db.WhenTransactionEnds([this, playerId](bool) { Forget(playerId); });
}

void GearCache::Forget(std::int64_t playerId) {
  stamp_.fetch_add(1, std::memory_order_acq_rel);
  auto& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  shard.entries.erase(playerId);
}

}  // namespace raid_server
