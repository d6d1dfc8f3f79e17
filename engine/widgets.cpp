/*
 * Implements the standard UI widgets on top of the event system: they take pointer, key and text
 * calls, change their own state, update the graphics or transforms they refer to, and then tell
 * their listeners. Selectable supplies the tint and the press and hover flags that the clickable
 * widgets build on. Setters funnel into one method per widget, which filters out unchanged values
 * and decides whether to notify. ScrollRect is split in two: drag and wheel events move the
 * content, and LateUpdate applies springs, inertia and change events. InputField edits UTF-8 text
 * by code point and keeps the IME composition apart from it.
 */
#include "engine/widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/time.h"

namespace engine {

namespace {
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void ReadColorBlock(const TemplateFields& f, ColorBlock& out) {
  auto* raw = f.Raw("colors");
  if (!raw) return;
  if (!raw->is_object()) {
    f.Warn("colors", "is not an object of state colours");
    return;
  }
  TemplateFields c(*raw, f.root(), f.source());
  c.Read("normal", out.normal);
  c.Read("highlighted", out.highlighted);
  c.Read("pressed", out.pressed);
  c.Read("disabled", out.disabled);
}
}  // namespace

// ---------------------------------------------------------------- Selectable

void Selectable::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  if (!on) pointerDown_ = false;
  ApplyTint();
}

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = g;
  // A marker that ordinary colours do not match, so ApplyTint takes the new graphic's present
  // colour as its base.
  applied_ = {-1, -1, -1, -1};
  ApplyTint();
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats highlighted.
Selectable::State Selectable::state() const {
  if (!interactable_) return State::Disabled;
  if (pointerDown_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

bool Selectable::IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic_.get();
  if (!g) return;
  // Keeps tints from piling up. With base 1 and a pressed tint of 0.5 the graphic shows 0.5, which
  // equals applied_, so the next tint starts from 1 again. If other code sets 0.8 in between, 0.8
  // becomes the new base.
  if (!(g->color == applied_)) baseColor_ = g->color;  // first time, or changed by its owner
  Color tint;
  switch (state()) {
    case State::Normal: tint = colors.normal; break;
    case State::Highlighted: tint = colors.highlighted; break;
    case State::Pressed: tint = colors.pressed; break;
    case State::Disabled: tint = colors.disabled; break;
  }
  g->color = Multiply(baseColor_, tint);
  applied_ = g->color;
}

void Selectable::Awake() {
  // Falls back to a graphic on the same object only when the template or a setter gave none.
  if (!targetGraphic_) targetGraphic_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(); }

// A disabled component is skipped by EventSystem::Execute and would miss the matching up and exit
// calls, so both flags are cleared here.
void Selectable::OnDisable() {
  pointerDown_ = false;
  pointerInside_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  ApplyTint();
}

// Unlike the press, the release is not conditional on being interactable; otherwise a widget
// switched off while held could stay pressed.
void Selectable::OnPointerUp(const PointerEventData&) {
  pointerDown_ = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  ApplyTint();
}

void Selectable::Deserialize(const TemplateFields& f) {
  f.Read("interactable", interactable_);
  if (f.Has("targetGraphic")) {
    GameObject* o = f.Object("targetGraphic");
    Graphic* g = o ? o->GetComponent<Graphic>() : nullptr;
    if (o && !g) f.Warn("targetGraphic", "names an object without a graphic");
    // Assigned directly, without tinting: the colours are read further down, and OnEnable applies
    // the tint.
    targetGraphic_ = g;
  }
  ReadColorBlock(f, colors);
}

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// ---------------------------------------------------------------- Toggle and ToggleGroup

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also sweeps out references whose toggle no longer exists.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on) {
  // Works on a copy because SetIsOn runs listeners, and these may add or remove toggles in the
  // group.
  auto copy = toggles_;
  for (auto& r : copy)
    if (r && r.get() != on && r->isOn()) r->SetIsOn(false);
}

bool ToggleGroup::AnyOn() const { return ActiveToggle() != nullptr; }

int ToggleGroup::CountOn() const {
  int n = 0;
  for (auto& r : toggles_)
    if (r && r->isOn()) ++n;
  return n;
}

// Returns the first one in registration order if several are on.
Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return r.get();
  return nullptr;
}

void ToggleGroup::Deserialize(const TemplateFields& f) { f.Read("allowSwitchOff", allowSwitchOff); }

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  // In a group that must keep one toggle on, the last one on stays on.
  if (!on && group_ && !group_->allowSwitchOff && group_->IsActiveAndEnabled() && group_->CountOn() <= 1) return;
  // Must be set before NotifyOn. The group then counts two toggles on, so switching the other one
  // off is not refused by the check above. The others do notify their listeners, even when this
  // change was made without notification.
  isOn_ = on;
  if (on && group_) group_->NotifyOn(this);
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  UpdateGraphic();
}

