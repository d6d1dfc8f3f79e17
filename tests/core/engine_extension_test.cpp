/*
 * Checks small geometry helpers against values worked out by hand: anchor stretch tests and a
 * reset on a transform, the predicted position of a thrown body, and a UI element's rectangle as a
 * camera shows it. The first three tests work on local values alone; the last one creates an
 * object in the shared world and has to clear it again.
 */
#include <gtest/gtest.h>

#include "core/engine_extension.h"
#include "engine/world.h"

namespace {

using namespace Zenfold;

TEST(RectTransformExtension, StretchedOnlyWithAnchorsExactlyZeroAndOne) {
  struct Case {
    engine::Vector2 min, max;
    bool x, y;
  };
  const Case cases[] = {
      {{0, 0}, {1, 1}, true, true},
      {{0, 0.5f}, {1, 0.5f}, true, false},
      {{0.5f, 0}, {0.5f, 1}, false, true},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, false, false},
      {{0.001f, 0}, {1, 0.999f}, false, false},
      {{1, 1}, {0, 0}, false, false},  // reversed anchors are no stretch
  };
  for (const Case& c : cases) {
    engine::Transform t;
    t.anchorMin = c.min;
    t.anchorMax = c.max;
    EXPECT_EQ(RectTransformExtension::IsStretchedX(t), c.x) << c.min.x << "," << c.max.x;
    EXPECT_EQ(RectTransformExtension::IsStretchedY(t), c.y) << c.min.y << "," << c.max.y;
    EXPECT_EQ(RectTransformExtension::IsStretchedXY(t), c.x && c.y);
  }
}

TEST(TransformExtension, ResetKeepsTheLayoutButNotThePlacement) {
  engine::Transform t;
  t.anchorMin = {0, 0};
  t.sizeDelta = {40, 30};
  t.anchoredPosition = {12, -5};
  t.localRotation = 33;
  t.localScale = {2, 0.5f};
  // The reset works in place and returns its argument, so a call can be chained; a returned copy
  // would fail the address check.
  engine::Transform& same = TransformExtension::ResetTransform(t);
  EXPECT_EQ(&same, &t);
  EXPECT_EQ(t.anchoredPosition, (engine::Vector2{0, 0}));
  EXPECT_EQ(t.localRotation, 0);
  EXPECT_EQ(t.localScale, (engine::Vector2{1, 1}));
  EXPECT_EQ(t.sizeDelta, (engine::Vector2{40, 30}));
  EXPECT_EQ(t.anchorMin, (engine::Vector2{0, 0}));
}

// The expected point is start + force / mass * step * time + gravity * gravityScale * time^2 / 2.
// In the fourth case x is 10 - 30 / 1 * 0.1 * 1 = 7 and y is 10 + 100 * 0.5 * 1 / 2 = 35.
TEST(Extension, PredictsAThrownBody) {
  struct Case {
    float mass, gravityScale, time;
    engine::Vector2 start, force, expected;
  };
  // gravity (0, 100), step 0.1
  const Case cases[] = {
      {1, 1, 0, {5, 5}, {10, 0}, {5, 5}},                  // no time: where it started
      {1, 1, 2, {0, 0}, {0, 0}, {0, 200}},                 // falling: 2^2 * 100 * 0.5
      {2, 0, 2, {0, 0}, {10, -20}, {1, -2}},                // no gravity: force / mass * step * time
      {1, 0.5f, 1, {10, 10}, {-30, 0}, {10 - 3, 10 + 25}},
      {0, 1, 1, {0, 0}, {1000, 0}, {0, 50}},                // no mass: the force does nothing
  };
  for (const Case& c : cases) {
    const engine::Vector2 at =
        Extension::GetModedPoint(Body2D{c.mass}, c.start, c.force, c.gravityScale, c.time, {0, 100}, 0.1f);
    // A tolerance is needed because 0.1f has no exact binary form.
    EXPECT_NEAR(at.x, c.expected.x, 1e-4f) << c.mass << " " << c.time;
    EXPECT_NEAR(at.y, c.expected.y, 1e-4f) << c.mass << " " << c.time;
  }
}

// Half the size and shifted: a camera that shows the canvas in a corner.
struct HalfCamera {
  engine::Vector2 WorldToScreenPoint(engine::Vector2 p) const { return {p.x * 0.5f + 10, p.y * 0.5f + 20}; }
};

TEST(UtilMathScreenRect, CornersGoThroughTheCamera) {
  auto* o = engine::GameObject::Create("element");
  auto& t = o->transform();
  t.anchorMin = t.anchorMax = t.pivot = {0, 0};
  t.anchoredPosition = {100, 200};
  t.sizeDelta = {300, 50};
  // With anchors and pivot at zero the element spans (100, 200) to (400, 250). The camera maps
  // these corners to (60, 120) and (210, 145), which leaves a size of 150 by 25.
  const engine::Rect r = UtilMath::CalcurateScreenSpaceRect(t, HalfCamera{});
  EXPECT_EQ(r, (engine::Rect{60, 120, 150, 25}));
  engine::World::Get().Clear();
}

}  // namespace
