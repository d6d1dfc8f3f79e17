/*
 * Builds the game's fixed data from two JSON texts and answers lookups on it. Loading parses both
 * texts, moves their parts into one GameData, checks how they refer to each other and only then
 * renders the gear JSON; that order matters, because rendering follows references without testing
 * them again. After loading, the lookups are const and return pointers or references into the
 * object, so it must outlive them. Costs, wire records and ready-made texts all derive from the
 * same enhancement rules, which keeps the price shown to a player equal to the price charged.
 */
#include "server/game_data.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace raid_server {

using namespace Zenfold;

namespace {

// Fallback rules for pieces that have no entry of their own in the `enhancement` list.
struct EnhancementDefaults {
  EnhanceRule weapon;
  EnhanceRule armor;
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("weapon", r.weapon);
    v("armor", r.armor);
  }
};

struct ConversionTable {
  Conversion weapon;
  Conversion armor;
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("weapon", r.weapon);
    v("armor", r.armor);
  }
};

// The shape of the rules file. It exists only while FromTexts runs, which moves or copies its
// parts into GameData.
struct RulesFile {
  std::vector<MaterialDef> materials;
  EnhancementDefaults enhancementDefaults;
  std::vector<EnhanceRule> enhancement;
  ConversionTable conversion;
  StarterKit starterKit;
  BattleTuning battle;
  std::vector<RaidDef> raids;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("materials", r.materials);
    v("enhancementDefaults", r.enhancementDefaults);
    v("enhancement", r.enhancement);
    v("conversion", r.conversion);
    v("starterKit", r.starterKit);
    v("battle", r.battle);
    v("raids", r.raids);
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Being [[noreturn]], it lets the checks that follow a call rely on the condition having held.
[[noreturn]] void Bad(const std::string& why) { throw std::runtime_error("game data: " + why); }

// A linear scan in which the first match wins; null when there is none. The pointer leads into the
// vector, so it lasts only while the vector is neither changed nor destroyed.
template <class T>
const T* FindById(const std::vector<T>& list, std::int32_t id) {
  for (const T& item : list) {
    if (item.itemId == id) return &item;
  }
  return nullptr;
}

std::string ParamText(const char* label, std::int32_t value) {
  return std::string(label) + std::to_string(value);
}

}  // namespace

std::int32_t BattleTuning::IntervalForSpeed(std::int32_t speed) const {
  // A negative speed counts as 0, and the divisor is kept at 1 or more so that a zero or negative
  // intervalBase cannot cause a division by zero. With the default tuning, speed 0 gives 1000 / 20
  // = 50 ticks and speed 30 gives 1000 / 50 = 20.
  std::int32_t divisor = std::max(1, intervalBase + std::max(0, speed));
  // The division drops the fraction before the clamp: by default, speed 500 gives 1000 / 520 = 1,
  // raised to the minimum of 5. std::clamp needs minInterval <= maxInterval, which Check enforces.
  return std::clamp(intervalScale / divisor, minInterval, maxInterval);
}

GameData GameData::Load(const std::string& masterPath, const std::string& rulesPath) {
  return FromTexts(ReadFile(masterPath), ReadFile(rulesPath));
}

GameData GameData::FromTexts(const std::string& masterText, const std::string& rulesText) {
  GameData data;
  auto master = MasterParams::FromText(masterText);
  if (!master) Bad("master data is not a JSON object");
  data.master_ = std::move(*master);
  RulesFile rules;
  if (!ParseRecord(rulesText, rules)) Bad("rules file is not a JSON object");
  data.materials_ = std::move(rules.materials);
  data.enhancement_ = std::move(rules.enhancement);
  data.weaponDefault_ = rules.enhancementDefaults.weapon;
  data.armorDefault_ = rules.enhancementDefaults.armor;
  data.weaponConversion_ = rules.conversion.weapon;
  data.armorConversion_ = rules.conversion.armor;
  data.starter_ = std::move(rules.starterKit);
  data.battle_ = rules.battle;
  data.raids_ = std::move(rules.raids);
  // Check must run before MakeGearTexts, which looks up the name of each cost's material and
  // dereferences the result without a null test.
  data.Check();
  data.MakeGearTexts();
  return data;
}

