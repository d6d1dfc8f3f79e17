/*
 * Makes the data layer's three components and the master data asset type known to the engine, so
 * that templates and resources can refer to them.
 */
#include "data/register.h"

#include "data/param_manager.h"
#include "data/resource_manager.h"
#include "data/tutorial_manager.h"
#include "engine/template.h"

namespace Zenfold {

void RegisterDataComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ParamManager>();
  ComponentRegistry::Register<ResourceManager>();
  ComponentRegistry::Register<TutorialManager>();
  MasterParamsAsset::RegisterAssetType();
}

}  // namespace Zenfold
