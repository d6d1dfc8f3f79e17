/*
 * Checks that the master data and game rules in the source tree load and suit play, and that
 * loading refuses data broken in one place. The fixture reads both JSON texts once per suite into
 * static strings, and each test builds its own GameData from them, so no test sees another's
 * changes. The parameterised suite inherits those texts, parses them into fresh JSON, applies one
 * mutation and expects the load to throw. The attack interval test needs no files and works on a
 * default tuning object.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/game_data.h"

namespace raid_server {
namespace {

using Zenfold::ItemType;
using nlohmann::json;

// A file that cannot be opened gives an empty string and no error here, so the trouble shows only
// when the text is parsed.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShippedDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    masterText = ReadFile(std::string(RAID_SOURCE_DIR) + "/assets/Master/MasterParams.json");
    rulesText = ReadFile(std::string(RAID_SOURCE_DIR) + "/server/data/game_rules.json");
  }
  GameData Load() const { return GameData::FromTexts(masterText, rulesText); }
  static inline std::string masterText;
  static inline std::string rulesText;
};

// The kit must offer a choice in at least one armour slot, pieces in exactly four slots and a
// piece that cannot be enhanced, so a new player can meet each of these cases.
TEST_F(ShippedDataTest, StarterKitLetsANewPlayerTryEverything) {
  GameData data = Load();
  const StarterKit& kit = data.Starter();
  EXPECT_GE(kit.weapons.size(), 2u);
  std::map<int, int> perSlot;
  bool unenhanceable = false;
  for (const StarterItem& a : kit.armors) {
    ++perSlot[data.Armor(a.itemId)->_type];
    unenhanceable |= data.ArmorRule(a.itemId).enhanceMax <= 0;
  }
  bool slotWithChoice = false;
  for (auto [slot, count] : perSlot) slotWithChoice |= count >= 2;
  EXPECT_TRUE(slotWithChoice);
  EXPECT_EQ(perSlot.size(), 4u);

  const StarterItem* equipped = nullptr;
  for (const StarterItem& w : kit.weapons) {
    if (w.equipped) equipped = &w;
    unenhanceable |= data.WeaponRule(w.itemId).enhanceMax <= 0;
  }
  EXPECT_TRUE(unenhanceable);
  ASSERT_NE(equipped, nullptr);

  // Enough materials for one enhancement of the equipped weapon, not for two.
  std::map<int, int> have;
  for (const StarterItem& m : kit.materials) have[m.itemId] += m.num;
  const EnhanceRule& rule = data.WeaponRule(equipped->itemId);
  // Level 1 must still have a next cost. At the maximum the cost would be empty, and the last
  // check would then find it affordable.
  ASSERT_GE(rule.enhanceMax, 2);
  // Reads the stock by reference, so the second call sees what the first enhancement used up. For
  // weapon 1001 the kit holds 4 of material 3001: the first level costs 3, and the 1 left does not
  // cover the 5 of the next.
  auto affordable = [&](int level) {
    for (const auto& need : GameData::Cost(rule, level)) {
      if (have[need.materialId] < need.materialNum) return false;
    }
    return true;
  };
  ASSERT_TRUE(affordable(0));
  for (const auto& need : GameData::Cost(rule, 0)) have[need.materialId] -= need.materialNum;
  EXPECT_FALSE(affordable(1));
}

TEST_F(ShippedDataTest, EveryBossHasARaidWithAParticipationReward) {
  GameData data = Load();
  for (const Zenfold::BossMasterData& boss : data.Master()._bossDatas) {
    const RaidDef* raid = data.Raid(boss._id);
    ASSERT_NE(raid, nullptr) << boss._id;
    EXPECT_FALSE(raid->name.empty());
    // Comparing the last row with the first relies on rows sorted by rank, which loading enforces
    // (see rewards_out_of_order).
    EXPECT_GT(raid->rewards.back().rank, raid->rewards.front().rank) << "no separate participation reward";
  }
}

TEST_F(ShippedDataTest, RecordsCarryLevelGrowthAndTheNextCost) {
  GameData data = Load();
  const EnhanceRule& rule = data.WeaponRule(1001);
  const auto* master = data.Weapon(1001);
  auto w = data.WeaponRecord(1001, 2, true);
  EXPECT_EQ(w.enhancement, 2);
  EXPECT_EQ(w.attack, master->_baseParam._atk + 2 * rule.growth._atk);
  EXPECT_EQ(w.criticalRate, master->_critical);
  EXPECT_TRUE(w.equipped);
  ASSERT_EQ(w.materials.size(), rule.materials.size());
  // The cost grows with the level already reached. For weapon 1001 it is 3, then 5, so at level 2
  // it is 3 + 2 * 2 = 7.
  EXPECT_EQ(w.materials[0].materialNum, rule.materials[0].num + 2 * rule.materials[0].numPerLevel);
  EXPECT_FALSE(w.materials[0].materialName.empty());

  auto atMax = data.WeaponRecord(1001, rule.enhanceMax, false);
  EXPECT_TRUE(atMax.materials.empty());
  auto never = data.WeaponRecord(1003, 0, false);
  EXPECT_EQ(never.enhanceMax, 0);
  EXPECT_TRUE(never.materials.empty());
}

TEST(BattleTuningTest, MoreSpeedMeansFewerTicksBetweenAttacks) {
  BattleTuning t;  // 1000 / (20 + speed), clamped to 5..100
  EXPECT_EQ(t.IntervalForSpeed(0), 50);
  EXPECT_EQ(t.IntervalForSpeed(30), 20);
  // A negative speed counts as 0; otherwise the divisor here would be 20 - 50 = -30.
  EXPECT_EQ(t.IntervalForSpeed(-50), 50);
  EXPECT_EQ(t.IntervalForSpeed(10000), 5);
  // Equal neighbours are allowed, since the lower clamp holds the interval at 5 from speed 180 on.
  for (int speed = 0; speed < 300; ++speed) EXPECT_GE(t.IntervalForSpeed(speed), t.IntervalForSpeed(speed + 1));
}

// Each mutation breaks one rule the handlers rely on; loading must refuse it.
struct BadDataCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::function<void(json& master, json& rules)> mutate;
};

class BadDataTest : public ShippedDataTest, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(BadDataTest, IsRejectedAtLoad) {
  json master = json::parse(masterText);
  json rules = json::parse(rulesText);
  GetParam().mutate(master, rules);
  // Only std::runtime_error passes. The JSON library's own exceptions do not derive from it, so
  // one that escapes the loader fails the test.
  EXPECT_THROW(GameData::FromTexts(master.dump(), rules.dump()), std::runtime_error);
}

// The mutations address entries by position, for example armors[1] as a second helmet and
// rewards[0] as a reward that is no material. Reordering the shipped files can make a case
// harmless or change the rule it breaks.
INSTANTIATE_TEST_SUITE_P(
    Mutations, BadDataTest,
    ::testing::Values(
        BadDataCase{"no_equipped_weapon", [](json&, json& r) { r["starterKit"]["weapons"][0]["equipped"] = false; }},
        BadDataCase{"two_heads_equipped", [](json&, json& r) { r["starterKit"]["armors"][1]["equipped"] = true; }},
        BadDataCase{"free_enhancement",
                    [](json&, json& r) { r["enhancement"].push_back({{"itemId", 1002}, {"enhanceMax", 3}}); }},
        BadDataCase{"unknown_material_cost",
                    [](json&, json& r) { r["enhancementDefaults"]["weapon"]["materials"][0]["materialId"] = 9999; }},
        BadDataCase{"reward_unknown_item", [](json&, json& r) { r["raids"][0]["rewards"][0]["itemId"] = 4242; }},
        BadDataCase{"reward_wrong_type", [](json&, json& r) { r["raids"][0]["rewards"][0]["type"] = 3; }},
        BadDataCase{"rewards_out_of_order", [](json&, json& r) { r["raids"][0]["rewards"][0]["rank"] = 5; }},
        BadDataCase{"unknown_boss", [](json&, json& r) { r["raids"][0]["bossId"] = 999; }},
        BadDataCase{"no_raids", [](json&, json& r) { r["raids"] = json::array(); }},
        BadDataCase{"armour_without_slot", [](json& m, json&) { m["_armorMasterDatas"][0]["_type"] = 0; }},
        BadDataCase{"id_shared_by_weapon_and_material", [](json& m, json&) { m["_weaponMasterDatas"][0]["_id"] = 3001; }},
        BadDataCase{"master_not_object", [](json& m, json&) { m = json::array(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace raid_server