// Everything the handlers later take for granted is checked here, so a bad
// data file stops the server at start-up instead of failing a player's request.
void GameData::Check() const {
  auto needMaterial = [this](std::int32_t id, const std::string& where) {
    if (!Material(id)) Bad(where + " names unknown material " + std::to_string(id));
  };
  auto checkRule = [&](const EnhanceRule& rule, const std::string& where) {
    // A rule that never enhances may have an empty material list, but materials it does list are
    // still checked below.
    if (rule.enhanceMax > 0 && rule.materials.empty()) Bad(where + " can be enhanced but costs nothing");
    for (const MaterialCost& cost : rule.materials) {
      needMaterial(cost.materialId, where);
      // A base of at least 1 and a step that never falls mean that a higher level does not make an
      // enhancement cheaper or free.
      if (cost.num <= 0 || cost.numPerLevel < 0) Bad(where + " has a material amount below 1");
    }
  };
  checkRule(weaponDefault_, "default weapon enhancement");
  checkRule(armorDefault_, "default armour enhancement");
  for (const EnhanceRule& rule : enhancement_) {
    // Weapon and armour rules share this one list and carry no kind, so an id only has to exist as
    // either.
    if (!Weapon(rule.itemId) && !Armor(rule.itemId)) Bad("enhancement of unknown item " + std::to_string(rule.itemId));
    checkRule(rule, "enhancement of " + std::to_string(rule.itemId));
  }
  for (const Conversion* c : {&weaponConversion_, &armorConversion_}) {
    needMaterial(c->materialId, "conversion");
    if (c->num <= 0) Bad("conversion gives no material");
  }
  // Ids must be unique across kinds, because an enhancement rule is found by id alone. This loop
  // compares weapons with armour and materials, and the next compares armour with materials, which
  // covers all three pairs.
  for (const WeaponMasterData& w : master_._weaponMasterDatas) {
    if (Armor(w._id) || Material(w._id)) Bad("item id " + std::to_string(w._id) + " is used twice");
  }
  for (const ArmorMasterData& a : master_._armorMasterDatas) {
    if (Material(a._id)) Bad("item id " + std::to_string(a._id) + " is used twice");
    // The type doubles as the slot number and is used below as an array index, so it must be
    // within 1 to 4.
    if (a._type < 1 || a._type > 4) Bad("armour " + std::to_string(a._id) + " has no slot");
  }

  int equippedWeapons = 0;
  for (const StarterItem& item : starter_.weapons) {
    if (!Weapon(item.itemId)) Bad("starter kit names unknown weapon " + std::to_string(item.itemId));
    equippedWeapons += item.equipped ? 1 : 0;
  }
  if (equippedWeapons != 1) Bad("starter kit must equip exactly one weapon");
  // Indexed directly by slot number 1 to 4; entry 0 stays unused.
  int equippedPerSlot[5] = {};
  for (const StarterItem& item : starter_.armors) {
    const ArmorMasterData* armor = Armor(item.itemId);
    if (!armor) Bad("starter kit names unknown armour " + std::to_string(item.itemId));
    if (item.equipped) ++equippedPerSlot[armor->_type];
  }
  // Exactly one means that an empty slot is refused as well as a doubled one.
  for (int slot = 1; slot <= 4; ++slot) {
    if (equippedPerSlot[slot] != 1) Bad("starter kit must equip exactly one armour piece per slot");
  }
  for (const StarterItem& item : starter_.materials) needMaterial(item.itemId, "starter kit");

  if (raids_.empty()) Bad("no raids");
  for (const RaidDef& raid : raids_) {
    std::string where = "raid of boss " + std::to_string(raid.bossId);
    if (!Boss(raid.bossId)) Bad(where + ": unknown boss");
    if (Boss(raid.bossId)->_baseParam._hp <= 0) Bad(where + ": boss has no HP");
    if (raid.rewards.empty()) Bad(where + ": empty reward table");
    std::int32_t lastRank = 1;
    // front() needs the test for an empty table above, as calling it on an empty vector is
    // undefined.
    if (raid.rewards.front().rank != 1) Bad(where + ": reward table must start at rank 1");
    for (const RewardDef& reward : raid.rewards) {
      // Equal ranks are allowed, so one rank can hold several rewards: 1, 1, 2, 5 passes, while 1,
      // 3, 2 fails at the last entry.
      if (reward.rank < lastRank) Bad(where + ": reward table is not ordered by rank");
      lastRank = reward.rank;
      if (reward.num <= 0) Bad(where + ": reward without amount");
      // The id must exist under the kind that the reward states; a weapon id marked as armour is
      // refused. RewardRecord depends on this when it dereferences the weapon or armour it looks
      // up.
      bool known = (reward.type == static_cast<int>(ItemType::Weapon) && Weapon(reward.itemId)) ||
                   (reward.type == static_cast<int>(ItemType::Armor) && Armor(reward.itemId)) ||
                   (reward.type == static_cast<int>(ItemType::Material) && Material(reward.itemId));
      if (!known) Bad(where + ": reward names unknown item " + std::to_string(reward.itemId));
    }
  }
  if (battle_.tickCap <= 0 || battle_.minInterval <= 0 || battle_.maxInterval < battle_.minInterval) {
    Bad("battle tuning out of range");
  }
}

