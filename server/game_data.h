// The game's fixed data as the server uses it: the shared master data file
// (items, bosses, API catalogue) plus the server's own rules file (materials,
// enhancement costs and growth, duplicate conversion, the starter kit, raid
// reward tables and battle tuning). Loaded and checked once at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/master/master_enums.h"
#include "data/master/master_params.h"
#include "net/records/request_records.h"
#include "net/records/response_records.h"

namespace raid_server {

struct MaterialDef {
  std::int32_t itemId = 0;
  std::string name;
  std::string resourceId;
  std::string description;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("itemId", r.itemId);
    v("name", r.name);
    v("resourceId", r.resourceId);
    v("description", r.description);
  }
};

// Amount of one material for the enhancement from level L to L + 1: num + numPerLevel * L.
struct MaterialCost {
  std::int32_t materialId = 0;
  std::int32_t num = 0;
  std::int32_t numPerLevel = 0;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("materialId", r.materialId);
    v("num", r.num);
    v("numPerLevel", r.numPerLevel);
  }
};

// How one piece enhances: up to enhanceMax levels (0: never), each level adding `growth`.
struct EnhanceRule {
  std::int32_t itemId = 0;
  std::int32_t enhanceMax = 0;
  Zenfold::Parameter growth;
  std::vector<MaterialCost> materials;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("itemId", r.itemId);
    v("enhanceMax", r.enhanceMax);
    v("growth", r.growth);
    v("materials", r.materials);
  }
};

struct Conversion {
  std::int32_t materialId = 0;
  std::int32_t num = 0;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("materialId", r.materialId);
    v("num", r.num);
  }
};

struct StarterItem {
  std::int32_t itemId = 0;
  bool equipped = false;
  std::int32_t num = 0;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("itemId", r.itemId);
    v("equipped", r.equipped);
    v("num", r.num);
  }
};

struct StarterKit {
  std::vector<StarterItem> weapons;
  std::vector<StarterItem> armors;
  std::vector<StarterItem> materials;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("weapons", r.weapons);
    v("armors", r.armors);
    v("materials", r.materials);
  }
};

struct RewardDef {
  std::int32_t rank = 0;
  std::int32_t type = 0;  // ItemType
  std::int32_t itemId = 0;
  std::int32_t num = 0;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("rank", r.rank);
    v("type", r.type);
    v("itemId", r.itemId);
    v("num", r.num);
  }
};

// One boss as a raid: its title, attribute, level and reward table (ascending rank).
struct RaidDef {
  std::int32_t bossId = 0;
  std::string name;
  std::int32_t attribute = 0;  // CharaAttr
  std::int32_t level = 0;
  std::vector<RewardDef> rewards;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("bossId", r.bossId);
    v("name", r.name);
    v("attribute", r.attribute);
    v("level", r.level);
    v("rewards", r.rewards);
  }
};

// Equipment speed is a bonus (more is better) while the battle counts ticks
// between attacks (fewer is faster): interval = intervalScale / (intervalBase + speed),
// clamped to [minInterval, maxInterval].
struct BattleTuning {
  std::int32_t intervalScale = 1000;
  std::int32_t intervalBase = 20;
  std::int32_t minInterval = 5;
  std::int32_t maxInterval = 100;
  std::int32_t tickCap = 20000;

  std::int32_t IntervalForSpeed(std::int32_t speed) const;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("intervalScale", r.intervalScale);
    v("intervalBase", r.intervalBase);
    v("minInterval", r.minInterval);
    v("maxInterval", r.maxInterval);
    v("tickCap", r.tickCap);
  }
};

class GameData {
 public:
  // Reads and checks both files; throws std::runtime_error naming the problem.
  static GameData Load(const std::string& masterPath, const std::string& rulesPath);
  // The same from texts (tests).
  static GameData FromTexts(const std::string& masterText, const std::string& rulesText);

  const Zenfold::MasterParams& Master() const { return master_; }
  const Zenfold::WeaponMasterData* Weapon(std::int32_t id) const { return master_.GetWeaponMasterData(id); }
  const Zenfold::ArmorMasterData* Armor(std::int32_t id) const { return master_.GetArmorMasterData(id); }
  const Zenfold::BossMasterData* Boss(std::int32_t id) const { return master_.GetBossData(id); }
  const MaterialDef* Material(std::int32_t id) const;
  const std::vector<RaidDef>& Raids() const { return raids_; }
  const RaidDef* Raid(std::int32_t bossId) const;
  const StarterKit& Starter() const { return starter_; }
  const BattleTuning& Battle() const { return battle_; }

  const EnhanceRule& WeaponRule(std::int32_t weaponId) const;
  const EnhanceRule& ArmorRule(std::int32_t armorId) const;
  const Conversion& ConversionFor(Zenfold::ItemType type) const;

  // Materials that the enhancement from `level` consumes; empty at the maximum
  // and for pieces that cannot be enhanced.
  static std::vector<Zenfold::RequestMaterialData> Cost(const EnhanceRule& rule, std::int32_t level);

  // Wire records of an owned piece at an enhancement level. The weapon or
  // armour id must exist (ids come from the database, written from this data).
  Zenfold::WeaponResponseData WeaponRecord(std::int32_t weaponId, std::int32_t level, bool equipped) const;
  Zenfold::ArmorResponseData ArmorRecord(std::int32_t armorId, std::int32_t level, bool equipped) const;
  Zenfold::ItemResponseData MaterialRecord(std::int32_t materialId, std::int32_t num) const;
  Zenfold::RewardResponseData RewardRecord(const RewardDef& reward) const;
  // Display name of any item (weapon, armour or material).
  std::string ItemName(Zenfold::ItemType type, std::int32_t itemId) const;

  // Appends the JSON of an owned piece's wire record, as the equipment list
  // carries it. The texts are made at load, once per piece, level and equipped
  // flag, since the same piece at the same level always reads the same.
  // False, and nothing appended, for a piece the master data does not know.
  bool AppendWeaponText(std::string& out, std::int32_t weaponId, std::int32_t level, bool equipped) const;
  bool AppendArmorText(std::string& out, std::int32_t armorId, std::int32_t level, bool equipped) const;

 private:
  // A piece's texts, indexed by level * 2 + equipped, and its highest level.
  struct PieceTexts {
    std::int32_t maxLevel = 0;
    std::vector<std::string> texts;
  };
  using GearTexts = std::unordered_map<std::int32_t, PieceTexts>;

  void Check() const;
  void MakeGearTexts();
  std::vector<Zenfold::EquipResponseDataBase::ResponseMaterialData> MaterialsFor(const EnhanceRule& rule,
                                                                                 std::int32_t level) const;

  Zenfold::MasterParams master_;
  std::vector<MaterialDef> materials_;
  std::vector<EnhanceRule> enhancement_;
  EnhanceRule weaponDefault_;
  EnhanceRule armorDefault_;
  Conversion weaponConversion_;
  Conversion armorConversion_;
  StarterKit starter_;
  std::vector<RaidDef> raids_;
  BattleTuning battle_;
  GearTexts weaponTexts_;
  GearTexts armorTexts_;
};

}  // namespace raid_server
