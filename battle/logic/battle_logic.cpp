/*
 * Fights each user against a fresh copy of the boss and records every strike as a history entry.
 * ExecuteBattle runs the duels, ExecuteBattleInternal counts the ticks and decides who strikes,
 * and CreateCommand applies the result of DamageCalc to the defender's HP. The random source is
 * shared by all duels, so the results depend on the order of users and of strikes.
 */
#include "battle/logic/battle_logic.h"

#include "battle/logic/battle_command.h"

namespace {

using CommandType = BattleCommandData::CommandType;
using ActionType = BattleCommandData::ActionType;

constexpr std::int32_t ToInt(CommandType type) { return static_cast<std::int32_t>(type); }
constexpr std::int32_t ToInt(ActionType action) { return static_cast<std::int32_t>(action); }

// Truncation toward zero that stays defined for values outside int32.
std::int32_t TruncateToInt32(float value) {
  // Negated so that NaN, which fails every comparison, ends here too. The bound is 2^31 because a
  // float cannot hold INT32_MAX exactly.
  if (!(value < 2147483648.0f)) return INT32_MAX;
  if (value < -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::vector<BattleLogic::HistoryData> BattleLogic::ExecuteBattle(std::span<UserCharaParamData> user,
                                                                 const UserCharaParamData& enemy,
                                                                 BattleRandom& random, std::int32_t tickCap) {
  std::vector<HistoryData> histories;
  histories.reserve(user.size());
  for (UserCharaParamData& fighter : user) {
    UserCharaParamData boss = enemy;
    // The number of dice a duel draws depends on its length, so a change to one user can alter the
    // duels of those after it.
    histories.push_back(ExecuteBattleInternal(fighter, boss, random, tickCap));
  }
  return histories;
}

BattleLogic::HistoryData BattleLogic::ExecuteBattleInternal(UserCharaParamData& user, UserCharaParamData& enemy,
                                                            BattleRandom& random, std::int32_t tickCap) {
  HistoryData history;
  user._nowHp = user._hp;
  user._nowFrame = 0;
  enemy._nowHp = enemy._hp;
  enemy._nowFrame = 0;

  // A side that starts with no HP ends the duel before the first tick, with an empty history.
  for (std::int32_t tick = 0; tick < tickCap && !user.IsDeath() && !enemy.IsDeath(); ++tick) {
    // Counting comes before the test, so a _speed of 3 strikes on the third tick and every third
    // one after. A _speed of 0 or 1 strikes on every tick.
    ++user._nowFrame;
    ++enemy._nowFrame;
    // The user strikes first; a boss felled by that strike does not answer.
    if (user.IsAction()) {
      user._nowFrame = 0;
      history.commands.push_back(CreateCommand(ToInt(CommandType::PlayerToEnemy), user, enemy, random));
    }
    if (enemy.IsAction() && !enemy.IsDeath()) {
      enemy._nowFrame = 0;
      history.commands.push_back(CreateCommand(ToInt(CommandType::EnemyToPlayer), enemy, user, random));
    }
  }
  return history;
}

BattleLogic::HistoryCommandData BattleLogic::CreateCommand(std::int32_t type, const UserCharaParamData& attacker,
                                                           UserCharaParamData& defender, BattleRandom& random) {
  const DamageResultData result = DamageCalc(attacker, defender, random);
  // HP is not held at 0, and the entry records the full damage: a hit of 50 on 20 HP leaves -30
  // and a param of 50.
  defender._nowHp -= result._damage;
  ActionType action = ActionType::Attack;
  if (defender._nowHp < 1) {
    action = ActionType::Kill;  // also when the finishing blow is critical
  } else if (result._isCritical) {
    action = ActionType::Critical;
  }
  return CreateCommand(type, result._damage, ToInt(action));
}

BattleLogic::HistoryCommandData BattleLogic::CreateCommand(std::int32_t type, std::int32_t param,
                                                           std::int32_t action) {
  return HistoryCommandData{type, param, action};
}

BattleLogic::DamageResultData BattleLogic::DamageCalc(const UserCharaParamData& attacker,
                                                      const UserCharaParamData& defender, BattleRandom& random) {
  DamageResultData result;
  // One draw per attack, critical or not. The roll runs from 0 to 99 and is compared with a strict
  // less-than, so a rate of 0 never hits critically, 5 does on 0 to 4, and 100 always does.
  const std::int32_t roll = random.Range(0, 99);
  float damage = 0.0f;
  if (roll < attacker._criticalRate) {
    // A critical hit goes through the defence.
    result._isCritical = true;
    damage = static_cast<float>(attacker._atk) * 1.5f;
  } else {
    // Subtracted as floats, so extreme values cannot overflow an integer. An attack below the
    // defence does 0 damage instead of healing.
    damage = static_cast<float>(attacker._atk) - static_cast<float>(defender._def);
    if (damage < 0.0f) damage = 0.0f;
  }
  damage = CalcAttribute(damage, attacker, defender);
  // The fraction is dropped once, after all factors: a critical hit with attack 15 and no
  // attribute effect gives 22.5, recorded as 22.
  result._damage = TruncateToInt32(damage);
  return result;
}

float BattleLogic::CalcAttribute(float damage, const UserCharaParamData& attacker,
                                 const UserCharaParamData& defender) {
  const AttributeType attack = attacker._attribute.empty() ? AttributeType::None : attacker._attribute.front();
  const AttributeType advantage = GetAdvantageAttribute(attack);
  const AttributeType disadvantage = GetDisadvantageAttribute(attack);
  std::int32_t advantageCount = 0;
  std::int32_t disadvantageCount = 0;
  // Matches are counted, so duplicates add up: Fire against two Wind entries gains 40 %.
  for (AttributeType attribute : defender._attribute) {
    // Skipping None keeps Light and Dark, whose advantage is None, from gaining.
    if (attribute == AttributeType::None) continue;
    if (attribute == advantage) ++advantageCount;
    if (attribute == disadvantage) ++disadvantageCount;
  }
  // The two factors multiply: 100 damage by Fire against Wind and Water becomes 100 * 1.2 * 0.9,
  // about 108.
  return (1.0f + 0.2f * static_cast<float>(advantageCount)) * damage *
         (1.0f + -0.1f * static_cast<float>(disadvantageCount));
}

BattleLogic::AttributeType BattleLogic::GetAdvantageAttribute(AttributeType attribute) {
  switch (attribute) {
    case AttributeType::Fire: return AttributeType::Wind;
    case AttributeType::Water: return AttributeType::Fire;
    case AttributeType::Wind: return AttributeType::Water;
    default: return AttributeType::None;  // Light and Dark never gain
  }
}

// For Fire, Water and Wind this is the inverse of GetAdvantageAttribute, so the two must change
// together. Light and Dark weaken each other, with no gain on either side.
BattleLogic::AttributeType BattleLogic::GetDisadvantageAttribute(AttributeType attribute) {
  switch (attribute) {
    case AttributeType::Fire: return AttributeType::Water;
    case AttributeType::Water: return AttributeType::Wind;
    case AttributeType::Wind: return AttributeType::Fire;
    case AttributeType::Light: return AttributeType::Dark;
    case AttributeType::Dark: return AttributeType::Light;
    default: return AttributeType::None;
  }
}
