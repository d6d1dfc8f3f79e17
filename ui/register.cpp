#include "ui/register.h"

#include "engine/template.h"
#include "ui/ui_custom_button.h"
#include "ui/ui_input.h"

namespace Zenfold {

void RegisterUiComponents() {
  using engine::ComponentRegistry;
  // Button groups and long presses.
  ComponentRegistry::Register<UiInput>();
  ComponentRegistry::Register<UiCustomButton>();
}

}  // namespace Zenfold
