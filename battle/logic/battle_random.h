// The dice of a battle.
//
// Every random draw of the damage rolls goes through a BattleRandom, so the
// server can seed one per raid (the same seed gives the same battle on every
// build) and tests can script the exact rolls they need.
#pragma once

#include <cstdint>
#include <random>

class BattleRandom {
 public:
  virtual ~BattleRandom() = default;

  // A uniformly random integer from minInclusive to maxInclusive.
  virtual std::int32_t Range(std::int32_t minInclusive, std::int32_t maxInclusive) = 0;
  // A uniformly random float from min to max.
  virtual float Range(float min, float max) = 0;
};

// Mersenne twister with our own mapping to ranges: the standard library's
// distributions differ between implementations, this mapping does not.
class SeededBattleRandom final : public BattleRandom {
 public:
  explicit SeededBattleRandom(std::uint32_t seed) : _engine(seed) {}

  // A reversed range (min above max) gives minInclusive.
  std::int32_t Range(std::int32_t minInclusive, std::int32_t maxInclusive) override;
  // From min (included) up to max (excluded).
  float Range(float min, float max) override;

 private:
  std::mt19937 _engine;
};
