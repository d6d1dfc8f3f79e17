// The ranking scene: opens the ranking popup over the home screens; closing it
// returns to the equipment scene.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class RankingScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(RankingScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  // Closes nothing: the popup only ends from its dimming plate.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
