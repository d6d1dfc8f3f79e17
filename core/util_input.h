// The first touch as phone touch input reports it, over the engine's pointer
// events: its phase this frame, whether a finger is down, its position, and
// whether it is over a UI element. The mouse counts as the first touch.
//
// [Axes] TouchPosition is the platform's screen position: x from the left, y
// from the bottom edge, as touch screens report it. GetTouchPosition hands out
// the position with y counted from the top, the canvas' own axes.
#pragma once

#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Zenfold {

class UtilInput {
 public:
  enum TouchInfo : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4, None = 99 };

  // The screen position of the first touch last read (y from the bottom).
  static inline engine::Vector3 TouchPosition{0, 0, 0};
  // Reused by IsTouchUiButton; empty between tests.
  static inline std::vector<engine::GameObject*> raycastResults;

  // None when no finger is down and none went up this frame; otherwise the
  // phase of the first touch in this frame.
  static TouchInfo GetTouch();
  // Began, Moved and Stationary touch; Ended, Canceled and None do not.
  static bool IsTouching();
  static bool IsTouching(TouchInfo phase) { return phase == Began || phase == Moved || phase == Stationary; }
  // With a touch: stores its screen position in TouchPosition and sets `vec` to
  // it with y counted from the top of the screen (z kept from TouchPosition).
  // Without a touch neither changes.
  static void GetTouchPosition(engine::Vector3& vec);
  // Whether any UI graphic that takes touches is under the pointer; false when
  // the UI event system is not running.
  static bool IsTouchUiButton();

  // The phase a frame's pointer events and the held state after them give:
  // the last press or release of the frame decides (Began, Ended); without
  // one a held pointer is Moved when it moved, else Stationary.
  static TouchInfo PhaseOf(const std::vector<engine::InputEvent>& events, bool held);
};

}  // namespace Zenfold