const MaterialDef* GameData::Material(std::int32_t id) const { return FindById(materials_, id); }

const RaidDef* GameData::Raid(std::int32_t bossId) const {
  for (const RaidDef& raid : raids_) {
    if (raid.bossId == bossId) return &raid;
  }
  return nullptr;
}

// An id without its own rule gets the default, even if no such weapon exists, so callers must test
// the id separately. The default's itemId does not name the weapon asked for.
const EnhanceRule& GameData::WeaponRule(std::int32_t weaponId) const {
  const EnhanceRule* rule = FindById(enhancement_, weaponId);
  return rule ? *rule : weaponDefault_;
}

const EnhanceRule& GameData::ArmorRule(std::int32_t armorId) const {
  const EnhanceRule* rule = FindById(enhancement_, armorId);
  return rule ? *rule : armorDefault_;
}

const Conversion& GameData::ConversionFor(ItemType type) const {
  // Any type other than armour gets the weapon conversion, materials included.
  return type == ItemType::Armor ? armorConversion_ : weaponConversion_;
}

std::vector<RequestMaterialData> GameData::Cost(const EnhanceRule& rule, std::int32_t level) {
  std::vector<RequestMaterialData> cost;
  if (rule.enhanceMax <= 0 || level >= rule.enhanceMax) return cost;
  // `level` is the level before the enhancement. With num 3 and numPerLevel 2, going from level 4
  // to 5 costs 3 + 2 * 4 = 11.
  for (const MaterialCost& m : rule.materials) cost.push_back({m.materialId, m.num + m.numPerLevel * level});
  return cost;
}

std::vector<EquipResponseDataBase::ResponseMaterialData> GameData::MaterialsFor(const EnhanceRule& rule,
                                                                               std::int32_t level) const {
  std::vector<EquipResponseDataBase::ResponseMaterialData> out;
  for (const RequestMaterialData& need : Cost(rule, level)) {
    // Not tested for null: Check has made sure that the materials named by the stored rules exist.
    // A rule from elsewhere would not have that guarantee.
    const MaterialDef* m = Material(need.materialId);
    out.push_back({need.materialId, need.materialNum, m->name, m->resourceId, m->description, m->resourceId});
  }
  return out;
}

