// The one place where the server calls the battle simulation.
#include "battle/logic/battle_logic.h"
#include "server/raid_battle.h"

namespace raid_server {
namespace {

BattleLogic::UserCharaParamData ToSimulation(const Fighter& f) {
  BattleLogic::UserCharaParamData out;
  out._atk = f.atk;
  out._hp = f.hp;
  out._def = f.def;
  // The simulation's `_speed` takes the interval between attacks, so here a smaller number is
  // faster, the reverse of the speed bonus on equipment.
  out._speed = f.interval;
  out._criticalRate = f.criticalRate;
  for (std::int32_t a : f.attributes) out._attribute.push_back(static_cast<BattleLogic::AttributeType>(a));
  return out;
}

}  // namespace

std::vector<HistoryEntry> SimulateDuel(const Fighter& user, const Fighter& boss, std::int32_t tickCap,
                                       BattleRandom& random) {
  BattleLogic::UserCharaParamData u = ToSimulation(user);
  BattleLogic::UserCharaParamData b = ToSimulation(boss);
  // The user is the first side and the boss the second. `random` is passed on from the caller, so
  // this function draws no seed of its own.
  BattleLogic::HistoryData duel = BattleLogic::ExecuteBattleInternal(u, b, random, tickCap);
  std::vector<HistoryEntry> out;
  out.reserve(duel.commands.size());
  for (const auto& c : duel.commands) out.push_back({c.type, c.param, c.action});
  return out;
}

}  // namespace raid_server
