// The damage roll of the prototype battle scene: attack minus defence, spread
// by ±10 %, doubled on a 5 % chance. Unlike BattleLogic it is not clamped, so
// an attack below the defence gives negative damage.
//
// It reads only each fighter's attack and defence, so any fighter type with
// GetAtk() and GetDef() can be passed (the scene's characters, or the plain
// FighterParam below).
#pragma once

#include <concepts>
#include <cstdint>

#include "battle/logic/battle_random.h"

template <class F>
concept DamageFighter = requires(F& fighter) {
  { fighter.GetAtk() } -> std::convertible_to<std::int32_t>;
  { fighter.GetDef() } -> std::convertible_to<std::int32_t>;
};

class DamageCalculation {
 public:
  struct DamageResult {
    std::int32_t damage = 0;
  };

  struct FighterParam {
    std::int32_t _atk = 0;
    std::int32_t _def = 0;

    std::int32_t GetAtk() const { return _atk; }
    std::int32_t GetDef() const { return _def; }
  };

  template <DamageFighter Attacker, DamageFighter Defender>
  static DamageResult DamageCalc(Attacker& attacker, Defender& defender, BattleRandom& random) {
    return DamageCalc(static_cast<std::int32_t>(attacker.GetAtk()), static_cast<std::int32_t>(defender.GetDef()),
                      random);
  }

  // The spread is drawn before the 5 % roll.
  static DamageResult DamageCalc(std::int32_t attackerAtk, std::int32_t defenderDef, BattleRandom& random);
};
