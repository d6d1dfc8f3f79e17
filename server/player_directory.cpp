#include "server/player_directory.h"

#include <algorithm>

#include "server/storage.h"

namespace raid_server {

PlayerDirectory::PlayerDirectory(bool enabled, std::size_t capacity)
    : enabled_(enabled), perShard_(std::max<std::size_t>(1, capacity / kShards)) {}

std::optional<accounts_store::PlayerRow> PlayerDirectory::Find(std::string_view userKeyHash) const {
  if (!enabled_) return std::nullopt;
  const Shard& shard = shards_[ShardIndex(userKeyHash)];
  std::lock_guard lock(shard.mutex);
  auto it = shard.players.find(userKeyHash);
  if (it == shard.players.end()) return std::nullopt;
  return it->second;
}

void PlayerDirectory::KeepOnCommit(Connection& db, std::string userKeyHash, accounts_store::PlayerRow row) {
  if (!enabled_) return;
  db.WhenTransactionEnds([this, key = std::move(userKeyHash), row = std::move(row)](bool committed) mutable {
    if (!committed) return;
    Shard& shard = shards_[ShardIndex(key)];
    std::lock_guard lock(shard.mutex);
    if (shard.players.size() >= perShard_ && !shard.players.contains(key)) shard.players.clear();
    shard.players.insert_or_assign(std::move(key), std::move(row));
  });
}

}  // namespace raid_server