void Toggle::SetGroup(ToggleGroup* g) {
  // Joining the same group again is a no-op. Otherwise the toggle leaves the old group first and
  // registers with the new one before NotifyOn, so that it is included in the count there.
  if (group_.get() == g) return;
  if (group_) group_->Unregister(this);
  group_ = g;
  if (g) {
    g->Register(this);
    if (isOn_) g->NotifyOn(this);
  }
}

void Toggle::UpdateGraphic() {
  // Only the graphic component is switched, so its object and children stay active.
  if (graphic_) graphic_->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}

void Toggle::OnDestroy() {
  if (group_) group_->Unregister(this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  // A click on the last active toggle of a group without allowSwitchOff changes nothing, as Set
  // refuses it.
  SetIsOn(!isOn_);
}

void Toggle::Deserialize(const TemplateFields& f) {
  Selectable::Deserialize(f);
  f.Read("isOn", isOn_);
  if (f.Has("graphic")) {
    GameObject* o = f.Object("graphic");
    graphic_ = o ? o->GetComponent<Graphic>() : nullptr;
    if (o && !graphic_) f.Warn("graphic", "names an object without a graphic");
  }
  if (f.Has("group")) {
    GameObject* o = f.Object("group");
    ToggleGroup* g = o ? o->GetComponent<ToggleGroup>() : nullptr;
    if (o && !g) f.Warn("group", "names an object without a ToggleGroup");
    // Needs isOn_ to be read already: joining while on switches the others off, so if two toggles
    // of a group are authored on, the one loaded later wins.
    SetGroup(g);
  }
  UpdateGraphic();
}

// ---------------------------------------------------------------- Slider

float Slider::ClampValue(float v) const {
  // The range may be given in reverse, for example min 10 and max 0, but std::clamp requires
  // ordered bounds.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (!std::isfinite(v)) return;  // a broken number must not poison the gauge
  v = ClampValue(v);
  if (v == value_) {
    // An equal value still needs redrawing, since SetRange comes through here: value 3 stays 3
    // when the range goes from 0..10 to 0..5, but the fill grows from 0.3 to 0.6.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetRange(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  min_ = min;
  max_ = max;
  // Passing the old value through Set clamps it to the new range: 8 in 0..10 becomes 5 in 0..5,
  // and listeners hear of it.
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero; it reads as 0 instead.
  if (std::fabs(max_ - min_) < 1e-6f) return 0;
  // Works for a reversed range too: min 10, max 0 and value 8 give -2 / -10 = 0.2.
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
  if (!std::isfinite(t)) return;
  Set(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f), true);
}

void Slider::UpdateVisuals() {
  // With BottomToTop and t = 0.25, `at` is 0.75: the handle sits three quarters down and the fill
  // covers 0.75 to 1, the lowest quarter.
  float t = normalizedValue();
  // Along the axis, in y-down rectangle terms: where the value's end sits.
  float at = Reversed() != Vertical() ? 1 - t : t;  // RightToLeft and BottomToTop count from the far side
  int axis = Vertical() ? 1 : 0;
  auto set = [](Vector2& v, int axis, float value) { (axis ? v.y : v.x) = value; };
  if (fill_) {
    Transform& ft = fill_->transform();
    Vector2 amin{0, 0}, amax{1, 1};
    Image* img = fill_->GetComponent<Image>();
    // A Filled image keeps its full rectangle and is cut by fillAmount; other fills are resized
    // through their anchors.
    if (img && img->type == Image::Type::Filled) {
      img->fillAmount = t;
    } else if (Reversed() != Vertical()) {
      set(amin, axis, at);  // the fill hangs from the far edge
    } else {
      set(amax, axis, at);
    }
    ft.anchorMin = amin;
    ft.anchorMax = amax;
  }
  if (handle_) {
    Transform& ht = handle_->transform();
    // Both anchors meet at one point along the slider's axis, and across it they span the whole
    // parent.
    Vector2 amin{0, 0}, amax{1, 1};
    set(amin, axis, at);
    set(amax, axis, at);
    ht.anchorMin = amin;
    ht.anchorMax = amax;
  }
}

// Turns a pointer position into a value, measured along the rectangle in which the handle or fill
// moves; without either parent the slider's own rectangle serves.
void Slider::UpdateDrag(Vector2 pointer) {
  GameObject* container = handle_ && handle_->parent() ? handle_->parent()
                          : fill_ && fill_->parent()    ? fill_->parent()
                                                        : gameObject();
  Rect r = container->transform().WorldRect();
  float len = Vertical() ? r.h : r.w;
  // A rectangle without length offers nothing to measure against and would divide by zero below.
  if (len <= 0) return;
  // Example: a track from x = 100 with width 200, the pointer at 160 and a grab offset of 10 give
  // 50, so `at` is 0.25.
  float pos = Vertical() ? pointer.y - handleGrabOffset_.y - r.y : pointer.x - handleGrabOffset_.x - r.x;
  float at = std::clamp(pos / len, 0.f, 1.f);
  SetNormalizedValue(Reversed() != Vertical() ? 1 - at : at);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Cleared for presses beside the handle, so the value jumps to the pointer itself and not to a
  // point shifted by an earlier grab.
  handleGrabOffset_ = {0, 0};
  if (handle_ && handle_->transform().WorldRect().Contains(e.position)) {
    // Grabbing the handle keeps it under the finger where it was taken.
    handleGrabOffset_ = e.position - handle_->transform().WorldRect().Center();
    // Taking hold of the handle does not change the value; only dragging does.
    return;
  }
  UpdateDrag(e.position);
}

void Slider::OnInitializePotentialDrag(const PointerEventData&) {}

void Slider::OnDrag(const PointerEventData& e) {
  // Tested on each move, so a slider switched off during a drag stops following.
  if (!IsInteractable()) return;
  UpdateDrag(e.position);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::Deserialize(const TemplateFields& f) {
  Selectable::Deserialize(f);
  f.Read("minValue", min_);
  f.Read("maxValue", max_);
  f.Read("wholeNumbers", wholeNumbers_);
  std::string d;
  if (f.Read("direction", d)) {
    if (d == "LeftToRight") direction = Direction::LeftToRight;
    else if (d == "RightToLeft") direction = Direction::RightToLeft;
    else if (d == "BottomToTop") direction = Direction::BottomToTop;
    else if (d == "TopToBottom") direction = Direction::TopToBottom;
    else f.Warn("direction", ("is not a slider direction: " + d).c_str());
  }
  if (f.Has("fillRect")) fill_ = f.Object("fillRect");
  if (f.Has("handleRect")) handle_ = f.Object("handleRect");
  // The range and wholeNumbers are read before this, because the clamp below depends on them.
  // value_ is written directly, so loading does not notify listeners.
  float v = value_;
  if (f.Read("value", v) && std::isfinite(v)) value_ = v;
  value_ = ClampValue(value_);
  UpdateVisuals();
}

// ---------------------------------------------------------------- ScrollRect

namespace {
// How far the content may really go when pulled past an edge. A pull of 100 in a view of 500 gives
// about 49.5, and however long the pull, the result stays under the view size. The sign follows
// the pull.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// A critically damped spring step: returns the new position and updates `velocity`, which the
// caller must keep between frames. `e` approximates exp(-x), which keeps long frames stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Catches overshoot: going from 0 to 10 with a result of 10.5, both sides are true, so the
  // position snaps to 10 and the velocity becomes 0.
  if ((originalTo - current > 0) == (out > originalTo)) {
    out = originalTo;
    velocity = dt > 0 ? (out - originalTo) / dt : 0;
  }
  return out;
}

float& At(Vector2& v, int axis) { return axis ? v.y : v.x; }
float At(const Vector2& v, int axis) { return axis ? v.y : v.x; }
}  // namespace

// World units per unit of the content's anchoredPosition. Bounds and pointer positions are in
// world units, so movements are divided by this; a zero scale counts as 1 to keep those divisions
// valid.
Vector2 ScrollRect::ParentScale() const {
  GameObject* p = content_ ? content_->parent() : nullptr;
  Vector2 s = p ? p->transform().LossyScale() : Vector2{1, 1};
  if (s.x == 0) s.x = 1;
  if (s.y == 0) s.y = 1;
  return s;
}

bool ScrollRect::UpdateBounds(Bounds& view, Bounds& content) const {
  if (!content_) return false;
  Rect v = viewport()->transform().WorldRect();
  Rect c = content_->transform().WorldRect();
  view = {{v.x, v.y}, {v.x + v.w, v.y + v.h}};
  Vector2 pivot = content_->transform().pivot;
  float cpos[2] = {c.x, c.y}, csize[2] = {c.w, c.h}, vsize[2] = {v.w, v.h};
  for (int a = 0; a < 2; ++a) {
    float p = a ? pivot.y : pivot.x;
    // Example: a view of 0..400 and a content 100 tall at y = 0 with pivot 0 count as 0..400. It
    // then fits exactly, and the edge rules hold it at its pivot side.
    if (csize[a] < vsize[a]) {
      // A content smaller than the view counts as view-sized around its pivot.
      float pivotPoint = cpos[a] + csize[a] * p;
      cpos[a] = pivotPoint - vsize[a] * p;
      csize[a] = vsize[a];
    }
    content.min[a] = cpos[a];
    content.max[a] = cpos[a] + csize[a];
  }
  return true;
}

// The correction, in world units, that brings the content back to the view's edges after a move by
// `delta`. With view 0..400 and content 0..1000, a delta of 50 opens a gap at the start and gives
// -50; a delta of -650 puts the end at 350 and gives 50. Zero means the move is allowed.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view{}, content{};
  if (!UpdateBounds(view, content)) return offset;
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    float mn = content.min[a] + At(delta, a), mx = content.max[a] + At(delta, a);
    float maxOffset = view.max[a] - mx, minOffset = view.min[a] - mn;
    // The small tolerance keeps rounding errors from counting as a pull past the edge.
    if (minOffset < -0.001f) At(offset, a) = minOffset;
    else if (maxOffset > 0.001f) At(offset, a) = maxOffset;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 pos) {
  if (!content_) return;
  Vector2& cur = content_->transform().anchoredPosition;
  // A locked axis keeps its present position whatever the caller computed, and the finite check
  // comes after that, so a bad number on a locked axis does no harm.
  if (!horizontal) pos.x = cur.x;
  if (!vertical) pos.y = cur.y;
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return;
  cur = pos;
}

