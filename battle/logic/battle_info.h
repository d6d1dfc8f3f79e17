// Settings record held by the game root object; the game does not read it yet.
#pragma once

#include <cstdint>

class BattleInfo {
 public:
  enum class GameType : std::int32_t {
    GOALIN = 0,
    ITEMGET = 1,
  };

  std::int32_t goalWaitTime() const { return _GoalWaitTime; }

  std::int32_t _GoalWaitTime = 3;
};
