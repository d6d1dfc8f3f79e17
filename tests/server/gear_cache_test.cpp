// The pieces remembered in memory for equipment lists: a change forgets them
// at once and again when its transaction ends, and a list read from a
// snapshot older than a change is never remembered, on a real SQLite file
// (a second connection commits while the first reads).
#include "server/gear_cache.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "server/storage.h"
#include "server/storage/accounts_store.h"
#include "support/temp_dir.h"

namespace raid_server {
namespace {

class GearCacheTest : public ::testing::Test {
 protected:
  GearCacheTest() {
    auto lease = db_.Acquire();
    WriteTransaction tx(*lease);
    for (const char* name : {"alice", "bob"}) {
      const std::int64_t player = accounts_store::AddPlayer(*lease, name, name, name, 0);
      items_store::Grant(*lease, Gear::Weapon, player, 1001, 0, true);
    }
    tx.Commit();
  }

  // What a list finds in the cache, or -1 when it must read the database:
  // the first weapon's enhancement.
  static int Remembered(const GearCache& cache, std::int64_t player) {
    auto gear = cache.Find(player);
    return gear ? gear->weapons.at(0).enhancement : -1;
  }
  // A change as the enhancement makes it, committed or not.
  void Enhance(GearCache& cache, std::int64_t player, bool commit) {
    auto lease = db_.Acquire();
    WriteTransaction tx(*lease);
    cache.Changing(*lease, player);
    items_store::RaiseEnhancement(*lease, Gear::Weapon, player, 1001);
    if (commit) tx.Commit();
  }

  testsupport::TempDir dir_{"raid_gear_cache_test"};
  Database db_{dir_ / "game.db"};
};

TEST_F(GearCacheTest, RemembersWhatWasReadUntilThePlayerChanges) {
  GearCache cache(true);
  auto reader = db_.Acquire();
  for (std::int64_t player : {1, 2}) cache.Fill(player, cache.Stamp(), ReadOwnedGear(*reader, player));
  EXPECT_EQ(Remembered(cache, 1), 0);
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    Enhance(cache, 1, commit);
    EXPECT_EQ(Remembered(cache, 1), -1);
    EXPECT_EQ(Remembered(cache, 2), 0) << "only the changed player is forgotten";
    cache.Fill(1, cache.Stamp(), ReadOwnedGear(*reader, 1));
    EXPECT_EQ(Remembered(cache, 1), commit ? 1 : 0);
  }

  GearCache off(false);
  off.Fill(1, off.Stamp(), ReadOwnedGear(*reader, 1));
  EXPECT_EQ(Remembered(off, 1), -1) << "a cache that is off remembers nothing";
}

TEST_F(GearCacheTest, AReadFromBeforeAChangeIsNotRemembered) {
  GearCache cache(true);
  auto reader = db_.Acquire();
  {
    // The list's snapshot begins before the change commits and is read after it.
    const std::uint64_t stamp = cache.Stamp();
    ReadTransaction snapshot(*reader);
    items_store::List(*reader, Gear::Armor, 1);  // the snapshot's first read
    Enhance(cache, 1, true);
    OwnedGear read = ReadOwnedGear(*reader, 1);
    ASSERT_EQ(read.weapons.at(0).enhancement, 0) << "the old snapshot";
    cache.Fill(1, stamp, std::move(read));
  }
  EXPECT_EQ(Remembered(cache, 1), -1);

  // Nor one that read while the change was open, filled before its end: the end forgets it.
  auto writer = db_.Acquire();
  {
    WriteTransaction tx(*writer);
    cache.Changing(*writer, 1);
    items_store::RaiseEnhancement(*writer, Gear::Weapon, 1, 1001);
    cache.Fill(1, cache.Stamp(), ReadOwnedGear(*reader, 1));
    EXPECT_EQ(Remembered(cache, 1), 1) << "what was committed before the change";
    tx.Commit();
  }
  EXPECT_EQ(Remembered(cache, 1), -1);
}

TEST_F(GearCacheTest, InABatchThePlayerIsForgottenWhenTheBatchEnds) {
  GearCache cache(true);
  auto reader = db_.Acquire();
  auto writer = db_.Acquire();
  {
    BatchTransaction batch(*writer);
    {
      WriteTransaction call(*writer);  // a savepoint of the batch
      cache.Changing(*writer, 2);
      call.Commit();
    }
    cache.Fill(2, cache.Stamp(), ReadOwnedGear(*reader, 2));  // read before the batch commits
    EXPECT_EQ(Remembered(cache, 2), 0);
    batch.Commit();
  }
  EXPECT_EQ(Remembered(cache, 2), -1);
}

TEST_F(GearCacheTest, StaysWithinItsCapacity) {
  GearCache cache(true, 16);  // one player per shard
  auto reader = db_.Acquire();
  cache.Fill(1, cache.Stamp(), ReadOwnedGear(*reader, 1));
  cache.Fill(17, cache.Stamp(), ReadOwnedGear(*reader, 1));  // the same shard
  EXPECT_EQ(Remembered(cache, 1), -1);
  EXPECT_EQ(Remembered(cache, 17), 0);
}

}  // namespace
}  // namespace raid_server
