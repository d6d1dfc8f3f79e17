// An on-screen stick with two buttons. Pressing the knob starts a drag: while
// the finger stays down the knob follows it, held within MOVING_SIZE of its
// rest position; when the finger lifts it springs back. GetDirPadDir reports
// the direction and the deflection, snapped to 4, 8 or 16 directions if asked.
// A and B are plain buttons: their user attaches the listeners.
//
// [Axes] The knob moves in its parent's local units with y down, as the canvas
// does. Directions are degrees clockwise from straight up (right 90, down
// 180, left 270); the vectors of PadData are in the canvas' axes (down is +y).
// The knob's parent is expected to be centred on the screen (stretched over it),
// so that the touch lands under the finger.
#pragma once

#include "engine/object.h"
#include "engine/widgets.h"

namespace Zenfold {

class UiInputVirtualPad : public engine::Component {
  ENGINE_COMPONENT(UiInputVirtualPad)
 public:
  static constexpr float MOVING_SIZE = 250.f;

  enum class VirtualPadType : int { NonLimit = 0, Dir4 = 1, Dir8 = 2, Dir16 = 3, Max = 4 };

  struct PadData {
    int _PadDirId = 0;           // the direction's sector, 0 (up) clockwise
    float _PadDir = 0;           // degrees clockwise from up
    engine::Vector2 _PadDirVec;  // unit direction (y down)
    float _PadAmount = 0;        // deflection as a fraction of MOVING_SIZE, 0 to 1
    bool _IsMoving = false;      // the knob is being dragged
  };

  VirtualPadType _PadType = VirtualPadType::NonLimit;
  engine::Ref<engine::GameObject> _DirPad;  // the knob
  engine::Ref<engine::Button> _AButton;
  engine::Ref<engine::Button> _BButton;
  engine::Ref<engine::Button> _DirPadButton;  // the knob's own button, taken when created
  bool _IsCtrlDirPad = false;
  engine::Vector3 _DirPadInitPos;  // the knob's rest position, taken when created

  // Puts the knob back at rest and makes the knob, A and B usable or not;
  // disabling ends a drag.
  void SetEnableInput(bool enabled);
  // Starts a drag; the knob's press calls it. Ignored while the knob is not usable.
  void DirStartControll_Callback();
  // Fills `padData`; when not dragging only _IsMoving is written.
  void GetDirPadDir(PadData& padData) const;

  // What a knob offset from rest (canvas axes) reads as with `type`.
  static void ReadOffset(engine::Vector2 offset, VirtualPadType type, PadData& padData);
  // Where the knob goes for a finger at `touch` (screen position, y from the top).
  static engine::Vector2 KnobPosition(engine::Vector2 touch, engine::Vector2 rest);

  // Authored fields: "_PadType" (0 to 3; another number is warned of and
  // ignored), "_DirPad", "_AButton", "_BButton" (object paths).
  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ResetKnob();
};

}  // namespace Zenfold
