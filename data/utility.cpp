/*
 * Converts between angles and vectors, and refreshes the header screen.
 */
#include "data/utility.h"

#include <cmath>

#include "ui/ui_utility.h"

namespace Zenfold {

float Utility::GetAngle(engine::Vector2 p1, engine::Vector2 p2) {
  // The factor is 180/pi: from (0,0) to (0,2) gives 90.
  return std::atan2(p2.y - p1.y, p2.x - p1.x) * 57.29578f;
}

engine::Vector2 Utility::GetPosition(float direction, float power) {
  const float r = direction * 0.017453292f;
  return {std::cos(r) * power, std::sin(r) * power};
}

void Utility::UpdateHeaderUi() {
  // The cast also yields null for a null pointer.
  if (auto* header = dynamic_cast<HeaderStatusView*>(UiUtility::GetUI(UI_ID::Ui_Header))) header->UpdateStatus();
}

}  // namespace Zenfold
