// The weapons and armour of players who listed them lately, kept in memory so
// that an equipment list reads no database. Under load that read was most of
// a list call's own work: every commit empties the page cache of each read
// connection, and the next list read its pages again.
//
// Sound only where this process makes every change to the pieces: an SQLite
// file it holds alone. On PostgreSQL, or a shared file, the cache stays off.
//
// [Contract]
// - Whoever changes a player's pieces calls Changing() inside the write
//   transaction, before the change. The player's entry is forgotten then, and
//   again when the transaction ends.
// - A read takes a Stamp() before its snapshot begins (before the first
//   statement of its transaction) and Fill()s in what it read; the fill is
//   dropped when any change began since. The stamp is the whole cache's:
//   pieces change seldom (equipping, enhancing, rewards), lists often.
// - Bounded: a full shard starts over empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "server/sharded_map.h"
#include "server/storage/items_store.h"

namespace raid_server {

class Connection;

// A player's pieces as stored, each list in acquisition order.
struct OwnedGear {
  std::vector<items_store::GearRow> weapons;
  std::vector<items_store::GearRow> armors;
};

OwnedGear ReadOwnedGear(Connection& db, std::int64_t playerId);

class GearCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 200'000;  // players; a few hundred bytes each

  explicit GearCache(bool enabled, std::size_t capacity = kDefaultCapacity);

  std::shared_ptr<const OwnedGear> Find(std::int64_t playerId) const;
  // Taken before the snapshot whose read goes to Fill().
  std::uint64_t Stamp() const { return stamp_.load(std::memory_order_acquire); }
  void Fill(std::int64_t playerId, std::uint64_t stamp, OwnedGear gear);

  // Before a change of the player's pieces inside the write transaction open on `db`.
  void Changing(Connection& db, std::int64_t playerId);

 private:
  void Forget(std::int64_t playerId);

  const bool enabled_;
  // Bumped before each forgetting; a fill compares it with its shard locked,
  // so a fill either sees the bump or is erased by the forgetting after it.
  std::atomic<std::uint64_t> stamp_ = 0;
  ShardedMap<std::int64_t, std::shared_ptr<const OwnedGear>> players_;
};

}  // namespace raid_server
