/*
 * Checks how raid history entries become battle commands: one command per entry, numbered by its
 * position, with the type, action and param codes passed through. The accessors are compared as
 * integers where a code need not be a named enum value.
 */
#include "battle/logic/battle_command.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Entry = BattleCommandData::RaidHistoryResponseData;
using CommandType = BattleCommandData::CommandType;
using ActionType = BattleCommandData::ActionType;

Entry MakeEntry(std::int32_t type, std::int32_t param, std::int32_t action) {
  Entry e;
  e.type = type;
  e.param = param;
  e.action = action;
  return e;
}

TEST(BattleCommands, OnePerEntryInHistoryOrder) {
  const std::vector<Entry> history = {MakeEntry(1, 120, 1), MakeEntry(2, 33, 2), MakeEntry(3, 500, 1),
                                      MakeEntry(2, 0, 1), MakeEntry(1, 999, 3)};
  const auto commands = CreateBattleCommands(history);
  ASSERT_EQ(commands.size(), history.size());
  for (std::size_t i = 0; i < history.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(commands[i]._commandId, static_cast<std::int32_t>(i));
    EXPECT_EQ(static_cast<std::int32_t>(commands[i]._commandType()), history[i].type);
    EXPECT_EQ(static_cast<std::int32_t>(commands[i]._actionType()), history[i].action);
    EXPECT_EQ(commands[i]._param(), history[i].param);
  }
  EXPECT_EQ(commands[2]._commandType(), CommandType::OtherToEnemy);
  EXPECT_EQ(commands[4]._actionType(), ActionType::Kill);
}

TEST(BattleCommands, EmptyHistoryEmptyQueue) { EXPECT_TRUE(CreateBattleCommands({}).empty()); }

// Type 7 and action 0 must come back as the same numbers, so the conversion neither rejects nor
// clamps a code, and a negative param keeps its sign.
TEST(BattleCommand, UnknownCodesAreCarriedAsTheyCame) {
  const BattleCommandData command(0, MakeEntry(7, -4, 0));
  EXPECT_EQ(static_cast<std::int32_t>(command._commandType()), 7);
  EXPECT_EQ(static_cast<std::int32_t>(command._actionType()), 0);
  EXPECT_EQ(command._param(), -4);
}

// Type and action are fixed when the command is built, while _param() reads the entry it holds.
// After the three writes the param is 25, but the type is still 2 and the action still 2.
TEST(BattleCommand, ParamFollowsTheEntryTypeAndActionDoNot) {
  BattleCommandData command(3, MakeEntry(2, 10, 2));
  command._historyData.param = 25;
  command._historyData.type = 1;
  command._historyData.action = 3;
  EXPECT_EQ(command._param(), 25);
  EXPECT_EQ(command._commandType(), CommandType::EnemyToPlayer);
  EXPECT_EQ(command._actionType(), ActionType::Critical);
}

}  // namespace
