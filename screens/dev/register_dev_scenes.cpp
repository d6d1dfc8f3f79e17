/*
 * Adds the component types used by the developer scenes to the engine's component registry, one
 * call per type, with the battle replay's own types first.
 */
#include "screens/dev/register_dev_scenes.h"

#include "battle/replay_scene.h"
#include "engine/template.h"
#include "screens/dev/battle_scene.h"
#include "screens/dev/pad_scene.h"
#include "screens/dev/showcase_game_manager.h"
#include "screens/dev/showcase_previews.h"

namespace Molvex {

// A new component for these scenes needs its own line here. BattleScene also looks up gauges,
// which come from the replay's registration, so that call has to stay.
void RegisterDevSceneComponents() {
  using engine::ComponentRegistry;
  RegisterBattleReplayComponents();  // gauges, characters and the battle effects the scenes share
  ComponentRegistry::Register<BaseChara>();
  ComponentRegistry::Register<BattleScene>();
  ComponentRegistry::Register<GameManager>();
  ComponentRegistry::Register<AnimatioEventSender>();
  ComponentRegistry::Register<FlipBookImage>();
  ComponentRegistry::Register<DestroyWhenParticlesEnd>();
  ComponentRegistry::Register<TestCharaAnim>();
  ComponentRegistry::Register<TestEffect>();
  ComponentRegistry::Register<CharaAnimTicker>();
  ComponentRegistry::Register<CharaPreviewControls>();
  ComponentRegistry::Register<EffectPreviewControls>();
  ComponentRegistry::Register<PadScene>();
}

}  // namespace Molvex
