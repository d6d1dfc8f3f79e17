#include "server/storage.h"

#include <sqlite3.h>

#include <algorithm>

namespace raid_server {
namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw StorageError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Each entry migrates the schema from version i to i + 1. Append new entries;
// never edit one that has shipped.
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
    // 4: registering again from a device finds its players by index, not by reading them all.
    R"sql(
CREATE INDEX players_by_device ON players(unique_id);
)sql",
};

// Readers seldom wait at all in WAL mode (only while the WAL index is being rebuilt).
constexpr int kReadBusyMs = 10000;

constexpr int kSchemaVersion = static_cast<int>(sizeof(kMigrations) / sizeof(kMigrations[0]));

}  // namespace

Connection::Connection(const std::string& path, FairTimedMutex* writeLock, std::chrono::milliseconds writeWait)
    : writeLock_(writeLock), writeWait_(writeWait) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StorageError("open " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, kReadBusyMs);
  // WAL: readers do not block the writer. synchronous=FULL: a commit that was
  // acknowledged survives a crash of the process and of the machine.
  ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

Connection::~Connection() {
  statements_.clear();
  sqlite3_close(db_);
}

Statement& Connection::Prepare(std::string_view sql) {
  auto it = statements_.find(std::string(sql));
  if (it != statements_.end()) return it->second->Reset();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    Fail(db_, "prepare");
  }
  auto& slot = statements_[std::string(sql)];
  slot = std::make_unique<Statement>(*this, stmt);
  return *slot;
}

void Connection::ExecScript(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw StorageError("exec: " + why);
  }
}

void Connection::ResetAll() {
  for (auto& [sql, statement] : statements_) statement->Reset();
}

std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Connection::Changes() const { return sqlite3_changes(db_); }
bool Connection::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(connection_.db_, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(connection_.db_, "bind");
  }
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(connection_.db_, "bind");
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string why = sqlite3_errmsg(connection_.db_);
  sqlite3_reset(stmt_);
  throw StorageError("step: " + why);
}

void Statement::Run() {
  while (Step()) {
  }
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

WriteTransaction::WriteTransaction(Connection& connection) : WriteTransaction(connection, connection.writeWait_) {}

WriteTransaction::WriteTransaction(Connection& connection, std::chrono::milliseconds wait) : connection_(connection) {
  if (connection_.inBatch_) {
    nested_ = true;
    connection_.Prepare("SAVEPOINT call").Run();
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + wait;
  if (connection_.writeLock_) {
    lock_ = std::unique_lock(*connection_.writeLock_, std::defer_lock);
    if (!lock_.try_lock_until(deadline)) throw StorageBusy("write lock busy (this process)");
  }
  // What is left of the wait goes to SQLite's busy handler, for a writer outside the process.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  sqlite3_busy_timeout(connection_.db_, static_cast<int>(std::max<long long>(0, left)));
  char* error = nullptr;
  int rc = sqlite3_exec(connection_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, &error);
  sqlite3_busy_timeout(connection_.db_, kReadBusyMs);
  std::string why = error ? error : "";
  sqlite3_free(error);
  if (rc == SQLITE_BUSY) throw StorageBusy("write lock busy (database)");
  if (rc != SQLITE_OK) throw StorageError("exec: " + why);
}

WriteTransaction::~WriteTransaction() {
  if (done_) return;
  try {
    connection_.ResetAll();
    if (nested_) {
      connection_.Prepare("ROLLBACK TO call").Run();
      connection_.Prepare("RELEASE call").Run();
    } else {
      connection_.ExecScript("ROLLBACK");
    }
  } catch (const StorageError&) {
    // The transaction is gone already (e.g. SQLite rolled it back itself).
  }
}

void WriteTransaction::Commit() {
  connection_.ResetAll();
  // Transaction control is prepared once per connection like every statement:
  // parsing it for each call was a measurable part of a short request.
  connection_.Prepare(nested_ ? "RELEASE call" : "COMMIT").Run();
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

ReadTransaction::ReadTransaction(Connection& connection) : connection_(connection) {
  connection_.Prepare("BEGIN DEFERRED").Run();
}

ReadTransaction::~ReadTransaction() {
  try {
    connection_.ResetAll();
    connection_.Prepare("COMMIT").Run();
  } catch (const StorageError&) {
  }
}

Database::Database(std::string path, std::chrono::milliseconds writeWait)
    : path_(std::move(path)), writeWait_(writeWait) {
  auto connection = std::make_unique<Connection>(path_, &writeLock_, writeWait_);
  Migrate(*connection);
  idle_.push_back(std::move(connection));
}

void Database::Migrate(Connection& connection) {
  WriteTransaction tx(connection, std::chrono::seconds(10));  // at start-up nothing else waits on it
  connection.ExecScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  Statement& read = connection.Prepare("SELECT version FROM schema_version");
  int version = read.Step() ? static_cast<int>(read.Int(0)) : -1;
  read.Reset();
  if (version < 0) {
    connection.Prepare("INSERT INTO schema_version (version) VALUES (0)").Run();
    version = 0;
  }
  if (version > kSchemaVersion) {
    throw StorageError("database schema " + std::to_string(version) + " is newer than this server (" +
                       std::to_string(kSchemaVersion) + ")");
  }
  for (int v = version; v < kSchemaVersion; ++v) connection.ExecScript(kMigrations[v]);
  connection.Prepare("UPDATE schema_version SET version = ?").Bind(1, std::int64_t{kSchemaVersion}).Run();
  tx.Commit();
}

int Database::SchemaVersion() {
  Lease lease = Acquire();
  Statement& read = lease->Prepare("SELECT version FROM schema_version");
  int version = read.Step() ? static_cast<int>(read.Int(0)) : 0;
  read.Reset();
  return version;
}

Database::Lease Database::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  return Lease(*this, std::make_unique<Connection>(path_, &writeLock_, writeWait_));
}

Database::Lease::~Lease() {
  if (!connection_) return;
  connection_->ResetAll();
  std::lock_guard lock(owner_->mutex_);
  owner_->idle_.push_back(std::move(connection_));
}

}  // namespace raid_server
