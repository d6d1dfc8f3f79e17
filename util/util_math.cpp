#include "util/util_math.h"

#include <cstdlib>

namespace Zenfold::UtilMath {

int Vector2Degree(float x, float y) { return static_cast<int>(std::atan2(y, x) * 57.29578f); }

int Vector2DegreeBy360(float x, float y) {
  const int d = Vector2Degree(x, y);
  if (y <= 0) return std::abs(d) + 90;
  return x > 0 ? 180 - d - 90 : 180 - d + 270;
}

float Calc360Ring(float degree) {
  if (!(degree < 0)) return degree;
  // Whole degrees into the ring, the fraction (negative here) kept. Testing the
  // sign of the angle rather than of its whole part also covers -1 < degree < 0.
  const float whole = std::trunc(degree);
  const float fraction = std::fmod(degree, 1.0f);
  return std::fmod(whole, 360.0f) + 360.0f + fraction;
}

int ConvertPosToIdx(int posX, int posY, int scale) { return posX + posY * scale; }

void ConvertIdxToPos(int idx, int scale, int& posX, int& posY) {
  posY = idx / scale;
  posX = idx - posY * scale;
}

}  // namespace Zenfold::UtilMath
