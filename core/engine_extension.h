// Helpers over the engine's transforms, atlases and cameras.
#pragma once

#include <concepts>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"

namespace Zenfold {

namespace RectTransformExtension {
// The anchors span the parent's full width (min 0, max 1 exactly).
bool IsStretchedX(const engine::Transform& rect);
bool IsStretchedY(const engine::Transform& rect);
bool IsStretchedXY(const engine::Transform& rect);
}  // namespace RectTransformExtension

namespace TransformExtension {
// Local position zero, no rotation, scale one; returns `t`.
engine::Transform& ResetTransform(engine::Transform& t);
}  // namespace TransformExtension

namespace SpriteAtlasExtension {
// A new list of every sprite of the atlas, in atlas order; empty for no atlas.
std::vector<std::shared_ptr<engine::Sprite>> GetAllSprite(const engine::SpriteAtlas* atlas);
}  // namespace SpriteAtlasExtension

// What a 2D body needs for a prediction of its flight.
struct Body2D {
  float mass = 1;
};

namespace Extension {
// Gravity in canvas pixels per second squared (y down): 9.81 units at 100 pixels a unit.
inline constexpr engine::Vector2 kGravity{0, 981.f};
// The engine's fixed step, the length of one physics update.
inline constexpr float kPhysicsStep = 1.f / 60.f;

// Where a body thrown from `start` with the impulse `force` is after `time`
// seconds: start + time^2 * gravity * 0.5 * gravityScale + force / mass * step * time.
// A body without mass (0 or less) gets no push from the force.
engine::Vector2 GetModedPoint(const Body2D& target, engine::Vector2 start, engine::Vector2 force, float gravityScale,
                              float time, engine::Vector2 gravity = kGravity, float step = kPhysicsStep);
}  // namespace Extension

// A camera maps a world position to a screen point.
template <class C>
concept WorldToScreenCamera = requires(const C& c, engine::Vector2 p) {
  { c.WorldToScreenPoint(p) } -> std::convertible_to<engine::Vector2>;
};

namespace UtilMath {
// The screen rectangle of a UI element: its top-left and bottom-right corners
// through the camera, as x, y of the top-left and the width and height between
// them (screen axes y down).
template <WorldToScreenCamera C>
engine::Rect CalcurateScreenSpaceRect(const engine::Transform& rectTrans, const C& camera) {
  const engine::Rect world = rectTrans.WorldRect();
  const engine::Vector2 topLeft = camera.WorldToScreenPoint({world.x, world.y});
  const engine::Vector2 bottomRight = camera.WorldToScreenPoint({world.x + world.w, world.y + world.h});
  return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}
}  // namespace UtilMath

}  // namespace Zenfold
