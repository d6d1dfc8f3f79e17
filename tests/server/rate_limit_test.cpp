#include "server/rate_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace raid_server {
namespace {

TEST(RateLimiterTest, AllowsTheLimitPerWindowAndSaysWhenTheNextIsAllowed) {
  RateLimiter limiter(3, 100);
  EXPECT_EQ(limiter.RetryAfter("k", 1000), 0);
  limiter.Add("k", 1000);
  limiter.Add("k", 1010);
  EXPECT_EQ(limiter.RetryAfter("k", 1020), 0);
  limiter.Add("k", 1020);
  EXPECT_EQ(limiter.RetryAfter("k", 1020), 80);  // the event at 1000 ages out at 1100
  EXPECT_EQ(limiter.RetryAfter("other", 1020), 0);
  EXPECT_EQ(limiter.RetryAfter("k", 1099), 1);
  EXPECT_EQ(limiter.RetryAfter("k", 1100), 0);
  // Events keep counting while refused calls are not added: the window slides.
  limiter.Add("k", 1100);
  EXPECT_EQ(limiter.RetryAfter("k", 1100), 10);
  limiter.Clear("k");
  EXPECT_EQ(limiter.RetryAfter("k", 1100), 0);
}

TEST(RateLimiterTest, KeepsAtMostMaxKeysAndDropsTheStalestFirst) {
  RateLimiter limiter(1, 100, 2);
  limiter.Add("a", 10);
  limiter.Add("b", 20);
  limiter.Add("c", 30);  // full of live keys: "a" goes
  EXPECT_EQ(limiter.RetryAfter("a", 30), 0);
  EXPECT_GT(limiter.RetryAfter("b", 30), 0);
  EXPECT_GT(limiter.RetryAfter("c", 30), 0);
  limiter.Add("d", 125);  // "b" has aged out and makes room by itself
  EXPECT_GT(limiter.RetryAfter("c", 125), 0);
  EXPECT_GT(limiter.RetryAfter("d", 125), 0);
  limiter.Clear("c");
  limiter.Add("e", 130);  // room after the clear: "d" stays
  limiter.Add("f", 131);  // full again: "d" is the stalest now
  EXPECT_EQ(limiter.RetryAfter("d", 131), 0);
  EXPECT_GT(limiter.RetryAfter("e", 131), 0);
  EXPECT_GT(limiter.RetryAfter("f", 131), 0);
}

// Failed logins counted on several threads at once: never more than the limit
// gets through, and every refused one is told how long to wait.
TEST(RateLimiterTest, AddUnlessFullLetsParallelCallersPastTheLimitNoMoreThanIt) {
  RateLimiter limiter(10, 600);
  std::atomic<int> added{0}, refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        const int wait = limiter.AddUnlessFull("account:d", 1000);
        (wait == 0 ? added : refused)++;
        if (wait != 0) EXPECT_EQ(wait, 600);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(added, 10);
  EXPECT_EQ(refused, 390);
}

}  // namespace
}  // namespace raid_server
