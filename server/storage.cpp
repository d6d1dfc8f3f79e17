#include "server/storage.h"

#include <algorithm>
#include <random>
#include <thread>

#include "engine/log.h"
#include "server/storage_backends.h"

namespace raid_server {
namespace {

// Each entry migrates the schema from version i to i + 1. Append new entries;
// never edit one that has shipped. Written in SQLite's words; MigrationSql
// gives PostgreSQL its types.
const char* const kMigrations[] = {
    // 1: accounts, sessions, inventory and raids.
    R"sql(
CREATE TABLE players (
  id INTEGER PRIMARY KEY,
  user_key_hash TEXT NOT NULL UNIQUE,
  unique_id TEXT NOT NULL,
  name TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  created_at INTEGER NOT NULL,
  last_seen INTEGER NOT NULL
);
CREATE INDEX sessions_by_player ON sessions(player_id);
CREATE TABLE player_weapons (
  player_id INTEGER NOT NULL REFERENCES players(id),
  weapon_id INTEGER NOT NULL,
  enhancement INTEGER NOT NULL DEFAULT 0,
  equipped INTEGER NOT NULL DEFAULT 0,
  acquired_seq INTEGER NOT NULL,
  PRIMARY KEY (player_id, weapon_id)
);
CREATE TABLE player_armors (
  player_id INTEGER NOT NULL REFERENCES players(id),
  armor_id INTEGER NOT NULL,
  slot INTEGER NOT NULL,
  enhancement INTEGER NOT NULL DEFAULT 0,
  equipped INTEGER NOT NULL DEFAULT 0,
  acquired_seq INTEGER NOT NULL,
  PRIMARY KEY (player_id, armor_id)
);
CREATE TABLE player_materials (
  player_id INTEGER NOT NULL REFERENCES players(id),
  material_id INTEGER NOT NULL,
  num INTEGER NOT NULL CHECK (num >= 0),
  PRIMARY KEY (player_id, material_id)
);
CREATE TABLE raids (
  id INTEGER PRIMARY KEY,
  boss_id INTEGER NOT NULL,
  start_at INTEGER NOT NULL UNIQUE,
  battle_at INTEGER NOT NULL,
  enemy_hp INTEGER NOT NULL,
  ended INTEGER NOT NULL DEFAULT 0,
  is_success INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX raids_by_state ON raids(ended, battle_at);
CREATE TABLE raid_entries (
  raid_id INTEGER NOT NULL REFERENCES raids(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  joined_at INTEGER NOT NULL,
  join_seq INTEGER NOT NULL,
  rank INTEGER NOT NULL DEFAULT 0,
  damage INTEGER NOT NULL DEFAULT 0,
  result_json TEXT,
  collected INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (raid_id, player_id)
);
CREATE INDEX raid_entries_by_player ON raid_entries(player_id, collected);
)sql",
    // 2: expiring a player's old sessions at login seeks by age instead of scanning them all.
    R"sql(
DROP INDEX sessions_by_player;
CREATE INDEX sessions_by_player_seen ON sessions(player_id, last_seen);
)sql",
    // 3: names that look the same collide on their key; the server fills it for older rows at start-up.
    R"sql(
ALTER TABLE players ADD COLUMN name_key TEXT;
CREATE UNIQUE INDEX players_by_name_key ON players(name_key);
)sql",
    // 4: a player's logins are numbered, so that the newest of one second are known without a row id.
    R"sql(
ALTER TABLE sessions ADD COLUMN login_seq INTEGER NOT NULL DEFAULT 0;
CREATE INDEX sessions_by_player_login ON sessions(player_id, login_seq);
)sql",
    // 5: registering again from a device finds its players by index, not by reading them all.
    R"sql(
CREATE INDEX players_by_device ON players(unique_id);
)sql",
    // 6: a session is keyed by its player and login number, which its token
    // carries: one b-tree instead of four, and a login writes only within its
    // player's rows. Tokens of the older form name neither, so those sessions
    // end and their players log in again.
    R"sql(
DROP TABLE sessions;
CREATE TABLE sessions (
  player_id INTEGER NOT NULL REFERENCES players(id),
  login_seq INTEGER NOT NULL,
  token_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  PRIMARY KEY (player_id, login_seq)
) WITHOUT ROWID;
)sql",
    // 7: the account limits' events, shared by servers on one PostgreSQL database.
    R"sql(
CREATE TABLE limit_events (
  limiter TEXT NOT NULL,
  event_key TEXT NOT NULL,
  happened_at INTEGER NOT NULL
);
CREATE INDEX limit_events_by_key ON limit_events(limiter, event_key, happened_at);
)sql",
    // 8: a player's equipment in the order it was acquired, read from one
    // index: no lookup of each row in its table and no sort.
    R"sql(
