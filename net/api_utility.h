// The game's reusable refresh operations: each fetches one kind of player data
// from the server and stores it in the game root's UserData. Run one from a
// scene's or screen's own task and await it; when it ends the data is current.
//
// The operations pass no error callback: a failed call reaches the common
// failure handler, and the operation keeps waiting for a result that never
// comes until its owner is destroyed. The stored data changes only on success.
// Callers never run two at once (the API client has one worker).
#pragma once

#include "engine/task.h"

namespace Zenfold {

// What the home menu offers for its ended-raid mark. The home menu screen
// implements it; the ended-raid refresh finds it among the open screens.
class EndRaidMarkView {
 public:
  virtual ~EndRaidMarkView() = default;
  virtual void SetEnableEndRaidImage(bool enable) = 0;
};

// What the equipment screen offers for its slots. The equipment screen
// implements it; the item refresh finds it among the open screens, so a slot
// never shows a level or a piece older than the lists (an enhancement made
// from a slot's detail, an equip, a reward).
class EquipSlotsView {
 public:
  virtual ~EquipSlotsView() = default;
  virtual void SetupEquipPlate() = 0;
};

class ApiUtility {
 public:
  // getEquipList, then getItemList: weapons and armour, then the materials
  // (items of type Material, in response order); then the open equipment
  // screen redraws its slots from the new lists.
  static engine::Task CallApiUpdateItem();
  // getRaidList: the open raids, sorted by their startDateTime text (stable).
  static engine::Task CallApiUpdateRaid();
  // getBattleRaidList: the joined raids, in response order.
  static engine::Task CallApiUpdateBattleingRaid();
  // getEndRaidList: the ended raids, in response order; then the open home
  // menu's ended-raid mark shows whether any is left.
  static engine::Task CallApiUpdateEndRaid();
  // getNotificatonText: the notice text.
  static engine::Task CallApiGetNotificaionText();
};

}  // namespace Zenfold
