// The players' sessions, held in memory for a store this process alone
// writes, and written back to it behind the calls (SessionSaver). A login
// then writes nothing before its answer: under load its write, and the disk
// flush it waited for, cost more than the rest of the login and of a list
// call together.
//
// Nothing acknowledged is lost with the write-back: such tokens are signed
// (the server's session key over the player and login number), so a token
// whose session never reached the database (the process died first, or its
// entry was dropped for room) is still known for the server's own. It is
// taken back in as long as fewer than the player's number of sessions known
// here are newer than it. The newest sessions therefore always work; after a
// crash, one that an unsaved login had pushed out can come back until newer
// ones push it out again.
//
// Sound only where this process makes every change to the sessions: an
// SQLite file it holds alone. Elsewhere (PostgreSQL, a shared file) the book
// is off, a login writes its session in its own transaction, and every check
// reads the database.
//
// [Contract]
// - A player's entry holds all his stored sessions, loaded once from the
//   rows, and what logins, checks and uses changed since.
// - Login numbers grow: a new one is above every one the entry knows and at
//   least the time in microseconds, so a number handed out before a restart
//   or a dropped entry is not handed out again. Its second part is the time
//   of the login: a session taken back in has its login time from it.
// - At most `perPlayer` sessions: a login takes a free slot, or its oldest
//   session's.
// - A change the writer makes to sessions in the database (revoking a
//   device's) calls Changing() inside its transaction: the entry is forgotten
//   then and again when the transaction ends, and a load that read before the
//   end is not kept.
// - TakeUnsaved() hands over what changed since its last call; writing it
//   keeps a stored row that is newer (accounts_store::SaveSession).
// - Bounded: a full shard starts over empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/sharded_map.h"
#include "server/storage/accounts_store.h"

namespace raid_server {

class Connection;

class SessionBook {
 public:
  // A session as stored, and whether it changed since it was last handed to the write-back.
  struct Session : accounts_store::StoredSession {
    bool unsaved = false;
  };
  // What the database holds of the player (accounts_store::FindPlayerSessions);
  // nullopt for a player it does not know.
  using Loader = std::function<std::optional<accounts_store::PlayerSessions>()>;
  using Unsaved = std::vector<std::pair<std::int64_t, accounts_store::StoredSession>>;  // by player
  static constexpr std::size_t kDefaultCapacity = 200'000;        // players; a few hundred bytes each

  SessionBook(bool enabled, int perPlayer, std::size_t capacity = kDefaultCapacity);

  bool Enabled() const { return enabled_; }

  // A new login of `playerId` at `now` (unix seconds; `nowMicros` the same
  // time in microseconds): its session, whose token hash `hashOf` gives for
  // its login number. Nullopt when changes raced the player's load each time.
  std::optional<Session> AddLogin(std::int64_t playerId, std::int64_t now, std::int64_t nowMicros,
                                  const std::function<std::string(std::int64_t)>& hashOf, const Loader& load);

  // The player's session with this login number and token hash. A session
  // the entry does not know is taken back in when `genuine` says the token is
  // this server's and the cap leaves room for it. A load that a change raced
  // is answered from, not kept, and takes nothing back in.
  std::optional<Session> Check(std::int64_t playerId, std::int64_t loginSeq, std::string_view tokenHash,
                               const std::function<bool()>& genuine, const Loader& load);

  // The session was used at `now`.
  void Touch(std::int64_t playerId, std::int64_t loginSeq, std::int64_t now);

  // Before the writer changes the player's (or every player's) sessions in
  // the transaction open on `db`. Answers the highest login number the
  // player's entry knew (0: none), which the change must stay above.
  std::int64_t Changing(Connection& db, std::int64_t playerId);
  void ChangingAll(Connection& db);

  bool HasUnsaved() const { return unsaved_.load(std::memory_order_relaxed); }
  Unsaved TakeUnsaved();
  // Marks sessions taken but not written as unsaved again, unless they changed meanwhile.
  void KeepUnsaved(const Unsaved& sessions);

 private:
  // A player's entry: the lowest login number still valid (lower ones were ended for good), and his sessions.
  struct Stored {
    std::int64_t validFrom = 0;
    std::vector<Session> sessions;
  };
  struct Extra {
    std::uint64_t stamp = 0;            // bumped by every change that begins or ends in the shard
    std::vector<std::int64_t> unsaved;  // players with unsaved sessions
  };
  using Players = ShardedMap<std::int64_t, Stored, std::hash<std::int64_t>, Extra>;
  using Use = std::function<std::optional<Session>(Players::Shard&, Stored&, bool kept)>;

  // Runs `use` on the player's entry with its shard locked, loading the
  // entry first when missing (nullopt for an unknown player). `kept` is false
  // when changes raced the load: the entry `use` got is the load's own.
  std::optional<Session> WithEntry(std::int64_t playerId, const Loader& load, const Use& use);
  void Place(Players::Shard& shard, std::int64_t playerId, Stored& entry, Session session);
  void MarkUnsaved(Players::Shard& shard, std::int64_t playerId, Stored& entry, Session& session);
  void Forget(std::int64_t playerId);
  void ForgetAll();

  const bool enabled_;
  const int perPlayer_;
  Players players_;
  std::atomic<bool> unsaved_ = false;
};

}  // namespace raid_server
