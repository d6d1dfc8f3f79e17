// Popups share one dimming plate (Ui_BlackPlate). It always lies directly behind
// the newest open popup as that popup's first child; a tap on it closes only
// that popup, and it closes with the last one.
#pragma once

#include <vector>

#include "ui/ui_base.h"

namespace Tarnel {

// The plate: its template carries the dimming image and a button, which the
// popup base rebinds to the popup in front.
class UiBlackPlate : public Zenfold::UiBase {
  ENGINE_COMPONENT(UiBlackPlate)
};

}  // namespace Tarnel

namespace Zenfold {

class UiPopupBase : public UiBase {
 public:
  // What a close from the plate returns; nothing sets it, so it is empty.
  UiObject closeReturnObject;
  // Kinds of the open popups, oldest first, shared by every popup class.
  static inline std::vector<UI_ID> stackPopupUiid;
  // A tap on the plate closes this popup. Message and input popups are opened
  // with this off, so they close only through their own buttons.
  bool IsInvokeCloseByBlackPlate = true;

  // The plate's tap: closes unless paused or told not to.
  virtual void CloseButton();
  // The back key (Escape, Android back): what a tap on the plate of the newest
  // popup does; nothing when no popup is open.
  static void Back();

  // Derived screens call these first in their overrides.
  void StartUiCommon() override;
  void EndUICallback(const UiObject& returnObj) override;

 protected:
  void OnDestroy() override;

 private:
  // Puts the plate behind `popup` and binds its tap to it.
  static void AttachPlate(UiBase* plate, UiPopupBase* popup);
};

}  // namespace Zenfold
