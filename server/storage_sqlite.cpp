// The SQLite store: WAL, synchronous=FULL, BEGIN IMMEDIATE behind the process's write mutex.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

#include "engine/log.h"

#include "server/storage_backends.h"
#include "server/thread_name.h"
#include "server/wal_syncer.h"

namespace raid_server {
namespace {

// Readers seldom wait at all in WAL mode (only while the WAL index is being rebuilt).
constexpr int kReadBusyMs = 10000;
// How long opening a file that is not to be shared waits for another process
// to let go of it: long enough for a server that is stopping to close it.
constexpr int kHeldElsewhereMs = 2000;

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw StorageError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

class SqliteStatement final : public Statement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }

  Statement& Reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) override {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
    return *this;
  }
  Statement& Bind(int index, std::string_view value) override {
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
      Fail(db_, "bind");
    }
    return *this;
  }
  Statement& BindNull(int index) override {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
    return *this;
  }
  bool Step() override {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string why = sqlite3_errmsg(db_);
    const int code = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) throw StorageDuplicate("step: " + why);
    throw StorageError("step: " + why);
  }
  std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const override {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
  }
  bool IsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(const std::string& path, FileSharing sharing, FairTimedMutex& writeLock,
                   std::chrono::milliseconds writeWait)
      : writeLock_(writeLock, std::defer_lock), writeWait_(writeWait) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // "unix-excl" takes one exclusive lock on the file for the process and
    // keeps the WAL index in memory: the connections of the process then
    // coordinate without system calls. (Shared, every read transaction took
    // and released a file lock and every commit more, and the server answered
    // half as many requests under load.)
    const char* vfs = sharing == FileSharing::ThisProcess ? "unix-excl" : nullptr;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, vfs) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StorageError("open " + path + ": " + why);
    }
    // The first statement takes the file's lock: held by another process, it
    // is refused within two seconds rather than after the readers' long wait.
    sqlite3_busy_timeout(db_, sharing == FileSharing::ThisProcess ? kHeldElsewhereMs : kReadBusyMs);
    try {
      // WAL: readers do not block the writer. synchronous=FULL: a commit that was
      // acknowledged survives a crash of the process and of the machine.
      ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (const StorageError&) {
      const bool heldElsewhere = sharing == FileSharing::ThisProcess && sqlite3_errcode(db_) == SQLITE_BUSY;
      sqlite3_close(db_);
      db_ = nullptr;
      if (heldElsewhere) {
        throw StorageError(path + " is open in another process (a server holds its SQLite file alone; "
                           "--db-shared lets other processes open it)");
      }
      throw;
    }
    sqlite3_busy_timeout(db_, kReadBusyMs);
  }
  ~SqliteConnection() override {
    DropStatements();
    sqlite3_finalize(beginWrite_);
    sqlite3_close(db_);
  }

  Dialect Kind() const override { return Dialect::Sqlite; }

  void ExecScript(const char* sql) override {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw StorageError("exec: " + why);
    }
  }

  int Changes() const override { return sqlite3_changes(db_); }

  // The WAL file beside the database; empty for a database without a file.
  std::string WalPath() const {
    const char* name = sqlite3_db_filename(db_, "main");
    if (!name || !*name) return "";
    const char* wal = sqlite3_filename_wal(name);
    return wal ? wal : "";
  }
  bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

 protected:
  std::unique_ptr<Statement> Compile(std::string_view sql) override {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
      Fail(db_, "prepare");
    }
    return std::make_unique<SqliteStatement>(db_, stmt);
  }

  void BeginWrite(std::chrono::milliseconds wait, Isolation) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    if (!writeLock_.try_lock_until(deadline)) throw StorageBusy("write lock busy (this process)");
    // What is left of the wait goes to SQLite's busy handler, for a writer outside the process.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    sqlite3_busy_timeout(db_, static_cast<int>(std::max<long long>(0, left)));
    // Prepared once; stepped directly, since a busy database must be told from other failures.
    int rc = beginWrite_ ? SQLITE_OK : sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &beginWrite_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(beginWrite_);
    std::string why = sqlite3_errmsg(db_);
    if (beginWrite_) sqlite3_reset(beginWrite_);
    sqlite3_busy_timeout(db_, kReadBusyMs);
    if (rc == SQLITE_DONE) return;
    writeLock_.unlock();
    if ((rc & 0xff) == SQLITE_BUSY) throw StorageBusy("write lock busy (database)");
    throw StorageError("begin: " + why);
  }

  // Transaction control is prepared once per connection like every statement:
  // parsing it for each call was a measurable part of a short request.
  void Commit() override {
    ResetAll();
    Prepare("COMMIT").Run();
    writeLock_.unlock();
  }

  void Rollback() override {
    try {
      ResetAll();
      ExecScript("ROLLBACK");
    } catch (const StorageError&) {
      // The transaction is gone already (e.g. SQLite rolled it back itself).
    }
    if (writeLock_.owns_lock()) writeLock_.unlock();
  }

  void BeginRead() override { Prepare("BEGIN DEFERRED").Run(); }

  void EndRead() override {
    ResetAll();
    Prepare("COMMIT").Run();
  }

  std::chrono::milliseconds WriteWait() const override { return writeWait_; }

  // Only the statements still stepping (a SELECT read partly) hold a cursor
  // open; SQLite lists them, so the others cost nothing here.
  void ResetAll() override {
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr); stmt; stmt = sqlite3_next_stmt(db_, stmt)) {
      if (sqlite3_stmt_busy(stmt)) sqlite3_reset(stmt);
    }
  }

  void Savepoint() override { Prepare("SAVEPOINT call").Run(); }
  void ReleaseSavepoint() override {
    ResetAll();
    Prepare("RELEASE call").Run();
  }
  void RollbackToSavepoint() override {
    try {
      ResetAll();
      Prepare("ROLLBACK TO call").Run();
      Prepare("RELEASE call").Run();
    } catch (const StorageError&) {
      // The transaction is gone already (e.g. SQLite rolled it back itself).
    }
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* beginWrite_ = nullptr;
  std::unique_lock<FairTimedMutex> writeLock_;
  std::chrono::milliseconds writeWait_;
};

