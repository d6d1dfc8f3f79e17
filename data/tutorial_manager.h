// Opens the tutorial: the image popup paging through the tutorial atlas.
#pragma once

#include "engine/object.h"

namespace Zenfold {

class UiBase;

class TutorialManager : public engine::Component {
  ENGINE_COMPONENT(TutorialManager)
 public:
  // Opens Ui_PopupImage with the tutorial pages as sprites; returns the popup,
  // or null when it could not be opened.
  UiBase* OpenTutorial();
};

}  // namespace Zenfold
