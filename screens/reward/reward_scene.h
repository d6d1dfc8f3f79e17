// A scene controller without behaviour: no scene change of the game leads here.
#pragma once

#include "frame/scene_base.h"

namespace Molvex {

class RewardScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(RewardScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList) override {}

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
