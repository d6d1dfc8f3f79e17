#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "server/storage.h"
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

using StorageFileTest = TempDbTest;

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

TEST_F(StorageFileTest, OlderSchemaIsMigratedAndKeepsItsRows) {
  {
    Database db(path_);
    auto lease = db.Acquire();
    // Put the file back to schema 1 as an older server left it.
    lease->ExecScript(
        "DROP INDEX players_by_name_key; ALTER TABLE players DROP COLUMN name_key;"
        "DROP INDEX sessions_by_player_seen; CREATE INDEX sessions_by_player ON sessions(player_id);"
        "DROP INDEX players_by_device;"
        "INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k', 'd', 'old', 0);"
        "UPDATE schema_version SET version = 1;");
  }
  Database db(path_);
  EXPECT_EQ(db.SchemaVersion(), 4);
  auto lease = db.Acquire();
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM sqlite_master WHERE name = 'players_by_name_key'"), 1);
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM sqlite_master WHERE name = 'players_by_device'"), 1);
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM sqlite_master WHERE name = 'sessions_by_player_seen'"), 1);
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM sqlite_master WHERE name = 'sessions_by_player'"), 0);
  EXPECT_EQ(Count(*lease, "SELECT count(*) FROM players WHERE name = 'old'"), 1);
}

TEST_F(StorageFileTest, NewerSchemaIsRefused) {
  {
    Database db(path_);
    db.Acquire()->ExecScript("UPDATE schema_version SET version = 99");
  }
  EXPECT_THROW(Database db(path_), StorageError);
}

TEST_F(StorageFileTest, ConnectionsShareTheFileInWalMode) {
  Database db(path_);
  auto a = db.Acquire();
  auto b = db.Acquire();  // a second connection while the first is out
  Statement& mode = b->Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "wal");
  mode.Reset();
  {
    WriteTransaction tx(*a);
    a->Prepare("INSERT INTO players (user_key_hash, unique_id, name, created_at) VALUES ('k', 'd', 'n', 0)").Run();
    // Not committed yet: the other connection does not see it.
    EXPECT_EQ(Count(*b, "SELECT count(*) FROM players"), 0);
    tx.Commit();
  }
  EXPECT_EQ(Count(*b, "SELECT count(*) FROM players"), 1);
}

}  // namespace
}  // namespace raid_server
