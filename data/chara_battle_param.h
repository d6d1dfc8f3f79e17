// A fighter's battle values as authored for the prototype battle scene. The
// per-character records stay empty: nothing fills them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/records/response_records.h"

namespace Zenfold {

// A per-character model that the game does not use; it carries no behaviour.
struct CharaUserData {
  std::int32_t _charaMasterId = 0;
  std::vector<std::int32_t> _weaponUserId;
  std::vector<std::int32_t> _armorUserId;
};

struct WeaponUserData : WeaponResponseData {};
struct ArmorUserData : ArmorResponseData {};

class CharaBattleParam {
 public:
  // The battle simulation's numbering: it has no earth, so Light and Dark are
  // 4 and 5 here but 5 and 6 in CharaAttr. The two are never converted.
  enum class AttributeType : std::int32_t { None = 0, Fire = 1, Water = 2, Wind = 3, Light = 4, Dark = 5 };

  std::int32_t _atk = 0;
  std::int32_t _def = 0;
  std::int32_t _speed = 0;
  std::int32_t _hp = 0;

  const std::vector<WeaponUserData>& GetWeaponUserDatas() const { return _weaponUserDatas; }
  const std::vector<ArmorUserData>& GetArmorUserDatas() const { return _armorUserDatas; }

 private:
  CharaUserData _charaUserData;
  std::vector<WeaponUserData> _weaponUserDatas;
  std::vector<ArmorUserData> _armorUserDatas;
};

}  // namespace Zenfold
