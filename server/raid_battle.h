// Fights a raid: every participant against the one boss.
//
// Each participant's duel with the boss comes from the shared battle
// simulation (SimulateDuel, the only place that calls it). The duels are then
// laid on one timeline, because the boss's HP is shared: at each tick the
// participants strike in join order, then the boss strikes each participant
// still standing. A participant's history shows its own hits (PlayerToEnemy),
// the others' hits of the same tick summed (OtherToEnemy) and the boss's hits
// on it (EnemyToPlayer); the hit that fells the boss is a Kill, whoever made it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "net/records/response_records.h"

class BattleRandom;

namespace raid_server {

// Battle values of one side, already in the simulation's terms.
struct Fighter {
  std::int32_t atk = 0;
  std::int32_t def = 0;
  std::int32_t hp = 0;
  std::int32_t interval = 1;      // ticks between two attacks (smaller is faster)
  std::int32_t criticalRate = 0;  // percent
  std::vector<std::int32_t> attributes;  // battle attribute numbering; the first one attacks
};

using HistoryEntry = Zenfold::GetEndRaidListApiResponse::RaidHistoryResponseData;

// One participant against the boss alone, as the battle simulation fights it
// with the dice of `random`, stopped after `tickCap` ticks.
std::vector<HistoryEntry> SimulateDuel(const Fighter& user, const Fighter& boss, std::int32_t tickCap,
                                       BattleRandom& random);

struct ParticipantResult {
  std::vector<HistoryEntry> history;
  std::int64_t damage = 0;  // the participant's own damage to the boss
};

struct RaidResult {
  std::vector<ParticipantResult> participants;  // in the order given
  bool bossDefeated = false;
};

// `duel` fights one participant against the boss alone: SimulateDuel with the
// raid's dice in the server, scripted duels in tests.
using DuelFunction = std::function<std::vector<HistoryEntry>(const Fighter&, const Fighter&, std::int32_t)>;
RaidResult FightRaid(const Fighter& boss, const std::vector<Fighter>& participants, std::int32_t tickCap,
                     const DuelFunction& duel);

// CharaAttr (master data) to the battle's attribute numbering; earth has none there.
std::int32_t BattleAttribute(std::int32_t charaAttr);

}  // namespace raid_server
