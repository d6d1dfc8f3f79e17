// One raid: 30 participants, each fighting the boss from full HP.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/logic/battle_logic.h"

namespace {

using Attr = BattleAttributeType;
using Fighter = BattleLogic::UserCharaParamData;

std::vector<Fighter> Participants() {
  std::vector<Fighter> users;
  const Attr attributes[] = {Attr::Fire, Attr::Water, Attr::Wind, Attr::Light, Attr::Dark};
  for (int i = 0; i < 30; ++i) {
    Fighter f;
    f._atk = 80 + (i * 13) % 60;
    f._def = 20 + (i * 7) % 25;
    f._hp = 600 + (i * 37) % 400;
    f._speed = 2 + i % 4;
    f._criticalRate = 5 + i % 20;
    f._attribute = {attributes[i % 5], attributes[(i + 2) % 5]};
    users.push_back(f);
  }
  return users;
}

Fighter Boss(int hp) {
  Fighter boss;
  boss._atk = 50;
  boss._def = 30;
  boss._hp = hp;
  boss._speed = 3;
  boss._criticalRate = 10;
  boss._attribute = {Attr::Wind, Attr::Dark};
  return boss;
}

void BM_Raid30(benchmark::State& state) {
  std::vector<Fighter> users = Participants();
  const Fighter boss = Boss(static_cast<int>(state.range(0)));
  std::uint32_t seed = 1;
  std::size_t entries = 0;
  for (auto _ : state) {
    SeededBattleRandom random(seed++);
    const auto histories = BattleLogic::ExecuteBattle(users, boss, random);
    entries = 0;
    for (const auto& h : histories) entries += h.commands.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
// Boss HP such that duels last a few dozen to a few thousand entries.
BENCHMARK(BM_Raid30)->Arg(2000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The worst case: nobody can hurt anybody, every duel runs to the tick cap.
void BM_Raid30Stalemate(benchmark::State& state) {
  std::vector<Fighter> users = Participants();
  for (Fighter& f : users) {
    f._atk = 1;
    f._criticalRate = 0;
    f._def = 1000;
  }
  Fighter boss = Boss(1000);
  boss._criticalRate = 0;
  boss._def = 1000;
  for (auto _ : state) {
    SeededBattleRandom random(1);
    benchmark::DoNotOptimize(BattleLogic::ExecuteBattle(users, boss, random));
  }
}
BENCHMARK(BM_Raid30Stalemate)->Unit(benchmark::kMillisecond);

}  // namespace
