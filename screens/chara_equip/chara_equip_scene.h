// The equipment scene: the resting scene of the game. The home scene hands
// over to it and the later scenes return to it; each entry lays the equipment
// screen out again from the current data.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class CharaEquipScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(CharaEquipScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  // Closes nothing: the equipment screen stays for the next scene.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
