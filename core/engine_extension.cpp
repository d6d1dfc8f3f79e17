/*
 * Stateless helpers that test or reset a transform, hand out an atlas's sprites and predict a
 * throw in closed form from the elapsed time, with no simulation loop.
 */
#include "core/engine_extension.h"

#include "core/common_define.h"

namespace Zenfold {

namespace RectTransformExtension {
bool IsStretchedX(const engine::Transform& rect) { return rect.anchorMin.x == 0.f && rect.anchorMax.x == 1.f; }
bool IsStretchedY(const engine::Transform& rect) { return rect.anchorMin.y == 0.f && rect.anchorMax.y == 1.f; }
bool IsStretchedXY(const engine::Transform& rect) { return IsStretchedX(rect) && IsStretchedY(rect); }
}  // namespace RectTransformExtension

namespace TransformExtension {
engine::Transform& ResetTransform(engine::Transform& t) {
  // Anchors are left alone, so the final place still depends on them.
  t.anchoredPosition = CommonDefine::Vector2Zero;
  t.localRotation = 0;
  t.localScale = CommonDefine::Vector2One;
  return t;
}
}  // namespace TransformExtension

namespace SpriteAtlasExtension {
std::vector<std::shared_ptr<engine::Sprite>> GetAllSprite(const engine::SpriteAtlas* atlas) {
  if (!atlas) return {};
  return atlas->sprites();
}
}  // namespace SpriteAtlasExtension

namespace Extension {
engine::Vector2 GetModedPoint(const Body2D& target, engine::Vector2 start, engine::Vector2 force, float gravityScale,
                              float time, engine::Vector2 gravity, float step) {
  const engine::Vector2 fall = gravity * (0.5f * gravityScale * time * time);
  // The impulse acts for one step: force 600, mass 2, step 1/60 and time 0.5 give 2.5 pixels.
  // Testing the mass first avoids dividing by zero.
  const engine::Vector2 push = target.mass > 0 ? force * (step * time / target.mass) : engine::Vector2{0, 0};
  return start + fall + push;
}
}  // namespace Extension

}  // namespace Zenfold
