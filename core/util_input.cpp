/*
 * Reduces the frame's pointer events to one touch phase, which the touch test and the position
 * read both start from; the UI test looks only at the pointer's position.
 */
#include "core/util_input.h"

#include "engine/ui_events.h"

namespace Zenfold {

UtilInput::TouchInfo UtilInput::PhaseOf(const std::vector<engine::InputEvent>& events, bool held) {
  using Type = engine::InputEvent::Type;
  TouchInfo phase = held ? Stationary : None;
  bool moved = false;
  for (const auto& e : events) {
    // The later event wins: press then release within one frame gives Ended, release then press
    // gives Began.
    if (e.type == Type::PointerDown) phase = Began;
    if (e.type == Type::PointerUp) phase = Ended;
    if (e.type == Type::PointerMove) moved = true;
  }
  // Movement refines only a held pointer with no press or release this frame, so press and move
  // together stay Began.
  if (phase == Stationary && moved) phase = Moved;
  return phase;
}

UtilInput::TouchInfo UtilInput::GetTouch() {
  return PhaseOf(engine::Input::Events(), engine::Input::PointerHeld());
}

bool UtilInput::IsTouching() { return IsTouching(GetTouch()); }

void UtilInput::GetTouchPosition(engine::Vector3& vec) {
  // Testing for None rather than IsTouching lets the frame of a release still report its position.
  if (GetTouch() == None) return;
  const engine::Vector2 pointer = engine::Input::PointerPosition();
  TouchPosition.x = pointer.x;
  TouchPosition.y = engine::kDesignHeight - pointer.y;
  vec = TouchPosition;
  // The two flips cancel: for pointer.y 100, TouchPosition.y is kDesignHeight - 100 and vec.y is
  // 100 again.
  vec.y = engine::kDesignHeight - TouchPosition.y;
}

bool UtilInput::IsTouchUiButton() {
  engine::EventSystem& events = engine::EventSystem::Get();
  if (!events.installed()) return false;
  raycastResults = events.RaycastAll(engine::Input::PointerPosition());
  const bool hit = !raycastResults.empty();
  // Keeps no raw object pointers past this call.
  raycastResults.clear();
  return hit;
}

}  // namespace Zenfold
