/*
 * Puts work items on a shared static queue from several threads and runs them on the thread that
 * pumps it. Posting stores an item, and pumping runs what was waiting and returns how many items
 * it took. The queue outlives a single test, so the fixture clears it before and after.
 */
#include "engine/main_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {
namespace {

class MainThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { MainThreadQueue::Clear(); }
  void TearDown() override { MainThreadQueue::Clear(); }
};

TEST_F(MainThreadQueueTest, RunsWorkFromOtherThreadsOnThePumpingThreadInPostingOrder) {
  constexpr int kThreads = 4, kEach = 250;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread::id> ranOn;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &seen, &ranOn] {
      for (int i = 0; i < kEach; ++i)
        PostToMainThread([t, i, &seen, &ranOn] {
          // No lock guards seen and ranOn, because the items touch them while this thread pumps,
          // after the posters are joined.
          seen[t].push_back(i);
          ranOn.push_back(std::this_thread::get_id());
        });
    });
  // Joining first makes the count exact: 4 threads times 250 posts is 1000 items.
  for (auto& th : threads) th.join();
  EXPECT_EQ(MainThreadQueue::PendingCount(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(PumpMainThread(), static_cast<size_t>(kThreads * kEach));
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
  }
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(MainThreadQueue::Pump(), 0u);
}

TEST_F(MainThreadQueueTest, WorkPostedDuringPumpWaitsForTheNextPump) {
  int runs = 0;
  MainThreadQueue::Post([&] {
    ++runs;
    // This item arrives mid-pump, so runs is 1 after the first pump and 2 after the second.
    MainThreadQueue::Post([&] { ++runs; });
  });
  EXPECT_EQ(MainThreadQueue::Pump(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(MainThreadQueue::Pump(), 1u);
  EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadQueueTest, AThrowingItemDoesNotSwallowTheRest) {
  bool after = false;
  MainThreadQueue::Post([] { throw std::runtime_error("boom"); });
  MainThreadQueue::Post([&] { after = true; });
  // The throwing item counts as run, and its exception does not leave Pump.
  EXPECT_EQ(MainThreadQueue::Pump(), 2u);
  EXPECT_TRUE(after);
}

TEST_F(MainThreadQueueTest, ClearDropsPendingWork) {
  bool ran = false;
  MainThreadQueue::Post([&] { ran = true; });
  MainThreadQueue::Clear();
  EXPECT_EQ(MainThreadQueue::Pump(), 0u);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
