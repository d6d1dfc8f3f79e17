/*
 * Keeps two face objects matched to a toggle by listening to it from OnEnable until OnDisable.
 */
#include "screens/option/ui_switch_look.h"

#include "engine/template.h"

namespace Molvex {

void UiSwitchLook::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("onLook")) onLook = f.Object("onLook");
  if (f.Has("offLook")) offLook = f.Object("offLook");
}

void UiSwitchLook::OnEnable() {
  toggle_ = gameObject()->GetComponent<engine::Toggle>();
  engine::Toggle* toggle = toggle_.get();
  if (!toggle) return;
  // Set once by hand, since the listener only reports later changes.
  Show(toggle->isOn());
  listener_ = toggle->onValueChanged.AddListener([this](bool on) { Show(on); });
}

void UiSwitchLook::OnDisable() {
  // Without the removal, each new enabling would add another listener. An id of 0 means none was
  // added.
  if (engine::Toggle* toggle = toggle_.get(); toggle && listener_) toggle->onValueChanged.RemoveListener(listener_);
  listener_ = 0;
}

void UiSwitchLook::Show(bool on) {
  if (engine::GameObject* o = onLook.get(); o && o->activeSelf() != on) o->SetActive(on);
  if (engine::GameObject* o = offLook.get(); o && o->activeSelf() == on) o->SetActive(!on);
}

}  // namespace Molvex
