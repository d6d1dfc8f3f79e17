#include "server/raid_battle.h"

#include <algorithm>

#include "engine/log.h"

namespace raid_server {
namespace {

constexpr std::int32_t kPlayerToEnemy = 1;
constexpr std::int32_t kEnemyToPlayer = 2;
constexpr std::int32_t kOtherToEnemy = 3;
constexpr std::int32_t kAttack = 1;
constexpr std::int32_t kCritical = 2;
constexpr std::int32_t kKill = 3;

// A duel entry placed at the tick where it happened.
struct TimedEntry {
  std::int32_t tick;
  HistoryEntry entry;
};

// The simulation strikes the user's blow at every multiple of its interval and
// then, in the same tick, the boss's at every multiple of the boss's; the
// entries therefore carry their ticks implicitly and are recovered here.
std::vector<TimedEntry> PlaceOnTicks(const std::vector<HistoryEntry>& duel, std::int32_t userInterval,
                                     std::int32_t bossInterval, std::int32_t tickCap) {
  std::vector<TimedEntry> timed;
  std::size_t next = 0;
  for (std::int32_t tick = 1; tick <= tickCap && next < duel.size(); ++tick) {
    bool userDue = tick % userInterval == 0;
    bool bossDue = tick % bossInterval == 0;
    if (userDue && duel[next].type == kPlayerToEnemy) timed.push_back({tick, duel[next++]});
    if (next < duel.size() && bossDue && duel[next].type == kEnemyToPlayer) timed.push_back({tick, duel[next++]});
  }
  if (next < duel.size()) {
    engine::LogWarning("raid battle: ", duel.size() - next, " duel entries did not fit the tick pattern; dropped");
  }
  return timed;
}

}  // namespace

std::int32_t BattleAttribute(std::int32_t charaAttr) {
  switch (charaAttr) {
    case 1: return 1;  // fire
    case 2: return 2;  // water
    case 3: return 3;  // wind
    case 5: return 4;  // light
    case 6: return 5;  // dark
    default: return 0;  // none, and earth
  }
}

RaidResult FightRaid(const Fighter& boss, const std::vector<Fighter>& participants, std::int32_t tickCap,
                     const DuelFunction& duel) {
  const std::size_t n = participants.size();
  RaidResult result;
  result.participants.resize(n);
  if (n == 0) return result;

  std::vector<std::vector<TimedEntry>> timelines(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Fighter& user = participants[i];
    timelines[i] = PlaceOnTicks(duel(user, boss, tickCap), std::max(1, user.interval), std::max(1, boss.interval), tickCap);
  }

  std::int64_t bossHp = boss.hp;
  std::vector<std::size_t> cursor(n, 0);
  std::vector<bool> alive(n, true);

  // Ticks where anything happens, ascending.
  std::vector<std::int32_t> ticks;
  for (const auto& line : timelines) {
    for (const TimedEntry& e : line) ticks.push_back(e.tick);
  }
  std::sort(ticks.begin(), ticks.end());
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());

  // Within a tick: blows against the boss as (attacker, entry), in join order.
  struct Blow {
    std::size_t attacker;
    HistoryEntry entry;
  };
  for (std::int32_t tick : ticks) {
    if (bossHp <= 0) break;
    std::vector<Blow> blows;
    for (std::size_t i = 0; i < n; ++i) {
      auto& line = timelines[i];
      if (alive[i] && cursor[i] < line.size() && line[cursor[i]].tick == tick &&
          line[cursor[i]].entry.type == kPlayerToEnemy) {
        blows.push_back({i, line[cursor[i]].entry});
        ++cursor[i];
      }
    }
    // Apply the blows in order; the one that brings the boss to 0 is the kill and ends the tick's blows.
    std::size_t landed = 0;
    for (; landed < blows.size() && bossHp > 0; ++landed) {
      Blow& b = blows[landed];
      bossHp -= b.entry.param;
      result.participants[b.attacker].damage += b.entry.param;
      if (bossHp <= 0) {
        b.entry.action = kKill;
      } else if (b.entry.action == kKill) {
        b.entry.action = kAttack;  // felled the boss alone in the duel, but the raid's boss had more left
      }
    }
    blows.resize(landed);

    // Each participant's view of the tick: others' blows summed per run between its own.
    for (std::size_t i = 0; i < n; ++i) {
      if (!alive[i]) continue;
      auto& history = result.participants[i].history;
      HistoryEntry others{kOtherToEnemy, 0, kAttack};
      bool pending = false;
      auto flush = [&]() {
        if (pending) history.push_back(others);
        others = HistoryEntry{kOtherToEnemy, 0, kAttack};
        pending = false;
      };
      for (const Blow& b : blows) {
        if (b.attacker == i) {
          flush();
          history.push_back(b.entry);
        } else {
          others.param += b.entry.param;
          if (b.entry.action == kKill) {
            others.action = kKill;
          } else if (b.entry.action == kCritical && others.action != kKill) {
            others.action = kCritical;
          }
          pending = true;
        }
      }
      flush();
    }

    // The boss, if still standing, strikes back at everyone whose duel has a blow here.
    for (std::size_t i = 0; i < n; ++i) {
      auto& line = timelines[i];
      if (cursor[i] < line.size() && line[cursor[i]].tick == tick && line[cursor[i]].entry.type == kEnemyToPlayer) {
        if (bossHp > 0 && alive[i]) {
          result.participants[i].history.push_back(line[cursor[i]].entry);
          if (line[cursor[i]].entry.action == kKill) alive[i] = false;
        }
        ++cursor[i];
      }
    }
  }
  result.bossDefeated = bossHp <= 0;
  return result;
}

}  // namespace raid_server
