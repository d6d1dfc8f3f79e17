/*
 * Maps between y-down canvas pixels and y-up world units, and places each active camera's content
 * so that plain canvas drawing shows the camera's view. Enabled cameras sit in one shared list,
 * which Main and ApplyViews walk in the order of enabling. Both conversions and ApplyView take
 * their scale from ScreenPixelsPerUnit, so what is drawn and what is picked agree.
 */
#include "engine/camera.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/template.h"

namespace engine {

namespace {
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}
}  // namespace

// With a rectangle 1920 high and size 5, this is 1920 / 10 = 192.
float Camera::ScreenPixelsPerUnit() const { return orthographicSize > 0 ? pixelRect.h / (2 * orthographicSize) : 0; }

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
  const float ppu = ScreenPixelsPerUnit();
  if (ppu <= 0) return position;
  const Vector2 c = pixelRect.Center();
  return {position.x + (screen.x - c.x) / ppu, position.y - (screen.y - c.y) / ppu, position.z};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
  const float ppu = ScreenPixelsPerUnit();
  const Vector2 c = pixelRect.Center();
  return {c.x + (world.x - position.x) * ppu, c.y - (world.y - position.y) * ppu};
}

// At 192 screen pixels per unit and 100 content pixels per unit the content is scaled by 1.92. The
// parent's scale is divided out because it multiplies localScale again; a parent scale of 0 gives
// 0 instead of a division by zero.
void Camera::ApplyView() {
  GameObject* world = content.get();
  if (!world || contentPixelsPerUnit <= 0) return;
  Transform& t = world->transform();
  GameObject* parent = world->parent();
  const Vector2 parentScale = parent ? parent->transform().LossyScale() : Vector2{1, 1};
  const float scale = ScreenPixelsPerUnit() / contentPixelsPerUnit;
  t.localScale = {parentScale.x != 0 ? scale / parentScale.x : 0, parentScale.y != 0 ? scale / parentScale.y : 0};
  // The content's origin stands for world (0, 0), so it goes where that point appears on screen.
  t.SetWorldPosition(WorldToScreenPoint({0, 0, position.z}));
}

void Camera::ApplyViews() {
  // Placing content only sets its transform, so the list cannot change meanwhile.
  for (auto& camera : Enabled())
    if (Camera* c = camera.get(); c && c->IsActiveAndEnabled()) c->ApplyView();
}

Camera* Camera::Main() {
  for (auto& camera : Enabled())
    if (Camera* c = camera.get(); c && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::OnEnable() {
  auto& cameras = Enabled();
  // Dropping an earlier entry first prevents duplicates and puts a re-enabled camera last;
  // references to destroyed cameras go too.
  std::erase_if(cameras, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
  cameras.emplace_back(this);
}

void Camera::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

void Camera::OnDestroy() { OnDisable(); }

void Camera::Deserialize(const TemplateFields& f) {
  if (const auto* raw = f.Raw("position"); raw && raw->is_array() && raw->size() >= 2 && (*raw)[0].is_number() &&
                                           (*raw)[1].is_number()) {
    position.x = (*raw)[0].get<float>();
    position.y = (*raw)[1].get<float>();
    if (raw->size() >= 3 && (*raw)[2].is_number()) position.z = (*raw)[2].get<float>();
  } else if (raw) {
    f.Warn("position", "is not [x, y] or [x, y, z]");
  }
  f.Read("orthographicSize", orthographicSize);
  std::vector<float> r;
  if (f.Read("pixelRect", r)) {
    if (r.size() == 4) pixelRect = {r[0], r[1], r[2], r[3]};
    else f.Warn("pixelRect", "is not [x, y, w, h]");
  }
  // Without the field, content assigned earlier is kept.
  if (f.Has("content")) content = f.Object("content");
  f.Read("contentPixelsPerUnit", contentPixelsPerUnit);
}

}  // namespace engine
