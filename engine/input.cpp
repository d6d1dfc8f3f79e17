/*
 * Collects pushed events in one list and serves the frame's queries from another. BeginFrame moves
 * the first into the second and replays it to update the pointer position and held flag, which
 * carry over from frame to frame. Push therefore has no effect on the queries until the next
 * BeginFrame.
 */
#include "engine/input.h"

#include <mutex>

namespace engine {
namespace {
struct State {
  std::vector<InputEvent> queued, current;
  Vector2 pointer;
  bool held = false;
  bool textInput = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int KeyFromName(std::string_view name) {
  static constexpr struct { std::string_view name; int key; } kNames[] = {
      {"Backspace", kKeyBackspace}, {"Return", kKeyReturn}, {"Escape", kKeyEscape}, {"Delete", kKeyDelete},
      {"Left", kKeyLeft},           {"Right", kKeyRight},   {"Home", kKeyHome},     {"End", kKeyEnd},
      {"AndroidBack", kKeyAndroidBack}, {"F12", kKeyF12}, {"Backquote", kKeyBackquote},
  };
  for (const auto& entry : kNames)
    if (entry.name == name) return entry.key;
  return 0;
}

void Input::Push(InputEvent e) { S().queued.push_back(std::move(e)); }
const std::vector<InputEvent>& Input::Events() { return S().current; }
Vector2 Input::PointerPosition() { return S().pointer; }
bool Input::PointerHeld() { return S().held; }

bool Input::GetKeyDown(int key) {
  for (const InputEvent& e : S().current)
    if (e.type == InputEvent::Type::KeyDown && e.key == key && !e.repeat) return true;
  return false;
}

bool Input::GetKeyUp(int key) {
  for (const InputEvent& e : S().current)
    if (e.type == InputEvent::Type::KeyUp && e.key == key) return true;
  return false;
}

float Input::ScrollWheel() {
  float sum = 0;
  for (const InputEvent& e : S().current)
    if (e.type == InputEvent::Type::Wheel) sum += e.wheel.y;
  return sum;
}

void Input::BeginFrame() {
  // The clear that follows is needed because a moved-from vector has no guaranteed content.
  S().current = std::move(S().queued);
  S().queued.clear();
  // Replayed in arrival order, so the last event decides: a press and release within one frame
  // leave held false, though both events can still be read from Events().
  for (auto& e : S().current) {
    if (e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
        e.type == InputEvent::Type::PointerUp)
      S().pointer = e.position;
    if (e.type == InputEvent::Type::PointerDown) S().held = true;
    if (e.type == InputEvent::Type::PointerUp) S().held = false;
  }
}

// Also drops queued events and the text input flag, not just the current frame.
void Input::Reset() { S() = State{}; }
void Input::SetTextInputActive(bool active) { S().textInput = active; }
bool Input::TextInputActive() { return S().textInput; }

}  // namespace engine
