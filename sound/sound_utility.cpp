#include "sound/sound_utility.h"

#include "frame/shared_object.h"
#include "sound/sound_manager.h"

namespace {

// The manager lives on the game root's object.
SoundManager* RootSoundManager() {
  auto* root = Molvex::SharedObject::Instance();
  return root ? root->gameObject()->GetComponent<SoundManager>() : nullptr;
}

}  // namespace

void SoundUtility::PlaySysemSe(int id) {
  if (auto* manager = RootSoundManager()) manager->PlaySE("System", id);
}

void SoundUtility::PlayDecisionSe() {
  if (auto* manager = RootSoundManager()) manager->PlaySE("System", 3);
}

void SoundUtility::PlayCancelSe() {
  if (auto* manager = RootSoundManager()) manager->PlaySE("System", 4);
}
