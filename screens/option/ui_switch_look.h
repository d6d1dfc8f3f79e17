// How an on/off toggle looks: one child object shows while the toggle on the
// same object is on, another while it is off. The toggle's own graphic can only
// be hidden, which is not enough for a switch with an "ON" and an "OFF" face.
// Fields: "onLook", "offLook" (object paths).
#pragma once

#include "engine/widgets.h"

namespace Molvex {

class UiSwitchLook : public engine::Component {
  ENGINE_COMPONENT(UiSwitchLook)
 public:
  engine::Ref<engine::GameObject> onLook, offLook;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  // Shows the toggle's state and follows its change notifications while enabled.
  // A change made without notification shows the next time this is enabled.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(bool on);

  engine::Ref<engine::Toggle> toggle_;
  int listener_ = 0;
};

}  // namespace Molvex
