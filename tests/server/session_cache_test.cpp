// The sessions remembered in memory: what a check finds there, and how a
// change of a player's sessions keeps an old row from being remembered, on a
// real SQLite file (the transaction's end is what forgets).
#include "server/session_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "server/storage.h"
#include "support/temp_dir.h"

namespace raid_server {
namespace {

using Session = SessionCache::Session;

class SessionCacheTest : public ::testing::Test {
 protected:
  // The session a check read from the database, filled in with the stamp it took before.
  static void Remember(SessionCache& cache, std::int64_t player, std::uint64_t stamp, std::int64_t seq = 1) {
    cache.Fill(player, stamp, Session{seq, "hash" + std::to_string(seq), 100, 200});
  }
  static bool Knows(const SessionCache& cache, std::int64_t player, std::int64_t seq = 1) {
    return cache.Find(player, seq, "hash" + std::to_string(seq)).has_value();
  }

  testsupport::TempDir dir_{"raid_session_cache_test"};
  Database db_{dir_ / "game.db"};
};

TEST_F(SessionCacheTest, FindsOnlyTheSessionWithItsLoginNumberAndTokenHash) {
  SessionCache cache(true);
  Remember(cache, 7, cache.Stamp(7), 3);
  const std::optional<Session> found = cache.Find(7, 3, "hash3");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->createdAt, 100);
  EXPECT_EQ(found->lastSeen, 200);
  EXPECT_FALSE(cache.Find(7, 3, "hash4")) << "another token";
  EXPECT_FALSE(cache.Find(7, 2, "hash3")) << "another login";
  EXPECT_FALSE(cache.Find(8, 3, "hash3")) << "another player";

  SessionCache off(false);
  Remember(off, 7, off.Stamp(7), 3);
  EXPECT_FALSE(off.Find(7, 3, "hash3")) << "a cache that is off remembers nothing";
}

TEST_F(SessionCacheTest, AChangeForgetsThePlayerAtOnceAndAgainWhenItsTransactionEnds) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    SessionCache cache(true);
    auto lease = db_.Acquire();
    Remember(cache, 1, cache.Stamp(1));
    Remember(cache, 2, cache.Stamp(2));
    const std::uint64_t before = cache.Stamp(1);  // a check that read before the change began
    {
      WriteTransaction tx(*lease);
      cache.Changing(*lease, 1);
      EXPECT_FALSE(Knows(cache, 1));
      EXPECT_TRUE(Knows(cache, 2)) << "only the changed player is forgotten";
      Remember(cache, 1, before);
      EXPECT_FALSE(Knows(cache, 1)) << "a read from before the change is not remembered";
      // A check that read after the change began but before the commit saw the old row.
      Remember(cache, 1, cache.Stamp(1));
      EXPECT_TRUE(Knows(cache, 1));
      if (commit) tx.Commit();
    }
    EXPECT_FALSE(Knows(cache, 1)) << "the old row, remembered meanwhile, is forgotten at the end";
    Remember(cache, 1, cache.Stamp(1));
    EXPECT_TRUE(Knows(cache, 1)) << "a read after the end is remembered";
  }
}

TEST_F(SessionCacheTest, ALoginsNewSessionIsRememberedOnlyOnceItHasCommitted) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    SessionCache cache(true);
    auto lease = db_.Acquire();
    Remember(cache, 3, cache.Stamp(3), 1);  // the session the login pushes out, say
    {
      WriteTransaction tx(*lease);
      cache.Changing(*lease, 3, Session{2, "hash2", 300, 300});
      EXPECT_FALSE(Knows(cache, 3, 2)) << "not before the commit";
      if (commit) tx.Commit();
    }
    EXPECT_EQ(Knows(cache, 3, 2), commit);
    EXPECT_FALSE(Knows(cache, 3, 1));
  }
}

TEST_F(SessionCacheTest, InABatchThePlayerIsForgottenWhenTheBatchEndsNotItsCall) {
  SessionCache cache(true);
  auto lease = db_.Acquire();
  {
    BatchTransaction batch(*lease);
    {
      WriteTransaction call(*lease);  // a savepoint of the batch
      cache.Changing(*lease, 5);
      call.Commit();
    }
    Remember(cache, 5, cache.Stamp(5));  // read from before the batch commits
    EXPECT_TRUE(Knows(cache, 5));
    batch.Commit();
  }
  EXPECT_FALSE(Knows(cache, 5));
}

TEST_F(SessionCacheTest, ChangingAllForgetsEveryPlayer) {
  SessionCache cache(true);
  auto lease = db_.Acquire();
  for (std::int64_t player = 1; player <= 40; ++player) Remember(cache, player, cache.Stamp(player));
  const std::uint64_t before = cache.Stamp(33);
  {
    WriteTransaction tx(*lease);
    cache.ChangingAll(*lease);
    tx.Commit();
  }
  for (std::int64_t player = 1; player <= 40; ++player) EXPECT_FALSE(Knows(cache, player)) << player;
  Remember(cache, 33, before);
  EXPECT_FALSE(Knows(cache, 33));
}

TEST_F(SessionCacheTest, StaysWithinItsCapacity) {
  SessionCache cache(true, 16);  // one player per shard
  Remember(cache, 1, cache.Stamp(1));
  Remember(cache, 17, cache.Stamp(17));  // the same shard
  EXPECT_FALSE(Knows(cache, 1));
  EXPECT_TRUE(Knows(cache, 17));
  // A player's sessions are bounded too: the oldest remembered goes first.
  for (std::int64_t seq = 1; seq <= 20; ++seq) Remember(cache, 17, cache.Stamp(17), seq);
  EXPECT_FALSE(Knows(cache, 17, 1));
  EXPECT_TRUE(Knows(cache, 17, 20));
}

}  // namespace
}  // namespace raid_server
