/*
 * Makes the frame layer's scene, effect, pause, timer and tutorial types known to the engine, so
 * that object templates can name them. Most go straight to the component registry, while the last
 * two calls delegate to registration functions defined elsewhere.
 */
#include "frame/register.h"

#include "engine/template.h"
#include "frame/camera_controller.h"
#include "frame/framework_scenes.h"
#include "core/pause.h"
#include "frame/scene_change_effect.h"
#include "frame/scene_transition_manager.h"
#include "frame/timers.h"
#include "frame/tutorial_datas.h"
#include "frame/screen_effect.h"

namespace Zenfold {

void RegisterFrameComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<SceneTransitionManager>();
  ComponentRegistry::Register<SceneChangeEffect>();
  ComponentRegistry::Register<DissolvePropertyChanger>();
  ComponentRegistry::Register<IgnitionScene>();
  ComponentRegistry::Register<GameScene>();
  ComponentRegistry::Register<EmptyScene>();
  ComponentRegistry::Register<FadeScreenEffect>();
  ComponentRegistry::Register<TransitionManager>();
  ComponentRegistry::Register<PauseObjectManager>();
  ComponentRegistry::Register<UtilSystemGameTimer>();
  // TutorialDatas is registered as an asset type, not as a component.
  TutorialDatas::RegisterAssetType();
  RegisterCameraComponents();
}

}  // namespace Zenfold
