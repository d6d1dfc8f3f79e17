// A scene without screens of its own; no scene change of the game leads here.
#pragma once

#include "frame/scene_base.h"

namespace Molvex {

class EquipDetailScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(EquipDetailScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList) override {}

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
