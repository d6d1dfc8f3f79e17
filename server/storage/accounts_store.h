// Players and their sessions: the players and sessions tables.
//
// [Contract]
// - No function opens a transaction. Writes, and reads whose answer decides a
//   write (a name check before the insert), run in the caller's
//   WriteTransaction; a lone read may run on its own.
// - Secrets never reach the database in the clear: the caller passes the
//   SHA-256 of the user id and of the session token.
// - Missing rows are not errors: the finds answer nullopt, NameTaken false;
//   updates and deletes of missing rows change nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage.h"

namespace raid_server::accounts_store {

// Whether a player has the name, or a name with the same look-alike key.
bool NameTaken(Connection& db, std::string_view name, std::string_view nameKey = {});
// Inserts a player and answers its id (an empty key is stored as NULL). A
// taken name, name key or user key breaks a UNIQUE constraint (StorageError).
std::int64_t AddPlayer(Connection& db, std::string_view userKeyHash, std::string_view uniqueId, std::string_view name,
                       std::int64_t createdAt, std::string_view nameKey = {});
struct NameRow {
  std::int64_t id = 0;
  std::string name;
};
// Players stored before names had keys.
std::vector<NameRow> PlayersWithoutNameKey(Connection& db);
void SetNameKey(Connection& db, std::int64_t playerId, std::string_view nameKey);

struct PlayerRow {
  std::int64_t id = 0;
  std::string uniqueId;  // the device the player signed up on
  std::string name;
};
std::optional<PlayerRow> FindPlayer(Connection& db, std::string_view userKeyHash);
// Holds the player's row until the transaction ends, so that transactions of
// Isolation::RowLocks that change the player's sessions run one at a time.
// (SQLite's write transaction holds the whole file already.)
void LockPlayer(Connection& db, std::int64_t playerId);

// A player's sessions are numbered by login; the token names its player and
// number, so that a session is found, and a login writes, within the rows of
// one player. A player's sessions sit in `slots` slots (the most it may have);
// a login takes the slot of the oldest session it pushes out (AddSession: of
// its number modulo `slots`, numbers being consecutive there).
struct SessionRow {
  std::int64_t lastSeen = 0;
  std::int64_t createdAt = 0;
};
struct StoredSession {
  int slot = 0;
  std::int64_t loginSeq = 0;
  std::string tokenHash;
  std::int64_t createdAt = 0;
  std::int64_t lastSeen = 0;
};
// Every session of the player, and the lowest login number still valid
// (EndSessionsBefore); nullopt for an unknown player.
struct PlayerSessions {
  std::int64_t validFrom = 0;
  std::vector<StoredSession> sessions;
};
std::optional<PlayerSessions> FindPlayerSessions(Connection& db, std::int64_t playerId);
// Stores the session in its slot, unless the slot holds a newer session, or
// this one's later use. Several calls for one slot leave the newest.
void SaveSession(Connection& db, std::int64_t playerId, const StoredSession& session);
// The players signed up on the device, each with the highest login number of its stored sessions (0: none).
struct DeviceLogin {
  std::int64_t id = 0;
  std::int64_t newestLogin = 0;
};
std::vector<DeviceLogin> DeviceLogins(Connection& db, std::string_view uniqueId);
// Ends for good every session below login number `from` of the players
// signed up on the device, rows or not.
void EndDeviceSessionsBefore(Connection& db, std::string_view uniqueId, std::int64_t from);
// The player's session `loginSeq`, when its token hashes to `tokenHash`.
std::optional<SessionRow> FindSession(Connection& db, std::int64_t playerId, std::int64_t loginSeq,
                                      std::string_view tokenHash);
// The number of the player's next login: one past its newest session's.
std::int64_t NextLoginSeq(Connection& db, std::int64_t playerId);
// Stores the session, in place of the one in its slot.
void AddSession(Connection& db, std::int64_t playerId, std::int64_t loginSeq, std::string_view tokenHash,
                std::int64_t now, std::int64_t slots);
void TouchSession(Connection& db, std::int64_t playerId, std::int64_t loginSeq, std::int64_t now);
// Deletes every session that `slots` newer ones of its player have pushed out,
// and those in slots past the last (left by a larger setting); answers how many went.
int DropSessionsBeyond(Connection& db, std::int64_t slots);
// Deletes every session last seen before `before`; answers how many went.
int DropSessionsSeenBefore(Connection& db, std::int64_t before);
// Deletes every session opened before `before`; answers how many went.
int DropSessionsCreatedBefore(Connection& db, std::int64_t before);
// Deletes the sessions of every player signed up on the device `uniqueId`.
void DropDeviceSessions(Connection& db, std::string_view uniqueId);

}  // namespace raid_server::accounts_store
