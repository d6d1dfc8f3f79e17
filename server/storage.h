// Storage: a connection per thread that uses it, prepared statements only,
// transactions that serialise every read-then-write, and the schema. The
// statements themselves live with their tables in server/storage/*_store.
//
// Two stores sit under the same API. The default is an SQLite file; a
// postgresql:// (or postgres://) address keeps everything in PostgreSQL,
// which several server processes can share. The stores' SQL is written once:
// `?` and `?N` parameters, upserts as ON CONFLICT, new ids through RETURNING;
// storage_postgres.cpp maps the parameters and the schema's types.
//
// Every state change runs inside a WriteTransaction. On SQLite that is BEGIN
// IMMEDIATE behind one mutex of the process (handed out in arrival order,
// FairTimedMutex): the write lock is held from the
// first read, so two requests that read and then write the same rows (two
// getReward calls, two enhancements) run one after the other. On PostgreSQL
// it is a SERIALIZABLE transaction: the outcome is that of some serial order,
// and a transaction that cannot be placed in one fails with StorageConflict
// and is run again from the start (RunWithRetries, the router).
//
// A writer waits for locks a bounded time (the database's write wait) and then
// fails with StorageBusy rather than hold its worker: the caller answers
// "busy, try again". Reads take no lock and never wait for a writer.
//
// Inside a BatchTransaction (group commit, SQLite) a WriteTransaction is a
// savepoint of the batch: its Commit releases the savepoint into the batch,
// and destruction without Commit undoes only what it did.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/fair_mutex.h"
#include "server/string_hash.h"
#include "server/wal_syncer.h"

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

// The transaction was rolled back because it raced another one (a
// serialisation failure or a deadlock); running it again from the start is
// expected to succeed.
class StorageConflict : public StorageBusy {
 public:
  using StorageBusy::StorageBusy;
};

// A UNIQUE or primary key constraint refused the row: another transaction
// stored the same key first (one that did not lock what it checked).
class StorageDuplicate : public StorageError {
 public:
  using StorageError::StorageError;
};

inline constexpr std::chrono::milliseconds kDefaultWriteWait{1500};

enum class Dialect { Sqlite, Postgres };

// Who may open an SQLite file while a server has it.
enum class FileSharing {
  // The process holds the file alone; its connections coordinate in memory,
  // so transactions take no file locks. Another process is refused.
  ThisProcess,
  // Other processes (the sqlite3 shell, a backup) may open it too; every
  // transaction then takes and releases file locks.
  Shared,
};

// Whether `location` names a PostgreSQL database (postgresql:// or postgres://)
// rather than an SQLite file.
bool IsPostgresUrl(std::string_view location);

// `location` as it may be shown in a log: a PostgreSQL address without its password.
std::string DescribeLocation(std::string_view location);

// How a write transaction keeps its reads true until it commits. The same on
// SQLite, whose write transaction holds the whole file.
enum class Isolation {
  // The outcome of some serial order; a raced transaction fails with
  // StorageConflict and runs again (PostgreSQL SERIALIZABLE).
  Serializable,
  // The transaction locks the rows its decisions rest on before it reads
  // what they govern (a store's Lock* function), so a second one of the same
  // rows waits instead of failing, and each statement sees what committed
  // before it (PostgreSQL READ COMMITTED). For hot paths that race themselves.
  RowLocks,
};

class Statement {
 public:
  virtual ~Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds parameters 1..n; returns *this for chaining.
  virtual Statement& Reset() = 0;
  virtual Statement& Bind(int index, std::int64_t value) = 0;
  virtual Statement& Bind(int index, std::string_view value) = 0;
  virtual Statement& BindNull(int index) = 0;

  // True while a row is available.
  virtual bool Step() = 0;
  // Runs a statement; any rows are skipped.
  void Run() {
    while (Step()) {
    }
  }

  virtual std::int64_t Int(int column) const = 0;
  virtual std::string Text(int column) const = 0;
  virtual bool IsNull(int column) const = 0;

 protected:
  Statement() = default;
};

// Whether the statement yields a row; reset after, so it holds no cursor open.
inline bool Exists(Statement& q) {
  const bool found = q.Step();
  q.Reset();
  return found;
}

// The first row as `read` makes it from the statement, or none; reset after.
template <class Read>
auto FirstRow(Statement& q, Read read) -> std::optional<decltype(read(q))> {
  if (!q.Step()) return std::nullopt;
  auto row = read(q);
  q.Reset();
  return row;
}

