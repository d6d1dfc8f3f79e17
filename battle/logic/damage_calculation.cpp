/*
 * Rolls damage from attack minus defence with two draws, the spread and then the doubling roll,
 * and limits the result to the int32 range.
 */
#include "battle/logic/damage_calculation.h"

#include <cmath>

DamageCalculation::DamageResult DamageCalculation::DamageCalc(std::int32_t attackerAtk, std::int32_t defenderDef,
                                                              BattleRandom& random) {
  // Widened first, so the difference cannot overflow.
  const float base = static_cast<float>(static_cast<std::int64_t>(attackerAtk) - defenderDef);
  const float spread = random.Range(0.9f, 1.1f);
  const std::int32_t roll = random.Range(0, 99);
  float value = base * spread;
  if (roll < 5) value *= 2.0f;
  // Rounds down, also below zero: -4.5 becomes -5.
  const float floored = std::floor(value);
  DamageResult result;
  if (!(floored < 2147483648.0f)) {
    result.damage = INT32_MAX;
  } else if (floored < -2147483648.0f) {
    result.damage = INT32_MIN;
  } else {
    result.damage = static_cast<std::int32_t>(floored);
  }
  return result;
}
