// The sessions of players who called lately, kept in memory so that checking
// a call's session reads no database (under load that read was a tenth of an
// I/O thread's time: every commit empties the page cache of each read
// connection, and the next check read its pages again).
//
// Sound only where this process makes every change to the sessions: an
// SQLite file it holds alone. On PostgreSQL, or a shared file, another
// process may end a session, so the cache stays off there and every check
// reads the database.
//
// [Contract]
// - Whoever changes a player's sessions calls Changing() inside the write
//   transaction, before the change. The player's entry is forgotten then, and
//   again when the transaction ends: a check whose read began before the
//   commit cannot leave the old rows behind. A session the change added is
//   remembered once it has committed.
// - A check takes a Stamp() before its database read and Fill()s in what it
//   found; the fill is dropped when a change began since in the player's
//   shard (the stamp is the shard's: another player's change drops it too).
// - Sessions that only age out are not forgotten: the check applies the same
//   time limits to a remembered session as to a stored one.
// - Bounded: a full shard starts over empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/sharded_map.h"

namespace raid_server {

class Connection;

class SessionCache {
 public:
  struct Session {
    std::int64_t loginSeq = 0;
    std::string tokenHash;
    std::int64_t createdAt = 0;
    std::int64_t lastSeen = 0;
  };
  static constexpr std::size_t kDefaultCapacity = 200'000;  // players; about 200 bytes each

  explicit SessionCache(bool enabled, std::size_t capacity = kDefaultCapacity);

  // The remembered session of `playerId` with this login number and token hash.
  std::optional<Session> Find(std::int64_t playerId, std::int64_t loginSeq, std::string_view tokenHash) const;
  // Taken before the database read whose result goes to Fill().
  std::uint64_t Stamp(std::int64_t playerId) const;
  void Fill(std::int64_t playerId, std::uint64_t stamp, Session session);

  // Before a change of the player's sessions (or of every player's) inside
  // the write transaction open on `db`. `added`: the session the change adds
  // (a login's), remembered once the transaction has committed, so the
  // login's next call finds it here.
  void Changing(Connection& db, std::int64_t playerId, std::optional<Session> added = std::nullopt);
  void ChangingAll(Connection& db);

 private:
  // A shard's stamp is bumped by every change that begins or ends in it.
  using Sessions = ShardedMap<std::int64_t, std::vector<Session>, std::hash<std::int64_t>, std::uint64_t>;
  void Forget(std::int64_t playerId);
  void ForgetAll();
  void Put(Sessions::Shard& shard, std::int64_t playerId, Session session);  // with the shard locked

  const bool enabled_;
  Sessions players_;
};

}  // namespace raid_server
