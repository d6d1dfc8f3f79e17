// The pixel-exact orthographic 2D camera: its size follows the screen height,
// a zoom factor and the framework's pixels per unit; the mouse wheel zooms; the
// camera is snapped to whole screen pixels for the picture only; and the view
// is kept inside a rectangular map area.
//
// [Frame] Update: the wheel zoom (not while paused). LateUpdate (also while
// paused): the size, then the real position is remembered, snapped, and kept
// inside the map. After the render phase of the same frame (whether or not a
// picture was drawn) the camera goes back to its real position moved by the
// map correction, so other code never sees a snapped position.
//
// [Zoom] There is no upper limit. The lower limit kMinZoom keeps the size
// formula finite: the wheel never takes the zoom below it.
#pragma once

#include "core/pause.h"
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Zenfold {

class CameraController : public PauseObject {
  ENGINE_COMPONENT(CameraController)
 public:
  enum CameraFunction : int { ZOOM = 1, INBOUND = 2, ALL = 65535 };
  static constexpr float kZoomStep = 0.05f;
  static constexpr float kMinZoom = 0.05f;

  int CameraFunc() const { return cameraFunc; }
  void SetCameraFunc(int functions) { cameraFunc = functions; }
  engine::Camera* ControlCamera() const { return controlCamera.get(); }

  float Zoom = 1;  // larger shows less of the world
  engine::Vector2 boundingBoxSize{0, 0};  // the map's width and height (units)
  engine::Vector2 boundingBoxPos{0, 0};   // the map's top-left corner (units, y up)
  engine::Rect m_boundingBox;             // the map as it was when the component woke
  engine::Vector3 m_vCamRealPos;          // the camera's position before snapping

  // ---- the formulas, for any screen
  // pixelHeight / (zoom x 2 x PIXEL_TO_UNITS).
  static float OrthographicSize(float pixelHeight, float zoom);
  // One wheel reading: down (< 0) zooms out by kZoomStep, up (> 0) in; never below kMinZoom.
  static float ZoomAfterWheel(float zoom, float wheel);
  // The remainders that put `bottomLeft` (the world point under the screen's
  // bottom-left corner) on the grid of one screen pixel, 1 / (zoom x PIXEL_TO_UNITS);
  // each has the sign of its coordinate.
  static engine::Vector2 SnapRemainder(engine::Vector2 bottomLeft, float zoom);
  // How far the camera at `camera` must move so that a view of `viewSize`
  // centred on it stays inside `map` (x, y: its bottom-left corner); on an axis
  // where the view is larger than the map, onto the map's centre.
  static engine::Vector2 BoundsShift(engine::Vector2 camera, engine::Vector2 viewSize, const engine::Rect& map);
  // The view of the whole screen at a zoom, in world units.
  static engine::Vector2 ViewSize(engine::Vector2 screenSize, float zoom);

  // The correction against m_boundingBox, moving the camera only.
  void DoKeepInsideBounds();

  // Template fields: "cameraFunc", "Zoom", "boundingBoxSize", "boundingBoxPos".
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // Where the map is, x and y at its bottom-left corner.
  static engine::Rect MapOf(engine::Vector2 topLeft, engine::Vector2 size);
  // BoundsShift for the camera's full-screen view at the current zoom.
  engine::Vector2 ShiftInside(const engine::Camera& camera, const engine::Rect& map) const;
  void RestoreRealPosition();

  int cameraFunc = ALL;
  engine::Ref<engine::Camera> controlCamera;
  int restoreSystem_ = 0;
  bool snapped_ = false;
};

// Keeps a UI element 150 pixels to the right of the pointer. The design canvas
// is the screen, so the pointer's point needs no camera to reach the UI root;
// the element's pivot is kept inside the UI root's rectangle.
class FollowMousePosition : public engine::Component {
  ENGINE_COMPONENT(FollowMousePosition)
 public:
  static constexpr float kOffsetX = 150;
  engine::Ref<engine::GameObject> parentRect;  // the UI root; this element's parent without a UI manager

  // Where the pivot goes for a pointer position (an empty area keeps no bound).
  static engine::Vector2 PlaceFor(engine::Vector2 pointer, const engine::Rect& area);

 protected:
  void Start() override;
  void Update() override;
};

void RegisterCameraComponents();

}  // namespace Zenfold
