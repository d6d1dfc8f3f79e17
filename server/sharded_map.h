// A map split into shards, each behind a mutex of its own, so that threads
// using different keys seldom wait for each other; and bounded: a shard that
// is full starts over empty when a new key comes. For what a server keeps in
// memory beside its database (sessions, players, their pieces).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "server/string_hash.h"

namespace raid_server {

// `Extra`: what each shard keeps besides its entries (guarded by its mutex).
template <class Key, class Value, class Hash = std::hash<Key>, class Extra = char>
class ShardedMap {
 public:
  static constexpr std::size_t kShards = 16;
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<Key, Value, Hash, std::equal_to<>> entries;
    Extra extra{};
  };

  explicit ShardedMap(std::size_t capacity) : perShard_(std::max<std::size_t>(1, capacity / kShards)) {}

  template <class K>
  Shard& Of(const K& key) {
    return shards_[Hash{}(key) % kShards];
  }
  template <class K>
  const Shard& Of(const K& key) const {
    return shards_[Hash{}(key) % kShards];
  }
  std::array<Shard, kShards>& All() { return shards_; }

  // A copy of the entry of `key`, taken with its shard locked; nullopt when missing.
  template <class K>
  std::optional<Value> Get(const K& key) const {
    const Shard& shard = Of(key);
    std::lock_guard lock(shard.mutex);
    auto it = shard.entries.find(key);
    if (it == shard.entries.end()) return std::nullopt;
    return it->second;
  }

  // The entry of `key` in its shard, locked by the caller; made (after
  // making room) when missing.
  template <class K>
  Value& Make(Shard& shard, K&& key) {
    if (shard.entries.size() >= perShard_ && shard.entries.find(key) == shard.entries.end()) shard.entries.clear();
    return shard.entries[std::forward<K>(key)];
  }

 private:
  const std::size_t perShard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace raid_server
