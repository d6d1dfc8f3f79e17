// The home scene, entered once per sign-in: loads the sprite atlases, starts
// the home music, opens the three home screens (header, menu, equipment) that
// stay open from then on, shows the tutorial on the very first visit, and
// hands over at once to the equipment scene.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class CharaTopScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(CharaTopScene)
 public:
  // The preference key whose presence means the tutorial has been shown.
  static constexpr const char* kTutorialKey = "tutorial";

  // Goes on to the equipment scene without an effect.
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  // Closes nothing: the home screens stay.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
