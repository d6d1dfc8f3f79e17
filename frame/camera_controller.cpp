/*
 * Zooms a camera, aligns it to whole pixels for drawing and keeps it inside a map rectangle; a
 * second component makes an object follow the pointer. The snapped position is temporary:
 * LateUpdate saves the real one in m_vCamRealPos and moves the camera, and a system run after
 * rendering puts it back. The static functions hold the arithmetic and touch no state, while the
 * methods apply their results to the camera.
 */
#include "frame/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/template.h"
#include "engine/world.h"
#include "ui/ui_manager.h"
#include "util/common_define.h"

namespace Zenfold {

using engine::Rect;
using engine::Vector2;

// Half the view height in world units. If PIXEL_TO_UNITS were 100, 1000 pixels at zoom 2 would
// give 1000 / 400 = 2.5.
float CameraController::OrthographicSize(float pixelHeight, float zoom) {
  return pixelHeight / (zoom * 2 * CommonDefine::PIXEL_TO_UNITS);
}

// Only the sign of the wheel counts, one step per call. There is a lower limit but no upper one.
float CameraController::ZoomAfterWheel(float zoom, float wheel) {
  if (wheel < 0) zoom -= kZoomStep;
  else if (wheel > 0) zoom += kZoomStep;
  return std::max(zoom, kMinZoom);
}

// The unit is one screen pixel in world units. fmod keeps the sign, so subtracting the rest moves
// towards zero: with unit 0.25, 1.3 goes to 1.25 and -1.3 to -1.25.
Vector2 CameraController::SnapRemainder(Vector2 bottomLeft, float zoom) {
  const float unit = 1.0f / (zoom * CommonDefine::PIXEL_TO_UNITS);
  return {std::fmod(bottomLeft.x, unit), std::fmod(bottomLeft.y, unit)};
}

Vector2 CameraController::ViewSize(Vector2 screenSize, float zoom) {
  const float perUnit = CommonDefine::PIXEL_TO_UNITS * zoom;
  return {screenSize.x / perUnit, screenSize.y / perUnit};
}

Vector2 CameraController::BoundsShift(Vector2 camera, Vector2 viewSize, const Rect& map) {
  auto axis = [](float cam, float view, float mapMin, float mapSize) {
    const float viewMin = cam - view / 2, viewMax = cam + view / 2, mapMax = mapMin + mapSize;
    // A view larger than the map sticks out on both sides once centred; going
    // there at once spares the frame in which it would first meet one edge.
    if (view > mapSize) return mapMin + mapSize / 2 - cam;
    // With a view no larger than the map at most one of these is nonzero. Camera 2, view 10, map 0
    // to 20: the view starts at -3, so the shift is 3.
    const float low = viewMin < mapMin ? mapMin - viewMin : 0;
    const float high = viewMax > mapMax ? mapMax - viewMax : 0;
    return low + high;
  };
  return {axis(camera.x, viewSize.x, map.x, map.w), axis(camera.y, viewSize.y, map.y, map.h)};
}

// Turns a top-left corner with y pointing up into a Rect whose y is the lower edge: corner (0, 10)
// and size (20, 10) give y 0.
Rect CameraController::MapOf(Vector2 topLeft, Vector2 size) { return {topLeft.x, topLeft.y - size.y, size.x, size.y}; }

Vector2 CameraController::ShiftInside(const engine::Camera& camera, const Rect& map) const {
  return BoundsShift({camera.position.x, camera.position.y},
                     ViewSize({engine::kDesignWidth, engine::kDesignHeight}, Zoom), map);
}

void CameraController::Awake() {
  PauseObject::Awake();
  controlCamera = gameObject()->GetComponent<engine::Camera>();
  // Keeps the top-left corner as given, not a lower edge, so it must pass through MapOf before
  // use. Later changes to boundingBoxPos do not reach this copy.
  m_boundingBox = {boundingBoxPos.x, boundingBoxPos.y, boundingBoxSize.x, boundingBoxSize.y};
  // Captures a Ref instead of this, so the system does nothing once the controller is gone.
  restoreSystem_ = engine::World::Get().AddAfterRender([self = engine::Ref<CameraController>(this)] {
    if (CameraController* c = self.get()) c->RestoreRealPosition();
  });
}

void CameraController::OnDestroy() {
  RestoreRealPosition();
  engine::World::Get().RemoveSystem(restoreSystem_);
  PauseObject::OnDestroy();
}

void CameraController::Update() {
  if (IsPause() || !(cameraFunc & ZOOM)) return;
  Zoom = ZoomAfterWheel(Zoom, engine::Input::ScrollWheel());
}

void CameraController::LateUpdate() {
  engine::Camera* camera = controlCamera.get();
  if (!camera) return;
  RestoreRealPosition();  // a frame without a render phase left nothing to restore; this is cheap
  camera->orthographicSize = OrthographicSize(camera->pixelRect.h, Zoom);
  // Saved before snapping; otherwise the dropped fraction would be lost each frame and slow
  // movement would stall.
  m_vCamRealPos = camera->position;
  const engine::Vector3 corner = camera->ScreenToWorldPoint({0, engine::kDesignHeight});
  const Vector2 rest = SnapRemainder({corner.x, corner.y}, Zoom);
  camera->position = {camera->position.x - rest.x, camera->position.y - rest.y, camera->position.z};
  snapped_ = true;
  if (cameraFunc & INBOUND) {
    const Vector2 shift = ShiftInside(*camera, MapOf(boundingBoxPos, boundingBoxSize));
    camera->position.x += shift.x;
    camera->position.y += shift.y;
    // The bounds shift goes into the saved position as well, so it survives the restore while the
    // pixel snap does not.
    m_vCamRealPos.x += shift.x;
    m_vCamRealPos.y += shift.y;
  }
}

// The flag makes repeated calls harmless and keeps an old saved position from overwriting later
// movement.
void CameraController::RestoreRealPosition() {
  if (!snapped_) return;
  snapped_ = false;
  if (engine::Camera* camera = controlCamera.get()) camera->position = m_vCamRealPos;
}

// Uses the box copied in Awake, whatever the INBOUND flag says. It writes only camera->position,
// so the move lasts only if no snap is waiting to be restored.
void CameraController::DoKeepInsideBounds() {
  engine::Camera* camera = controlCamera.get();
  if (!camera) return;
  const Vector2 shift =
      ShiftInside(*camera, MapOf({m_boundingBox.x, m_boundingBox.y}, {m_boundingBox.w, m_boundingBox.h}));
  camera->position.x += shift.x;
  camera->position.y += shift.y;
}

void CameraController::Deserialize(const engine::TemplateFields& f) {
  f.Read("cameraFunc", cameraFunc);
  f.Read("Zoom", Zoom);
  f.Read("boundingBoxSize", boundingBoxSize);
  f.Read("boundingBoxPos", boundingBoxPos);
}

// ---------------------------------------------------------------- FollowMousePosition

Vector2 FollowMousePosition::PlaceFor(Vector2 pointer, const Rect& area) {
  const Vector2 at = pointer + Vector2{kOffsetX, 0};
  // An empty area means no limit. Otherwise only the point is clamped, not the object's extent: x
  // 130 in an area from 0 to 100 becomes 100.
  if (area.w <= 0 || area.h <= 0) return at;
  return {std::clamp(at.x, area.x, area.x + area.w), std::clamp(at.y, area.y, area.y + area.h)};
}

void FollowMousePosition::Start() {
  if (UiManager* ui = UiManager::Instance(); ui && ui->UIRoot()) parentRect = ui->UIRoot();
  else parentRect = gameObject()->parent();
}

void FollowMousePosition::Update() {
  const engine::GameObject* area = parentRect.get();
  // Without a parentRect the empty Rect makes PlaceFor skip the clamping.
  transform().SetWorldPosition(PlaceFor(engine::Input::PointerPosition(), area ? area->transform().WorldRect() : Rect{}));
}

void RegisterCameraComponents() {
  engine::ComponentRegistry::Register<CameraController>();
  engine::ComponentRegistry::Register<FollowMousePosition>();
}

}  // namespace Zenfold
