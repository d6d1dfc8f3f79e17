/*
 * Runs a battle replay around a BattleManager that the template supplies. Deserialize resolves
 * that reference, so it has to come before InitCroutineCore, which either hands the manager one
 * raid with the user's name or turns to the result scene. EndCroutineCore then resets what
 * outlives the scene: the time scale and the music.
 */
#include "battle/replay_scene.h"

#include "core/service.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/time.h"
#include "frame/scene_transition_manager.h"
#include "sound/sound_manager.h"

namespace Molvex {

engine::Task BattleReplayScene::InitCroutineCore() {
  if (SoundManager* sound = Zenfold::Service<SoundManager>::Get()) sound->PlayBattleBGM();
  Zenfold::UserData* data = Zenfold::Service<Zenfold::UserData>::Get();
  BattleManager* manager = _battleManager.get();
  // Guards the front() call below. A missing manager takes precedence in the warning, and missing
  // user data is reported as no ended raid.
  if (!manager || !data || data->endRaidListData.empty()) {
    engine::LogWarning(manager ? "battle replay: no ended raid to replay" : "battle replay: no battle screen");
    co_await engine::NextFrame();
    if (auto* transitions = Zenfold::SceneTransitionManager::Instance())
      transitions->ChangeScene(Zenfold::SceneId::BattleResult, Zenfold::SceneChangeEffect::ToBlack1,
                               Zenfold::SceneChangeEffect::ToBlack0, nullptr, true, true);
    co_return;
  }
  manager->InitializeBattle(data->endRaidListData.front(), data->UserName());
  // Every canvas draws in design space, so there is no camera to give it.
  co_await engine::NextFrame();
}

engine::Task BattleReplayScene::EndCroutineCore() {
  // The time scale is engine-wide, so the replay's value would otherwise carry into the next
  // scene.
  engine::Time::SetTimeScale(1.0f);
  if (SoundManager* sound = Zenfold::Service<SoundManager>::Get()) sound->PlayHomeBGM();
  co_await engine::NextFrame();
}

void BattleReplayScene::Deserialize(const engine::TemplateFields& f) {
  _battleManager = f.ComponentOf<BattleManager>("_battleManager");
  _canvas = f.ComponentOf<engine::Canvas>("_canvas");
}

void RegisterBattleReplayComponents() {
  using engine::ComponentRegistry;
  RegisterCharaAnimTypes();
  RegisterBattleEffectComponents();
  ComponentRegistry::Register<HPGauge>();
  ComponentRegistry::Register<BattleLog>();
  ComponentRegistry::Register<BattleManager>();
  ComponentRegistry::Register<BattleReplayScene>();
}

}  // namespace Molvex
