/*
 * Adds the component types of the option and credit screens to the component registry in one call,
 * to be made before templates that use them are loaded.
 */
#include "screens/option/register_option.h"

#include "engine/template.h"
#include "screens/credit/credit_scene.h"
#include "screens/credit/ui_credit.h"
#include "screens/option/option_scene.h"
#include "screens/option/ui_option.h"
#include "screens/option/ui_switch_look.h"

namespace Molvex {

void RegisterOptionScreenComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UiSwitchLook>();
  ComponentRegistry::Register<UiOption>();
  ComponentRegistry::Register<OptionScene>();
  ComponentRegistry::Register<UiCredit>();
  ComponentRegistry::Register<CreditScene>();
}

}  // namespace Molvex
