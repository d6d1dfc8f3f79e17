/*
 * Serves player lookups from a sharded map in memory; when disabled, Find comes back empty and
 * nothing is kept, so callers need no check of their own.
 */
#include "server/player_directory.h"

#include <mutex>

#include "server/storage.h"

namespace raid_server {

PlayerDirectory::PlayerDirectory(bool enabled, std::size_t capacity) : enabled_(enabled), players_(capacity) {}

std::optional<accounts_store::PlayerRow> PlayerDirectory::Find(std::string_view userKeyHash) const {
  if (!enabled_) return std::nullopt;
  return players_.Get(userKeyHash);
}

void PlayerDirectory::Keep(std::string userKeyHash, accounts_store::PlayerRow row) {
  if (!enabled_) return;
  // The shard is picked and locked before the key is moved away below.
  auto& shard = players_.Of(userKeyHash);
  std::lock_guard lock(shard.mutex);
  players_.Make(shard, std::move(userKeyHash)) = std::move(row);
}

void PlayerDirectory::KeepOnCommit(Connection& db, std::string userKeyHash, accounts_store::PlayerRow row) {
  if (!enabled_) return;
  // The callback holds `this`, so the directory must outlive the transaction.
  db.WhenTransactionEnds([this, key = std::move(userKeyHash), row = std::move(row)](bool committed) mutable {
    if (committed) Keep(std::move(key), std::move(row));
  });
}

}  // namespace raid_server
