#include "battle/logic/battle_random.h"

std::int32_t SeededBattleRandom::Range(std::int32_t minInclusive, std::int32_t maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
  constexpr std::uint64_t outcomes = std::uint64_t{1} << 32;
  std::uint64_t draw = _engine();
  if (span < outcomes) {
    // Reject the top remainder so that every value is equally likely.
    const std::uint64_t limit = outcomes - outcomes % span;
    while (draw >= limit) draw = _engine();
    draw %= span;
  }
  return static_cast<std::int32_t>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw));
}

float SeededBattleRandom::Range(float min, float max) {
  // 24 random bits: every step is exactly representable in a float below 1.
  const float unit = static_cast<float>(_engine() >> 8) * (1.0f / 16777216.0f);
  return min + (max - min) * unit;
}
