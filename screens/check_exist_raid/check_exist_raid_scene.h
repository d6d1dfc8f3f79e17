// The raid status check behind the home menu's raid button. It opens no screen
// of its own: it asks the server, in this order, about the player's joined
// raids, ended raids and open raids, and sends the player on:
//   a joined raid still running -> told to wait, then its detail (with cancel);
//   an ended raid not collected  -> told the battle is over, then the result;
//   neither                      -> the boss selection.
// Every visit asks afresh; nothing is kept between visits. A failed refresh
// goes to the common failure handler and the check goes no further.
#pragma once

#include "engine/task.h"
#include "frame/scene_base.h"

namespace Molvex {

class CheckExistRaidScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(CheckExistRaidScene)
 public:
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;
  engine::Task CheckBattleingRaid();

 protected:
  engine::Task InitCroutineCore() override;
  // Closes nothing.
  engine::Task EndCroutineCore() override;
};

}  // namespace Molvex
