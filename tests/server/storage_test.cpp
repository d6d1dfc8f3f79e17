#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/storage.h"
#include "server/storage/accounts_store.h"
#include "server/storage_backends.h"
#include "support/pg_cluster.h"
#include "support/wait.h"
#include "temp_db.h"

namespace raid_server {
namespace {

// A thread that takes the write lock again as soon as it lets go (the writer,
// batch after batch) must not keep a second one out until its wait runs out.
TEST(FairTimedMutexTest, AWaiterGetsTheLockFromAHolderThatRetakesItAtOnce) {
  FairTimedMutex mutex;
  std::atomic<bool> stop = false;
  std::atomic<bool> started = false;
  std::thread greedy([&] {
    while (!stop) {
      ASSERT_TRUE(mutex.try_lock_until(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
      started = true;
      std::this_thread::yield();
      mutex.unlock();
    }
  });
  while (!started) std::this_thread::yield();
  const bool got = mutex.try_lock_until(std::chrono::steady_clock::now() + std::chrono::seconds(20));
  if (got) mutex.unlock();
  stop = true;
  greedy.join();
  EXPECT_TRUE(got);
}

// A waiter that gave up leaves no hole in the line: the next one still gets its turn.
TEST(FairTimedMutexTest, AWaiterThatGaveUpDoesNotBlockTheNext) {
  FairTimedMutex mutex;
  mutex.lock();
  EXPECT_FALSE(mutex.try_lock());
  EXPECT_FALSE(mutex.try_lock_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(5)));
  std::atomic<bool> got = false;
  std::thread next([&] {
    got = mutex.try_lock_until(std::chrono::steady_clock::now() + std::chrono::seconds(20));
    if (got) mutex.unlock();
  });
  mutex.unlock();
  next.join();
  EXPECT_TRUE(got);
  EXPECT_TRUE(mutex.try_lock());
  mutex.unlock();
}

class StorageFileTest : public TempDbTest {
 protected:
  std::int64_t Indexes(Connection& db, const std::string& name) {
    const std::string sql = OnPostgres() ? "SELECT count(*) FROM pg_indexes WHERE indexname = '" + name + "'"
                                         : "SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'";
    return Count(db, sql.c_str());
  }
  // Leaves the file as another server version would have: a database made
  // now, then changed by `script` (which sets the schema version it means).
  void LeaveAsAnotherVersionDid(const char* script) {
    Database db(path_);
    db.Acquire()->ExecScript(script);
  }
};

TEST_F(StorageFileTest, FailedTransactionLeavesNothingBehind) {
  Database db(path_);
  auto lease = db.Acquire();
  {
    WriteTransaction tx(*lease);
    lease->Prepare("INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k', 'd', 'n', 0)").Run();
    tx.Commit();
  }
  try {
    WriteTransaction tx(*lease);
    lease->Prepare("INSERT INTO player_materials (player_id, material_id, num) VALUES (1, 3001, 5)").Run();
    // The second write breaks a constraint: the whole transaction must go.
    lease->Prepare("UPDATE player_materials SET num = num - 9 WHERE player_id = 1").Run();
    tx.Commit();
    FAIL() << "the CHECK constraint did not fire";
  } catch (const StorageError&) {
  }
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM player_materials"), 0);
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM players"), 1);
}

// What runs once a transaction ends learns whether it committed, and each
// action runs although one before it threw.
TEST_F(StorageFileTest, EveryActionOfATransactionsEndRunsAndLearnsHowItEnded) {
  Database db(path_);
  auto lease = db.Acquire();
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    std::vector<bool> ended;
    {
      WriteTransaction tx(*lease);
      lease->WhenTransactionEnds([](bool) { throw std::runtime_error("an action that fails"); });
      lease->WhenTransactionEnds([&](bool committed) { ended.push_back(committed); });
      EXPECT_TRUE(ended.empty());
      if (commit) tx.Commit();
    }
    EXPECT_EQ(ended, std::vector<bool>{commit});
  }
}

// In a batch each call is a savepoint: a refused call undoes only its own
// writes, and no call's writes are seen elsewhere before the batch commits.
TEST_F(StorageFileTest, BatchKeepsReleasedCallsAndUndoesARefusedOne) {
  Database db(path_);
  auto lease = db.Acquire();
  auto other = db.Acquire();
  auto insert = [&](const char* name) {
    lease->Prepare("INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES (?, 'd', ?, 0)")
        .Bind(1, std::string("k-") + name)
        .Bind(2, name)
        .Run();
  };
  {
    BatchTransaction batch(*lease);
    {
      WriteTransaction call(*lease);
      insert("a");
      call.Commit();
    }
    try {
      WriteTransaction call(*lease);
      insert("b");
      insert("a");  // the name is taken
      call.Commit();
      FAIL() << "the UNIQUE constraint did not fire";
    } catch (const StorageError&) {
    }
    {
      WriteTransaction call(*lease);
      insert("c");
      call.Commit();
    }
    EXPECT_TRUE(lease->InTransaction());
    EXPECT_EQ(Count(*other, "SELECT count(*) FROM players"), 0);
    batch.Commit();
  }
  EXPECT_FALSE(lease->InTransaction());
  EXPECT_EQ(Count(*other, "SELECT count(*) FROM players WHERE name IN ('a', 'c')"), 2);
  EXPECT_EQ(Count(*other, "SELECT count(*) FROM players WHERE name = 'b'"), 0);
  {
    // A batch that never commits keeps nothing, released calls included.
    BatchTransaction batch(*lease);
    WriteTransaction call(*lease);
    insert("d");
    call.Commit();
  }
  EXPECT_EQ(Count(*other, "SELECT count(*) FROM players"), 2);
}

TEST_F(StorageFileTest, OlderSchemaIsMigratedAndKeepsItsRows) {
  // Back to schema 1, as an older server left it.
  LeaveAsAnotherVersionDid(
      "DROP INDEX players_by_name_key; ALTER TABLE players DROP COLUMN name_key;"
      "ALTER TABLE players DROP COLUMN sessions_from;"
      "DROP INDEX players_by_device;"
      "DROP TABLE limit_events;"
      "DROP INDEX player_weapons_in_order; DROP INDEX player_armors_in_order;"
      "DROP TABLE sessions;"
      "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id),"
      " created_at INTEGER NOT NULL, last_seen INTEGER NOT NULL);"
      "CREATE INDEX sessions_by_player ON sessions(player_id);"
      "INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k', 'd', 'old', 0);"
      "INSERT INTO sessions (token_hash, player_id, created_at, last_seen) VALUES ('t', 1, 5, 5);"
      "UPDATE schema_version SET version = 1;");
  Database db(path_);
  EXPECT_EQ(db.SchemaVersion(), 10);
  auto lease = db.Acquire();
  EXPECT_EQ(Indexes(*lease, "players_by_name_key"), 1);
  EXPECT_EQ(Indexes(*lease, "players_by_device"), 1);
  EXPECT_EQ(Indexes(*lease, "player_weapons_in_order"), 1);
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM players WHERE name = 'old'"), 1);
  // The sessions of the old token form are gone; the player logs in again into the new table.
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM sessions"), 0);
  accounts_store::AddSession(*lease, 1, 1, "h", 10, 5);
  EXPECT_TRUE(accounts_store::FindSession(*lease, 1, 1, "h"));
}

// Sessions keyed by player and number move into slots: each player's five
// newest stay valid, and the logins after them overwrite the oldest first.
TEST_F(StorageFileTest, SessionsOfSchema8KeepTheNewestFivePerPlayer) {
  LeaveAsAnotherVersionDid(
      "ALTER TABLE players DROP COLUMN sessions_from;"
      "DROP TABLE sessions;"
      "CREATE TABLE sessions (player_id INTEGER NOT NULL REFERENCES players(id), login_seq INTEGER NOT NULL,"
      " token_hash TEXT NOT NULL, created_at INTEGER NOT NULL, last_seen INTEGER NOT NULL,"
      " PRIMARY KEY (player_id, login_seq));"
      "INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k1', 'd1', 'one', 0);"
      "INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k2', 'd2', 'two', 0);"
      "INSERT INTO sessions VALUES (1, 2, 'h2', 2, 2), (1, 3, 'h3', 3, 3), (1, 4, 'h4', 4, 4),"
      " (1, 5, 'h5', 5, 5), (1, 6, 'h6', 6, 6), (1, 7, 'h7', 7, 7), (1, 8, 'h8', 8, 8), (2, 1, 'x', 1, 1);"
      "UPDATE schema_version SET version = 8;");
  Database db(path_);
  EXPECT_EQ(db.SchemaVersion(), 10);
  auto lease = db.Acquire();
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM sessions"), 6);
  for (std::int64_t seq = 2; seq <= 8; ++seq) {
    EXPECT_EQ(accounts_store::FindSession(*lease, 1, seq, "h" + std::to_string(seq)).has_value(), seq >= 4) << seq;
  }
  ASSERT_TRUE(accounts_store::FindSession(*lease, 2, 1, "x"));
  EXPECT_EQ(accounts_store::FindSession(*lease, 2, 1, "x")->lastSeen, 1);
  EXPECT_EQ(accounts_store::NextLoginSeq(*lease, 1), 9);
  accounts_store::AddSession(*lease, 1, 9, "h9", 9, 5);
  EXPECT_EQ(accounts_store::FindSession(*lease, 1, 4, "h4"), std::nullopt);
  EXPECT_TRUE(accounts_store::FindSession(*lease, 1, 5, "h5"));
}

TEST_F(StorageFileTest, NewerSchemaIsRefused) {
  LeaveAsAnotherVersionDid("UPDATE schema_version SET version = 99");
  EXPECT_THROW(Database db(path_), StorageError);
}

TEST_F(StorageFileTest, OtherConnectionsSeeOnlyCommittedWrites) {
  Database db(path_);
  auto a = db.Acquire();
  auto b = db.Acquire();  // a second connection while the first is out
  if (!OnPostgres()) {
    Statement& mode = b->Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "wal");
    mode.Reset();
  }
  {
    WriteTransaction tx(*a);
    a->Prepare("INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k', 'd', 'n', 0)").Run();
    // Not committed yet: the other connection does not see it, and reading does not wait.
    EXPECT_EQ(Count(*b, "SELECT count(*) FROM players"), 0);
    tx.Commit();
  }
  EXPECT_EQ(Count(*b, "SELECT count(*) FROM players"), 1);
}

// Threads that each read a count and write it back one higher: the SQLite store
// runs them one after the other, PostgreSQL refuses the raced ones
// (StorageConflict) and they run again. Either way no increment is lost.
TEST_F(StorageFileTest, RacedReadThenWritesLoseNothing) {
  Database db(path_);
  {
    auto lease = db.Acquire();
    lease->ExecScript(
        "INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k', 'd', 'n', 0);"
        "INSERT INTO player_materials (player_id, material_id, num) VALUES (1, 3001, 0);");
  }
  constexpr int kThreads = 4, kEach = 20;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      auto lease = db.Acquire();
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        try {
          RunWithRetries(
              [&] {
                WriteTransaction tx(*lease, std::chrono::seconds(10));
                Statement& read = lease->Prepare("SELECT num FROM player_materials WHERE player_id = 1");
                const std::int64_t num = read.Step() ? read.Int(0) : -1;
                read.Reset();
                lease->Prepare("UPDATE player_materials SET num = ? WHERE player_id = 1").Bind(1, num + 1).Run();
                tx.Commit();
              },
              100);
        } catch (const StorageError&) {
          ++failures;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Count(*db.Acquire(), "SELECT num FROM player_materials WHERE player_id = 1"), kThreads * kEach);
}

// ---------------------------------------------------------------- text of the PostgreSQL store

TEST(StorageTextTest, ParametersAndAddressesAsPostgresSeesAndLogsThem) {
  struct ParameterCase {
    const char* sqlite;
    const char* postgres;
    int count;
  };
  const ParameterCase parameters[] = {
      {"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2", 2},
      {"UPDATE t SET a = ?3 WHERE b = ?1 OR b = ?1", "UPDATE t SET a = $3 WHERE b = $1 OR b = $1", 3},
      {"SELECT '?', \"a?\" FROM t WHERE b = ?", "SELECT '?', \"a?\" FROM t WHERE b = $1", 1},
      {"SELECT 'it''s ?' WHERE a = ?2 AND b = ?", "SELECT 'it''s ?' WHERE a = $2 AND b = $3", 3},
  };
  for (const ParameterCase& c : parameters) {
    int count = -1;
    EXPECT_EQ(PostgresParameters(c.sqlite, count), c.postgres);
    EXPECT_EQ(count, c.count) << c.sqlite;
  }

  struct LocationCase {
    const char* given;
    const char* shown;
  };
  const LocationCase locations[] = {
      {"/var/lib/raid/raid.db", "/var/lib/raid/raid.db"},
      {"postgresql://raid:s3cret@db.example/raid", "postgresql://raid:***@db.example/raid"},
      {"postgres://raid@db.example/raid?password=s3cret&sslmode=require",
       "postgres://raid@db.example/raid?password=***&sslmode=require"},
      {"postgresql:///raid?host=/run/postgresql", "postgresql:///raid?host=/run/postgresql"},
  };
  for (const LocationCase& c : locations) EXPECT_EQ(DescribeLocation(c.given), c.shown);
  EXPECT_TRUE(IsPostgresUrl("postgres://h/d"));
  EXPECT_FALSE(IsPostgresUrl("postgresql.db"));
}

// ---------------------------------------------------------------- PostgreSQL only

class PostgresOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::PgCluster& cluster = testsupport::SharedPgCluster();
    if (cluster.Missing()) GTEST_SKIP() << cluster.Error();
    ASSERT_TRUE(cluster.Running()) << cluster.Error();
    url_ = cluster.NewDatabase();
  }
  std::string url_;
};

