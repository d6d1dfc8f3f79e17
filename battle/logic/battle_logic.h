// The battle simulation: one fighter against the boss, tick by tick, until one
// side falls. Its history has the same form as the one the replay plays
// (who acts, the damage, the kind of hit), so the server fights raids with it.
//
// ExecuteBattle is the entry point; the other operations are the steps of one
// duel, public so that the server and the tests can use them one by one.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "battle/logic/battle_attribute.h"
#include "battle/logic/battle_random.h"

class BattleLogic {
 public:
  using AttributeType = BattleAttributeType;

  // A duel where neither side can hurt the other would never end; it stops
  // after this many ticks unless the caller passes its own cap.
  static constexpr std::int32_t DEFAULT_TICK_CAP = 10000;

  // One simulated history entry: `type` a CommandType, `param` the damage,
  // `action` an ActionType (the values of BattleCommandData).
  struct HistoryCommandData {
    std::int32_t type = 0;
    std::int32_t param = 0;
    std::int32_t action = 0;

    bool operator==(const HistoryCommandData&) const = default;
  };

  // The entries of one duel, first in first out.
  struct HistoryData {
    std::deque<HistoryCommandData> commands;
  };

  struct UserCharaParamData {
    std::int32_t _atk = 0;
    std::int32_t _hp = 0;
    std::int32_t _def = 0;
    std::int32_t _speed = 0;  // ticks between two attacks; smaller is faster
    // The first entry attacks; every entry other than None counts when hit.
    std::vector<AttributeType> _attribute;
    std::int32_t _criticalRate = 0;  // percent
    // Running values of a duel, reset when it starts.
    std::int32_t _nowHp = 0;
    std::int32_t _nowFrame = 0;

    bool IsAction() const { return _nowFrame >= _speed; }
    bool IsDeath() const { return _nowHp <= 0; }
  };

  struct DamageResultData {
    std::int32_t _damage = 0;
    bool _isCritical = false;
  };

  // One history per user, each user fighting its own copy of `enemy` from full
  // HP; the dice are drawn from `random` duel after duel, in user order. Each
  // user's running values show how its duel ended; `enemy` is left unchanged.
  static std::vector<HistoryData> ExecuteBattle(std::span<UserCharaParamData> user, const UserCharaParamData& enemy,
                                                BattleRandom& random, std::int32_t tickCap = DEFAULT_TICK_CAP);

  // One duel, stopped after `tickCap` ticks when both sides still stand (then
  // both `_nowHp` stay above 0 and the last entry is no Kill).
  static HistoryData ExecuteBattleInternal(UserCharaParamData& user, UserCharaParamData& enemy, BattleRandom& random,
                                           std::int32_t tickCap = DEFAULT_TICK_CAP);

  // One attack: rolls the damage, takes it off the defender and classifies it.
  static HistoryCommandData CreateCommand(std::int32_t type, const UserCharaParamData& attacker,
                                          UserCharaParamData& defender, BattleRandom& random);
  static HistoryCommandData CreateCommand(std::int32_t type, std::int32_t param, std::int32_t action);

  static DamageResultData DamageCalc(const UserCharaParamData& attacker, const UserCharaParamData& defender,
                                     BattleRandom& random);
  static float CalcAttribute(float damage, const UserCharaParamData& attacker, const UserCharaParamData& defender);

  // The attribute that `attribute` beats, and the one it loses to.
  static AttributeType GetAdvantageAttribute(AttributeType attribute);
  static AttributeType GetDisadvantageAttribute(AttributeType attribute);
};
