// The WAL's sync thread on real files, with the flush itself replaced where a
// failing disk or the descriptor it was given must be seen.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "server/wal_syncer.h"
#include "support/temp_dir.h"

namespace raid_server {
namespace {

std::atomic<int> syncs{0};
std::atomic<ino_t> syncedInode{0};

int RecordingSync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) syncedInode = st.st_ino;
  ++syncs;
  return ::fdatasync(fd);
}

int FailingSync(int) {
  errno = EIO;
  return -1;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What each of `count` commits is told, waited for.
std::vector<bool> Outcomes(WalSyncer& syncer, int count) {
  std::vector<std::promise<bool>> told(count);
  std::vector<std::future<bool>> answers;
  for (auto& promise : told) answers.push_back(promise.get_future());
  for (auto& promise : told) syncer.Add([&promise](bool durable) { promise.set_value(durable); });
  std::vector<bool> outcomes;
  for (auto& answer : answers) outcomes.push_back(answer.get());
  return outcomes;
}

class WalSyncerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_TRUE(dir_.Write("game.db-wal", "frames"));
    syncs = 0;
    syncedInode = 0;
  }
  testsupport::TempDir dir_{"raid_wal_sync"};
  std::string wal_ = dir_ / "game.db-wal";
};

TEST_F(WalSyncerTest, CommitsAreDurableOnceTheWalIsFlushed) {
  WalSyncer syncer(wal_, &RecordingSync);
  EXPECT_EQ(Outcomes(syncer, 3), (std::vector<bool>{true, true, true}));
  EXPECT_GE(syncs, 1);
  EXPECT_LE(syncs, 3) << "commits waiting together share a flush";
  EXPECT_EQ(syncedInode, InodeOf(wal_));
}

TEST_F(WalSyncerTest, AFailedFlushIsReportedToEveryCommitItCovered) {
  WalSyncer syncer(wal_, &FailingSync);
  EXPECT_EQ(Outcomes(syncer, 2), (std::vector<bool>{false, false}));
}

TEST_F(WalSyncerTest, AWalMadeAnewIsFlushedThroughADescriptorOfItsOwn) {
  WalSyncer syncer(wal_, &RecordingSync);
  ASSERT_EQ(Outcomes(syncer, 1), std::vector<bool>{true});
  const ino_t first = syncedInode;
  // Removed after a checkpoint (nothing left to flush), then made again by the next commit.
  ASSERT_EQ(::unlink(wal_.c_str()), 0);
  const int before = syncs;
  EXPECT_EQ(Outcomes(syncer, 1), std::vector<bool>{true});
  EXPECT_EQ(syncs, before) << "no WAL: nothing to flush";
  ASSERT_TRUE(dir_.Write("game.db-wal", "new frames"));
  EXPECT_EQ(Outcomes(syncer, 1), std::vector<bool>{true});
  EXPECT_EQ(syncedInode, InodeOf(wal_));
  EXPECT_NE(syncedInode, first);  // the old descriptor keeps the old inode's number taken
}

TEST_F(WalSyncerTest, CommitsStillQueuedAtShutdownAreAnswered) {
  std::atomic<int> answered{0};
  {
    WalSyncer syncer(wal_, &RecordingSync);
    for (int i = 0; i < 50; ++i) syncer.Add([&](bool durable) { answered += durable ? 1 : 0; });
  }
  EXPECT_EQ(answered, 50);
}

}  // namespace
}  // namespace raid_server