namespace {

void FillEquip(EquipResponseDataBase& out, const BaseEquipment& master, const EnhanceRule& rule, std::int32_t level,
               bool equipped) {
  // A stored level can exceed the maximum if the rules file lowers it; level 7 under a maximum of
  // 5 is then shown as 5. The inner max keeps the clamp's bounds in order when enhanceMax is
  // negative.
  level = std::clamp(level, 0, std::max(0, rule.enhanceMax));
  out.name = master._name;
  out.enhancement = level;
  out.enhanceMax = std::max(0, rule.enhanceMax);
  // Growth is linear and starts from the master value: an attack of 100 with a growth of 10 reads
  // 130 at level 3.
  out.hp = master._baseParam._hp + rule.growth._hp * level;
  out.attack = master._baseParam._atk + rule.growth._atk * level;
  out.defense = master._baseParam._def + rule.growth._def * level;
  out.speed = master._baseParam._speed + rule.growth._speed * level;
  out.attribute = master.attribute;
  out.equipped = equipped;
  out.resourceId = master.resourceId;
}

}  // namespace

WeaponResponseData GameData::WeaponRecord(std::int32_t weaponId, std::int32_t level, bool equipped) const {
  WeaponResponseData out;
  const WeaponMasterData* master = Weapon(weaponId);
  // An unknown id yields a record with its default values rather than an error.
  if (!master) return out;
  const EnhanceRule& rule = WeaponRule(weaponId);
  FillEquip(out, *master, rule, level, equipped);
  // Takes the level already clamped by FillEquip rather than the argument, so the cost matches the
  // level shown. At the maximum the list is empty.
  out.materials = MaterialsFor(rule, out.enhancement);
  out.weaponId = weaponId;
  out.criticalRate = master->_critical;
  return out;
}

ArmorResponseData GameData::ArmorRecord(std::int32_t armorId, std::int32_t level, bool equipped) const {
  ArmorResponseData out;
  const ArmorMasterData* master = Armor(armorId);
  if (!master) return out;
  const EnhanceRule& rule = ArmorRule(armorId);
  FillEquip(out, *master, rule, level, equipped);
  out.materials = MaterialsFor(rule, out.enhancement);
  out.armorId = armorId;
  out.type = master->_type;
  return out;
}

namespace {

// Levels whose texts are made at load; a longer ladder makes the rest per call.
constexpr std::int32_t kReadyLevels = 100;

// Shared by weapons and armour. `record` is called only when no ready text exists, so the usual
// path builds no record and serializes nothing.
template <class Texts, class MakeRecord>
bool AppendGearText(std::string& out, const Texts& all, std::int32_t id, std::int32_t level, bool equipped,
                    MakeRecord record) {
  auto it = all.find(id);
  if (it == all.end()) return false;
  // Each level takes two places, unequipped then equipped, so level 3 equipped is at 3 * 2 + 1 =
  // 7. The level is clamped as in FillEquip, so one that is out of range finds the text of the
  // nearest valid level.
  const std::size_t index =
      static_cast<std::size_t>(std::clamp(level, 0, it->second.maxLevel)) * 2 + (equipped ? 1 : 0);
  // With the longest ready ladder, levels 0 to 100 fill places 0 to 201. Level 101 unequipped
  // would be place 202, so its text is made on the spot.
  if (index < it->second.texts.size()) {
    out += it->second.texts[index];
  } else {
    out += ToJsonText(record());
  }
  return true;
}

}  // namespace

