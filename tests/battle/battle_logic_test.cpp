/*
 * Pins the battle rules from the bottom up: the damage roll, the attribute factors, one attack,
 * one duel, its tick cap, and a raid of several users. Fighters are built from plain numbers, and
 * the dice are scripted or fixed wherever an exact history is expected, so each expected entry can
 * be worked out by hand. Seeded dice serve the checks on rates and repeatability. A duel changes
 * the running values of the fighters passed to it, which is why the tests read _nowHp afterwards
 * and build new fighters for each run.
 */
#include "battle/logic/battle_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scripted_random.h"

namespace {

using Attr = BattleAttributeType;
using Fighter = BattleLogic::UserCharaParamData;
using Entry = BattleLogic::HistoryCommandData;

// History entries carry type and action as plain integers, so the expected values are written with
// these codes and not with enums.
constexpr std::int32_t kPlayerToEnemy = 1;
constexpr std::int32_t kEnemyToPlayer = 2;
constexpr std::int32_t kAttack = 1;
constexpr std::int32_t kCritical = 2;
constexpr std::int32_t kKill = 3;
constexpr std::int32_t kNoCritical = 99;  // a roll that no rate below 100 turns critical

// Leaves _nowHp and _nowFrame alone: a duel sets them itself, but a test that calls CreateCommand
// directly must set the defender's _nowHp first.
Fighter MakeFighter(std::int32_t atk, std::int32_t def, std::int32_t hp, std::int32_t speed,
                    std::int32_t criticalRate = 0, std::vector<Attr> attribute = {}) {
  Fighter f;
  f._atk = atk;
  f._def = def;
  f._hp = hp;
  f._speed = speed;
  f._criticalRate = criticalRate;
  f._attribute = std::move(attribute);
  return f;
}

// Copies the commands into a vector so that they can be compared with a braced list of entries.
std::vector<Entry> Entries(const BattleLogic::HistoryData& history) {
  return {history.commands.begin(), history.commands.end()};
}

// Also names the generated test cases, where gtest accepts only letters, digits and underscores. A
// minus sign is therefore spelled out: -1 gives "UnknownMinus1" and 6 gives "Unknown6".
std::string Name(Attr a) {
  switch (a) {
    case Attr::None: return "None";
    case Attr::Fire: return "Fire";
    case Attr::Water: return "Water";
    case Attr::Wind: return "Wind";
    case Attr::Light: return "Light";
    case Attr::Dark: return "Dark";
  }
  const int v = static_cast<int>(a);
  return (v < 0 ? "UnknownMinus" : "Unknown") + std::to_string(v < 0 ? -v : v);
}

// ---- the damage roll ------------------------------------------------------

struct DamageCase {
  const char* name;
  // The roll is the one integer the scripted dice will return; it is critical when it is below
  // criticalRate.
  std::int32_t atk, def, criticalRate, roll;
  std::vector<Attr> attackerAttr, defenderAttr;
  std::int32_t damage;
  bool critical;
};

// gtest finds this overload by its name and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamageCalcTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageCalcTest, DamageAndCritical) {
  const DamageCase& c = GetParam();
  const Fighter attacker = MakeFighter(c.atk, 0, 1, 1, c.criticalRate, c.attackerAttr);
  const Fighter defender = MakeFighter(0, c.def, 1, 1, 0, c.defenderAttr);
  ScriptedRandom random;
  random.ints = {c.roll};
  const BattleLogic::DamageResultData r = BattleLogic::DamageCalc(attacker, defender, random);
  EXPECT_EQ(r._damage, c.damage);
  EXPECT_EQ(r._isCritical, c.critical);
  EXPECT_EQ(random.calls, "i");  // one roll per attack
}

