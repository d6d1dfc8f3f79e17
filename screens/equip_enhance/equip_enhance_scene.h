// A scene that opens the owned-weapon list on entry and closes it on exit. No
// scene change of the game leads here; it stays reachable for tools and tests.
#pragma once

#include "frame/scene_base.h"

namespace Molvex {

class EquipEnhanceScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(EquipEnhanceScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
