/*
 * Checks the seeded dice of the battle: integer ranges include both ends, float ranges stay below
 * the upper one, and one seed always repeats one sequence. Each test makes its own generator, so
 * the tests do not affect each other's rolls.
 */
#include "battle/logic/battle_random.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

TEST(SeededBattleRandom, IntegersStayInRangeAndCoverIt) {
  SeededBattleRandom random(11);
  std::map<std::int32_t, int> seen;
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t v = random.Range(0, 99);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 99);
    ++seen[v];
  }
  EXPECT_EQ(seen.size(), 100u);  // both ends included
}

TEST(SeededBattleRandom, DegenerateAndExtremeRanges) {
  SeededBattleRandom random(5);
  EXPECT_EQ(random.Range(5, 5), 5);
  // A reversed range gives its first argument back.
  EXPECT_EQ(random.Range(7, 3), 7);
  bool negative = false, positive = false;
  for (int i = 0; i < 64; ++i) {
    // This range holds 2^32 values, so its width does not fit in 32 bits.
    const std::int32_t v = random.Range(INT32_MIN, INT32_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
  for (int i = 0; i < 100; ++i) {
    const std::int32_t v = random.Range(-3, -1);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, -1);
  }
}

TEST(SeededBattleRandom, FloatsStayInRange) {
  SeededBattleRandom random(8);
  // Both start outside the range on the far side, so the first roll replaces them. The limits
  // below lie within 5 % of each end.
  float low = 2.0f, high = 0.0f;
  for (int i = 0; i < 10000; ++i) {
    const float v = random.Range(0.9f, 1.1f);
    ASSERT_GE(v, 0.9f);
    ASSERT_LT(v, 1.1f);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_LT(low, 0.91f);
  EXPECT_GT(high, 1.09f);
}

TEST(SeededBattleRandom, SameSeedSameSequence) {
  SeededBattleRandom a(42), b(42), c(43);
  std::vector<std::int32_t> va, vb, vc;
  for (int i = 0; i < 50; ++i) {
    va.push_back(a.Range(0, 1000000));
    vb.push_back(b.Range(0, 1000000));
    vc.push_back(c.Range(0, 1000000));
  }
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
}

}  // namespace