TEST_F(PostgresOnlyTest, OneDatabaseObjectAtATimeHoldsTheScheduleLock) {
  auto first = std::make_unique<Database>(url_);
  Database second(url_);
  EXPECT_TRUE(first->HoldsScheduleLock());
  EXPECT_FALSE(second.HoldsScheduleLock());
  EXPECT_TRUE(first->HoldsScheduleLock()) << "asking again keeps it";
  first.reset();  // its connection closes, and the database frees the lock once its session has ended
  EXPECT_TRUE(testsupport::RepeatUntil([&] { return second.HoldsScheduleLock(); },
                                       [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },
                                       std::chrono::seconds(10)));
}

TEST_F(PostgresOnlyTest, ACommitAfterAFailedStatementIsAnErrorNotASilentRollback) {
  Database db(url_);
  auto lease = db.Acquire();
  WriteTransaction tx(*lease);
  EXPECT_THROW(lease->Prepare("INSERT INTO player_materials (player_id, material_id, num) VALUES (9, 1, 1)").Run(),
               StorageError);  // no player 9
  EXPECT_THROW(tx.Commit(), StorageError);
}

TEST_F(PostgresOnlyTest, PooledConnectionsAreReplacedAfterTheServerRestarts) {
  Database db(url_);
  {
    // Three connections in the pool, each used once.
    auto a = db.Acquire(), b = db.Acquire(), c = db.Acquire();
    for (Database::Lease* lease : {&a, &b, &c}) ASSERT_EQ(Count(**lease, "SELECT count(*) FROM players"), 0);
  }
  ASSERT_TRUE(testsupport::SharedPgCluster().Restart()) << testsupport::SharedPgCluster().Error();
  // Each call gets a working connection: none of the pooled ones, all cut by the restart, is handed out.
  for (int i = 0; i < 4; ++i) {
    auto lease = db.Acquire();
    EXPECT_NO_THROW(EXPECT_EQ(Count(*lease, "SELECT count(*) FROM players"), 0)) << "call " << i;
  }
}

TEST_F(PostgresOnlyTest, ServersStartingAtOnceMigrateOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  std::latch start(4);
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      try {
        Database db(url_);
        if (db.SchemaVersion() != 10) ++failures;
      } catch (const StorageError&) {
        ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace raid_server