void GameData::MakeGearTexts() {
  auto make = [](const EnhanceRule& rule, auto record) {
    PieceTexts piece;
    piece.maxLevel = std::max(0, rule.enhanceMax);  // the record clamps its level to this
    // Level 0 counts too, hence the + 1: a maximum of 5 gives 6 levels and 12 texts.
    const std::int32_t levels = std::min(piece.maxLevel, kReadyLevels) + 1;
    piece.texts.reserve(static_cast<std::size_t>(levels) * 2);
    for (std::int32_t level = 0; level < levels; ++level) {
      // False has to come before true, since AppendGearText adds 1 to the index for an equipped
      // piece.
      for (bool equipped : {false, true}) piece.texts.push_back(ToJsonText(record(level, equipped)));
    }
    return piece;
  };
  // The first row of an id is the one the lookups by id find.
  for (const WeaponMasterData& w : master_._weaponMasterDatas) {
    if (weaponTexts_.contains(w._id)) continue;
    weaponTexts_.emplace(w._id, make(WeaponRule(w._id), [&](std::int32_t level, bool equipped) {
                           return WeaponRecord(w._id, level, equipped);
                         }));
  }
  for (const ArmorMasterData& a : master_._armorMasterDatas) {
    if (armorTexts_.contains(a._id)) continue;
    armorTexts_.emplace(a._id, make(ArmorRule(a._id), [&](std::int32_t level, bool equipped) {
                          return ArmorRecord(a._id, level, equipped);
                        }));
  }
}

bool GameData::AppendWeaponText(std::string& out, std::int32_t weaponId, std::int32_t level, bool equipped) const {
  return AppendGearText(out, weaponTexts_, weaponId, level, equipped,
                        [&] { return WeaponRecord(weaponId, level, equipped); });
}

bool GameData::AppendArmorText(std::string& out, std::int32_t armorId, std::int32_t level, bool equipped) const {
  return AppendGearText(out, armorTexts_, armorId, level, equipped,
                        [&] { return ArmorRecord(armorId, level, equipped); });
}

// An unknown id still gives a record with the id, type and amount, but its name, resource and
// description keep their defaults.
ItemResponseData GameData::MaterialRecord(std::int32_t materialId, std::int32_t num) const {
  ItemResponseData out;
  out.itemId = materialId;
  out.type = static_cast<int>(ItemType::Material);
  out.num = num;
  if (const MaterialDef* m = Material(materialId)) {
    out.name = m->name;
    out.resourceId = m->resourceId;
    out.description = m->description;
  }
  return out;
}

// Gives an empty string for an unknown id or for a type outside the three handled here.
std::string GameData::ItemName(ItemType type, std::int32_t itemId) const {
  switch (type) {
    case ItemType::Weapon:
      if (const auto* w = Weapon(itemId)) return w->_name;
      break;
    case ItemType::Armor:
      if (const auto* a = Armor(itemId)) return a->_name;
      break;
    case ItemType::Material:
      if (const auto* m = Material(itemId)) return m->name;
      break;
    default:
      break;
  }
  return {};
}

RewardResponseData GameData::RewardRecord(const RewardDef& reward) const {
  RewardResponseData out;
  out.itemId = reward.itemId;
  out.type = reward.type;
  out.rank = reward.rank;
  out.num = reward.num;
  auto type = static_cast<ItemType>(reward.type);
  out.name = ItemName(type, reward.itemId);
  if (type == ItemType::Weapon) {
    // Dereferenced without a test, which holds for rewards from the raid tables because Check has
    // matched their type and id. A reward built elsewhere needs the same check first.
    const WeaponMasterData* w = Weapon(reward.itemId);
    out.resourceId = w->resourceId;
    out.attribute = w->attribute;
    // Shows the base values, without any enhancement: an attack of 120 and a critical rate of 5
    // read "攻撃力 120 / 会心率 5%".
    out.description = ParamText("攻撃力 ", w->_baseParam._atk) + " / " + ParamText("会心率 ", w->_critical) + "%";
  } else if (type == ItemType::Armor) {
    const ArmorMasterData* a = Armor(reward.itemId);
    out.resourceId = a->resourceId;
    out.attribute = a->attribute;
    out.description = ParamText("HP ", a->_baseParam._hp) + " / " + ParamText("防御力 ", a->_baseParam._def);
  } else if (const MaterialDef* m = Material(reward.itemId)) {
    out.resourceId = m->resourceId;
    out.description = m->description;
  }
  return out;
}

}  // namespace raid_server
