/*
 * Keeps players' login sessions in a sharded table in memory, loading a player on first use and
 * collecting changes for a later write. AddLogin and Check reach an entry through WithEntry, while
 * Touch changes only what is already held. TakeUnsaved hands out the changed sessions, and
 * KeepUnsaved marks them again. Code that changes the stored sessions calls Changing or
 * ChangingAll, which drop the entries and raise the shard's stamp, so that a load which overlapped
 * the change is not kept. Entries, stamps and unsaved lists are guarded by their shard's mutex.
 */
#include "server/session_book.h"

#include <algorithm>
#include <mutex>

#include "server/storage.h"

namespace raid_server {

namespace {

constexpr int kLoadAttempts = 3;

}  // namespace

// At least one session per player, so that Place has an oldest session to replace whenever no slot
// is free.
SessionBook::SessionBook(bool enabled, int perPlayer, std::size_t capacity)
    : enabled_(enabled), perPlayer_(std::max(1, perPlayer)), players_(capacity) {}

// Runs `use` on the player's entry with the shard locked. The loader runs unlocked, so a slow read
// does not hold up the shard's other players. The last argument of `use` tells whether the entry
// is in the table; a change made to one that is not would be lost.
std::optional<SessionBook::Session> SessionBook::WithEntry(std::int64_t playerId, const Loader& load, const Use& use) {
  Players::Shard& shard = players_.Of(playerId);
  for (int attempt = 0;; ++attempt) {
    std::uint64_t stamp = 0;
    {
      std::lock_guard lock(shard.mutex);
      if (auto it = shard.entries.find(playerId); it != shard.entries.end()) return use(shard, it->second, true);
      // Read under the same lock as the failed lookup: a Forget from here on makes the stamp
      // differ after the load. The stamp belongs to the shard, so forgetting another player in it
      // also costs a new load.
      stamp = shard.extra.stamp;
    }
    std::optional<accounts_store::PlayerSessions> read = load();
    if (!read) return std::nullopt;
    Stored loaded{read->validFrom, {}};
    for (accounts_store::StoredSession& row : read->sessions) loaded.sessions.push_back({std::move(row)});
    // One row per login number: a write-back and a taking back in may have put one in two slots.
    std::vector<Session>& rows = loaded.sessions;
    // std::unique removes only neighbours, so equal login numbers have to be brought together
    // first.
    std::sort(rows.begin(), rows.end(), [](const Session& a, const Session& b) { return a.loginSeq < b.loginSeq; });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const Session& a, const Session& b) { return a.loginSeq == b.loginSeq; }),
               rows.end());
    std::lock_guard lock(shard.mutex);
    // Another thread may have loaded the player meanwhile. Its entry wins, as it may hold changes
    // that are not in the rows just read.
    if (auto it = shard.entries.find(playerId); it != shard.entries.end()) return use(shard, it->second, true);
    if (shard.extra.stamp == stamp) {
      Stored& entry = players_.Make(shard, playerId);
      entry = std::move(loaded);
      return use(shard, entry, true);
    }
    // After the third load overtaken by a change, the rows serve this one call and are thrown
    // away.
    if (attempt + 1 == kLoadAttempts) return use(shard, loaded, false);
  }
}

// Expects the shard's mutex to be held, and leaves the new session last in the vector, where the
// callers read it back.
void SessionBook::Place(Players::Shard& shard, std::int64_t playerId, Stored& entry, Session session) {
  std::vector<Session>& sessions = entry.sessions;
  // The lowest free slot, else the oldest session's. Found among the
  // sessions the player has, not over every slot the cap allows.
  std::vector<int> taken;
  for (const Session& s : sessions) taken.push_back(s.slot);
  std::sort(taken.begin(), taken.end());
  int free = 0;
  // Slots 0, 1 and 3 give 2. With slots 0, 1 and 2 and a cap of 3, `free` ends at 3 and the oldest
  // session has to make way.
  for (int slot : taken) {
    if (slot == free) ++free;
  }
  if (free < perPlayer_) {
    session.slot = free;
  } else {
    auto oldest = std::min_element(sessions.begin(), sessions.end(),
                                   [](const Session& a, const Session& b) { return a.loginSeq < b.loginSeq; });
    // Copied before the erase, which invalidates `oldest`.
    session.slot = oldest->slot;
    sessions.erase(oldest);
  }
  sessions.push_back(std::move(session));
  MarkUnsaved(shard, playerId, entry, sessions.back());
}

void SessionBook::MarkUnsaved(Players::Shard& shard, std::int64_t playerId, Stored& entry, Session& session) {
  // A player is listed once however much changed: the list stays as short as the shard
  // while nothing can be written.
  const bool listed = std::any_of(entry.sessions.begin(), entry.sessions.end(),
                                  [&](const Session& s) { return s.unsaved && &s != &session; });
  session.unsaved = true;
  if (!listed) shard.extra.unsaved.push_back(playerId);
  unsaved_.store(true, std::memory_order_relaxed);
}

std::optional<SessionBook::Session> SessionBook::AddLogin(std::int64_t playerId, std::int64_t now,
                                                          std::int64_t nowMicros,
                                                          const std::function<std::string(std::int64_t)>& hashOf,
                                                          const Loader& load) {
  if (!enabled_) return std::nullopt;
  return WithEntry(playerId, load, [&](Players::Shard& shard, Stored& entry, bool kept) -> std::optional<Session> {
    if (!kept) return std::nullopt;
    std::int64_t seq = std::max(nowMicros, entry.validFrom);
    // The number must exceed those the player holds, even when the clock stands still or goes
    // back: with a newest login of 1000 and a clock at 990, the new one gets 1001.
    for (const Session& s : entry.sessions) seq = std::max(seq, s.loginSeq + 1);
    // The hash is made only now because it depends on the final number. The slot 0 is a
    // placeholder that Place overwrites.
    Place(shard, playerId, entry, Session{{0, seq, hashOf(seq), now, now}});
    return entry.sessions.back();
  });
}

