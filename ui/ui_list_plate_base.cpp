/*
 * Caches the plate's transform in Awake, or in Rect if asked earlier.
 */
#include "ui/ui_list_plate_base.h"

namespace Zenfold {

void UiListPlateBase::Awake() { _Rect = &transform(); }

engine::Transform* UiListPlateBase::Rect() {
  if (!_Rect && gameObject()) _Rect = &transform();
  return _Rect;
}

}  // namespace Zenfold
