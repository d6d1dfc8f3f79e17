#include "ui/register.h"

#include "engine/template.h"
#include "engine/ui_events.h"
#include "ui/ui_connecting.h"
#include "ui/ui_custom_button.h"
#include "core/input_handler.h"
#include "ui/ui_input.h"
#include "ui/ui_input_virtual_pad.h"
#include "ui/ui_list_plate_base.h"
#include "ui/ui_loading.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_popup_base.h"
#include "ui/ui_popup_image.h"
#include "ui/ui_popup_input_text.h"
#include "ui/ui_popup_text_scroll.h"
#include "ui/ui_text_effects.h"

namespace Zenfold {

void RegisterUiComponents() {
  using engine::ComponentRegistry;
  engine::EventSystem::SetBackHandler(&UiPopupBase::Back);
  // Screens and the manager.
  ComponentRegistry::Register<UiManager>();
  ComponentRegistry::Register<Tarnel::UiBlackPlate>();
  ComponentRegistry::Register<UiPopup>();
  ComponentRegistry::Register<UiPopupImage>();
  ComponentRegistry::Register<UiPopupInputText>();
  ComponentRegistry::Register<UiPopupTextScroll>();
  ComponentRegistry::Register<UiConnecting>();
  ComponentRegistry::Register<UiLoading>();
  // Button groups and long presses.
  ComponentRegistry::Register<UiInput>();
  ComponentRegistry::Register<UiCustomButton>();
  // Pointer callbacks of an element and the virtual pad.
  ComponentRegistry::Register<InputHandler>();
  ComponentRegistry::Register<UiInputVirtualPad>();
  // List plates (the lists themselves are registered by their screens) and text and image effects.
  ComponentRegistry::Register<UiListPlateBase>();
  ComponentRegistry::Register<RollingTextFade>();
  ComponentRegistry::Register<GlyphColorChanger>();
  ComponentRegistry::Register<UiTextScroll>();
  ComponentRegistry::Register<UvScrollRawImage>();
  ComponentRegistry::Register<UiCacheSprites>();
  ComponentRegistry::Register<DialogManager>();
}

}  // namespace Zenfold
