// The battle replay scene's controller. Its template carries the whole battle
// screen (backdrop, characters, gauges, log, header, buttons, effects), drawn
// over the home screens, so that the screen goes with the controller: the
// change back to the result loads no engine scene that would take it away.
// It hands the screen's BattleManager the first ended raid of the player's data.
#pragma once

#include "battle/replay_battle_manager.h"
#include "engine/render.h"
#include "frame/scene_base.h"

namespace Molvex {

class BattleReplayScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(BattleReplayScene)
 public:
  engine::Ref<BattleManager> _battleManager;
  engine::Ref<engine::Canvas> _canvas;

  // Authored fields: "_battleManager" and "_canvas" (object paths).
  void Deserialize(const engine::TemplateFields& f) override;

  // The replay takes nothing from the caller.
  void LoadEndedScene(Zenfold::SendObjectList) override {}

 protected:
  // Battle BGM, then the replay of the first ended raid. Without an ended raid
  // (or without the battle screen) there is nothing to show: one warning and
  // straight back to the result.
  engine::Task InitCroutineCore() override;
  // The time scale back to 1 and the home BGM.
  engine::Task EndCroutineCore() override;
};

// Registers the replay's components: scene, manager, gauge, log and effects (idempotent).
void RegisterBattleReplayComponents();

}  // namespace Molvex
