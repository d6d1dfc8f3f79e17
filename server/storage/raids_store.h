// Raids and the players' entries in them: the raids and raid_entries tables.
//
// [Contract]
// - No function opens a transaction. Writes, and reads whose answer decides a
//   write (the raid's state before a join, an entry before its reward), run
//   in the caller's WriteTransaction; the list reads run in
//   a ReadTransaction or the caller's write transaction.
// - Missing rows are not errors: the finds answer nullopt, the checks false,
//   the lists are empty; updates and deletes of missing rows change nothing.
// - An entry's result is the ended-raid record as the client reads it (JSON
//   text), stored once when the raid is fought.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage.h"

namespace raid_server::raids_store {

struct RaidRow {
  std::int64_t id = 0;
  std::int32_t bossId = 0;
  std::int64_t startAt = 0;
  std::int64_t battleAt = 0;
  std::int32_t enemyHp = 0;
  bool ended = false;
};

// Adds the raid starting at `startAt` unless one starts then already (the
// schedule may offer the same start again).
void OpenRaid(Connection& db, std::int32_t bossId, std::int64_t startAt, std::int64_t battleAt, std::int32_t enemyHp);
std::optional<RaidRow> FindRaid(Connection& db, std::int64_t raidId);
// The unfought raid whose battle time came first, if one is due at `now`.
std::optional<RaidRow> NextDueBattle(Connection& db, std::int64_t now);
// Unended raids starting after `now`, by start time.
std::vector<RaidRow> UpcomingRaids(Connection& db, std::int64_t now);
// Unended raids the player has joined, by start time.
std::vector<RaidRow> JoinedRaids(Connection& db, std::int64_t playerId);
void MarkFought(Connection& db, std::int64_t raidId, bool bossDefeated);

bool HasEntry(Connection& db, std::int64_t raidId, std::int64_t playerId);
// True while the player is in any raid that has not ended.
bool InUnendedRaid(Connection& db, std::int64_t playerId);
// Adds the player last in the raid's join order.
void AddEntry(Connection& db, std::int64_t raidId, std::int64_t playerId, std::int64_t joinedAt);
void RemoveEntry(Connection& db, std::int64_t raidId, std::int64_t playerId);
// The raid's players in join order.
std::vector<std::int64_t> Participants(Connection& db, std::int64_t raidId);
void StoreResult(Connection& db, std::int64_t raidId, std::int64_t playerId, std::int32_t rank, std::int64_t damage,
                 std::string_view resultJson);

struct EntryResult {
  bool collected = false;
  std::string resultJson;  // empty before the raid is fought
};
std::optional<EntryResult> FindEntryResult(Connection& db, std::int64_t raidId, std::int64_t playerId);
// Results of the player's ended raids whose rewards wait, by start time.
std::vector<std::string> UncollectedResults(Connection& db, std::int64_t playerId);
void MarkCollected(Connection& db, std::int64_t raidId, std::int64_t playerId);

}  // namespace raid_server::raids_store
