#include "screens/screen_common.h"

#include "frame/scene_transition_manager.h"
#include "screens/shared_object.h"

namespace Molvex {

void ChangeScene(Zenfold::SceneId scene, int outEffect, int inEffect, Zenfold::SendObjectList sendObject,
                 bool isDrawLoadingUi, bool isUnloadAsset) {
  if (auto* transitions = Zenfold::SceneTransitionManager::Instance())
    transitions->ChangeScene(scene, outEffect, inEffect, std::move(sendObject), isDrawLoadingUi, isUnloadAsset);
}

SoundManager* GameSound() {
  SharedObject* root = SharedObject::Instance();
  return root ? root->soundManager.get() : nullptr;
}

Zenfold::UserData* GameUserData() {
  SharedObject* root = SharedObject::Instance();
  return root ? &root->userData : nullptr;
}

}  // namespace Molvex