float ScrollRect::Normalized(int axis) {
  Bounds view{}, content{};
  if (!UpdateBounds(view, content)) return 0;
  float csize = content.max[axis] - content.min[axis], vsize = view.max[axis] - view.min[axis];
  // With nothing to scroll the division below would be by about zero, so the answer is just one
  // end or the other.
  if (csize <= vsize + 0.001f) {
    if (axis == 0) return view.min[0] > content.min[0] ? 1.f : 0.f;
    return content.max[1] > view.max[1] ? 1.f : 0.f;
  }
  // Example: view 0..400 and content -150..850 hide 600. Horizontally that is 150 / 600 = 0.25;
  // vertically, counted from the bottom, it is 450 / 600 = 0.75.
  if (axis == 0) return (view.min[0] - content.min[0]) / (csize - vsize);
  return (content.max[1] - view.max[1]) / (csize - vsize);  // 1: top edge shown
}

void ScrollRect::SetNormalized(float v, int axis) {
  if (!std::isfinite(v)) return;
  Bounds view{}, content{};
  if (!UpdateBounds(view, content)) return;
  // The reverse of Normalized: works out where the content's edge should be for `v` and moves it
  // by the difference. For a vertical v = 1 with 600 hidden, the lower edge goes 600 below the
  // view, so the tops line up.
  float hidden = (content.max[axis] - content.min[axis]) - (view.max[axis] - view.min[axis]);
  float move;
  if (axis == 0) move = (view.min[0] - v * hidden) - content.min[0];
  else move = (view.max[1] + v * hidden) - content.max[1];
  Vector2 pos = content_->transform().anchoredPosition;
  At(pos, axis) += move / At(ParentScale(), axis);
  // Moves of 0.01 or less are ignored and leave the velocity alone; a real jump ends the glide on
  // that axis.
  if (std::fabs(At(pos, axis) - At(content_->transform().anchoredPosition, axis)) > 0.01f) {
    Vector2 keep = content_->transform().anchoredPosition;
    At(keep, axis) = At(pos, axis);
    content_->transform().anchoredPosition = keep;
    At(velocity_, axis) = 0;
  }
}

