#include "screens/option/ui_switch_look.h"

#include "engine/template.h"

namespace Molvex {

void UiSwitchLook::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("onLook")) onLook = f.Object("onLook");
  if (f.Has("offLook")) offLook = f.Object("offLook");
}

void UiSwitchLook::OnEnable() { Show(); }

void UiSwitchLook::Update() { Show(); }

void UiSwitchLook::Show() {
  auto* toggle = gameObject()->GetComponent<engine::Toggle>();
  if (!toggle) return;
  const bool on = toggle->isOn();
  if (engine::GameObject* o = onLook.get(); o && o->activeSelf() != on) o->SetActive(on);
  if (engine::GameObject* o = offLook.get(); o && o->activeSelf() == on) o->SetActive(!on);
}

}  // namespace Molvex
