// Players by the SHA-256 of their user id, as a login looks them up, kept in
// memory for a store this process alone writes (a login's lookup was a fifth
// of the writer's time). A player's id, device and name never change once
// stored, so a row that was read stays true. It is kept only once the
// transaction that read it has committed: the writer's own batch may hold a
// sign-up that is then rolled back. Bounded: a full shard starts over empty.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "server/sharded_map.h"
#include "server/storage/accounts_store.h"
#include "server/string_hash.h"

namespace raid_server {

class PlayerDirectory {
 public:
  static constexpr std::size_t kDefaultCapacity = 200'000;  // players; about 200 bytes each

  explicit PlayerDirectory(bool enabled, std::size_t capacity = kDefaultCapacity);

  std::optional<accounts_store::PlayerRow> Find(std::string_view userKeyHash) const;
  // Keeps `row`, read outside any write transaction: committed.
  void Keep(std::string userKeyHash, accounts_store::PlayerRow row);
  // Keeps `row`, read inside the write transaction open on `db`, once that transaction has committed.
  void KeepOnCommit(Connection& db, std::string userKeyHash, accounts_store::PlayerRow row);

 private:
  const bool enabled_;
  ShardedMap<std::string, accounts_store::PlayerRow, StringHash> players_;
};

}  // namespace raid_server
