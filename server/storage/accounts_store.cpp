/*
 * Runs the SQL for players and their login sessions on the caller's connection and inside the
 * caller's transaction. A login reads its number with NextLoginSeq and stores the session with
 * AddSession, which derives the slot from that number; under row locks LockPlayer has to come
 * first, or two logins could read the same number. SaveSession is the other way in: its caller
 * names the slot, and older data never replaces newer. Sessions end either by deleting their rows
 * or by raising sessions_from on the player, which leaves the rows in place.
 */
#include "server/storage/accounts_store.h"

#include <algorithm>

namespace raid_server::accounts_store {

bool NameTaken(Connection& db, std::string_view name, std::string_view nameKey) {
  Statement& q = db.Prepare("SELECT 1 FROM players WHERE name = ?1 OR name_key = ?2");
  q.Bind(1, name);
  if (nameKey.empty()) {
    // A comparison with NULL is never true in SQL, so without a key only the exact name decides.
    q.BindNull(2);
  } else {
    q.Bind(2, nameKey);
  }
  bool taken = q.Step();
  q.Reset();
  return taken;
}

std::int64_t AddPlayer(Connection& db, std::string_view userKeyHash, std::string_view uniqueId, std::string_view name,
                       std::int64_t createdAt, std::string_view nameKey) {
  Statement& insert =
      db.Prepare("INSERT INTO players (user_key_hash, unique_id, name, created_at, name_key) VALUES (?, ?, ?, ?, ?) "
                 "RETURNING id");
  insert.Bind(1, userKeyHash).Bind(2, uniqueId).Bind(3, name).Bind(4, createdAt);
  if (nameKey.empty()) {
    // NULL rather than an empty text: a UNIQUE constraint accepts many NULLs but only one empty
    // string, and PlayersWithoutNameKey looks for NULL.
    insert.BindNull(5);
  } else {
    insert.Bind(5, nameKey);
  }
  if (!insert.Step()) throw StorageError("insert into players returned no id");
  std::int64_t id = insert.Int(0);
  // Step stopped at the returned row, so the insert is still open until this reset.
  insert.Reset();
  return id;
}

std::vector<NameRow> PlayersWithoutNameKey(Connection& db) {
  // The rows are gathered before returning, so the caller can run SetNameKey on them without
  // changing the column an open query filters on.
  Statement& q = db.Prepare("SELECT id, name FROM players WHERE name_key IS NULL ORDER BY id");
  std::vector<NameRow> rows;
  while (q.Step()) rows.push_back({q.Int(0), q.Text(1)});
  return rows;
}

void SetNameKey(Connection& db, std::int64_t playerId, std::string_view nameKey) {
  db.Prepare("UPDATE players SET name_key = ? WHERE id = ?").Bind(1, nameKey).Bind(2, playerId).Run();
}

std::optional<PlayerRow> FindPlayer(Connection& db, std::string_view userKeyHash) {
  Statement& q = db.Prepare("SELECT id, unique_id, name FROM players WHERE user_key_hash = ?");
  return FirstRow(q.Bind(1, userKeyHash),
                  [](const Statement& row) { return PlayerRow{row.Int(0), row.Text(1), row.Text(2)}; });
}

void LockPlayer(Connection& db, std::int64_t playerId) {
  if (db.Kind() == Dialect::Sqlite) return;  // no FOR UPDATE there, and no need
  // The lock lasts as long as the transaction, so outside one it would be gone at once. An unknown
  // id locks nothing.
  db.Prepare("SELECT 1 FROM players WHERE id = ? FOR UPDATE").Bind(1, playerId).Run();
}

std::optional<SessionRow> FindSession(Connection& db, std::int64_t playerId, std::int64_t loginSeq,
                                      std::string_view tokenHash) {
  // The hash is part of the condition, so a wrong token and a missing session give the same
  // answer.
  Statement& q = db.Prepare(
      "SELECT last_seen, created_at FROM sessions WHERE player_id = ? AND login_seq = ? AND token_hash = ?");
  return FirstRow(q.Bind(1, playerId).Bind(2, loginSeq).Bind(3, tokenHash),
                  [](const Statement& row) { return SessionRow{row.Int(0), row.Int(1)}; });
}

std::int64_t NextLoginSeq(Connection& db, std::int64_t playerId) {
  // With 7 as the highest stored number the answer is 8; with no sessions COALESCE makes it 0 + 1
  // = 1.
  Statement& q = db.Prepare("SELECT COALESCE(MAX(login_seq), 0) + 1 FROM sessions WHERE player_id = ?");
  return FirstRow(q.Bind(1, playerId), [](const Statement& row) { return row.Int(0); }).value_or(1);
}

// With 3 slots, logins 4, 5 and 6 sit in slots 1, 2 and 0; login 7 gets 7 % 3 = 1 and overwrites
// login 4, the oldest. The upsert replaces the row unconditionally, which is right only while
// numbers are handed out in order. A slot count below 1 is treated as 1, which also avoids a
// division by zero.
void AddSession(Connection& db, std::int64_t playerId, std::int64_t loginSeq, std::string_view tokenHash,
                std::int64_t now, std::int64_t slots) {
  db.Prepare(
        "INSERT INTO sessions (player_id, slot, login_seq, token_hash, created_at, last_seen)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?5) ON CONFLICT (player_id, slot) DO UPDATE SET"
        " login_seq = excluded.login_seq, token_hash = excluded.token_hash,"
        " created_at = excluded.created_at, last_seen = excluded.last_seen")
      .Bind(1, playerId)
      .Bind(2, loginSeq % std::max<std::int64_t>(1, slots))
      .Bind(3, loginSeq)
      .Bind(4, tokenHash)
      .Bind(5, now)
      .Run();
}

std::optional<PlayerSessions> FindPlayerSessions(Connection& db, std::int64_t playerId) {
  Statement& player = db.Prepare("SELECT sessions_from FROM players WHERE id = ?");
  std::optional<PlayerSessions> found = FirstRow(player.Bind(1, playerId), [](const Statement& row) {
    return PlayerSessions{row.Int(0), {}};
  });
  // Tells an unknown player (nullopt) from a known one without sessions (an empty list).
  if (!found) return found;
  // Sessions below validFrom are listed too, so the caller has to compare. This is a second
  // statement: outside a snapshot, a change can fall between the two reads.
  Statement& q = db.Prepare(
      "SELECT slot, login_seq, token_hash, created_at, last_seen FROM sessions WHERE player_id = ? ORDER BY login_seq");
  q.Bind(1, playerId);
  while (q.Step()) {
    found->sessions.push_back({static_cast<int>(q.Int(0)), q.Int(1), q.Text(2), q.Int(3), q.Int(4)});
  }
  return found;
}

// Say the slot holds login 7, last seen at 100. Saving login 7 with 90 keeps 100, login 4 changes
// nothing, and login 10 replaces the whole row. The same number with another token hash is ignored
// as well. The CASE compares against the row as it was before the update, so the order of the
// assignments does not matter. A refused save is not reported.
void SaveSession(Connection& db, std::int64_t playerId, const StoredSession& session) {
  db.Prepare(
        "INSERT INTO sessions (player_id, slot, login_seq, token_hash, created_at, last_seen)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (player_id, slot) DO UPDATE SET"
        " last_seen = CASE WHEN excluded.login_seq = sessions.login_seq AND sessions.last_seen > excluded.last_seen"
        " THEN sessions.last_seen ELSE excluded.last_seen END,"
        " login_seq = excluded.login_seq, token_hash = excluded.token_hash, created_at = excluded.created_at"
        " WHERE excluded.login_seq > sessions.login_seq"
        " OR (excluded.login_seq = sessions.login_seq AND excluded.token_hash = sessions.token_hash)")
      .Bind(1, playerId)
      .Bind(2, std::int64_t{session.slot})
      .Bind(3, session.loginSeq)
      .Bind(4, session.tokenHash)
      .Bind(5, session.createdAt)
      .Bind(6, session.lastSeen)
      .Run();
}

std::vector<DeviceLogin> DeviceLogins(Connection& db, std::string_view uniqueId) {
  // The LEFT JOIN keeps players who have no session; an inner join would drop them from the list.
  Statement& q = db.Prepare(
      "SELECT players.id, COALESCE(MAX(sessions.login_seq), 0) FROM players"
      " LEFT JOIN sessions ON sessions.player_id = players.id WHERE players.unique_id = ? GROUP BY players.id");
  q.Bind(1, uniqueId);
  std::vector<DeviceLogin> players;
  while (q.Step()) players.push_back({q.Int(0), q.Int(1)});
  return players;
}

void EndDeviceSessionsBefore(Connection& db, std::string_view uniqueId, std::int64_t from) {
  // The bound only rises: after a call with 8, a later one with 6 leaves 8 in place.
  db.Prepare("UPDATE players SET sessions_from = ?1 WHERE unique_id = ?2 AND sessions_from < ?1")
      .Bind(1, from)
      .Bind(2, uniqueId)
      .Run();
}

void TouchSession(Connection& db, std::int64_t playerId, std::int64_t loginSeq, std::int64_t now) {
  db.Prepare("UPDATE sessions SET last_seen = ? WHERE player_id = ? AND login_seq = ?")
      .Bind(1, now)
      .Bind(2, playerId)
      .Bind(3, loginSeq)
      .Run();
}

// With 3 slots and logins 2, 5, 6 and 7, login 2 has three newer ones and goes, while 5 has two
// and stays. The slot test is needed besides the count: after a cut from 5 slots to 3, AddSession
// never reaches slots 3 and 4 again, so nothing would overwrite them.
int DropSessionsBeyond(Connection& db, std::int64_t slots) {
  db.Prepare(
        "DELETE FROM sessions WHERE slot >= ?1 OR (SELECT COUNT(*) FROM sessions AS newer"
        " WHERE newer.player_id = sessions.player_id AND newer.login_seq > sessions.login_seq) >= ?1")
      .Bind(1, slots)
      .Run();
  // Read straight after the delete, since the next statement to run replaces the count.
  return db.Changes();
}

int DropSessionsSeenBefore(Connection& db, std::int64_t before) {
  // A session last seen exactly at the limit stays.
  db.Prepare("DELETE FROM sessions WHERE last_seen < ?").Bind(1, before).Run();
  return db.Changes();
}

int DropSessionsCreatedBefore(Connection& db, std::int64_t before) {
  // Goes by age alone, so a session in steady use is dropped as well.
  db.Prepare("DELETE FROM sessions WHERE created_at < ?").Bind(1, before).Run();
  return db.Changes();
}

void DropDeviceSessions(Connection& db, std::string_view uniqueId) {
  // Deletes rows only; sessions_from stays as it is, unlike in EndDeviceSessionsBefore.
  db.Prepare("DELETE FROM sessions WHERE player_id IN (SELECT id FROM players WHERE unique_id = ?)")
      .Bind(1, uniqueId)
      .Run();
}

}  // namespace raid_server::accounts_store
