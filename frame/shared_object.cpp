/*
 * Sets up the game root object and launches the first scene change. Awake applies the global
 * settings and keeps the object across scene loads; Start then asks for the Ignition scene.
 */
#include "frame/shared_object.h"

#include "engine/log.h"
#include "engine/time.h"
#include "frame/scene_transition_manager.h"

namespace Molvex {

void SharedObject::Awake() {
  SingletonComponent::Awake();
  // The base Awake may have destroyed this object, which must then not touch the global settings.
  if (IsDestroyed()) return;
  engine::Time::SetTargetFrameRate(60);
#ifdef NDEBUG
  engine::SetDebugLogEnabled(false);
#endif
  gameObject()->DontDestroyOnLoad();
  Initialize();
}

void SharedObject::Initialize() {}

void SharedObject::Start() {
  // Every creation hook of the boot scene has run by now.
  if (auto* transitions = Zenfold::SceneTransitionManager::Instance()) transitions->ChangeScene(Zenfold::SceneId::Ignition);
  else engine::LogError("boot scene: no SceneTransitionManager; the game cannot start");
}

}  // namespace Molvex
