// Players kept in memory by the hash of their user id: only rows whose
// transaction committed, within a bound.
#include "server/player_directory.h"

#include <gtest/gtest.h>

#include <string>

#include "server/storage.h"
#include "support/temp_dir.h"

namespace raid_server {
namespace {

class PlayerDirectoryTest : public ::testing::Test {
 protected:
  // Reads `key`'s row inside a transaction that commits or not.
  void ReadIn(PlayerDirectory& directory, const std::string& key, std::int64_t id, bool commit) {
    auto lease = db_.Acquire();
    WriteTransaction tx(*lease);
    directory.KeepOnCommit(*lease, key, accounts_store::PlayerRow{id, "device-" + key, "name-" + key});
    EXPECT_FALSE(directory.Find(key)) << "kept before its transaction ended";
    if (commit) tx.Commit();
  }

  testsupport::TempDir dir_{"raid_player_directory_test"};
  Database db_{dir_ / "game.db"};
};

TEST_F(PlayerDirectoryTest, KeepsARowOnlyOnceItsTransactionCommitted) {
  PlayerDirectory directory(true);
  ReadIn(directory, "kept", 1, true);
  ReadIn(directory, "rolled-back", 2, false);
  const auto kept = directory.Find("kept");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->id, 1);
  EXPECT_EQ(kept->uniqueId, "device-kept");
  EXPECT_EQ(kept->name, "name-kept");
  EXPECT_FALSE(directory.Find("rolled-back"));

  PlayerDirectory off(false);
  ReadIn(off, "kept", 1, true);
  EXPECT_FALSE(off.Find("kept")) << "a directory that is off keeps nothing";
}

TEST_F(PlayerDirectoryTest, StaysWithinItsCapacity) {
  PlayerDirectory directory(true, 16);  // one player per shard
  for (int i = 0; i < 100; ++i) ReadIn(directory, "player-" + std::to_string(i), i + 1, true);
  int kept = 0;
  for (int i = 0; i < 100; ++i) kept += directory.Find("player-" + std::to_string(i)) ? 1 : 0;
  EXPECT_LE(kept, 16);
  EXPECT_TRUE(directory.Find("player-99")) << "the newest is kept";
}

}  // namespace
}  // namespace raid_server
