/*
 * Registers the sound component and asset type once; a static flag turns later calls away.
 */
#include "sound/register.h"

#include "engine/template.h"
#include "sound/sound_manager.h"
#include "sound/sound_resource_list.h"

void RegisterSoundComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::ComponentRegistry::Register<SoundManager>();
  SoundResourceList::RegisterAssetType();
}
