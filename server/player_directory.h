// Players by the SHA-256 of their user id, as a login looks them up, kept in
// memory for a store this process alone writes (a login's lookup was a fifth
// of the writer's time). A player's id, device and name never change once
// stored, so a row that was read stays true. It is kept only once the
// transaction that read it has committed: the writer's own batch may hold a
// sign-up that is then rolled back. Bounded: a full shard starts over empty.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/storage/accounts_store.h"

namespace raid_server {

class PlayerDirectory {
 public:
  static constexpr std::size_t kDefaultCapacity = 200'000;  // players; about 200 bytes each

  explicit PlayerDirectory(bool enabled, std::size_t capacity = kDefaultCapacity);

  std::optional<accounts_store::PlayerRow> Find(std::string_view userKeyHash) const;
  // Keeps `row`, read inside the write transaction open on `db`, once that transaction has committed.
  void KeepOnCommit(Connection& db, std::string userKeyHash, accounts_store::PlayerRow row);

 private:
  static constexpr std::size_t kShards = 16;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, accounts_store::PlayerRow, Hash, std::equal_to<>> players;
  };
  static std::size_t ShardIndex(std::string_view userKeyHash) { return Hash{}(userKeyHash) % kShards; }

  const bool enabled_;
  const std::size_t perShard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace raid_server
