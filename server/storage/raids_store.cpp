/*
 * Carries a raid and its entries from schedule to reward through a few columns that the queries
 * share. OpenRaid and AddEntry create the rows; once NextDueBattle reports a raid, Participants
 * gives its players, StoreResult writes each one's outcome and MarkFought sets `ended`. That flag
 * takes the raid out of the open-raid queries and lets UncollectedResults show the stored results
 * until MarkCollected is called. Every step is a separate statement, so steps that must stand or
 * fall together need one transaction around them.
 */
#include "server/storage/raids_store.h"

namespace raid_server::raids_store {
namespace {

// A macro so that every raid query stays one string literal, built by the
// compiler rather than on each call. ReadRaid reads these columns in this order.
#define RAID_COLUMNS "r.id, r.boss_id, r.start_at, r.battle_at, r.enemy_hp, r.ended"

// Columns are read by position, so a change to RAID_COLUMNS must be matched here. `ended` is
// stored as an integer, and any nonzero value reads as true.
RaidRow ReadRaid(const Statement& q) {
  return {q.Int(0), static_cast<std::int32_t>(q.Int(1)), q.Int(2), q.Int(3), static_cast<std::int32_t>(q.Int(4)),
          q.Int(5) != 0};
}

std::optional<RaidRow> FirstRaid(Statement& q) { return FirstRow(q, ReadRaid); }

std::vector<RaidRow> AllRaids(Statement& q) {
  std::vector<RaidRow> out;
  while (q.Step()) out.push_back(ReadRaid(q));
  return out;
}

}  // namespace

// Only `start_at` decides what counts as a duplicate: a second offer with another boss or battle
// time adds nothing and leaves the first row as it was. `?2` stands in both the values and the
// check, so four binds fill five places.
void OpenRaid(Connection& db, std::int32_t bossId, std::int64_t startAt, std::int64_t battleAt, std::int32_t enemyHp) {
  // Not ON CONFLICT DO NOTHING: PostgreSQL would use up an id on each offer,
  // and the schedule offers every open start again on each step.
  db.Prepare(
        "INSERT INTO raids (boss_id, start_at, battle_at, enemy_hp) "
        "SELECT CAST(?1 AS BIGINT), CAST(?2 AS BIGINT), CAST(?3 AS BIGINT), CAST(?4 AS BIGINT) "
        "WHERE NOT EXISTS (SELECT 1 FROM raids WHERE start_at = ?2)")
      .Bind(1, std::int64_t{bossId})
      .Bind(2, startAt)
      .Bind(3, battleAt)
      .Bind(4, std::int64_t{enemyHp})
      .Run();
}

std::optional<RaidRow> FindRaid(Connection& db, std::int64_t raidId) {
  return FirstRaid(db.Prepare("SELECT " RAID_COLUMNS " FROM raids r WHERE r.id = ?").Bind(1, raidId));
}

// A battle at exactly `now` is due. The same raid comes back until MarkFought ends it: with
// battles at 100 and 200 and `now` 250, the answer is 100's raid, then 200's once the first is
// marked.
std::optional<RaidRow> NextDueBattle(Connection& db, std::int64_t now) {
  return FirstRaid(db.Prepare("SELECT " RAID_COLUMNS
                              " FROM raids r WHERE r.ended = 0 AND r.battle_at <= ? ORDER BY r.battle_at LIMIT 1")
                       .Bind(1, now));
}

std::vector<RaidRow> UpcomingRaids(Connection& db, std::int64_t now) {
  return AllRaids(
      db.Prepare("SELECT " RAID_COLUMNS " FROM raids r WHERE r.ended = 0 AND r.start_at > ? ORDER BY r.start_at")
          .Bind(1, now));
}

std::vector<RaidRow> JoinedRaids(Connection& db, std::int64_t playerId) {
  return AllRaids(db.Prepare("SELECT " RAID_COLUMNS
                             " FROM raids r JOIN raid_entries e ON e.raid_id = r.id"
                             " WHERE e.player_id = ? AND r.ended = 0 ORDER BY r.start_at")
                      .Bind(1, playerId));
}

// Sets both columns in one update, so an ended raid always gets its outcome with it. There is no
// test of `ended`, so a second call overwrites `is_success`.
void MarkFought(Connection& db, std::int64_t raidId, bool bossDefeated) {
  db.Prepare("UPDATE raids SET ended = 1, is_success = ? WHERE id = ?")
      .Bind(1, std::int64_t{bossDefeated ? 1 : 0})
      .Bind(2, raidId)
      .Run();
}

bool HasEntry(Connection& db, std::int64_t raidId, std::int64_t playerId) {
  return Exists(
      db.Prepare("SELECT 1 FROM raid_entries WHERE raid_id = ? AND player_id = ?").Bind(1, raidId).Bind(2, playerId));
}

bool InUnendedRaid(Connection& db, std::int64_t playerId) {
  return Exists(
      db.Prepare("SELECT 1 FROM raid_entries e JOIN raids r ON r.id = e.raid_id WHERE e.player_id = ? AND r.ended = 0")
          .Bind(1, playerId));
}

// The join number is one above the raid's highest: the first player finds no rows, MAX is NULL,
// and gets 0 + 1 = 1; after 1, 2 and 3 comes 4. If 2 leaves, the gap stays and the order holds.
// `joined_at` is only recorded, as Participants sorts by `join_seq`.
void AddEntry(Connection& db, std::int64_t raidId, std::int64_t playerId, std::int64_t joinedAt) {
  db.Prepare(
        "INSERT INTO raid_entries (raid_id, player_id, joined_at, join_seq) "
        "VALUES (?1, ?2, ?3, (SELECT COALESCE(MAX(join_seq), 0) + 1 FROM raid_entries WHERE raid_id = ?1))")
      .Bind(1, raidId)
      .Bind(2, playerId)
      .Bind(3, joinedAt)
      .Run();
}

void RemoveEntry(Connection& db, std::int64_t raidId, std::int64_t playerId) {
  db.Prepare("DELETE FROM raid_entries WHERE raid_id = ? AND player_id = ?").Bind(1, raidId).Bind(2, playerId).Run();
}

std::vector<std::int64_t> Participants(Connection& db, std::int64_t raidId) {
  std::vector<std::int64_t> out;
  Statement& q = db.Prepare("SELECT player_id FROM raid_entries WHERE raid_id = ? ORDER BY join_seq");
  q.Bind(1, raidId);
  while (q.Step()) out.push_back(q.Int(0));
  return out;
}

// Leaves `collected` alone, and the result stays out of UncollectedResults until MarkFought has
// ended the raid.
void StoreResult(Connection& db, std::int64_t raidId, std::int64_t playerId, std::int32_t rank, std::int64_t damage,
                 std::string_view resultJson) {
  db.Prepare("UPDATE raid_entries SET rank = ?, damage = ?, result_json = ? WHERE raid_id = ? AND player_id = ?")
      .Bind(1, std::int64_t{rank})
      .Bind(2, damage)
      .Bind(3, resultJson)
      .Bind(4, raidId)
      .Bind(5, playerId)
      .Run();
}

// An absent entry gives nullopt, which differs from an entry that has no result yet. Flag and text
// come from one row, so they agree with each other.
std::optional<EntryResult> FindEntryResult(Connection& db, std::int64_t raidId, std::int64_t playerId) {
  Statement& q = db.Prepare("SELECT collected, result_json FROM raid_entries WHERE raid_id = ? AND player_id = ?");
  return FirstRow(q.Bind(1, raidId).Bind(2, playerId),
                  [](const Statement& row) { return EntryResult{row.Int(0) != 0, row.Text(1)}; });
}

std::vector<std::string> UncollectedResults(Connection& db, std::int64_t playerId) {
  std::vector<std::string> out;
  // Ended raids can hold entries without a result, and the NULL test keeps those from turning into
  // empty strings in the list.
  Statement& q = db.Prepare(
      "SELECT e.result_json FROM raid_entries e JOIN raids r ON r.id = e.raid_id"
      " WHERE e.player_id = ? AND r.ended = 1 AND e.collected = 0 AND e.result_json IS NOT NULL"
      " ORDER BY r.start_at");
  q.Bind(1, playerId);
  while (q.Step()) out.push_back(q.Text(0));
  return out;
}

// Sets the flag without testing its old value, so a caller paying a reward must first read
// `collected` through FindEntryResult in the same write transaction.
void MarkCollected(Connection& db, std::int64_t raidId, std::int64_t playerId) {
  db.Prepare("UPDATE raid_entries SET collected = 1 WHERE raid_id = ? AND player_id = ?")
      .Bind(1, raidId)
      .Bind(2, playerId)
      .Run();
}

}  // namespace raid_server::raids_store

#undef RAID_COLUMNS
