// The boss selection: opens the boss list of the open raids and, for the raid
// the player confirms, joins it on the server, reloads the joined raids,
// confirms and goes back to the equipment scene.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"
#include "net/records/response_records.h"

namespace Molvex {

class SelectBossScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(SelectBossScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;
  // Joins `raidData`. A failed call goes to the common failure handler and the
  // task goes no further: no confirmation, no scene change.
  engine::Task CallParticipateRaid(Zenfold::RaidResponseData raidData);

 protected:
  engine::Task InitCroutineCore() override;
  // Closes the boss list if it is open.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