// Normal damage is attack minus defence, not below 0; a critical is 1.5 times the attack and skips
// defence. The attribute factor comes on top and the fraction is dropped. So attack 7 crits for
// 10.5, which gives 10; 70 with advantage and disadvantage is 70 * 1.2 * 0.9 = 75.6, which gives
// 75; and 10 crits with advantage for 10 * 1.5 * 1.2 = 18. At rate 50 a roll of 49 crits and a
// roll of 50 does not.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, DamageCalcTest,
    ::testing::Values(
        DamageCase{"AttackMinusDefence", 100, 30, 0, 50, {}, {}, 70, false},
        DamageCase{"CriticalTruncated", 7, 0, 100, 0, {}, {}, 10, true},
        DamageCase{"CriticalIgnoresDefence", 7, 1000, 100, 0, {}, {}, 10, true},
        DamageCase{"NeverNegative", 20, 50, 0, 0, {}, {}, 0, false},
        DamageCase{"FireAgainstWindAndWater", 70, 0, 0, 50, {Attr::Fire}, {Attr::Wind, Attr::Water}, 75, false},
        DamageCase{"CriticalWithAdvantage", 10, 5, 100, 0, {Attr::Fire}, {Attr::Wind}, 18, true},
        DamageCase{"ZeroBaseStaysZeroWithAdvantage", 10, 40, 0, 0, {Attr::Water}, {Attr::Fire}, 0, false},
        DamageCase{"RollJustBelowRateCrits", 10, 4, 50, 49, {}, {}, 15, true},
        DamageCase{"RollEqualToRateDoesNot", 10, 4, 50, 50, {}, {}, 6, false},
        DamageCase{"RateZeroNeverCritsOnRollZero", 10, 4, 0, 0, {}, {}, 6, false},
        DamageCase{"RateHundredCritsOnRollNinetyNine", 10, 4, 100, 99, {}, {}, 15, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards both ends of the comparison: with "roll <= rate" a roll of 0 would crit at rate 0. Over
// 2000 attacks such a roll is all but certain to turn up, and ASSERT stops at the first one.
TEST(DamageCalcRates, RateZeroNeverAndHundredAlwaysCritsOverSeededRolls) {
  SeededBattleRandom random(20240601);
  const Fighter defender = MakeFighter(0, 0, 1, 1);
  const Fighter never = MakeFighter(10, 0, 1, 1, 0);
  const Fighter always = MakeFighter(10, 0, 1, 1, 100);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_FALSE(BattleLogic::DamageCalc(never, defender, random)._isCritical) << "roll " << i;
    ASSERT_TRUE(BattleLogic::DamageCalc(always, defender, random)._isCritical) << "roll " << i;
  }
}

// The count has a standard deviation of about 61 (the root of 20000 * 0.25 * 0.75), so the 400
// allowed on each side is more than six of them. The seed is fixed, so the result does not vary
// between runs.
TEST(DamageCalcRates, CriticalRateIsAPercentOfRolls) {
  SeededBattleRandom random(7);
  const Fighter attacker = MakeFighter(10, 0, 1, 1, 25);
  const Fighter defender = MakeFighter(0, 0, 1, 1);
  int criticals = 0;
  constexpr int kRolls = 20000;
  for (int i = 0; i < kRolls; ++i) criticals += BattleLogic::DamageCalc(attacker, defender, random)._isCritical;
  // 25 % of 20000 is 5000; the spread of a fair roll stays far inside this band.
  EXPECT_GT(criticals, 4600);
  EXPECT_LT(criticals, 5400);
}

// ---- attributes -----------------------------------------------------------

struct AttributeTableCase {
  Attr attacker, advantage, disadvantage;
};

void PrintTo(const AttributeTableCase& c, std::ostream* os) { *os << Name(c.attacker); }

class AttributeTableTest : public ::testing::TestWithParam<AttributeTableCase> {};

TEST_P(AttributeTableTest, AdvantageAndDisadvantage) {
  const AttributeTableCase& c = GetParam();
  EXPECT_EQ(BattleLogic::GetAdvantageAttribute(c.attacker), c.advantage);
  EXPECT_EQ(BattleLogic::GetDisadvantageAttribute(c.attacker), c.disadvantage);
}

// Fire beats Wind, Wind beats Water and Water beats Fire, and each loses to the one that beats it.
// Light and Dark have no advantage and are each other's disadvantage. Values outside the enum act
// like None.
INSTANTIATE_TEST_SUITE_P(
    Table, AttributeTableTest,
    ::testing::Values(AttributeTableCase{Attr::None, Attr::None, Attr::None},
                      AttributeTableCase{Attr::Fire, Attr::Wind, Attr::Water},
                      AttributeTableCase{Attr::Water, Attr::Fire, Attr::Wind},
                      AttributeTableCase{Attr::Wind, Attr::Water, Attr::Fire},
                      AttributeTableCase{Attr::Light, Attr::None, Attr::Dark},
                      AttributeTableCase{Attr::Dark, Attr::None, Attr::Light},
                      AttributeTableCase{static_cast<Attr>(6), Attr::None, Attr::None},
                      AttributeTableCase{static_cast<Attr>(-1), Attr::None, Attr::None}),
    [](const auto& info) { return Name(info.param.attacker); });

struct AttributeFactorCase {
  const char* name;
  std::vector<Attr> attacker, defender;
  // The test multiplies 100 by this factor, so 1.08 stands for a result of 108.
  float factor;  // expected result for a damage of 100
};

void PrintTo(const AttributeFactorCase& c, std::ostream* os) { *os << c.name; }

class CalcAttributeTest : public ::testing::TestWithParam<AttributeFactorCase> {};

TEST_P(CalcAttributeTest, FactorOnDamage) {
  const AttributeFactorCase& c = GetParam();
  const Fighter attacker = MakeFighter(0, 0, 1, 1, 0, c.attacker);
  const Fighter defender = MakeFighter(0, 0, 1, 1, 0, c.defender);
  // Compared with a tolerance because factors such as 1.2 and 0.9 have no exact binary form.
  EXPECT_NEAR(BattleLogic::CalcAttribute(100.0f, attacker, defender), 100.0f * c.factor, 1e-3f);
}

// Each defender entry that the attacker beats adds 0.2 and each that beats the attacker takes off
// 0.1; the two sums are then multiplied. Two advantages therefore give 1.4 and not 1.44, two
// disadvantages 0.8 and not 0.81, and one of each 1.2 * 0.9 = 1.08. None entries on the defender
// must be skipped: Light's advantage is None, so a plain comparison would reward it for them. Only
// the attacker's first attribute counts, so Water before Fire still loses to Wind.
INSTANTIATE_TEST_SUITE_P(
    Factors, CalcAttributeTest,
    ::testing::Values(
        AttributeFactorCase{"FireBeatsWind", {Attr::Fire}, {Attr::Wind}, 1.2f},
        AttributeFactorCase{"FireLosesToWater", {Attr::Fire}, {Attr::Water}, 0.9f},
        AttributeFactorCase{"BothStack", {Attr::Fire}, {Attr::Wind, Attr::Water}, 1.08f},
        AttributeFactorCase{"AdvantageCountsEachEntry", {Attr::Wind}, {Attr::Water, Attr::Water}, 1.4f},
        AttributeFactorCase{"DisadvantageCountsEachEntry", {Attr::Wind}, {Attr::Fire, Attr::Fire}, 0.8f},
        AttributeFactorCase{"NeutralDefender", {Attr::Fire}, {Attr::Fire, Attr::Light}, 1.0f},
        AttributeFactorCase{"LightLosesToDark", {Attr::Light}, {Attr::Dark}, 0.9f},
        AttributeFactorCase{"DarkLosesToLight", {Attr::Dark}, {Attr::Light}, 0.9f},
        AttributeFactorCase{"LightNeverGainsFromNoneEntries", {Attr::Light}, {Attr::None, Attr::None}, 1.0f},
        AttributeFactorCase{"NoneEntrySkippedBeforeMatch", {Attr::Water}, {Attr::None, Attr::Fire}, 1.2f},
        AttributeFactorCase{"OnlyTheFirstAttackerAttributeAttacks", {Attr::Water, Attr::Fire}, {Attr::Wind}, 0.9f},
        AttributeFactorCase{"EmptyAttackerAttacksWithNone", {}, {Attr::Fire, Attr::None}, 1.0f},
        AttributeFactorCase{"EmptyDefender", {Attr::Fire}, {}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one attack -----------------------------------------------------------

struct KillCase {
  const char* name;
  // defenderHp is the running HP before the hit; the defender's full HP is 100 in all cases.
  std::int32_t defenderHp, atk, criticalRate;
  std::int32_t param, action, hpAfter;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class CreateCommandTest : public ::testing::TestWithParam<KillCase> {};

// The dice always roll 0, so a case crits exactly when its rate is above 0. The defender has no
// defence, which makes the damage the attack itself, or 1.5 times it on a critical: 20 gives 30.
TEST_P(CreateCommandTest, AppliesAndClassifies) {
  const KillCase& c = GetParam();
  const Fighter attacker = MakeFighter(c.atk, 0, 1, 1, c.criticalRate);
  Fighter defender = MakeFighter(0, 0, 100, 1);
  // The attack is taken from the running HP and not from _hp, so this line decides whether the
  // defender survives.
  defender._nowHp = c.defenderHp;
  FixedRandom random(0);
  const Entry e = BattleLogic::CreateCommand(kEnemyToPlayer, attacker, defender, random);
  EXPECT_EQ(e, (Entry{kEnemyToPlayer, c.param, c.action}));
  EXPECT_EQ(defender._nowHp, c.hpAfter);
}

// The action is chosen from the HP left after the hit, and a kill outranks a critical: 30 HP minus
// a critical 30 is recorded as a kill with param 30. HP is not clamped, so 10 minus 70 leaves -60.
// A defender already at 0 counts as killed even by a hit of 0.
INSTANTIATE_TEST_SUITE_P(
    Classification, CreateCommandTest,
    ::testing::Values(KillCase{"NormalHit", 71, 70, 0, 70, kAttack, 1},
                      KillCase{"ExactKill", 70, 70, 0, 70, kKill, 0},
                      KillCase{"Overkill", 10, 70, 0, 70, kKill, -60},
                      KillCase{"CriticalHit", 100, 20, 100, 30, kCritical, 70},
                      KillCase{"CriticalKillIsKillWithCriticalDamage", 30, 20, 100, 30, kKill, 0},
                      KillCase{"ZeroDamage", 5, 0, 0, 0, kAttack, 5},
                      KillCase{"ZeroDamageOnFallenDefender", 0, 0, 0, 0, kKill, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// This overload takes no fighters and no dice; it only packs type, param and action in that order.
TEST(CreateCommandPlain, KeepsItsThreeValues) {
  EXPECT_EQ(BattleLogic::CreateCommand(3, 1234, 2), (Entry{3, 1234, 2}));
}

// ---- one duel -------------------------------------------------------------

TEST(ExecuteBattleInternal, FullDuelWithWorkedNumbers) {
  // The user deals 30 - 10 = 20 on every tick and the boss 20 - 5 = 15 on every second tick, since
  // speed is the number of ticks between strikes. The boss goes 80, 60, 40, 20, 0 and falls on
  // tick 5. The user is hit on ticks 2 and 4 and keeps 50 - 30 = 20.
  Fighter user = MakeFighter(30, 5, 50, 1);
  Fighter boss = MakeFighter(20, 10, 100, 2);
  // Stale running values from an earlier duel must not leak into this one.
  user._nowHp = 1;
  user._nowFrame = 7;
  boss._nowHp = -5;
  boss._nowFrame = 1;
  FixedRandom random(kNoCritical);
  const auto history = Entries(BattleLogic::ExecuteBattleInternal(user, boss, random));
  const std::vector<Entry> expected = {
      {kPlayerToEnemy, 20, kAttack}, {kPlayerToEnemy, 20, kAttack}, {kEnemyToPlayer, 15, kAttack},
      {kPlayerToEnemy, 20, kAttack}, {kPlayerToEnemy, 20, kAttack}, {kEnemyToPlayer, 15, kAttack},
      {kPlayerToEnemy, 20, kKill},
  };
  EXPECT_EQ(history, expected);
  EXPECT_EQ(boss._nowHp, 0);
  EXPECT_EQ(user._nowHp, 20);
  EXPECT_TRUE(boss.IsDeath());
  EXPECT_FALSE(user.IsDeath());
}

TEST(ExecuteBattleInternal, SpeedsTwoAndThreeStrikeOnTheirTicksUserFirst) {
  // No damage either way: the duel runs to the cap and shows the timing alone.
  Fighter user = MakeFighter(0, 0, 10, 2);
  Fighter boss = MakeFighter(0, 0, 10, 3);
  FixedRandom random(kNoCritical);
  // The cap tick itself is fought: with a cap of 12 the user strikes six times (every 2 ticks) and
  // the boss four times (every 3). On ticks 6 and 12 both are due, and the user's entry comes
  // first.
  const auto history = Entries(BattleLogic::ExecuteBattleInternal(user, boss, random, 12));
  // Ticks 2 3 4 6 6 8 9 10 12 12.
  std::vector<std::int32_t> types;
  for (const Entry& e : history) types.push_back(e.type);
  EXPECT_EQ(types, (std::vector<std::int32_t>{1, 2, 1, 1, 2, 1, 2, 1, 1, 2}));
}

// Both are due on tick 1. The boss's hit of 50 would fell the user with 10 HP, so the untouched HP
// proves that death is checked between the two strikes.
TEST(ExecuteBattleInternal, BossFelledFirstDoesNotStrikeBack) {
  Fighter user = MakeFighter(50, 0, 10, 1);
  Fighter boss = MakeFighter(50, 0, 50, 1);
  FixedRandom random(kNoCritical);
  const auto history = Entries(BattleLogic::ExecuteBattleInternal(user, boss, random));
  EXPECT_EQ(history, (std::vector<Entry>{{kPlayerToEnemy, 50, kKill}}));
  EXPECT_EQ(user._nowHp, 10);
}

// The boss deals 4 a tick, taking the user from 10 to 6, 2 and -2. That ends the duel on tick 3,
// before the user's first strike is due on tick 5, so the boss keeps its full HP.
TEST(ExecuteBattleInternal, FallenUserEndsTheDuel) {
  Fighter user = MakeFighter(1, 0, 10, 5);
  Fighter boss = MakeFighter(4, 0, 100, 1);
  FixedRandom random(kNoCritical);
  const auto history = Entries(BattleLogic::ExecuteBattleInternal(user, boss, random));
  const std::vector<Entry> expected = {
      {kEnemyToPlayer, 4, kAttack}, {kEnemyToPlayer, 4, kAttack}, {kEnemyToPlayer, 4, kKill}};
  EXPECT_EQ(history, expected);
  EXPECT_EQ(boss._nowHp, 100);
}

// Running HP starts from _hp, here 0, so the user is down before tick 1 and neither side strikes,
// although both would be due on it.
TEST(ExecuteBattleInternal, FighterWithoutHpFightsNoTick) {
  Fighter user = MakeFighter(10, 0, 0, 1);
  Fighter boss = MakeFighter(10, 0, 100, 1);
  FixedRandom random(kNoCritical);
  EXPECT_TRUE(BattleLogic::ExecuteBattleInternal(user, boss, random).commands.empty());
}

// ---- termination ----------------------------------------------------------

constexpr std::int32_t kDefaultCap = INT32_MIN;  // the case leaves the cap to the simulation

struct TerminationCase {
  const char* name;
  // INT32_MIN marks the default cap because 0 and negative caps are cases of their own here.
  std::int32_t userSpeed, bossSpeed, tickCap;
  std::size_t entries;
};

void PrintTo(const TerminationCase& c, std::ostream* os) { *os << c.name; }

class TerminationTest : public ::testing::TestWithParam<TerminationCase> {};

// The user's 10 is below the boss's defence of 40, and the boss's 30 is below the user's 50. With
// critical rates of 0 every hit does 0, so only the cap can end the duel.
TEST_P(TerminationTest, HarmlessDuelStopsAtTheCapUndecided) {
  const TerminationCase& c = GetParam();
  // Attack not above defence and no criticals on either side.
  Fighter user = MakeFighter(10, 50, 100, c.userSpeed);
  Fighter boss = MakeFighter(30, 40, 1000, c.bossSpeed);
  SeededBattleRandom random(1);
  // The cap is left out of the call for the default case, so that the default argument itself is
  // tested.
  const auto history = c.tickCap == kDefaultCap ? BattleLogic::ExecuteBattleInternal(user, boss, random)
                                     : BattleLogic::ExecuteBattleInternal(user, boss, random, c.tickCap);
  EXPECT_EQ(history.commands.size(), c.entries);
  EXPECT_TRUE(std::all_of(history.commands.begin(), history.commands.end(),
                          [](const Entry& e) { return e.param == 0 && e.action == kAttack; }));
  EXPECT_EQ(user._nowHp, 100);
  EXPECT_EQ(boss._nowHp, 1000);
}

// The entry counts follow from the speeds. At a cap of 100, speed 2 gives 50 strikes and speed 5
// gives 20. A speed of 0 or less strikes on every tick, so 30 ticks with both sides striking give
// 60 entries. With both speeds at 1 the default cap gives two entries a tick.
INSTANTIATE_TEST_SUITE_P(
    Caps, TerminationTest,
    ::testing::Values(TerminationCase{"DefaultCap", 1, 1, kDefaultCap, 2 * BattleLogic::DEFAULT_TICK_CAP},
                      TerminationCase{"GivenCap", 2, 5, 100, 50 + 20},
                      TerminationCase{"SpeedZeroStrikesEveryTick", 0, 0, 30, 60},
                      TerminationCase{"NegativeSpeedStrikesEveryTick", -3, 1, 30, 60},
                      TerminationCase{"CapZeroRunsNoTick", 1, 1, 0, 0},
                      TerminationCase{"NegativeCapRunsNoTick", 1, 1, -5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Termination, DecidedDuelEndsBeforeTheCap) {
  Fighter user = MakeFighter(11, 0, 100, 1);
  Fighter boss = MakeFighter(0, 10, 100, 1);
  FixedRandom random(kNoCritical);
  const auto history = BattleLogic::ExecuteBattleInternal(user, boss, random, 1000);
  // 1 damage a tick: the boss falls on tick 100; its zero-damage answers fill the rest.
  ASSERT_EQ(history.commands.size(), 199u);
  // The boss answers on ticks 1 to 99 but not on the tick it falls, so 100 + 99 = 199 entries and
  // the kill is the last.
  EXPECT_EQ(history.commands.back(), (Entry{kPlayerToEnemy, 1, kKill}));
}

// ---- several users --------------------------------------------------------

TEST(ExecuteBattle, OneHistoryPerUserEachAgainstAFullHpBoss) {
  // Against a defence of 10 the users deal 50, 5 and 25 a strike. The third strikes every second
  // tick and needs four strikes, so it wins on tick 8 after taking three hits of 12 - 5 = 7,
  // leaving 19 of its 40 HP.
  std::vector<Fighter> users = {MakeFighter(60, 0, 100, 1), MakeFighter(15, 0, 10, 1), MakeFighter(35, 5, 40, 2)};
  Fighter boss = MakeFighter(12, 10, 100, 2);
  // A stale value no duel may start from: each one begins at the boss's _hp of 100. It also shows
  // later whether the caller's boss was written to.
  boss._nowHp = 777;
  FixedRandom random(kNoCritical);
  const std::vector<BattleLogic::HistoryData> histories = BattleLogic::ExecuteBattle(users, boss, random);
  ASSERT_EQ(histories.size(), users.size());

  // Replays each user alone and expects the same history and HP. The user has already fought by
  // now, which does no harm because a duel restarts the running values. A fresh set of dice is
  // fine only because the roll is constant; with seeded dice the earlier duels would have moved
  // the sequence on.
  for (std::size_t i = 0; i < users.size(); ++i) {
    Fighter user = users[i];
    Fighter ownBoss = boss;
    FixedRandom again(kNoCritical);
    EXPECT_EQ(Entries(histories[i]), Entries(BattleLogic::ExecuteBattleInternal(user, ownBoss, again)))
        << "user " << i;
    EXPECT_EQ(users[i]._nowHp, user._nowHp) << "user " << i;
  }
  // The first user fells the boss on tick 2; the second still meets a boss
  // that strikes back, and falls to it on tick 2.
  EXPECT_EQ(Entries(histories[0]), (std::vector<Entry>{{kPlayerToEnemy, 50, kAttack}, {kPlayerToEnemy, 50, kKill}}));
  EXPECT_EQ(Entries(histories[1]), (std::vector<Entry>{{kPlayerToEnemy, 5, kAttack},
                                                      {kPlayerToEnemy, 5, kAttack},
                                                      {kEnemyToPlayer, 12, kKill}}));
  EXPECT_EQ(boss._nowHp, 777);  // the caller's boss is untouched
  EXPECT_FALSE(users[0].IsDeath());
  EXPECT_TRUE(users[1].IsDeath());
}

TEST(ExecuteBattle, NoUsersNoHistories) {
  std::vector<Fighter> users;
  FixedRandom random(kNoCritical);
  EXPECT_TRUE(BattleLogic::ExecuteBattle(users, MakeFighter(1, 0, 1, 1), random).empty());
}

TEST(ExecuteBattle, SameSeedSameRaid) {
  // Builds the fighters anew for each call, because ExecuteBattle writes the running HP back into
  // the users it is given. Only the seed then differs between the runs.
  auto fight = [](std::uint32_t seed) {
    std::vector<Fighter> users;
    for (int i = 0; i < 5; ++i) users.push_back(MakeFighter(40 + i * 7, 10, 300, 2 + i % 3, 20, {Attr::Fire}));
    const Fighter boss = MakeFighter(35, 15, 2000, 3, 10, {Attr::Wind, Attr::Water});
    SeededBattleRandom random(seed);
    std::vector<std::vector<Entry>> out;
    for (const auto& h : BattleLogic::ExecuteBattle(users, boss, random)) out.push_back(Entries(h));
    return out;
  };
  const auto first = fight(99);
  EXPECT_EQ(first, fight(99));
  EXPECT_NE(first, fight(100));
  // The dice did their work: criticals appear with a rate of 20 %.
  bool sawCritical = false;
  for (const auto& h : first) {
    // Only criticals that leave the target standing count here, since a critical that kills is
    // recorded as a kill. The boss's criticals count too.
    for (const Entry& e : h) sawCritical |= e.action == kCritical;
  }
  EXPECT_TRUE(sawCritical);
}

}  // namespace