CREATE INDEX player_weapons_in_order ON player_weapons(player_id, acquired_seq, weapon_id, enhancement, equipped);
CREATE INDEX player_armors_in_order ON player_armors(player_id, acquired_seq, armor_id, enhancement, equipped);
)sql",
    // 9: a player's sessions sit in numbered slots, as many as the sessions a
    // player may have; a login overwrites the slot of the session it pushes
    // out, one row written and none deleted. Each player's five newest
    // sessions are kept, in the slots five slots give them.
    R"sql(
CREATE TABLE sessions_in_slots (
  player_id INTEGER NOT NULL REFERENCES players(id),
  slot INTEGER NOT NULL,
  login_seq INTEGER NOT NULL,
  token_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  PRIMARY KEY (player_id, slot)
) WITHOUT ROWID;
INSERT INTO sessions_in_slots (player_id, slot, login_seq, token_hash, created_at, last_seen)
  SELECT player_id, login_seq % 5, login_seq, token_hash, created_at, last_seen FROM sessions
  WHERE login_seq > (SELECT MAX(newest.login_seq) FROM sessions AS newest WHERE newest.player_id = sessions.player_id) - 5;
DROP TABLE sessions;
ALTER TABLE sessions_in_slots RENAME TO sessions;
)sql",
    // 10: a player's sessions with a lower login number than this have been
    // ended for good (the device signed up again), stored or not.
    R"sql(
ALTER TABLE players ADD COLUMN sessions_from INTEGER NOT NULL DEFAULT 0;
)sql",
};

constexpr int kSchemaVersion = static_cast<int>(sizeof(kMigrations) / sizeof(kMigrations[0]));

// Serialises the migrations of servers that start at once on one PostgreSQL database.
constexpr std::int64_t kMigrationLockKey = 0x72616964'4d696772;  // "raidMigr"

int ReadVersion(const Statement& q) { return static_cast<int>(q.Int(0)); }

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

bool IsPostgresUrl(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string DescribeLocation(std::string_view location) {
  if (!IsPostgresUrl(location)) return std::string(location);
  std::string out(location);
  // user:password@ -> user:***@ ; the authority ends at the first '/', '?' or end.
  const std::size_t start = out.find("://") + 3;
  const std::size_t authorityEnd = std::min(out.find_first_of("/?", start), out.size());
  const std::size_t at = out.rfind('@', authorityEnd);
  if (at != std::string::npos && at >= start) {
    const std::size_t colon = out.find(':', start);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  // ...&password=secret&... -> password=***
  for (std::size_t p = out.find("password=", start); p != std::string::npos; p = out.find("password=", p + 1)) {
    if (p == 0 || (out[p - 1] != '?' && out[p - 1] != '&')) continue;
    const std::size_t valueStart = p + 9;
    const std::size_t valueEnd = std::min(out.find('&', valueStart), out.size());
    out.replace(valueStart, valueEnd - valueStart, "***");
  }
  return out;
}

std::string MigrationSql(Dialect dialect, const std::string& sql) {
  if (dialect == Dialect::Sqlite) return sql;
  std::string out = sql;
  ReplaceAll(out, "INTEGER PRIMARY KEY", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  ReplaceAll(out, ") WITHOUT ROWID;", ");");  // a primary key there is an index beside the table anyway
  ReplaceAll(out, "INTEGER", "BIGINT");
  return out;
}

void ConflictBackoff(int attempt) {
  thread_local std::minstd_rand random{std::random_device{}()};
  const int ceiling = 1 << std::min(attempt, 6);  // 2 .. 64 ms
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, ceiling * 1000)(random)));
}

Statement& Connection::Prepare(std::string_view sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second->Reset();
  // Compiled before it is stored: a statement that fails to compile leaves no slot behind.
  auto compiled = Compile(sql);
  return *statements_.emplace(std::string(sql), std::move(compiled)).first->second;
}

void Connection::ResetAll() {
  for (auto& [sql, statement] : statements_) statement->Reset();
}

void Connection::RunEndActions(bool committed) {
  std::vector<std::function<void(bool)>> actions;
  actions.swap(endActions_);
  // Each one runs, whatever another one threw: a cache that missed its
  // forgetting would go on trusting what the transaction changed.
  for (auto& action : actions) {
    try {
      action(committed);
    } catch (const std::exception& error) {
      engine::LogError("after a transaction: ", error.what());
    }
  }
}

WriteTransaction::WriteTransaction(Connection& connection, Isolation isolation)
    : WriteTransaction(connection, connection.WriteWait(), isolation) {}

WriteTransaction::WriteTransaction(Connection& connection, std::chrono::milliseconds wait, Isolation isolation)
    : connection_(connection) {
  if (connection_.inBatch_) {
    nested_ = true;
    connection_.Savepoint();
    return;
  }
  connection_.BeginWrite(wait, isolation);
}

