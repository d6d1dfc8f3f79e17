/*
 * Turns a press on the knob into a drag and the knob's offset into a direction. Awake records the
 * rest position and adds KnobPress, whose pointer-down sets _IsCtrlDirPad; while that flag is set,
 * Update moves the knob after the finger, and clears the flag when the touch ends. GetDirPadDir
 * reads the knob's current offset through ReadOffset, so a reading is as fresh as the last Update.
 */
#include "ui/ui_input_virtual_pad.h"

#include <cmath>

#include "core/util_input.h"
#include "engine/template.h"
#include "util/util_math.h"

namespace Zenfold {

namespace {

// Hands the knob's press to the pad: the knob's button reports only clicks,
// which come on release.
class KnobPress : public engine::Component, public engine::IPointerDownHandler {
  ENGINE_COMPONENT(UiInputVirtualPadKnobPress)
 public:
  engine::Ref<UiInputVirtualPad> pad;
  void OnPointerDown(const engine::PointerEventData&) override {
    if (UiInputVirtualPad* p = pad.get()) p->DirStartControll_Callback();
  }
};

// Degrees covered by one direction; 0 means the direction is not snapped, which ReadOffset must
// test before dividing by it.
float SectorSize(UiInputVirtualPad::VirtualPadType type) {
  switch (type) {
    case UiInputVirtualPad::VirtualPadType::Dir4: return 90.f;
    case UiInputVirtualPad::VirtualPadType::Dir8: return 45.f;
    case UiInputVirtualPad::VirtualPadType::Dir16: return 22.5f;
    default: return 0.f;
  }
}

}  // namespace

void UiInputVirtualPad::Deserialize(const engine::TemplateFields& f) {
  int type = static_cast<int>(_PadType);
  if (f.Read("_PadType", type)) {
    if (type >= static_cast<int>(VirtualPadType::NonLimit) && type < static_cast<int>(VirtualPadType::Max))
      _PadType = static_cast<VirtualPadType>(type);
    else
      f.Warn("_PadType", "is not 0 to 3; the pad type is kept");
  }
  if (f.Has("_DirPad")) _DirPad = f.Object("_DirPad");
  if (f.Has("_AButton")) _AButton = f.ComponentOf<engine::Button>("_AButton");
  if (f.Has("_BButton")) _BButton = f.ComponentOf<engine::Button>("_BButton");
}

void UiInputVirtualPad::Awake() {
  engine::GameObject* knob = _DirPad.get();
  if (!knob) return;
  _DirPadButton = knob->GetComponent<engine::Button>();
  // This must be read before a drag moves the knob, since clamping, reset and readings are all
  // measured from it.
  const engine::Vector2 rest = knob->transform().anchoredPosition;
  _DirPadInitPos = {rest.x, rest.y, 0};
  knob->AddComponent<KnobPress>()->pad = this;
}

void UiInputVirtualPad::ResetKnob() {
  if (engine::GameObject* knob = _DirPad.get()) knob->transform().anchoredPosition = {_DirPadInitPos.x, _DirPadInitPos.y};
}

void UiInputVirtualPad::SetEnableInput(bool enabled) {
  ResetKnob();
  if (engine::Button* b = _DirPadButton.get()) b->SetInteractable(enabled);
  if (engine::Button* b = _AButton.get()) b->SetInteractable(enabled);
  if (engine::Button* b = _BButton.get()) b->SetInteractable(enabled);
  if (!enabled) _IsCtrlDirPad = false;
}

void UiInputVirtualPad::DirStartControll_Callback() {
  engine::Button* knobButton = _DirPadButton.get();
  // A knob without a button component counts as usable.
  if (!_DirPad || (knobButton && !knobButton->IsInteractable())) return;
  _IsCtrlDirPad = true;
}

engine::Vector2 UiInputVirtualPad::KnobPosition(engine::Vector2 touch, engine::Vector2 rest) {
  // The touch is moved from a corner origin to the screen's centre, the origin the knob's position
  // uses.
  const engine::Vector2 pos{touch.x - engine::kDesignWidth * 0.5f, touch.y - engine::kDesignHeight * 0.5f};
  const engine::Vector2 offset = pos - rest;
  const float length = offset.Length();
  if (length < MOVING_SIZE) return pos;
  // Scales the offset back onto the circle: 500 units from rest gives a factor of 250 / 500 = 0.5,
  // so the knob stops 250 away in the same direction.
  return rest + offset * (MOVING_SIZE / length);
}

void UiInputVirtualPad::Update() {
  if (!_IsCtrlDirPad) return;
  engine::GameObject* knob = _DirPad.get();
  if (!knob) {
    _IsCtrlDirPad = false;
    return;
  }
  if (!UtilInput::IsTouching()) {
    _IsCtrlDirPad = false;
    ResetKnob();
    return;
  }
  engine::Vector3 touch = UtilInput::TouchPosition;
  UtilInput::GetTouchPosition(touch);
  knob->transform().anchoredPosition = KnobPosition({touch.x, touch.y}, {_DirPadInitPos.x, _DirPadInitPos.y});
}

void UiInputVirtualPad::ReadOffset(engine::Vector2 offset, VirtualPadType type, PadData& padData) {
  const float length = offset.Length();
  padData._PadAmount = length / MOVING_SIZE;
  if (length == 0.f) {
    // No direction at rest: a unit vector of nothing would be no number.
    padData._PadDirId = 0;
    padData._PadDir = 0;
    padData._PadDirVec = {0, 0};
    return;
  }
  const engine::Vector2 unit = offset * (1.f / length);
  const float s = SectorSize(type);
  if (s == 0.f) {
    padData._PadDirId = 0;
    padData._PadDir = 0;
    padData._PadDirVec = unit;
    return;
  }
  // The angle helper counts with +y up.
  const int angle = UtilMath::Vector2DegreeBy360(unit.x, -unit.y);
  // Half a sector is added below so each sector is centred on its direction: with 45-degree
  // sectors, an angle of 100 gives 122.5 / 45, cut to 2, which reads as 90 degrees.
  const int sectors = static_cast<int>(std::lround(360.f / s));
  // Straight up reads as 360, which would make a sector id equal to the count:
  // up is sector 0 from either side.
  const int id = static_cast<int>(UtilMath::Calc360Ring(static_cast<float>(angle) + s / 2) / s) % sectors;
  padData._PadDirId = id;
  padData._PadDir = static_cast<float>(id) * s;
  // Degrees count from up but cos and sin from the right, hence the 90: direction 90 gives (1, 0),
  // and direction 0 gives (0, -1), which is up with y down.
  const float r = (padData._PadDir - 90.f) * 0.017453292f;
  padData._PadDirVec = {std::cos(r), std::sin(r)};
}

void UiInputVirtualPad::GetDirPadDir(PadData& padData) const {
  padData._IsMoving = _IsCtrlDirPad;
  if (!_IsCtrlDirPad) return;
  const engine::GameObject* knob = _DirPad.get();
  if (!knob) return;
  const engine::Vector2 pos = knob->transform().anchoredPosition;
  ReadOffset({pos.x - _DirPadInitPos.x, pos.y - _DirPadInitPos.y}, _PadType, padData);
}

}  // namespace Zenfold
