// Input of the current frame, in design-canvas coordinates. The platform (a
// window, or a UI script in headless runs) pushes events; the UI event system
// reads them in the "before update" phase of the frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, TextInput, TextEditing };
  Type type = Type::PointerMove;
  Vector2 position{};   // pointer events
  Vector2 wheel{};      // Wheel: scroll amount (y > 0 away from the user)
  int key = 0;          // KeyDown / KeyUp: an engine::Key value
  std::string text;     // TextInput / TextEditing (UTF-8)
  int editCursor = 0;   // TextEditing: caret inside the composition
  bool repeat = false;  // KeyDown: sent again by a held key

  static InputEvent Pointer(Type t, Vector2 at) { InputEvent e; e.type = t; e.position = at; return e; }
};

// A press goes to the selected object (a focused input field); the release of
// Escape or the Android back key is the "back" request (EventSystem).
enum Key {
  kKeyBackspace = 8, kKeyReturn = 13, kKeyEscape = 27, kKeyBackquote = '`', kKeyDelete = 127,
  kKeyLeft = 1000, kKeyRight, kKeyHome, kKeyEnd, kKeyAndroidBack, kKeyF12 = 1112
};
// The key a name stands for ("Escape", "Return", "Backspace", "Delete", "Left",
// "Right", "Home", "End", "AndroidBack", "F12", "Backquote"); 0 for an unknown name.
int KeyFromName(std::string_view name);

class Input {
 public:
  static void Push(InputEvent e);
  // Events of this frame (moved in at the frame start); valid until the next frame.
  static const std::vector<InputEvent>& Events();
  static Vector2 PointerPosition();
  static bool PointerHeld();
  // Keys of this frame: pressed (a held key's repeats do not count) or released.
  static bool GetKeyDown(int key);
  static bool GetKeyUp(int key);
  // The wheel's vertical scroll of this frame (> 0 away from the user, 0 without any).
  static float ScrollWheel();
  // Frame loop only: makes the pushed events the current frame's.
  static void BeginFrame();
  static void Reset();
  // Text input (IME) is wanted while an input field has focus.
  static void SetTextInputActive(bool active);
  static bool TextInputActive();
};

}  // namespace engine
