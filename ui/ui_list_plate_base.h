// One plate of a recycling list (UiListCtrl): a scene object that shows the
// data item whose index it currently holds. The list moves plates around and
// renumbers them as the player scrolls; a plate never keeps data of its own
// beyond what its list last filled in.
#pragma once

#include "engine/object.h"

namespace Zenfold {

class UiListPlateBase : public engine::Component {
  ENGINE_COMPONENT(UiListPlateBase)
 public:
  // The plate's own rectangle; taken again if it was not taken yet.
  engine::Transform* Rect();
  // The data index the plate shows now (its grid position before the first arrangement).
  int Idx() const { return _PlateIdx; }
  void SetIdx(int idx) { _PlateIdx = idx; }

  // Drops whatever the plate holds on to (sprites, records); the base holds nothing.
  virtual void OnRelease() {}

 protected:
  void Awake() override;

  engine::Transform* _Rect = nullptr;
  int _PlateIdx = 0;
};

}  // namespace Zenfold