// Finds the session by login number and compares the hash. One that is not held can still be taken
// back in, if it is not older than validFrom, fewer than `perPlayer_` held sessions are newer, and
// `genuine` confirms it.
std::optional<SessionBook::Session> SessionBook::Check(std::int64_t playerId, std::int64_t loginSeq,
                                                       std::string_view tokenHash, const std::function<bool()>& genuine,
                                                       const Loader& load) {
  if (!enabled_) return std::nullopt;
  return WithEntry(playerId, load, [&](Players::Shard& shard, Stored& entry, bool kept) -> std::optional<Session> {
    if (loginSeq < entry.validFrom) return std::nullopt;  // ended for good
    int newer = 0;
    for (const Session& s : entry.sessions) {
      if (s.loginSeq == loginSeq) {
        if (s.tokenHash != tokenHash) return std::nullopt;
        return s;
      }
      if (s.loginSeq > loginSeq) ++newer;
    }
    // With a cap of 3, three newer logins have pushed this one out. `genuine` comes last, so it
    // runs only when everything else allows the session.
    if (!kept || newer >= perPlayer_ || !genuine()) return std::nullopt;
    // Login numbers start from microseconds, so the division gives the login time in seconds.
    const std::int64_t loggedIn = loginSeq / 1'000'000;
    Place(shard, playerId, entry, Session{{0, loginSeq, std::string(tokenHash), loggedIn, loggedIn}});
    return entry.sessions.back();
  });
}

void SessionBook::Touch(std::int64_t playerId, std::int64_t loginSeq, std::int64_t now) {
  if (!enabled_) return;
  Players::Shard& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  auto it = shard.entries.find(playerId);
  if (it == shard.entries.end()) return;  // dropped for room: the next check loads it and finds the use due
  for (Session& s : it->second.sessions) {
    if (s.loginSeq != loginSeq) continue;
    // Calls may arrive out of order; an earlier time does not move lastSeen back.
    s.lastSeen = std::max(s.lastSeen, now);
    MarkUnsaved(shard, playerId, it->second, s);
  }
}

std::int64_t SessionBook::Changing(Connection& db, std::int64_t playerId) {
  if (!enabled_) return 0;
  std::int64_t highest = 0;
  // Read before Forget drops the entry. The answer stays 0 when the player is not held or has no
  // sessions.
  if (auto entry = players_.Get(playerId)) {
    for (const Session& s : entry->sessions) highest = std::max(highest, s.loginSeq);
  }
  Forget(playerId);
  // Forgotten a second time at the end, whether committed or rolled back: a check during the
  // transaction may have loaded the rows as they were before it.
  db.WhenTransactionEnds([this, playerId](bool) { Forget(playerId); });
  return highest;
}

void SessionBook::ChangingAll(Connection& db) {
  if (!enabled_) return;
  ForgetAll();
  db.WhenTransactionEnds([this](bool) { ForgetAll(); });
}

void SessionBook::Forget(std::int64_t playerId) {
  Players::Shard& shard = players_.Of(playerId);
  std::lock_guard lock(shard.mutex);
  // Raised even when the player has no entry, since a load may be under way that must not be kept.
  ++shard.extra.stamp;
  shard.entries.erase(playerId);
}

void SessionBook::ForgetAll() {
  for (Players::Shard& shard : players_.All()) {
    std::lock_guard lock(shard.mutex);
    ++shard.extra.stamp;
    shard.entries.clear();
  }
}

SessionBook::Unsaved SessionBook::TakeUnsaved() {
  Unsaved taken;
  if (!enabled_) return taken;
  // Cleared before the walk: a change made in a shard already passed sets it again and is not
  // overlooked.
  unsaved_.store(false, std::memory_order_relaxed);
  for (Players::Shard& shard : players_.All()) {
    std::lock_guard lock(shard.mutex);
    for (std::int64_t playerId : shard.extra.unsaved) {
      auto it = shard.entries.find(playerId);
      // The entry may have been dropped after its player was listed; there is nothing left to copy
      // then.
      if (it == shard.entries.end()) continue;
      for (Session& s : it->second.sessions) {
        if (!s.unsaved) continue;
        // Cleared as the copy is taken, so a later change marks the session anew. If the copies do
        // not get written, only KeepUnsaved brings these marks back.
        s.unsaved = false;
        taken.emplace_back(playerId, static_cast<const accounts_store::StoredSession&>(s));
      }
    }
    shard.extra.unsaved.clear();
  }
  return taken;
}

void SessionBook::KeepUnsaved(const Unsaved& sessions) {
  if (!enabled_) return;
  for (const auto& [playerId, session] : sessions) {
    Players::Shard& shard = players_.Of(playerId);
    std::lock_guard lock(shard.mutex);
    auto it = shard.entries.find(playerId);
    if (it == shard.entries.end()) continue;
    for (Session& s : it->second.sessions) {
      // Only the mark is restored, not the values: the session in memory may have been touched
      // since, and its newer state is what the next TakeUnsaved copies.
      if (s.loginSeq == session.loginSeq && !s.unsaved) MarkUnsaved(shard, playerId, it->second, s);
    }
  }
}

}  // namespace raid_server
