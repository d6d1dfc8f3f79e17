// The option scene: opens the option popup over the home screens. Closing the
// popup from the dimming plate returns to the equipment scene; leaving it for
// the credits does not.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class OptionScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(OptionScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  // Closes the popup if it is still open.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
