// The components of the framework folders (frame, ui, sound, data, net), which
// the screens' templates use, registered as raid_client registers them before
// its screens.
#pragma once

#include "data/register.h"
#include "frame/register.h"
#include "net/register.h"
#include "sound/register.h"
#include "ui/register.h"

namespace screentest {

inline void RegisterFrameworkComponents() {
  Zenfold::RegisterFrameComponents();
  Zenfold::RegisterUiComponents();
  RegisterSoundComponents();
  Zenfold::RegisterDataComponents();
  Zenfold::RegisterNetComponents();
}

}  // namespace screentest
