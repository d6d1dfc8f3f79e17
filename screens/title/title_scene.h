// The title scene: title music and the title screen; its button signs a known
// player in and fetches the player's data, or sends a new player to registration.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class TitleScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(TitleScene)
 public:
  // Opens the title screen, wires its button to CheckUserData and closes the
  // loading gauge left open since the ignition scene.
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

  // Registration when either stored key is missing; otherwise login, the
  // equipment and materials, the joined raids, the ended raids and the notice,
  // in this order, then the home scene behind a fade to black. A failed call
  // leaves it waiting (the common failure handler reports it); the stored
  // identity is never deleted here.
  engine::Task CheckUserData();

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
