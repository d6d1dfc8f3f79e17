// 2D angle and grid arithmetic.
//
// Angles follow the mathematical convention: +x is 0 degrees, +y is up and
// angles grow counter-clockwise. The vector operations accept any type with
// float members x and y (the engine's vectors among them).
#pragma once

#include <cmath>

namespace Zenfold::UtilMath {

struct Vec2 {
  float x = 0;
  float y = 0;
};

// atan2 in whole degrees, truncated toward zero: -180 to 180.
int Vector2Degree(float x, float y);
// Clockwise from straight up in whole degrees: right 90, down 180, left 270,
// up 360 (never 0).
int Vector2DegreeBy360(float x, float y);

template <class V>
int Vector2Degree(const V& vec) {
  return Vector2Degree(static_cast<float>(vec.x), static_cast<float>(vec.y));
}

template <class V>
int Vector2DegreeBy360(const V& vec) {
  return Vector2DegreeBy360(static_cast<float>(vec.x), static_cast<float>(vec.y));
}

// The unit vector at `degree`.
template <class V = Vec2>
V Degree2Vector(float degree) {
  const float r = degree * 0.017453292f;
  return V{std::cos(r), std::sin(r)};
}

// Brings a negative angle up into 0..360 (-30.5 gives 329.5, -0.5 gives
// 359.5, -360 gives 360); angles from 0 up are returned unchanged, also above
// 360.
float Calc360Ring(float degree);

// Cells of a grid `scale` cells wide, counted row by row. `scale` must not be 0.
int ConvertPosToIdx(int posX, int posY, int scale);
void ConvertIdxToPos(int idx, int scale, int& posX, int& posY);

}  // namespace Zenfold::UtilMath
