// Dice for the battle tests: rolls come from a script, or one fixed roll is
// repeated for long battles.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "battle/logic/battle_random.h"

class ScriptedRandom : public BattleRandom {
 public:
  std::deque<std::int32_t> ints;
  std::deque<float> floats;
  std::string calls;  // "i" per integer draw, "f" per float draw, in order

  std::int32_t Range(std::int32_t minInclusive, std::int32_t maxInclusive) override {
    calls += 'i';
    if (ints.empty()) {
      ADD_FAILURE() << "integer roll drawn beyond the script";
      return maxInclusive;
    }
    const std::int32_t value = ints.front();
    ints.pop_front();
    EXPECT_GE(value, minInclusive);
    EXPECT_LE(value, maxInclusive);
    return value;
  }

  float Range(float min, float max) override {
    calls += 'f';
    if (floats.empty()) {
      ADD_FAILURE() << "float roll drawn beyond the script";
      return min;
    }
    const float value = floats.front();
    floats.pop_front();
    EXPECT_GE(value, min);
    EXPECT_LE(value, max);
    return value;
  }
};

class FixedRandom : public BattleRandom {
 public:
  explicit FixedRandom(std::int32_t roll, float spread = 1.0f) : _roll(roll), _spread(spread) {}

  std::int32_t Range(std::int32_t, std::int32_t) override { return _roll; }
  float Range(float, float) override { return _spread; }

 private:
  std::int32_t _roll;
  float _spread;
};
