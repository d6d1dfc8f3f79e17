// The one way to open, find and close screens. Every call returns empty or does
// nothing when no UiManager exists.
#pragma once

#include "ui/ui_base.h"

namespace Zenfold {

class UiUtility {
 public:
  // Opens a screen of the kind and starts it with the cast data; null when none can be had.
  static UiBase* StartUI(UI_ID uiId);
  static UiBase* StartUI(UI_ID uiId, const UiObject& obj);
  // Ends the open screen of the kind, if one is found by id.
  static void EndUI(UI_ID uiId);
  static void EndUI(UiBase* ui);
  static UiBase* GetUI(UI_ID eUIID);
  static bool IsActive(UI_ID uiId);

  // Opens and casts in one step: null when the screen is not of class T.
  template <class T>
  static T* StartUIAs(UI_ID uiId, const UiObject& obj = {}) {
    return dynamic_cast<T*>(StartUI(uiId, obj));
  }
};

}  // namespace Zenfold
