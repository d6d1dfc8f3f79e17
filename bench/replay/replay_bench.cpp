// The busiest frame of the battle replay: speed 3 (three logic updates), a
// queue of commands that keeps the characters attacking, several damage
// numbers alive and a log of thousands of lines. CPU time of the frame's logic
// (updates, tasks, clips and tweens); nothing is drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/replay_scene.h"
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/counting_video.h"  // tests/engine
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {

using namespace Molvex;
using History = BattleCommandData::RaidHistoryResponseData;
constexpr float kFrame = 1.0f / 60.0f;

BattleManager* BusyReplay(int logLines) {
  static const bool once = [] {
    engine::RegisterEngineTypes();
    RegisterBattleReplayComponents();
    engine::AdvanceMotionAfterUpdates();
    return true;
  }();
  (void)once;
  engine::World::Get().Clear();
  engine::Resources::SetRoot(RAID_ASSETS_DIR);
  engine::Time::SetTimeScale(1);
  engine::GameObject* controller = engine::ObjectTemplate::Instantiate("Scene/BattleReplayScene");
  BattleManager* manager = controller->GetComponent<BattleReplayScene>()->_battleManager.get();
  manager->finishAction = [] {};
  BattleManager::EndRaidResponseData raid;
  raid.name = "灼熱の竜 討伐戦";
  raid.enemyName = "灼熱の竜";
  raid.hp = 1 << 30;
  raid.enemyHp = 1 << 30;
  raid.resourceId = "101";
  for (int i = 0; i < 100000; ++i) raid.history.push_back({1 + i % 3, 10 + i % 90, 1 + (i % 5 == 4)});
  manager->InitializeBattle(raid, "ナイト");
  for (int i = 0; i < logLines; ++i) manager->_battleLog->AddLog(BattleCommandData(i, raid.history[i]));
  manager->OnClickBattleSpeed();
  manager->OnClickBattleSpeed();
  return manager;
}

// One frame at speed 3 with `range(0)` log lines and eight damage numbers alive.
void BM_ReplayBusiestFrame(benchmark::State& state) {
  BattleManager* manager = BusyReplay(static_cast<int>(state.range(0)));
  engine::Transform* point = manager->_enemy->GetEffectPoint();
  for (int i = 0; i < 120; ++i) engine::World::Get().Step(kFrame);  // past the entry motions
  for (auto _ : state) {
    state.PauseTiming();
    while (manager->_effectManager->root->ChildCount() < 8) manager->_effectManager->PlayDamageNumber(point, 123, false);
    state.ResumeTiming();
    engine::World::Get().Step(kFrame);
  }
  state.counters["numbers"] = static_cast<double>(manager->_effectManager->root->ChildCount());
  state.counters["log_lines"] = static_cast<double>(manager->_battleLog->LineCount());
}
BENCHMARK(BM_ReplayBusiestFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Building the draw list of that frame, with both hit bursts alive, through a
// video backend that only counts: what the renderer does before any pixel is filled.
void BM_ReplayBusiestFrameDraw(benchmark::State& state) {
  BattleManager* manager = BusyReplay(static_cast<int>(state.range(0)));
  engine::Transform* point = manager->_enemy->GetEffectPoint();
  for (int i = 0; i < 120; ++i) engine::World::Get().Step(kFrame);
  enginetest::CountingVideo video;
  engine::Renderer renderer(video);
  size_t sparks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (manager->_effectManager->root->ChildCount() < 8) manager->_effectManager->PlayDamageNumber(point, 123, false);
    if (!manager->_enemyHitEffect->IsPlaying()) manager->_enemyHitEffect->Play();
    if (!manager->_playerHitEffect->IsPlaying()) manager->_playerHitEffect->Play();
    engine::World::Get().Step(kFrame);
    sparks = 0;
    for (HitEffectController* hit : {manager->_enemyHitEffect.get(), manager->_playerHitEffect.get()})
      if (auto* ps = hit->_particle->GetComponent<engine::ParticleSystem>()) sparks += ps->ParticleCount();
    state.ResumeTiming();
    renderer.DrawWorld();
  }
  state.counters["sparks"] = static_cast<double>(sparks);
  state.counters["draws"] = benchmark::Counter(static_cast<double>(video.draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplayBusiestFrameDraw)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One new log line on top of a log of at least `range(0)` lines (each iteration
// adds one), shown in a label as the replay shows it: the cost of a command's line.
void BM_ReplayLogLine(benchmark::State& state) {
  engine::RegisterEngineTypes();
  engine::World::Get().Clear();
  auto* log = engine::GameObject::Create("Log")->AddComponent<BattleLog>();
  log->_text = engine::GameObject::Create("Text", log->gameObject())->AddComponent<engine::Text>();
  log->Initialize("ナイト", "灼熱の竜");
  const BattleCommandData command(0, History{1, 123, 2});
  for (int i = 0; i < state.range(0); ++i) log->AddLog(command);
  for (auto _ : state) log->AddLog(command);
  state.counters["log_lines"] = static_cast<double>(log->LineCount());
}
BENCHMARK(BM_ReplayLogLine)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