Vector2 ScrollRect::normalizedPosition() { return {Normalized(0), Normalized(1)}; }
void ScrollRect::SetNormalizedPosition(Vector2 p) { SetNormalized(p.x, 0); SetNormalized(p.y, 1); }
float ScrollRect::horizontalNormalizedPosition() { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
float ScrollRect::verticalNormalizedPosition() { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

// Sent on the press itself, so touching a gliding list stops it even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content_) return;
  // Start from where the drag was recognised, so the threshold does not make the content jump.
  pointerStart_ = e.position;
  contentStart_ = content_->transform().anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_ || !IsActiveAndEnabled() || !content_) return;
  Vector2 ps = ParentScale();
  Vector2 moved = e.position - pointerStart_;
  // Measured from the start of the drag and not from the last event, so clamping or rubber-banding
  // in one event does not add up in the next.
  Vector2 pos = contentStart_ + Vector2{moved.x / ps.x, moved.y / ps.y};
  Vector2 cur = content_->transform().anchoredPosition;
  Vector2 offset = CalculateOffset((pos - cur) * ps);
  // First puts the content exactly at the edge; an Elastic view then gives part of the pull back.
  // Pulled 100 too far in a view of 500, the offset is -100, and taking away RubberDelta(-100,
  // 500) leaves the content about 49.5 past the edge.
  pos += Vector2{offset.x / ps.x, offset.y / ps.y};
  if (movementType == MovementType::Elastic) {
    Bounds view{}, content{};
    UpdateBounds(view, content);
    // Pulled past an edge, the content follows less and less (a rubber band).
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.max[0] - view.min[0]) / ps.x;
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.max[1] - view.min[1]) / ps.y;
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content_) return;
  // Wheel away from the user shows what is above: the content moves down.
  Vector2 d{e.scrollDelta.x, e.scrollDelta.y};
  // A view that scrolls one way uses whichever wheel direction is stronger. In a horizontal one, a
  // wheel step of y = 1 becomes x = -1, which moves the content left.
  if (vertical && !horizontal) {
    if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) d.x = -d.y;
    d.y = 0;
  }
  Vector2 ps = ParentScale();
  Vector2 cur = content_->transform().anchoredPosition;
  Vector2 pos = cur + Vector2{d.x * scrollSensitivity / ps.x, d.y * scrollSensitivity / ps.y};
  // Only Clamped stops at the edge here; an Elastic view may go past it and is brought back by
  // LateUpdate.
  if (movementType == MovementType::Clamped) {
    Vector2 off = CalculateOffset((pos - cur) * ps);
    pos += Vector2{off.x / ps.x, off.y / ps.y};
  }
  SetContentPosition(pos);
  scrolling_ = true;
}

