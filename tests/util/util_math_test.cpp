/*
 * Checks conversions between directions and angles, the lifting of negative angles and the
 * numbering of grid cells. Two angle measures occur: one runs anticlockwise from the positive x
 * axis, the other clockwise from up and ends at 360.
 */
#include "util/util_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace UM = Zenfold::UtilMath;

struct DirectionCase {
  float x, y;
  int degree, by360;
};

TEST(UtilMath, DegreesOfDirections) {
  // The first angle is cut towards zero: (-3, -4) lies at -126.87 and gives -126. The second
  // follows from that whole number as 90 - degree, plus 360 if the result is not positive: 90 +
  // 126 = 216, and straight up gives 360, not 0.
  const std::vector<DirectionCase> cases = {
      {1, 0, 0, 90},      {1, 1, 45, 45},     {0, 1, 90, 360},     {-1, 1, 135, 315},
      {-1, 0, 180, 270},  {-1, -1, -135, 225}, {0, -1, -90, 180},  {1, -1, -45, 135},
      {3, 4, 53, 37},     {-3, -4, -126, 216}, {0.5f, 0.01f, 1, 89},
  };
  for (const DirectionCase& c : cases) {
    EXPECT_EQ(UM::Vector2Degree(c.x, c.y), c.degree) << c.x << "," << c.y;
    EXPECT_EQ(UM::Vector2DegreeBy360(UM::Vec2{c.x, c.y}), c.by360) << c.x << "," << c.y;
  }
}

TEST(UtilMath, DegreeToVector) {
  struct Case {
    float degree;
    UM::Vec2 v;
    int by360;  // the same direction measured clockwise from up
  };
  const std::vector<Case> cases = {{0, {1, 0}, 90},
                                   {90, {0, 1}, 360},
                                   {180, {-1, 0}, 270},
                                   {-90, {0, -1}, 180},
                                   {45, {0.70710678f, 0.70710678f}, 45}};
  for (const Case& c : cases) {
    const UM::Vec2 got = UM::Degree2Vector(c.degree);
    EXPECT_NEAR(got.x, c.v.x, 1e-5f) << c.degree;
    EXPECT_NEAR(got.y, c.v.y, 1e-5f) << c.degree;
    EXPECT_EQ(UM::Vector2DegreeBy360(got), c.by360) << c.degree;
  }
}

TEST(UtilMath, Calc360Ring) {
  // Negative input is raised by full turns, so -390.25 becomes 329.75 and -360 becomes 360. Zero
  // and positive input stay as they are, even 725.
  const std::vector<std::pair<float, float>> cases = {
      {-30.5f, 329.5f}, {-360.0f, 360.0f}, {-0.5f, 359.5f}, {-1.0f, 359.0f},  {-390.25f, 329.75f},
      {-720.0f, 360.0f}, {0.0f, 0.0f},     {45.5f, 45.5f},   {360.0f, 360.0f}, {725.0f, 725.0f},
  };
  for (const auto& [degree, expected] : cases) {
    EXPECT_FLOAT_EQ(UM::Calc360Ring(degree), expected) << degree;
  }
}

TEST(UtilMath, GridIndexRoundTrip) {
  struct Case {
    int x, y, scale, idx;
  };
  // The scale is the row width: the index is y * scale + x, so (3, 2) at width 5 gives 13.
  const std::vector<Case> cases = {{0, 0, 5, 0}, {4, 0, 5, 4}, {0, 1, 5, 5}, {3, 2, 5, 13}, {6, 7, 8, 62}};
  for (const Case& c : cases) {
    EXPECT_EQ(UM::ConvertPosToIdx(c.x, c.y, c.scale), c.idx);
    int x = -1, y = -1;
    UM::ConvertIdxToPos(c.idx, c.scale, x, y);
    EXPECT_EQ(x, c.x) << c.idx;
    EXPECT_EQ(y, c.y) << c.idx;
  }
}

}  // namespace
