/*
 * Pins down the damage formula: attack minus defence, times a random spread, floored, and doubled
 * when the roll is below 5. The table test scripts both random draws, so each row has one exact
 * result. The seeded test checks ranges and the share of doubled hits over many draws, and the
 * last test checks which fighter supplies which value.
 */
#include "battle/logic/damage_calculation.h"

#include <gtest/gtest.h>

#include <string>

#include "scripted_random.h"

namespace {

struct RollCase {
  const char* name;
  std::int32_t atk, def;
  float spread;
  std::int32_t roll;
  std::int32_t damage;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of its raw bytes.
void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }

class DamageRollTest : public ::testing::TestWithParam<RollCase> {};

TEST_P(DamageRollTest, SpreadDoubleAndFloor) {
  const RollCase& c = GetParam();
  ScriptedRandom random;
  random.floats = {c.spread};
  random.ints = {c.roll};
  EXPECT_EQ(DamageCalculation::DamageCalc(c.atk, c.def, random).damage, c.damage);
  EXPECT_EQ(random.calls, "fi");  // the spread is drawn before the roll
}

// The rows tell floor from truncation: -10 * 0.95 is -9.5 and must give -10, not -9.
// NegativeHighSpread also needs the product in float, since 1.1f lies slightly above 1.1 and in
// double would floor to -12.
INSTANTIATE_TEST_SUITE_P(
    Rolls, DamageRollTest,
    ::testing::Values(RollCase{"Plain", 100, 30, 1.0f, 50, 70},
                      RollCase{"SpreadDownFloors", 100, 30, 0.95f, 99, 66},
                      RollCase{"SpreadUp", 100, 30, 1.1f, 99, 77},
                      RollCase{"RollBelowFiveDoubles", 100, 30, 1.0f, 4, 140},
                      RollCase{"RollFiveDoesNotDouble", 100, 30, 1.0f, 5, 70},
                      RollCase{"NegativeLowSpread", 10, 20, 0.9f, 50, -9},
                      RollCase{"NegativeHighSpread", 10, 20, 1.1f, 50, -11},
                      RollCase{"NegativeFloorsDownward", 10, 20, 0.95f, 50, -10},
                      RollCase{"NegativeDoubled", 10, 20, 1.0f, 0, -20},
                      RollCase{"EqualValuesZero", 25, 25, 1.1f, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The two ranges do not overlap, so every result counts clearly as plain or doubled.
TEST(DamageRoll, AttackBelowDefenceStaysNegativeOverSeededRolls) {
  SeededBattleRandom random(3);
  int doubled = 0;
  for (int i = 0; i < 5000; ++i) {
    const std::int32_t damage = DamageCalculation::DamageCalc(10, 20, random).damage;
    const bool plain = damage >= -11 && damage <= -9;
    const bool twice = damage >= -22 && damage <= -18;
    ASSERT_TRUE(plain || twice) << damage;
    doubled += twice;
  }
  // About 5 % of 5000.
  EXPECT_GT(doubled, 150);
  EXPECT_LT(doubled, 350);
}

// A fighter as the battle scene's characters expose it: accessors, no fields.
class SceneFighter {
 public:
  SceneFighter(std::int32_t atk, std::int32_t def) : _atk(atk), _def(def) {}
  std::int32_t GetAtk() const { return _atk; }
  std::int32_t GetDef() const { return _def; }

 private:
  std::int32_t _atk, _def;
};

// The 999s are decoys: reading the wrong stat of either fighter misses 50 - 20 = 30 by far.
TEST(DamageRoll, ReadsAttackOfAttackerAndDefenceOfDefender) {
  const SceneFighter attacker(50, 999);
  const SceneFighter defender(999, 20);
  FixedRandom random(50);
  EXPECT_EQ(DamageCalculation::DamageCalc(attacker, defender, random).damage, 30);

  DamageCalculation::FighterParam a{40, 0};
  DamageCalculation::FighterParam d{0, 45};
  EXPECT_EQ(DamageCalculation::DamageCalc(a, d, random).damage, -5);
}

}  // namespace
