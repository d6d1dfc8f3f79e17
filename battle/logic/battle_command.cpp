/*
 * Wraps each entry of a raid history in a numbered command that holds its own copy of the entry,
 * with the type and action codes cast to enums once, at construction.
 */
#include "battle/logic/battle_command.h"

BattleCommandData::BattleCommandData(std::int32_t id, const RaidHistoryResponseData& historyData)
    : _commandId(id),
      _historyData(historyData),
      _commandTypeValue(static_cast<CommandType>(historyData.type)),
      _actionTypeValue(static_cast<ActionType>(historyData.action)) {}

std::deque<BattleCommandData> CreateBattleCommands(
    const std::vector<BattleCommandData::RaidHistoryResponseData>& history) {
  std::deque<BattleCommandData> commands;
  for (std::size_t i = 0; i < history.size(); ++i) {
    commands.emplace_back(static_cast<std::int32_t>(i), history[i]);
  }
  return commands;
}
