/*
 * Turns a held pointer into one long-press event: a press starts a timer task, a release just
 * clears isClick, and the timer reads that flag when it runs out.
 */
#include "ui/ui_custom_button.h"

#include "engine/template.h"

namespace Zenfold {

void UiCustomButton::OnPointerDown(const engine::PointerEventData&) {
  // A new press restarts the hold time.
  if (longPressCorutine) StopTask(longPressCorutine);
  longPressCorutine = 0;
  isClick = true;
  longPressCorutine = StartTask(LongPressTimer());
}

void UiCustomButton::OnPointerUp(const engine::PointerEventData&) { isClick = false; }

engine::Task UiCustomButton::LongPressTimer() {
  isClick = true;
  co_await engine::WaitSeconds(LongPressButtonMaxTime);
  if (isClick) onLongPress.Invoke();
  isClick = false;
  // Cleared so the next press does not stop a finished task.
  longPressCorutine = 0;
}

void UiCustomButton::Deserialize(const engine::TemplateFields& f) { f.Read("LongPressButtonMaxTime", LongPressButtonMaxTime); }

}  // namespace Zenfold
