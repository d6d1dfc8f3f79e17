// The battle result scene: shows the first ended raid of the player's data in
// the result popup. Its replay button changes to the battle replay (which comes
// back here when it ends); its reward button collects the rewards on the
// server, reloads the items and the ended raids, tells the player what arrived
// one message at a time and returns to the equipment scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/task.h"
#include "frame/scene_base.h"
#include "net/records/response_records.h"

namespace Molvex {

class BattleResultScene : public Zenfold::SceneBase {
  ENGINE_COMPONENT(BattleResultScene)
 public:
  // The ended raid shown; set when the scene has loaded, cleared after the rewards are collected.
  std::shared_ptr<Zenfold::RaidResponseData> drawingRaidResponse;

  // Opens the result popup for the first ended raid; with none there is
  // nothing to show and the player goes back to the equipment scene.
  void LoadEndedScene(Zenfold::SendObjectList sendObject) override;

  // getReward, the item and ended-raid reloads, the messages, the equipment
  // scene. A failed call goes to the common failure handler and the task goes
  // no further: nothing is reloaded or cleared and the result stays open.
  engine::Task GetReward();

 protected:
  engine::Task InitCroutineCore() override;
  // Closes the result popup.
  engine::Task EndCroutineCore() override;

 private:
  void OnGetRewardButton();
  void OnPlayReplayButton();
  // Set once getReward has succeeded: the rewards are on their way, and
  // neither button may start anything that would collect them again or leave
  // the reloads half done. A failed call leaves it clear, so the player can try again.
  std::shared_ptr<bool> collected_ = std::make_shared<bool>(false);
};

}  // namespace Molvex
