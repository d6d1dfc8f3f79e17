// Angle helpers and the header refresh after equipment changes.
#pragma once

#include "engine/math.h"

namespace Zenfold {

// What the header screen offers for a refresh of its five parameter totals.
// The header screen class implements it; Utility::UpdateHeaderUi finds it by kind.
class HeaderStatusView {
 public:
  virtual ~HeaderStatusView() = default;
  virtual void UpdateStatus() = 0;
};

class Utility {
 public:
  // Direction from p1 to p2 in degrees, -180 to 180.
  static float GetAngle(engine::Vector2 p1, engine::Vector2 p2);
  // The vector of length `power` pointing `direction` degrees.
  static engine::Vector2 GetPosition(float direction, float power);
  // Rewrites the header's totals if the header screen is open; otherwise nothing.
  static void UpdateHeaderUi();
};

}  // namespace Zenfold
