// The small enumerations of items, armour slots, parameters and attributes,
// and the display names of the attributes.
#pragma once

#include <array>
#include <cstdint>

namespace Zenfold {

enum class ItemType : std::int32_t { None = 0, Weapon = 1, Armor = 2, Material = 3 };
enum class ArmorType : std::int32_t { None = 0, Head = 1, Arm = 2, Body = 3, Leg = 4 };
enum class CharaParamType : std::int32_t { Hp = 0, Atk = 1, Def = 2, Speed = 3, Critical = 4 };

// Attribute numbering of master data, server records, icons and names. The
// battle simulation numbers attributes differently (it has no earth).
enum class CharaAttr : std::int32_t { None = 0, Fire = 1, Water = 2, Wind = 3, Grave = 4, Light = 5, Dark = 6 };

struct ProjectDefine {
  // Display name of each CharaAttr value, indexed by the value.
  static constexpr std::array<const char*, 7> AttrName = {
      "無属性", "火属性", "水属性", "風属性", "土属性", "光属性", "闇属性"};
};

}  // namespace Zenfold