WriteTransaction::~WriteTransaction() {
  if (done_) return;
  if (nested_) {
    connection_.RollbackToSavepoint();
  } else {
    connection_.Rollback();
    connection_.RunEndActions(false);
  }
}

void WriteTransaction::Commit() {
  if (nested_) {
    connection_.ReleaseSavepoint();
  } else {
    connection_.Commit();
    connection_.RunEndActions(true);
  }
  done_ = true;
}

BatchTransaction::BatchTransaction(Connection& connection) : connection_(connection), tx_(connection) {
  connection_.inBatch_ = true;
}

BatchTransaction::~BatchTransaction() { connection_.inBatch_ = false; }

void BatchTransaction::Commit() {
  connection_.inBatch_ = false;
  tx_.Commit();
}

ReadTransaction::ReadTransaction(Connection& connection) : connection_(connection) { connection_.BeginRead(); }

ReadTransaction::~ReadTransaction() {
  try {
    connection_.EndRead();
  } catch (const StorageError&) {
  }
}

Database::Database(std::string location, std::chrono::milliseconds writeWait, FileSharing sharing,
                   WalSyncer::SyncFunction walSync)
    : location_(std::move(location)),
      dialect_(IsPostgresUrl(location_) ? Dialect::Postgres : Dialect::Sqlite),
      writeWait_(writeWait),
      sharing_(sharing),
      walSync_(walSync) {
  auto connection = Open();
  Migrate(*connection);
  idle_.push_back(std::move(connection));
  if (dialect_ == Dialect::Postgres) scheduleLock_ = MakePostgresScheduleLock(location_);
}

Database::~Database() = default;

std::unique_ptr<Connection> Database::Open() {
  if (dialect_ == Dialect::Postgres) return OpenPostgres(location_, writeWait_);
  return OpenSqlite(location_, sharing_, writeLock_, writeWait_);
}

std::unique_ptr<WriterUpkeep> Database::UpkeepFor(Connection& writer) {
  if (dialect_ == Dialect::Sqlite) return MakeSqliteCheckpointer(*this, writer, walSync_);
  return nullptr;
}

void Database::Migrate(Connection& connection) {
  // PostgreSQL: servers starting at once take turns, each in a transaction
  // begun after the one before it committed (so it sees the tables it made).
  struct MigrationLock {
    Connection& c;
    explicit MigrationLock(Connection& connection) : c(connection) {
      if (c.Kind() == Dialect::Postgres) c.Prepare("SELECT pg_advisory_lock(?)").Bind(1, kMigrationLockKey).Run();
    }
    ~MigrationLock() {
      try {
        if (c.Kind() == Dialect::Postgres) c.Prepare("SELECT pg_advisory_unlock(?)").Bind(1, kMigrationLockKey).Run();
      } catch (const StorageError&) {
        // The lock goes with the session.
      }
    }
  } lock(connection);
  RunWithRetries([&] {
    WriteTransaction tx(connection, std::chrono::seconds(10));  // at start-up nothing else waits on it
    connection.ExecScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int version = FirstRow(connection.Prepare("SELECT version FROM schema_version"), ReadVersion).value_or(-1);
    if (version < 0) {
      connection.Prepare("INSERT INTO schema_version (version) VALUES (0)").Run();
      version = 0;
    }
    if (version > kSchemaVersion) {
      throw StorageError("database schema " + std::to_string(version) + " is newer than this server (" +
                         std::to_string(kSchemaVersion) + ")");
    }
    for (int v = version; v < kSchemaVersion; ++v) {
      connection.ExecScript(MigrationSql(dialect_, kMigrations[v]).c_str());
    }
    connection.Prepare("UPDATE schema_version SET version = ?").Bind(1, std::int64_t{kSchemaVersion}).Run();
    tx.Commit();
  });
}

int Database::SchemaVersion() {
  Lease lease = Acquire();
  return FirstRow(lease->Prepare("SELECT version FROM schema_version"), ReadVersion).value_or(0);
}

bool Database::HoldsScheduleLock() { return !scheduleLock_ || scheduleLock_->Hold(); }

Database::Lease Database::Acquire() {
  for (;;) {
    std::unique_ptr<Connection> connection;
    {
      std::lock_guard lock(mutex_);
      if (idle_.empty()) break;
      connection = std::move(idle_.back());
      idle_.pop_back();
    }
    // One the server has ended would fail its caller's first statement.
    if (connection->StillOpen()) return Lease(*this, std::move(connection));
  }
  return Lease(*this, Open());
}

Database::Lease::~Lease() {
  if (!connection_) return;
  connection_->ResetAll();
  if (!connection_->Usable()) return;  // a lost connection is dropped; the next Acquire opens a new one
  std::lock_guard lock(owner_->mutex_);
  owner_->idle_.push_back(std::move(connection_));
}

}  // namespace raid_server
