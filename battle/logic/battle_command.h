// One playback command per history entry of an ended raid.
//
// The playback driver (BattleManager) nests this type as its BattleCommandData.
// Commands are made one to one from the server's history, in its order: nothing
// is reordered, merged or checked, so an unknown type or action is carried as
// it came and the playback decides how to show it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "net/records/response_records.h"

class BattleCommandData {
 public:
  // Who acts, and whose gauge loses HP.
  enum class CommandType : std::int32_t {
    PlayerToEnemy = 1,  // the player hits the boss
    EnemyToPlayer = 2,  // the boss hits the player
    OtherToEnemy = 3,   // the other participants together hit the boss
  };
  enum class ActionType : std::int32_t {
    Attack = 1,
    Critical = 2,
    Kill = 3,  // the hit that brings the target to 0 HP, critical or not
  };
  using RaidHistoryResponseData = Zenfold::GetEndRaidListApiResponse::RaidHistoryResponseData;

  BattleCommandData(std::int32_t id, const RaidHistoryResponseData& historyData);

  CommandType _commandType() const { return _commandTypeValue; }
  ActionType _actionType() const { return _actionTypeValue; }
  // Read from the entry each time, so it always shows the entry's damage.
  std::int32_t _param() const { return _historyData.param; }

  std::int32_t _commandId = 0;  // index of the entry in the history, from 0
  RaidHistoryResponseData _historyData;

 private:
  CommandType _commandTypeValue;
  ActionType _actionTypeValue;
};

// The playback queue of a history: entry i becomes command i.
std::deque<BattleCommandData> CreateBattleCommands(const std::vector<BattleCommandData::RaidHistoryResponseData>& history);
