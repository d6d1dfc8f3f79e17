// The credit scene: shows the credit screen while it fades in, and sends the
// player back to the equipment scene behind the same fades when its button is
// pressed.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class CreditScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(CreditScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

 protected:
  // Opens the credit screen before the scene has finished loading, so it is
  // there when the fade lifts.
  engine::Task InitCroutineCore() override;
  // Closes the credit screen if it is still open.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
