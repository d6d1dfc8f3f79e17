/*
 * Checks the master data tables in three ways: how rows are written as comma-separated text, how
 * rows are found by id after parsing JSON, and whether the shipped JSON file keeps the rules the
 * program relies on. The text and lookup tests use small rows built here, so they do not depend on
 * the game's data. The shipped-data tests load the real file anew for each test and can fail after
 * a pure data change.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "data/master/master_enums.h"
#include "data/master/master_params.h"

namespace Zenfold {
namespace {

Parameter Param(int atk, int def, int speed, int hp) {
  Parameter p;
  p._atk = atk;
  p._def = def;
  p._speed = speed;
  p._hp = hp;
  return p;
}

// A nested parameter block is spread into its four columns at the place where it stands, and a
// derived type adds its own columns after the inherited ones. ToString() has to keep the same
// order, or values land under the wrong header.
TEST(MasterTextFormTest, HeadersListNestedColumnsInOrder) {
  EXPECT_EQ(Parameter::TagString(), "atk,def,speed,hp");
  EXPECT_EQ(CharaMasterData::TagString(), "atk,def,speed,hp,type");
  EXPECT_EQ(BossMasterData::TagString(), "atk,def,speed,hp,type,name");
  EXPECT_EQ(BaseEquipment::TagString(), "name,atk,def,speed,hp,attribute,resourceId");
  EXPECT_EQ(WeaponMasterData::TagString(), "name,atk,def,speed,hp,attribute,resourceId,critical");
  EXPECT_EQ(ArmorMasterData::TagString(), "name,atk,def,speed,hp,attribute,resourceId,type");
}

TEST(MasterTextFormTest, ValuesFollowTheHeaderColumnsWithoutTheId) {
  EXPECT_EQ(Param(10, 5, 3, 100).ToString(), "10,5,3,100");

  WeaponMasterData sword;
  // Set only to show that the id does not appear in the text.
  sword._id = 99;
  sword._name = "Sword";
  sword._baseParam = Param(10, 5, 3, 100);
  sword.attribute = 1;
  sword.resourceId = "w01";
  sword._critical = 15;
  EXPECT_EQ(sword.ToString(), "Sword,10,5,3,100,1,w01,15");

  ArmorMasterData helm;
  // Gives an empty name, the four parameters, attribute 0, an empty resource id and type 1.
  // Negative and large numbers are written plainly, without digit grouping.
  helm._baseParam = Param(0, -4, 0, 1234567);
  helm._type = 1;  // empty name and resource id leave empty columns
  EXPECT_EQ(helm.ToString(), ",0,-4,0,1234567,0,,1");

  BossMasterData boss;
  boss._baseParam = Param(1, 2, 3, 4);
  boss._type = 7;
  boss._name = "炎竜";
  EXPECT_EQ(boss.ToString(), "1,2,3,4,7,炎竜");
  // Code that holds a boss as a plain character must still get the name column, so ToString() has
  // to be virtual.
  const CharaMasterData& asChara = boss;  // the override is used through the base
  EXPECT_EQ(asChara.ToString(), "1,2,3,4,7,炎竜");
}

TEST(MasterEnumTest, AttributeNamesAreIndexedByCharaAttr) {
  EXPECT_STREQ(ProjectDefine::AttrName[static_cast<int>(CharaAttr::Grave)], "土属性");
  EXPECT_STREQ(ProjectDefine::AttrName[0], "無属性");
  EXPECT_STREQ(ProjectDefine::AttrName[6], "闇属性");
  EXPECT_EQ(static_cast<int>(ItemType::Material), 3);
  EXPECT_EQ(static_cast<int>(ArmorType::Leg), 4);
  EXPECT_EQ(static_cast<int>(CharaParamType::Critical), 4);
}

// Small on purpose but with the awkward cases in it: id 7 twice, a key no row type knows, rows
// with missing fields, and a method given as a string where a number is expected.
constexpr const char* kSmallMaster = R"({
  "_charaMasterDatas": [{"_id": 1, "_baseParam": {"_atk": 3, "_def": 2, "_speed": 1, "_hp": 50}, "_type": 2}],
  "_weaponMasterDatas": [
    {"_id": 7, "_name": "first", "_baseParam": {"_atk": 1}, "attribute": 2, "resourceId": "iconC001", "_critical": 9},
    {"_id": 7, "_name": "second"},
    {"_id": 8, "_name": "other", "unknown": true}
  ],
  "_armorMasterDatas": [{"_id": 20, "_name": "兜", "_type": 1}],
  "_apiDatas": [{"_id": 1, "_apiName": "/user/login", "_httpMethod": 1},
                {"_id": 2, "_apiName": "/equip/list", "_httpMethod": "GET"}],
  "_bossDatas": [{"_id": 101, "_name": "竜", "_baseParam": {"_hp": 900}}]
})";

TEST(MasterLookupTest, FirstMatchWinsAndMissingIdsFindNothing) {
  auto master = MasterParams::FromText(kSmallMaster);
  ASSERT_TRUE(master);
  // Checked before the pointer is used, since a lookup that finds nothing returns null.
  ASSERT_NE(master->GetWeaponMasterData(7), nullptr);
  EXPECT_EQ(master->GetWeaponMasterData(7)->_name, "first");
  EXPECT_EQ(master->GetWeaponMasterData(7)->_critical, 9);
  EXPECT_EQ(master->GetWeaponMasterData(8)->_name, "other");
  EXPECT_EQ(master->GetWeaponMasterData(9), nullptr);
  EXPECT_EQ(master->GetArmorMasterData(20)->_type, 1);
  EXPECT_EQ(master->GetCharaMasterData(1)->_baseParam._hp, 50);
  EXPECT_EQ(master->GetBossData(101)->_name, "竜");
  EXPECT_EQ(master->GetBossData(102), nullptr);
  ASSERT_NE(master->GetApiData(1), nullptr);
  EXPECT_EQ(master->GetApiData(1)->_httpMethod, HttpNethod::POST);
  // A method of the wrong type is absent: the row keeps the default.
  EXPECT_EQ(master->GetApiData(2)->_httpMethod, HttpNethod::GET);
  EXPECT_EQ(master->GetApiData(15), nullptr);
}

TEST(MasterLookupTest, TextThatIsNotAnObjectGivesNothing) {
  EXPECT_FALSE(MasterParams::FromText("[]"));
  EXPECT_FALSE(MasterParams::FromText("{broken"));
  // An empty object is still valid: it parses to a master without rows, where each lookup gives
  // null, unlike an array or broken text, which gives no master at all.
  auto empty = MasterParams::FromText("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetApiData(0), nullptr);
}

// The shipped master data: every API has a row, and the methods suit how each is called.
class ShippedMasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(RAID_SOURCE_DIR) + "/assets/Master/MasterParams.json");
    // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
    // master when the file is missing or does not parse.
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = MasterParams::FromText(text.str());
    ASSERT_TRUE(parsed);
    master = *parsed;
  }
  MasterParams master;
};

TEST_F(ShippedMasterTest, CatalogueCoversEveryApiWithAMethodThatFitsItsRecord) {
  // APIs sent with a request record need a JSON POST; the others carry none.
  const std::set<int> withRecord = {0, 1, 3, 4, 5, 6, 10, 14, 16};
  std::set<std::string> paths;
  for (int id = 0; id < kApiIdCount; ++id) {
    const ApiMasterData* row = master.GetApiData(id);
    ASSERT_NE(row, nullptr) << id;
    // Searching backwards from position 0 can match only at the start, so this demands a leading
    // slash.
    EXPECT_EQ(row->_apiName.rfind('/', 0), 0u) << id;
    // insert() reports false in second when the path is already in the set.
    EXPECT_TRUE(paths.insert(row->_apiName).second) << "duplicate path " << row->_apiName;
    if (withRecord.count(id)) {
      EXPECT_EQ(row->_httpMethod, HttpNethod::POST) << ApiIdName(static_cast<ApiId>(id));
    } else {
      EXPECT_NE(row->_httpMethod, HttpNethod::POST) << ApiIdName(static_cast<ApiId>(id));
    }
  }
}

TEST_F(ShippedMasterTest, ItemsUseTheirIconSeriesAndBossesTheAnimationIds) {
  ASSERT_NE(master.GetCharaMasterData(1), nullptr);
  for (const WeaponMasterData& w : master._weaponMasterDatas) {
    EXPECT_EQ(w.resourceId.substr(0, 5), "iconC") << w._name;
    // The number follows the five letters of the series, so "iconC001" gives 1; the weapon series
    // may go up to 70.
    EXPECT_LE(std::stoi(w.resourceId.substr(5)), 70) << w._name;
  }
  std::set<int> slots;
  for (const ArmorMasterData& a : master._armorMasterDatas) {
    // An armour id has eight characters, the series letter at index 4 and three digits after it.
    // Any other length gives '?', which fails the check below.
    char series = a.resourceId.size() == 8 ? a.resourceId[4] : '?';
    EXPECT_TRUE(series == 'D' || series == 'E' || series == 'F') << a._name;
    EXPECT_LE(std::stoi(a.resourceId.substr(5)), 19) << a._name;
    // The art tool draws an armour icon by its number: helmet, gauntlet, body armour,
    // boots for numbers 0, 1, 2, 3 modulo 4; the icon must show the piece's slot.
    EXPECT_EQ(std::stoi(a.resourceId.substr(5)) % 4, a._type - 1) << a._name << " " << a.resourceId;
    slots.insert(a._type);
  }
  // Each of the four slots needs at least one piece in the data.
  EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4}));
  std::set<int> bosses;
  for (const BossMasterData& b : master._bossDatas) {
    bosses.insert(b._id);
    EXPECT_FALSE(b._name.empty());
    EXPECT_GT(b._baseParam._hp, 0);
  }
  // The ids must match exactly, so adding or dropping a boss in the data means changing this set
  // too. A repeated id would not show, as a set keeps it once.
  EXPECT_EQ(bosses, (std::set<int>{101, 102, 103, 104, 105, 106}));
}

}  // namespace
}  // namespace Zenfold
