// The framework's own scenes: the ignition scene fills the UI pool behind the
// loading gauge and hands over to the game scene, which hands over to the title.
#pragma once

#include "frame/scene_base.h"

namespace Zenfold {

class IgnitionScene : public SceneBase {
  ENGINE_COMPONENT(IgnitionScene)
 public:
  void LoadEndedScene(SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

class GameScene : public SceneBase {
  ENGINE_COMPONENT(GameScene)
 public:
  void LoadEndedScene(SendObjectList sendObject) override;

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

class EmptyScene : public SceneBase {
  ENGINE_COMPONENT(EmptyScene)
 public:
  void LoadEndedScene(SendObjectList) override {}

 protected:
  engine::Task InitCroutineCore() override;
  engine::Task EndCroutineCore() override;
};

}  // namespace Zenfold
