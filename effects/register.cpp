/*
 * Registers the effect layer's five component types with ComponentRegistry in one call; a new
 * component of this layer needs its own line here before templates can build it.
 */
#include "effects/register.h"

#include "effects/effect_command.h"
#include "effects/effect_controller.h"
#include "effects/effect_manager.h"
#include "engine/template.h"

namespace Zenfold {

void RegisterEffectComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<EffectManager>();
  ComponentRegistry::Register<EffectController>();
  ComponentRegistry::Register<EffectParticleComponent>();
  ComponentRegistry::Register<EffectCommandConnecter>();
  ComponentRegistry::Register<InvokeEffectAtTouch>();
}

}  // namespace Zenfold
