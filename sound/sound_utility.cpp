#include "sound/sound_utility.h"

#include "core/service.h"
#include "sound/sound_manager.h"

namespace {

// The game root provides its sound manager while it lives.
SoundManager* RootSoundManager() { return Zenfold::Service<SoundManager>::Get(); }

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
