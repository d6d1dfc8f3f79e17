// Attribute numbering of the battle simulation.
//
// It is not CharaAttr: the battle has no earth attribute, so Light and Dark are
// 4 and 5 here (5 and 6 in CharaAttr), and the two are never converted into
// each other. CharaBattleParam nests this type as its AttributeType.
#pragma once

#include <cstdint>

enum class BattleAttributeType : std::int32_t {
  None = 0,
  Fire = 1,
  Water = 2,
  Wind = 3,
  Light = 4,
  Dark = 5,
};
