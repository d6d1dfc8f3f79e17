// The raid detail scene: shows the joined raid's detail, with its cancel
// button, from the cast data that arrives as the first entry of its list.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class RaidDetailScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(RaidDetailScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  // Closes the detail if it is still open.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