constexpr int kCommitsPerCheckpoint = 64;
constexpr auto kCheckpointEvery = std::chrono::milliseconds(250);  // at the latest, when anything was committed
// Past this many WAL frames (4 KiB pages) the WAL is started over. Readers that
// never all pause leave a PASSIVE checkpoint always a little behind the writer,
// and a WAL that only grows makes every read and checkpoint slower.
constexpr std::int64_t kRestartFrames = 4096;

class SqliteCheckpointer final : public WriterUpkeep {
 public:
  SqliteCheckpointer(Database& db, SqliteConnection& writer, WalSyncer::SyncFunction walSync)
      : writer_(writer), lease_(db.Acquire()), syncer_(writer.WalPath(), walSync) {
    writer_.ExecScript("PRAGMA wal_autocheckpoint=0; PRAGMA synchronous=NORMAL");
    thread_ = std::thread([this] {
      NameThisThread("checkpoint");
      Run();
    });
  }

  ~SqliteCheckpointer() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    try {
      // The connection goes back to the pool, where each commit syncs and checkpoints itself.
      writer_.ExecScript("PRAGMA wal_autocheckpoint=1000; PRAGMA synchronous=FULL");
    } catch (const StorageError&) {
    }
  }

  void WhenDurable(std::function<void(bool)> done) override { syncer_.Add(std::move(done)); }

  void Committed() override {
    bool checkpoint = false;
    {
      std::lock_guard lock(mutex_);
      checkpoint = ++commitsSinceCheckpoint_ >= kCommitsPerCheckpoint;
    }
    if (checkpoint) wake_.notify_one();
  }

  void BetweenBatches() override {
    if (!restartWanted_.exchange(false)) return;
    try {
      // Copies what the checkpoint thread has not, waits for the readers
      // still on old frames (reads are short) and begins the WAL again.
      writer_.Prepare("PRAGMA wal_checkpoint(RESTART)").Run();
    } catch (const StorageError& error) {
      engine::LogWarning("checkpoint: ", error.what());
    }
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      wake_.wait_for(lock, kCheckpointEvery,
                     [this] { return stopping_ || commitsSinceCheckpoint_ >= kCommitsPerCheckpoint; });
      if (commitsSinceCheckpoint_ == 0) continue;
      commitsSinceCheckpoint_ = 0;
      lock.unlock();
      try {
        // PASSIVE: copies what no reader still needs, never waits for the writer or readers.
        Statement& passive = lease_->Prepare("PRAGMA wal_checkpoint(PASSIVE)");
        const std::int64_t frames = passive.Step() ? passive.Int(1) : 0;
        passive.Reset();
        // Starting the WAL over needs a moment with no writer: the writer
        // itself does it between two batches.
        if (frames > kRestartFrames) restartWanted_ = true;
      } catch (const StorageError& error) {
        engine::LogWarning("checkpoint: ", error.what());
      }
      lock.lock();
    }
  }

  Connection& writer_;
  Database::Lease lease_;
  WalSyncer syncer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  int commitsSinceCheckpoint_ = 0;
  std::atomic<bool> restartWanted_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path, FileSharing sharing, FairTimedMutex& writeLock,
                                       std::chrono::milliseconds writeWait) {
  // SQLite's allocation counters sit behind one process-wide mutex that every
  // connection's every allocation takes; nothing here reads them. This only
  // takes effect before SQLite's first use in the process.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  return std::make_unique<SqliteConnection>(path, sharing, writeLock, writeWait);
}

std::unique_ptr<WriterUpkeep> MakeSqliteCheckpointer(Database& db, Connection& writer,
                                                     WalSyncer::SyncFunction walSync) {
  return std::make_unique<SqliteCheckpointer>(db, dynamic_cast<SqliteConnection&>(writer), walSync);
}

}  // namespace raid_server