// One connection. Not thread-safe; a connection belongs to one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual Dialect Kind() const = 0;
  // A statement prepared once per connection and reset before each use.
  Statement& Prepare(std::string_view sql);
  // Runs statements without parameters (schema, transaction control).
  virtual void ExecScript(const char* sql) = 0;
  // Rows changed by the last statement that ran.
  virtual int Changes() const = 0;
  // Whether a transaction is open (false once the database has ended one by itself).
  virtual bool InTransaction() const = 0;
  // Resets the cached statements so that none holds a read cursor open.
  virtual void ResetAll();
  // False once the connection is lost for good (the server went away).
  virtual bool Usable() const { return true; }
  // Checked before an idle connection is handed out again: false when the
  // server has ended it meanwhile (PostgreSQL restarted, or an idle timeout).
  virtual bool StillOpen() { return true; }
  // Runs `action(committed)` once the write transaction open on this
  // connection has ended, committed or rolled back (inside a batch: once the
  // batch has).
  void WhenTransactionEnds(std::function<void(bool committed)> action) { endActions_.push_back(std::move(action)); }

 protected:
  Connection() = default;
  virtual std::unique_ptr<Statement> Compile(std::string_view sql) = 0;
  // Begins a write transaction, waiting at most `wait` for locks; throws StorageBusy.
  virtual void BeginWrite(std::chrono::milliseconds wait, Isolation isolation) = 0;
  virtual void BeginRead() = 0;
  virtual void EndRead() = 0;
  virtual void Commit() = 0;
  // Never throws: a transaction the database has ended already is simply gone.
  virtual void Rollback() = 0;
  virtual std::chrono::milliseconds WriteWait() const = 0;
  // A savepoint of the open transaction, and its two ends.
  virtual void Savepoint() = 0;
  virtual void ReleaseSavepoint() = 0;
  virtual void RollbackToSavepoint() = 0;
  // Backends drop their statements before they close the connection under them.
  void DropStatements() { statements_.clear(); }

 private:
  friend class WriteTransaction;
  friend class ReadTransaction;
  friend class BatchTransaction;
  void RunEndActions(bool committed);
  // Looked up by the caller's string_view: a cached statement costs no copy of its SQL.
  std::unordered_map<std::string, std::unique_ptr<Statement>, StringHash, std::equal_to<>> statements_;
  bool inBatch_ = false;
  std::vector<std::function<void(bool)>> endActions_;
};

// Begins the write transaction on construction; rolls back on destruction
// unless Commit ran. Throws StorageBusy when the locks are not free within
// `wait` (by default the connection's write wait; zero: only if free now).
class WriteTransaction {
 public:
  explicit WriteTransaction(Connection& connection, Isolation isolation = Isolation::Serializable);
  WriteTransaction(Connection& connection, std::chrono::milliseconds wait,
                   Isolation isolation = Isolation::Serializable);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  // Throws StorageConflict when the database refuses the commit of a raced transaction.
  void Commit();

 private:
  Connection& connection_;
  bool done_ = false;
  bool nested_ = false;  // a savepoint of a BatchTransaction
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

// A consistent snapshot for multi-statement reads; never waits for writers.
class ReadTransaction {
 public:
  explicit ReadTransaction(Connection& connection);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Connection& connection_;
};

class ScheduleLock;

// What a store does beside a connection that commits batch after batch (the
// WriteBatcher's). SQLite: that connection never checkpoints the WAL inside
// its commits; a thread of its own does, and the WAL is started over between
// two batches once it has grown past 4,096 pages. Nor does its COMMIT wait for
// the disk: a sync thread flushes the WAL once for every commit made while the
// previous flush ran, and only then are those commits reported durable, so the
// next batch runs while the last one is being written out.
class WriterUpkeep {
 public:
  virtual ~WriterUpkeep() = default;
  // After each committed batch.
  virtual void Committed() = 0;
  // Between two batches, no transaction open on the writer's connection.
  virtual void BetweenBatches() = 0;
  // Runs `done(true)` once everything the writer has committed so far is on
  // disk (on another thread), or `done(false)` when that could not be made
  // sure; the changes are then kept or lost as the disk has it.
  virtual void WhenDurable(std::function<void(bool durable)> done) = 0;
};

// Opens connections on demand and hands them out one caller at a time.
class Database {
 public:
  // Opens the SQLite file (in WAL mode) or the PostgreSQL database at
  // `location` and creates or migrates the schema. `sharing` applies to an
  // SQLite file only, and so does `walSync`: how the writer's WAL reaches the
  // disk (null: fdatasync; a stand-in for a failing disk in tests).
  explicit Database(std::string location, std::chrono::milliseconds writeWait = kDefaultWriteWait,
                    FileSharing sharing = FileSharing::ThisProcess, WalSyncer::SyncFunction walSync = nullptr);
  ~Database();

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
  Dialect Kind() const { return dialect_; }
  // Whether every change to the data goes through this process: an SQLite
  // file it holds alone (neither shared nor PostgreSQL).
  bool HeldAlone() const { return dialect_ == Dialect::Sqlite && sharing_ == FileSharing::ThisProcess; }

  // Whether this process is the one that runs the raid schedule now. With
  // SQLite the file has one server, so always. With PostgreSQL one process of
  // all that share the database holds an advisory lock on a connection of its
  // own; the others ask again on each call and take over once the holder's
  // connection is gone (it died or lost the server). Not thread-safe: one
  // caller (the scheduler).
  bool HoldsScheduleLock();

  // The upkeep for `writer`, which must outlive it; null when the store needs none.
  std::unique_ptr<WriterUpkeep> UpkeepFor(Connection& writer);

 private:
  std::unique_ptr<Connection> Open();
  void Migrate(Connection& connection);

  std::string location_;
  Dialect dialect_;
  std::chrono::milliseconds writeWait_;
  FileSharing sharing_;
  WalSyncer::SyncFunction walSync_;
  FairTimedMutex writeLock_;  // SQLite: the writers of this process queue here
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::unique_ptr<ScheduleLock> scheduleLock_;
};

// A short random sleep that grows with the attempt, so that two raced
// transactions do not meet again at once.
void ConflictBackoff(int attempt);

// Runs `work` (one whole transaction or call) and runs it again, up to
// `attempts` times in all, while it fails with StorageConflict; the last
// conflict is thrown on.
template <class Work>
auto RunWithRetries(Work&& work, int attempts = 8) -> decltype(work()) {
  for (int attempt = 1;; ++attempt) {
    try {
      return work();
    } catch (const StorageConflict&) {
      if (attempt >= attempts) throw;
      ConflictBackoff(attempt);
    }
  }
}

}  // namespace raid_server
