// Gives a button a long-press event: holding the pointer down on it for
// LongPressButtonMaxTime seconds of game time raises onLongPress once, while the
// finger is still down. The button's ordinary click still fires on release, and
// leaving the button while holding does not cancel the long press.
#pragma once

#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui_events.h"

namespace Zenfold {

class UiCustomButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  ENGINE_COMPONENT(UiCustomButton)
 public:
  bool isClick = false;  // the pointer is held down on the button
  float LongPressButtonMaxTime = 0.3f;
  engine::TaskId longPressCorutine = 0;  // the running timer, or 0
  engine::UiEvent<> onLongPress;
  // For listeners; this component never raises it itself.
  engine::UiEvent<> onRightClick;

  void OnPointerDown(const engine::PointerEventData&) override;
  void OnPointerUp(const engine::PointerEventData&) override;
  void Deserialize(const engine::TemplateFields& f) override;

 private:
  engine::Task LongPressTimer();
};

}  // namespace Zenfold
