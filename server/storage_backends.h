// The two stores behind server/storage.h, for storage.cpp only.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "server/storage.h"

namespace raid_server {

// An SQLite connection to `path`; its write transactions hold `writeLock`
// (shared by the process's connections to the file) as well as SQLite's lock.
std::unique_ptr<Connection> OpenSqlite(const std::string& path, FileSharing sharing, FairTimedMutex& writeLock,
                                       std::chrono::milliseconds writeWait);

// The WAL's checkpoints for `writer`, a connection of `db` that commits batch
// after batch: its own commits no longer checkpoint, a thread with a
// connection of its own does, and the WAL is restarted between two batches
// once it is long.
// `walSync` flushes the WAL (null: fdatasync).
std::unique_ptr<WriterUpkeep> MakeSqliteCheckpointer(Database& db, Connection& writer,
                                                     WalSyncer::SyncFunction walSync);

// A PostgreSQL connection to the postgresql:// address `url`.
std::unique_ptr<Connection> OpenPostgres(const std::string& url, std::chrono::milliseconds writeWait);

// The advisory lock that picks the one process running the raid schedule.
class ScheduleLock {
 public:
  virtual ~ScheduleLock() = default;
  virtual bool Hold() = 0;
};

std::unique_ptr<ScheduleLock> MakePostgresScheduleLock(const std::string& url);

// The text of migration `sql` for the dialect: PostgreSQL gets 64-bit
// integers and identity columns for SQLite's INTEGER and INTEGER PRIMARY KEY,
// and a plain table for a WITHOUT ROWID one.
std::string MigrationSql(Dialect dialect, const std::string& sql);

// `?` and `?N` parameters as PostgreSQL's `$N`; `count` gets the highest number.
std::string PostgresParameters(std::string_view sql, int& count);

}  // namespace raid_server
