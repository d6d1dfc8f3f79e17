// SQLite storage: one connection per worker thread, prepared statements only,
// transactions that take the write lock up front, and the schema. The
// statements themselves live with their tables in server/storage/*_store.
//
// Every state change runs inside a WriteTransaction (BEGIN IMMEDIATE): the
// write lock is held from the first read, so two requests that read and then
// write the same rows (two getReward calls, two enhancements) are serialised
// and the second sees what the first committed.
//
// A writer waits for the lock a bounded time (the database's write wait, for
// the process's own writers and SQLite's lock together) and then fails with
// StorageBusy rather than hold its worker: the caller answers "busy, try
// again". Reads take no lock in WAL mode and never wait for a writer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/fair_mutex.h"

struct sqlite3;
struct sqlite3_stmt;

namespace raid_server {

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The write lock was not free within the write wait.
class StorageBusy : public StorageError {
 public:
  using StorageError::StorageError;
};

inline constexpr std::chrono::milliseconds kDefaultWriteWait{1500};

class Statement;

// One connection. Not thread-safe; a connection belongs to one thread at a time.
class Connection {
 public:
  // `writeLock`, when given, is held by every WriteTransaction on this
  // connection: writers of this process then queue on it in order instead of
  // polling SQLite's lock through the busy handler's sleeps.
  explicit Connection(const std::string& path, FairTimedMutex* writeLock = nullptr,
                      std::chrono::milliseconds writeWait = kDefaultWriteWait);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A statement prepared once per connection and reset before each use.
  Statement& Prepare(std::string_view sql);
  // Runs statements without parameters (schema, pragmas, transaction control).
  void ExecScript(const char* sql);
  std::int64_t LastInsertId() const;
  // Resets every cached statement so none holds a read cursor open.
  void ResetAll();
  int Changes() const;
  // Whether a transaction is open (false once SQLite has rolled one back by itself).
  bool InTransaction() const;

 private:
  friend class Statement;
  friend class WriteTransaction;
  friend class BatchTransaction;
  sqlite3* db_ = nullptr;
  bool inBatch_ = false;
  FairTimedMutex* writeLock_ = nullptr;
  std::chrono::milliseconds writeWait_;
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

class Statement {
 public:
  Statement(Connection& connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds parameters 1..n in order; returns *this for chaining.
  Statement& Reset();
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view value);
  Statement& BindNull(int index);

  // True while a row is available.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  Connection& connection_;
  sqlite3_stmt* stmt_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless Commit ran.
// Throws StorageBusy when the lock is not free within `wait` (by default the
// connection's write wait; zero: only if it is free now).
// Inside a BatchTransaction of the same connection it is a savepoint instead:
// Commit releases it into the batch, destruction without Commit undoes only it.
class WriteTransaction {
 public:
  explicit WriteTransaction(Connection& connection);
  WriteTransaction(Connection& connection, std::chrono::milliseconds wait);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void Commit();

 private:
  Connection& connection_;
  std::unique_lock<FairTimedMutex> lock_;
  bool done_ = false;
  bool nested_ = false;
};

// One write transaction for several callers' WriteTransactions (group commit):
// each of them becomes a savepoint, and what they released is durable only
// once Commit returns.
class BatchTransaction {
 public:
  explicit BatchTransaction(Connection& connection);
  ~BatchTransaction();
  BatchTransaction(const BatchTransaction&) = delete;
  BatchTransaction& operator=(const BatchTransaction&) = delete;
  void Commit();

 private:
  Connection& connection_;
  WriteTransaction tx_;
};

// Deferred read transaction: a consistent snapshot for multi-statement reads.
class ReadTransaction {
 public:
  explicit ReadTransaction(Connection& connection);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Connection& connection_;
};

// Opens connections on demand and hands them out one caller at a time.
class Database {
 public:
  // Opens the file, switches it to WAL and creates or migrates the schema.
  explicit Database(std::string path, std::chrono::milliseconds writeWait = kDefaultWriteWait);

  class Lease {
   public:
    Lease(Database& owner, std::unique_ptr<Connection> connection)
        : owner_(&owner), connection_(std::move(connection)) {}
    Lease(Lease&&) = default;
    ~Lease();
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    Database* owner_;
    std::unique_ptr<Connection> connection_;
  };

  Lease Acquire();
  int SchemaVersion();

 private:
  void Migrate(Connection& connection);

  std::string path_;
  std::chrono::milliseconds writeWait_;
  FairTimedMutex writeLock_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace raid_server
