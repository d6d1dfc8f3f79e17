/*
 * Writes master records as comma-separated text and finds rows by id. Each TagString names the
 * columns that the matching ToString fills in the same order, and a derived record appends its own
 * column to those of its base, so both methods must change together. The values are joined as they
 * stand, without quoting, and the id is not among the columns.
 */
#include "data/master/master_params.h"

namespace Zenfold {
namespace {

std::string Join(const std::string& a, const std::string& b) { return a + "," + b; }

std::string Join(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
  return a + "," + b + "," + c + "," + d;
}

// Walks by reference so that the returned pointer leads into the table itself; it holds only while
// that vector is neither changed nor destroyed.
template <class T>
const T* FindFirst(const std::vector<T>& table, std::int32_t id) {
  for (const T& row : table) {
    if (row._id == id) return &row;
  }
  return nullptr;
}

}  // namespace

std::string Parameter::TagString() { return Join("atk", "def", "speed", "hp"); }

std::string Parameter::ToString() const {
  return Join(std::to_string(_atk), std::to_string(_def), std::to_string(_speed), std::to_string(_hp));
}

std::string CharaMasterData::TagString() { return Join(Parameter::TagString(), "type"); }
std::string CharaMasterData::ToString() const { return Join(_baseParam.ToString(), std::to_string(_type)); }

std::string BossMasterData::TagString() { return Join(CharaMasterData::TagString(), "name"); }
// The qualified call is needed, since a plain ToString() would dispatch back to this override
// without end. Values 10, 5, 3, 100 with type 2 and name Orc give "10,5,3,100,2,Orc".
std::string BossMasterData::ToString() const { return Join(CharaMasterData::ToString(), _name); }

// The parameter tags already hold four columns, so these four parts make seven:
// name,atk,def,speed,hp,attribute,resourceId.
std::string BaseEquipment::TagString() { return Join("name", Parameter::TagString(), "attribute", "resourceId"); }

std::string BaseEquipment::ToString() const {
  return Join(_name, _baseParam.ToString(), std::to_string(attribute), resourceId);
}

std::string WeaponMasterData::TagString() { return Join(BaseEquipment::TagString(), "critical"); }
std::string WeaponMasterData::ToString() const { return Join(BaseEquipment::ToString(), std::to_string(_critical)); }

std::string ArmorMasterData::TagString() { return Join(BaseEquipment::TagString(), "type"); }
std::string ArmorMasterData::ToString() const { return Join(BaseEquipment::ToString(), std::to_string(_type)); }

std::optional<MasterParams> MasterParams::FromText(std::string_view text) {
  // Filled as a local, so a failed parse never hands a partly read record to the caller.
  MasterParams params;
  if (!ParseRecord(text, params)) return std::nullopt;
  return params;
}

const CharaMasterData* MasterParams::GetCharaMasterData(std::int32_t id) const { return FindFirst(_charaMasterDatas, id); }
const WeaponMasterData* MasterParams::GetWeaponMasterData(std::int32_t id) const { return FindFirst(_weaponMasterDatas, id); }
const ArmorMasterData* MasterParams::GetArmorMasterData(std::int32_t id) const { return FindFirst(_armorMasterDatas, id); }
const ApiMasterData* MasterParams::GetApiData(std::int32_t id) const { return FindFirst(_apiDatas, id); }
const BossMasterData* MasterParams::GetBossData(std::int32_t id) const { return FindFirst(_bossDatas, id); }

}  // namespace Zenfold
