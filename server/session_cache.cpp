/*
 * Answers session checks from a sharded map in memory. On a miss the caller takes Stamp(), reads
 * the database and hands the row to Fill(); a change forgets entries when it begins and again when
 * its transaction ends. The shard's counter ties the two together, since a fill with an outdated
 * stamp is dropped. When disabled, lookups find nothing and changes register nothing.
 */
#include "server/session_cache.h"

#include <algorithm>
#include <mutex>

#include "server/storage.h"

namespace raid_server {

namespace {

// Sessions remembered per player: a player's devices, and the logins they repeat.
constexpr std::size_t kPerPlayer = 8;

}  // namespace

SessionCache::SessionCache(bool enabled, std::size_t capacity) : enabled_(enabled), players_(capacity) {}

std::optional<SessionCache::Session> SessionCache::Find(std::int64_t playerId, std::int64_t loginSeq,
                                                        std::string_view tokenHash) const {
  if (!enabled_) return std::nullopt;
  const Sessions::Shard& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  auto it = shard.entries.find(playerId);
  if (it == shard.entries.end()) return std::nullopt;
  for (const Session& session : it->second) {
    if (session.loginSeq == loginSeq && session.tokenHash == tokenHash) return session;
  }
  return std::nullopt;
}

std::uint64_t SessionCache::Stamp(std::int64_t playerId) const {
  if (!enabled_) return 0;
  const Sessions::Shard& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  return shard.extra;
}

void SessionCache::Fill(std::int64_t playerId, std::uint64_t stamp, Session session) {
  if (!enabled_) return;
  Sessions::Shard& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  if (shard.extra != stamp) return;  // a change began since the read: what it found may be gone
  Put(shard, playerId, std::move(session));
}

// The vector runs from the session put longest ago to the latest. The same login number is erased
// before the size check, so refreshing one of eight pushes out no other; a ninth number drops the
// front one.
void SessionCache::Put(Sessions::Shard& shard, std::int64_t playerId, Session session) {
  std::vector<Session>& sessions = players_.Make(shard, playerId);
  std::erase_if(sessions, [&](const Session& s) { return s.loginSeq == session.loginSeq; });
  if (sessions.size() >= kPerPlayer) sessions.erase(sessions.begin());
  sessions.push_back(std::move(session));
}

void SessionCache::Changing(Connection& db, std::int64_t playerId, std::optional<Session> added) {
  if (!enabled_) return;
  Forget(playerId);
  // If the first Forget() left the stamp at 5, a check that then read the old rows holds 5; this
  // one makes it 6, and that fill is dropped.
  db.WhenTransactionEnds([this, playerId, added = std::move(added)](bool committed) mutable {
    Forget(playerId);
    if (!committed || !added) return;
    Sessions::Shard& shard = players_.Of(playerId);
    std::lock_guard lock(shard.mutex);
    Put(shard, playerId, std::move(*added));
  });
}

void SessionCache::ChangingAll(Connection& db) {
  if (!enabled_) return;
  ForgetAll();
  db.WhenTransactionEnds([this](bool) { ForgetAll(); });
}

void SessionCache::Forget(std::int64_t playerId) {
  Sessions::Shard& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  // Bumped even when the player has no entry, because a check may be reading his rows at this
  // moment.
  ++shard.extra;
  shard.entries.erase(playerId);
}

void SessionCache::ForgetAll() {
  for (Sessions::Shard& shard : players_.All()) {
    std::lock_guard lock(shard.mutex);
    ++shard.extra;
    shard.entries.clear();
  }
}

}  // namespace raid_server
