// Master data records: the authored tables of characters, bosses, weapons,
// armour and the API catalogue (resource Master/MasterParams), with their text
// forms and plain lookups by id. The records are filled from JSON by field name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/records/api_catalogue.h"
#include "net/records/json_fields.h"

namespace Zenfold {

// The four base values of a character or a piece of equipment.
struct Parameter {
  std::int32_t _atk = 0;
  std::int32_t _def = 0;
  std::int32_t _speed = 0;
  std::int32_t _hp = 0;

  static std::string TagString();  // "atk,def,speed,hp"
  std::string ToString() const;    // the values in the same columns

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("_atk", r._atk);
    v("_def", r._def);
    v("_speed", r._speed);
    v("_hp", r._hp);
  }
};

struct CharaMasterData {
  std::int32_t _id = 0;
  Parameter _baseParam;
  std::int32_t _type = 0;  // not interpreted

  virtual ~CharaMasterData() = default;
  static std::string TagString();
  virtual std::string ToString() const;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("_id", r._id);
    v("_baseParam", r._baseParam);
    v("_type", r._type);
  }
};

struct BossMasterData : CharaMasterData {
  std::string _name;

  static std::string TagString();
  std::string ToString() const override;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    CharaMasterData::Fields(r, v);
    v("_name", r._name);
  }
};

// Common part of weapons and armour.
struct BaseEquipment {
  std::int32_t _id = 0;
  std::string _name;
  Parameter _baseParam;
  std::int32_t attribute = 0;  // CharaAttr
  std::string resourceId;      // icon key

  virtual ~BaseEquipment() = default;
  static std::string TagString();
  virtual std::string ToString() const;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("_id", r._id);
    v("_name", r._name);
    v("_baseParam", r._baseParam);
    v("attribute", r.attribute);
    v("resourceId", r.resourceId);
  }

 protected:
  BaseEquipment() = default;
  BaseEquipment(const BaseEquipment&) = default;
  BaseEquipment& operator=(const BaseEquipment&) = default;
};

struct WeaponMasterData : BaseEquipment {
  std::int32_t _critical = 0;  // critical rate in percent

  static std::string TagString();
  std::string ToString() const override;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    BaseEquipment::Fields(r, v);
    v("_critical", r._critical);
  }
};

struct ArmorMasterData : BaseEquipment {
  std::int32_t _type = 0;  // ArmorType

  static std::string TagString();
  std::string ToString() const override;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    BaseEquipment::Fields(r, v);
    v("_type", r._type);
  }
};

// The master data asset.
struct MasterParams {
  std::vector<CharaMasterData> _charaMasterDatas;
  std::vector<WeaponMasterData> _weaponMasterDatas;
  std::vector<ArmorMasterData> _armorMasterDatas;
  std::vector<ApiMasterData> _apiDatas;
  std::vector<BossMasterData> _bossDatas;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("_charaMasterDatas", r._charaMasterDatas);
    v("_weaponMasterDatas", r._weaponMasterDatas);
    v("_armorMasterDatas", r._armorMasterDatas);
    v("_apiDatas", r._apiDatas);
    v("_bossDatas", r._bossDatas);
  }

  // Parses the asset's JSON text; none when it is not a JSON object.
  static std::optional<MasterParams> FromText(std::string_view text);
  // The packaged resource Master/MasterParams; none when it is missing or not
  // master data. Defined in the client's data library (data/param_manager.cpp),
  // which has the packaged resources; the server has none and never calls it.
  static std::shared_ptr<const MasterParams> Load();

  // Lookups walk the table in order and return the first record with that id, or null.
  const CharaMasterData* GetCharaMasterData(std::int32_t id) const;
  const WeaponMasterData* GetWeaponMasterData(std::int32_t id) const;
  const ArmorMasterData* GetArmorMasterData(std::int32_t id) const;
  const ApiMasterData* GetApiData(std::int32_t id) const;
  const BossMasterData* GetBossData(std::int32_t id) const;
};

}  // namespace Zenfold