// A disabled component gets no OnEndDrag from the event system, so a drag in progress must be
// ended here.
void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
  if (!content_) return;
  // Unscaled, so lists keep gliding while the game is paused through the time scale.
  float dt = Time::unscaledDeltaTime();
  Vector2 ps = ParentScale();
  Vector2 offset = CalculateOffset({0, 0});
  Vector2 cur = content_->transform().anchoredPosition;
  // While dragging, the pointer alone decides the position; a view at rest inside its edges skips
  // the work.
  if (dt > 0 && !dragging_ && (!(offset == Vector2{0, 0}) || !(velocity_ == Vector2{0, 0}))) {
    Vector2 pos = cur;
    for (int a = 0; a < 2; ++a) {
      float off = At(offset, a) / At(ps, a);
      if (movementType == MovementType::Elastic && off != 0) {
        // Spring back to the edge.
        float speed = At(velocity_, a);
        // The spring is three times softer in a frame with wheel input, so that it does not fight
        // the wheel.
        float smooth = elasticity * (scrolling_ ? 3.f : 1.f);
        At(pos, a) = SmoothDamp(At(cur, a), At(cur, a) + off, speed, smooth, dt);
        // Speeds under 1 unit per second count as zero, so the motion comes to an end.
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, a) = speed;
      } else if (inertia) {
        // decelerationRate is the share of speed left after one second. The power makes the decay
        // independent of the frame rate: at a rate of 0.25, a speed of 1000 falls to 500 after
        // half a second, however many frames that takes.
        float v = At(velocity_, a) * std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(velocity_, a) = v;
        At(pos, a) += v * dt;
      } else {
        At(velocity_, a) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vector2 off = CalculateOffset((pos - cur) * ps);
      pos += Vector2{off.x / ps.x, off.y / ps.y};
      // Stopped by an edge: the speed on that axis is spent.
      if (off.x != 0) velocity_.x = 0;
      if (off.y != 0) velocity_.y = 0;
    }
    SetContentPosition(pos);
  }
  Vector2 now = content_->transform().anchoredPosition;
  // Measures the drag's speed so that the glide after release carries on from it. A frame of 0.02
  // s blends in 20% of the new reading, and from 0.1 s on it replaces the old one. A non-finite
  // prevPosition_ means that there is no earlier frame to compare with.
  if (dragging_ && inertia && dt > 0 && std::isfinite(prevPosition_.x)) {
    Vector2 fresh{(now.x - prevPosition_.x) / dt, (now.y - prevPosition_.y) / dt};
    float k = std::min(1.f, dt * 10);
    velocity_ = Vector2::Lerp(velocity_, fresh, k);
  }
  Bounds view{}, content{};
  UpdateBounds(view, content);
  auto same = [](const Bounds& a, const Bounds& b) {
    return a.min[0] == b.min[0] && a.min[1] == b.min[1] && a.max[0] == b.max[0] && a.max[1] == b.max[1];
  };
  // Also catches changes made outside this class, such as a resized view or a content that grew.
  // The first pass only records the state and notifies nobody.
  if (!(now == prevPosition_) || !same(view, prevView_) || !same(content, prevContent_)) {
    bool first = !std::isfinite(prevPosition_.x);
    // Saved before the listeners run, so content moved by a listener is seen as a change in the
    // next frame.
    prevPosition_ = now;
    prevView_ = view;
    prevContent_ = content;
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

void ScrollRect::Deserialize(const TemplateFields& f) {
  if (f.Has("content")) content_ = f.Object("content");
  if (f.Has("viewport")) viewport_ = f.Object("viewport");
  f.Read("horizontal", horizontal);
  f.Read("vertical", vertical);
  std::string m;
  if (f.Read("movementType", m)) {
    if (m == "Unrestricted") movementType = MovementType::Unrestricted;
    else if (m == "Elastic") movementType = MovementType::Elastic;
    else if (m == "Clamped") movementType = MovementType::Clamped;
    else f.Warn("movementType", ("is not Unrestricted, Elastic or Clamped: " + m).c_str());
  }
  f.Read("elasticity", elasticity);
  f.Read("inertia", inertia);
  f.Read("decelerationRate", decelerationRate);
  f.Read("scrollSensitivity", scrollSensitivity);
}

// ---------------------------------------------------------------- InputField

namespace {
// Draws the caret and the underline of an IME composition over the field's label.
class InputCaret : public Graphic {
  ENGINE_COMPONENT(InputCaret)
 public:
  Ref<InputField> field;
  void Draw(Renderer& r) override {
    InputField* f = field.get();
    // Nothing is drawn without focus, so the caret object can stay in place for the field's
    // lifetime.
    if (!f || !f->isFocused()) return;
    Text* label = f->textComponent();
    Color ink = label ? label->color : f->caretColor;
    for (const Rect& u : f->CompositionUnderline()) r.FillRect(u, ink);
    Rect c;
    if (f->CaretVisibleNow() && f->CaretRect(c)) r.FillRect(c, f->caretColor);
  }
};

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }
}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  // caret_ counts code points of text_ and is used directly as a character index in the label, so
  // the label has to show the text as typed, without interpreting markup.
  if (textComponent_) textComponent_->SetRichText(false);
  EnsureCaretGraphic();
  RefreshLabel();
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  if (t) t->SetRichText(false);
  EnsureCaretGraphic();
  RefreshLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  RefreshLabel();
}

