#pragma once

#include <string>

namespace Zenfold {

// The game scenes; a value's name builds its controller template path
// ("Scene/" + name + "Scene") and its engine scene name (name + "Scene").
enum class SceneId {
  None = -1,
  Ignition = 0,
  Empty = 1,
  Game = 2,
  Title = 3,
  RegisterUser = 4,
  CharaTop = 5,
  CharaEquip = 6,
  EquipDetail = 7,
  EquipEnhance = 8,
  CheckExistRaid = 9,
  BattleResult = 10,
  BattleReplay = 11,
  SelectBoss = 12,
  Reward = 13,
  Option = 14,
  RaidDetail = 15,
  Credit = 16,
  Ranking = 17,
  Max = 18,
};

// "Title" for SceneId::Title; the number as text for values without a name.
std::string SceneIdName(SceneId id);
// Parses a name ("CharaTop"); false when no value has it.
bool SceneIdFromName(const std::string& name, SceneId& out);

}  // namespace Zenfold
