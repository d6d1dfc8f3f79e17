// An orthographic 2D camera over a world laid out in world pixels.
//
// [Space] World units are y-up; `position` is the camera's centre in them.
// The objects the camera shows sit below its `content` object, laid out as
// usual in rectangle transforms (y-down) where `contentPixelsPerUnit` pixels
// make one unit: a child at anchored position (100, -200) stands at world
// (1, 2). The camera shows 2 x orthographicSize units of height in
// `pixelRect` (design-canvas pixels), so one unit is
// pixelRect.h / (2 x orthographicSize) screen pixels.
//
// [View] The view is applied when the world is drawn (and hit-tested): the
// content object's position and scale are set from the camera at that moment,
// so code may move the camera at any time during the frame, and a position set
// only for drawing (pixel snapping) must be restored after the render.
// The camera's own rectangle transform is not used.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  Vector3 position{0, 0, -10};
  float orthographicSize = 5;
  Rect pixelRect{0, 0, kDesignWidth, kDesignHeight};
  Ref<GameObject> content;
  float contentPixelsPerUnit = 100;

  // Screen pixels per world unit; 0 for a size of 0 or less.
  float ScreenPixelsPerUnit() const;
  // A design-canvas point (y-down) to the world point under it (z = position.z),
  // and back. With a size of 0 or less every screen point maps to the camera's position.
  Vector3 ScreenToWorldPoint(Vector2 screen) const;
  Vector2 WorldToScreenPoint(Vector3 world) const;

  // Places and scales `content` for the current position and size.
  void ApplyView();
  // Every enabled camera of the world applies its view (the renderer calls it).
  static void ApplyViews();
  // The first enabled camera, or null.
  static Camera* Main();

  // Template fields: "position" [x, y] or [x, y, z], "orthographicSize",
  // "pixelRect" [x, y, w, h], "content" (object path), "contentPixelsPerUnit".
  void Deserialize(const TemplateFields& f) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