void InputField::EnsureCaretGraphic() {
  // Created at most once and only when there is a label to cover. It is a stretched child of the
  // label, and it takes no raycasts, so taps reach the field beneath.
  if (caretObject_ || !textComponent_) return;
  GameObject* o = GameObject::Create("Caret", textComponent_->gameObject());
  o->transform().StretchToParent();
  auto* g = o->AddComponent<InputCaret>();
  g->field = this;
  g->raycastTarget = false;
  caretObject_ = o;
}

// Used for typed text and for text from a template. Tabs and carriage returns are dropped as well;
// a newline survives only in a multi-line field.
std::string InputField::Filter(const std::string& utf8) const {
  std::u32string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == '\n' && multiLine) { out += c; continue; }
    if (IsControl(c)) continue;  // no raw control characters in names and messages
    out += c;
  }
  return EncodeUtf8(out);
}

void InputField::SetText(std::string text) { Assign(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

void InputField::Assign(std::string text, bool notify) {
  std::u32string cps = DecodeUtf8(text);
  // The limit counts UTF-16 units, so a code point from U+10000 up costs two. With a limit of 3,
  // two letters and an emoji of that kind keep just the letters, since 2 + 2 is over.
  if (characterLimit > 0) {
    std::u32string kept;
    int units = 0;
    for (char32_t c : cps) {
      int u = c >= 0x10000 ? 2 : 1;
      if (units + u > characterLimit) break;
      units += u;
      kept += c;
    }
    cps = kept;
  }
  std::string next = EncodeUtf8(cps);
  // Done before Changed, because the label and the listeners rely on a caret that lies inside the
  // text.
  caret_ = std::min(caret_, static_cast<int>(cps.size()));
  if (next == text_) {
    RefreshLabel();
    return;
  }
  text_ = std::move(next);
  Changed(notify);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  EventSystem::Get().SetSelected(gameObject());
}

void InputField::DeactivateInputField() {
  if (EventSystem::Get().selected() == gameObject()) EventSystem::Get().SetSelected(nullptr);
  // An inactive object gets no deselect event: end the editing here.
  if (focused_) OnDeselect();
}

void InputField::SetCaretPosition(int pos) {
  int len = static_cast<int>(DecodeUtf8(text_).size());
  caret_ = std::clamp(pos, 0, len);
  // Restarts the blink so that the caret is visible right after it moves.
  blinkStart_ = Time::unscaledTime();
}

void InputField::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Read before activation, which sets focused_ through OnSelect. The first tap thus only focuses,
  // with the caret at the end, and later taps place it.
  bool wasFocused = focused_;
  ActivateInputField();
  if (!wasFocused || !textComponent_ || !composition_.empty()) return;
  // Already editing: the tap moves the caret to the nearest character boundary on its line.
  Text* t = textComponent_.get();
  int n = t->CharacterCount();
  Rect r = t->transform().WorldRect();
  Vector2 s = t->transform().LossyScale();
  // Converts the pointer into the label's unscaled coordinates, the ones Text::CaretRect uses; a
  // zero scale counts as 1.
  Vector2 local{(e.position.x - r.x) / (s.x ? s.x : 1), (e.position.y - r.y) / (s.y ? s.y : 1)};
  int best = n;
  float bestDist = 1e30f;
  // n characters have n + 1 boundaries, hence <=. If the tap lies on none of the lines, `best`
  // stays n, the end of the text.
  for (int i = 0; i <= n; ++i) {
    Rect c = t->CaretRect(i);
    if (local.y < c.y || local.y >= c.y + c.h) continue;
    float d = std::fabs(local.x - c.x);
    if (d < bestDist) { bestDist = d; best = i; }
  }
  SetCaretPosition(best);
}

void InputField::OnSelect() {
  if (focused_) return;
  focused_ = true;
  composition_.clear();
  caret_ = static_cast<int>(DecodeUtf8(text_).size());
  blinkStart_ = Time::unscaledTime();
  Input::SetTextInputActive(true);
  RefreshLabel();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  // What the player sees in the field is what they meant: an unfinished IME
  // composition is kept as typed text rather than silently lost.
  if (!composition_.empty() && !readOnly) {
    std::string pending = std::move(composition_);
    // Emptied before Insert, which refreshes the label: the composition would otherwise be shown
    // twice, once as text and once as composition.
    composition_.clear();
    Insert(pending);
  }
  // Cleared before onEndEdit runs, so a listener that deactivates the field again does not end the
  // editing twice.
  focused_ = false;
  composition_.clear();
  Input::SetTextInputActive(false);
  RefreshLabel();
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Insert(const std::string& utf8) {
  std::u32string add = DecodeUtf8(Filter(utf8));
  if (add.empty()) return;
  std::u32string cur = DecodeUtf8(text_);
  int units = Utf16Length(text_);
  std::u32string kept;
  for (char32_t c : add) {
    int u = c >= 0x10000 ? 2 : 1;
    if (characterLimit > 0 && units + u > characterLimit) break;  // never half a surrogate pair
    units += u;
    kept += c;
  }
  // With the field full nothing changes, so no listener is called. If only part fits, that part
  // goes in: limit 5 with 3 units present takes two of four letters.
  if (kept.empty()) return;
  caret_ = std::clamp(caret_, 0, static_cast<int>(cur.size()));
  cur.insert(static_cast<size_t>(caret_), kept);
  caret_ += static_cast<int>(kept.size());
  text_ = EncodeUtf8(cur);
  Changed(true);
}

void InputField::Changed(bool notify) {
  blinkStart_ = Time::unscaledTime();
  RefreshLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::OnTextInput(const std::string& utf8) {
  if (!focused_ || readOnly) return;
  // The committed text replaces the composition, so that goes first, before listeners and label
  // see the result.
  composition_.clear();
  Insert(utf8);
  // Insert returns early when nothing fits or the text is filtered away, and the label would go on
  // showing the old composition.
  RefreshLabel();
}

// Only stores what the IME is composing: text_ stays as it is and onValueChanged is not called
// until the text is committed.
void InputField::OnTextEditing(const std::string& utf8, int cursor) {
  if (!focused_ || readOnly) return;
  std::u32string comp = DecodeUtf8(utf8);
  std::u32string clean;
  for (char32_t c : comp)
    if (!IsControl(c)) clean += c;
  composition_ = EncodeUtf8(clean);
  // Clamped to the filtered length, since removing control characters may have shortened the
  // string the cursor refers to.
  compositionCursor_ = std::clamp(cursor, 0, static_cast<int>(clean.size()));
  blinkStart_ = Time::unscaledTime();
  RefreshLabel();
}

void InputField::OnKeyDown(int key) {
  if (!focused_) return;
  // While the IME composes, editing keys belong to it.
  if (!composition_.empty() && key != kKeyEscape) return;
  std::u32string cur = DecodeUtf8(text_);
  int len = static_cast<int>(cur.size());
  // The cases below index `cur` with the caret, so it is brought into range first.
  caret_ = std::clamp(caret_, 0, len);
  switch (key) {
    case kKeyBackspace:
      if (readOnly || caret_ == 0) return;
      cur.erase(static_cast<size_t>(caret_ - 1), 1);
      --caret_;
      text_ = EncodeUtf8(cur);
      Changed(true);
      break;
    case kKeyDelete:
      if (readOnly || caret_ >= len) return;
      cur.erase(static_cast<size_t>(caret_), 1);
      text_ = EncodeUtf8(cur);
      Changed(true);
      break;
    case kKeyLeft: SetCaretPosition(caret_ - 1); break;
    case kKeyRight: SetCaretPosition(caret_ + 1); break;
    case kKeyHome: SetCaretPosition(0); break;
    case kKeyEnd: SetCaretPosition(len); break;
    case kKeyReturn:
      if (multiLine && !readOnly) {
        Insert("\n");
      } else {
        // Ends the editing first, so onEndEdit runs before onSubmit.
        DeactivateInputField();
        onSubmit.Invoke(text_);
      }
      break;
    // Leaves the field but does not restore the earlier text; a composition in progress is
    // committed by OnDeselect unless the field is read-only.
    case kKeyEscape: DeactivateInputField(); break;
    default: break;
  }
}

// Shows the composition at the caret without storing it: text "ab", caret 1 and composition "x"
// show "axb". The placeholder disappears as soon as composing begins.
void InputField::RefreshLabel() {
  std::string shown = text_;
  if (focused_ && !composition_.empty()) {
    std::u32string cur = DecodeUtf8(text_);
    size_t at = static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(cur.size())));
    cur.insert(at, DecodeUtf8(composition_));
    shown = EncodeUtf8(cur);
  }
  if (textComponent_) textComponent_->SetText(shown);
  if (placeholder_) placeholder_->SetEnabled(shown.empty());
}

bool InputField::CaretVisibleNow() const {
  if (!focused_) return false;
  if (caretBlinkRate <= 0) return true;
  // Visible for the first half of each period: a rate of 0.5 gives 2 seconds, one on and one off,
  // counted from the last edit or caret move.
  double period = 1.0 / caretBlinkRate;
  double t = std::fmod(Time::unscaledTime() - blinkStart_, period);
  return t < period / 2;
}

bool InputField::CaretRect(Rect& out) {
  Text* t = textComponent_.get();
  if (!t) return false;
  // The label contains the composition, so the caret sits inside it: caret_ 3 with an IME cursor
  // of 2 is index 5.
  int index = caret_ + (composition_.empty() ? 0 : compositionCursor_);
  Rect local = t->CaretRect(index);
  Rect r = t->transform().WorldRect();
  Vector2 s = t->transform().LossyScale();
  // Centred on the character boundary. The height follows the label's scale; the width does not.
  out = {r.x + local.x * s.x - caretWidth / 2, r.y + local.y * s.y, caretWidth, local.h * s.y};
  return true;
}

std::vector<Rect> InputField::CompositionUnderline() {
  std::vector<Rect> out;
  Text* t = textComponent_.get();
  if (!t || composition_.empty() || !focused_) return out;
  // RefreshLabel put the composition at caret_, so its characters are the next `count` ones in the
  // label.
  int first = caret_, count = static_cast<int>(DecodeUtf8(composition_).size());
  Rect r = t->transform().WorldRect();
  Vector2 s = t->transform().LossyScale();
  for (int i = first; i < first + count; ++i) {
    const Text::Character& c = t->CharacterAt(i);
    if (c.line < 0) continue;
    // Offset and thickness grow with the font but stay at least 2: a size of 50 gives 4 below the
    // baseline and 3 thick.
    float y = c.baseline + std::max(2.f, t->resolvedFontSize() * 0.08f);
    float thick = std::max(2.f, t->resolvedFontSize() * 0.06f);
    Rect u{r.x + c.rect.x * s.x, r.y + y * s.y, c.rect.w * s.x, thick * s.y};
    // Neighbouring characters of one line share one line segment.
    if (!out.empty() && std::fabs(out.back().y - u.y) < 0.5f && std::fabs(out.back().x + out.back().w - u.x) < 1.f)
      out.back().w += u.w;
    else
      out.push_back(u);
  }
  return out;
}

void InputField::Deserialize(const TemplateFields& f) {
  Selectable::Deserialize(f);
  if (f.Has("textComponent")) {
    GameObject* o = f.Object("textComponent");
    textComponent_ = o ? o->GetComponent<Text>() : nullptr;
    if (o && !textComponent_) f.Warn("textComponent", "names an object without a Text");
  }
  if (f.Has("placeholder")) {
    GameObject* o = f.Object("placeholder");
    placeholder_ = o ? o->GetComponent<Graphic>() : nullptr;
    if (o && !placeholder_) f.Warn("placeholder", "names an object without a graphic");
  }
  f.Read("characterLimit", characterLimit);
  f.Read("multiLine", multiLine);
  f.Read("readOnly", readOnly);
  f.Read("caretColor", caretColor);
  f.Read("caretWidth", caretWidth);
  f.Read("caretBlinkRate", caretBlinkRate);
  std::string t;
  // Comes last because Filter depends on multiLine and the assignment on characterLimit. Listeners
  // are not notified of the authored text.
  if (f.Read("text", t)) SetTextWithoutNotify(Filter(t));
}

// ---------------------------------------------------------------- registration

void RegisterWidgetTypes() {
  static bool done = false;
  // Makes repeated calls harmless, so each type is registered from here just once.
  if (done) return;
  done = true;
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<ToggleGroup>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<InputField>();
}

}  // namespace engine
