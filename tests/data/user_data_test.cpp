// The item and parameter rules over the game root's UserData, the angle
// helpers and the stage selection record.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "data/item_utility.h"
#include "data/shared_param.h"
#include "data/user_data.h"
#include "data/utility.h"
#include "engine/world.h"
#include "screens/shared_object.h"

namespace Zenfold {
namespace {

// Builds a weapon record from positional values. The order is attack, hp, critical rate, defense,
// speed. Armor below has no critical rate, so its fifth number after the flag is missing and
// defense comes one place earlier.
WeaponResponseData Weapon(int id, bool equipped, int attack = 0, int hp = 0, int critical = 0, int defense = 0,
                          int speed = 0) {
  WeaponResponseData w;
  w.weaponId = id;
  w.equipped = equipped;
  w.attack = attack;
  w.hp = hp;
  w.criticalRate = critical;
  w.defense = defense;
  w.speed = speed;
  return w;
}

// The slot is stored as a plain int in the record, as the response data holds it, hence the cast.
ArmorResponseData Armor(int id, ArmorType slot, bool equipped, int attack = 0, int hp = 0, int defense = 0,
                        int speed = 0) {
  ArmorResponseData a;
  a.armorId = id;
  a.type = static_cast<int>(slot);
  a.equipped = equipped;
  a.attack = attack;
  a.hp = hp;
  a.defense = defense;
  a.speed = speed;
  return a;
}

ItemResponseData Material(int id, int num) {
  ItemResponseData m;
  m.itemId = id;
  m.type = static_cast<int>(ItemType::Material);
  m.num = num;
  return m;
}

// Creates the game root that holds the user data. The tests fill its lists directly, and the
// utilities under test take no data argument: they reach the same lists through
// UserData::Current().
class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::GameObject::Create("SharedObject")->AddComponent<Molvex::SharedObject>();
    // If Current() did not point at this root, every test would fill one set of lists and query
    // another.
    ASSERT_EQ(UserData::Current(), &root->userData);
  }
  void TearDown() override { engine::World::Get().Clear(); }
  UserData& data() { return root->userData; }

  Molvex::SharedObject* root = nullptr;
};

TEST_F(UserDataTest, HaveCountCountsMaterialsByAmountAndEquipmentAsOwnedOrNot) {
  // Id 501 appears twice with 7 and 99. The count must be 7, the amount of the first record, not
  // the sum 106.
  data().materialUserDatas = {Material(501, 7), Material(502, 0), Material(501, 99)};
  data().weaponUserDatas = {Weapon(10, false), Weapon(10, true)};  // the same id twice
  data().armorUserDatas = {Armor(20, ArmorType::Head, false)};

  struct Case {
    ItemType type;
    int id;
    int expected;
  } cases[] = {
      {ItemType::Material, 501, 7},  // the first record's amount
      {ItemType::Material, 502, 0},
      {ItemType::Material, 10, 0},   // a weapon id is no material
      {ItemType::Weapon, 10, 1},     // owned, never counted by number
      {ItemType::Weapon, 11, 0},
      {ItemType::Weapon, 20, 0},     // an armour id is no weapon
      {ItemType::Armor, 20, 1},
      {ItemType::Armor, 21, 0},
      {ItemType::None, 501, 0},
      {ItemType::None, 10, 0},
      {static_cast<ItemType>(42), 10, 0},
  };
  // The unknown type 42 and None must give 0 even though records with these ids exist in the
  // lists.
  for (const Case& c : cases)
    EXPECT_EQ(ItemUtility::GetHaveCount(c.type, c.id), c.expected)
        << "type " << static_cast<int>(c.type) << " id " << c.id;
}

TEST_F(UserDataTest, LookupsReturnTheFirstRecordWithTheIdOfTheRightKind) {
  // Id 7 exists in all three lists, and twice among weapons and materials. The attack values 70,
  // 71 and 5 tell which record a lookup returned.
  data().weaponUserDatas = {Weapon(1, false, 10), Weapon(7, false, 70), Weapon(7, false, 71)};
  data().armorUserDatas = {Armor(7, ArmorType::Leg, false, 5)};
  data().materialUserDatas = {Material(7, 3), Material(7, 4)};

  const EquipResponseDataBase* weapon = ItemUtility::GetEquipUserData(7, ItemType::Weapon);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->attack, 70);
  const EquipResponseDataBase* armor = ItemUtility::GetEquipUserData(7, ItemType::Armor);
  ASSERT_NE(armor, nullptr);
  EXPECT_EQ(armor->attack, 5);
  // Materials are not equipment, so this lookup gives null for them although material 7 exists.
  // They have their own lookup below.
  EXPECT_EQ(ItemUtility::GetEquipUserData(7, ItemType::Material), nullptr);
  EXPECT_EQ(ItemUtility::GetEquipUserData(7, ItemType::None), nullptr);
  EXPECT_EQ(ItemUtility::GetEquipUserData(8, ItemType::Weapon), nullptr);

  const ItemResponseData* material = ItemUtility::GetMaterialUserData(7);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->num, 3);
  EXPECT_EQ(ItemUtility::GetMaterialUserData(1), nullptr);
}

TEST_F(UserDataTest, WornItemsAreTheFirstEquippedRecordOfEachSlot) {
  // The data has more than one equipped record for the weapon and the head slot, so the rule for
  // duplicates can be seen: the first equipped one wins, and unequipped ones before it are passed
  // over.
  data().weaponUserDatas = {Weapon(1, false), Weapon(2, true), Weapon(3, true)};
  data().armorUserDatas = {Armor(10, ArmorType::Head, false), Armor(11, ArmorType::Head, true),
                           Armor(12, ArmorType::Head, true), Armor(13, ArmorType::Body, true)};

  ASSERT_NE(ItemUtility::GetNowEquipWeapon(), nullptr);
  EXPECT_EQ(ItemUtility::GetNowEquipWeapon()->weaponId, 2);
  ASSERT_NE(ItemUtility::GetNowEquipArmor(ArmorType::Head), nullptr);
  EXPECT_EQ(ItemUtility::GetNowEquipArmor(ArmorType::Head)->armorId, 11);
  ASSERT_NE(ItemUtility::GetNowEquipArmor(ArmorType::Body), nullptr);
  EXPECT_EQ(ItemUtility::GetNowEquipArmor(ArmorType::Body)->armorId, 13);
  // Nothing is worn on the arm, and None is not a slot. Both give null.
  EXPECT_EQ(ItemUtility::GetNowEquipArmor(ArmorType::Arm), nullptr);
  EXPECT_EQ(ItemUtility::GetNowEquipArmor(ArmorType::None), nullptr);

  data().weaponUserDatas = {Weapon(1, false)};
  EXPECT_EQ(ItemUtility::GetNowEquipWeapon(), nullptr);
}

TEST_F(UserDataTest, TotalsAddTheWornItemsPerParameter) {
  // The expected totals stand in the order hp, atk, def, speed, critical, while the builders take
  // attack before hp. Keep this in mind when adding rows.
  struct Case {
    const char* name;
    std::vector<WeaponResponseData> weapons;
    std::vector<ArmorResponseData> armors;
    int hp, atk, def, speed, critical;
  } cases[] = {
      {"nothing worn", {Weapon(1, false, 50, 9, 20)}, {Armor(2, ArmorType::Head, false, 1, 10)}, 0, 0, 0, 0, 0},
      {"weapon and four slots",
       {Weapon(1, true, /*atk*/ 50, /*hp*/ 999, /*cri*/ 15, /*def*/ 5, /*spd*/ 7)},
       {Armor(2, ArmorType::Head, true, 1, 10, 1, 1), Armor(3, ArmorType::Arm, true, 2, 20, 2, 0),
        Armor(4, ArmorType::Body, true, 3, 30, 3, 0), Armor(5, ArmorType::Leg, true, 4, 40, 4, 2)},
       /*hp: the weapon's own never counts*/ 100, 60, 15, 10, 15},
      {"armour only: no critical rate",
       {},
       {Armor(2, ArmorType::Arm, true, 3, 25, 4, 1)},
       25, 3, 4, 1, 0},
      {"unworn and slotless pieces add nothing",
       {Weapon(1, false, 100), Weapon(2, true, 8, 0, 30)},
       {Armor(3, ArmorType::Leg, false, 100, 100), Armor(4, ArmorType::None, true, 100, 100),
        Armor(5, ArmorType::Leg, true, 1, 2), Armor(6, ArmorType::Leg, true, 50, 50)},
       2, 9, 0, 0, 30},
      {"sums wrap like int32 additions",
       {Weapon(1, true, std::numeric_limits<std::int32_t>::max())},
       {Armor(2, ArmorType::Head, true, 1)},
       0, std::numeric_limits<std::int32_t>::min(), 0, 0, 0},
  };
  // Traced for the second row: attack is 50 + 1 + 2 + 3 + 4 = 60, defense 5 + 1 + 2 + 3 + 4 = 15,
  // speed 7 + 1 + 0 + 0 + 2 = 10. Hp is 10 + 20 + 30 + 40 = 100, without the weapon's 999. In the
  // fourth row only weapon 2 and the first worn leg piece count, so attack is 8 + 1 = 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data().weaponUserDatas = c.weapons;
    data().armorUserDatas = c.armors;
    EXPECT_EQ(CharaUtility::GetTotalCharaParam(CharaParamType::Hp), c.hp);
    EXPECT_EQ(CharaUtility::GetTotalCharaParam(CharaParamType::Atk), c.atk);
    EXPECT_EQ(CharaUtility::GetTotalCharaParam(CharaParamType::Def), c.def);
    EXPECT_EQ(CharaUtility::GetTotalCharaParam(CharaParamType::Speed), c.speed);
    EXPECT_EQ(CharaUtility::GetTotalCharaParam(CharaParamType::Critical), c.critical);
    // 5 lies outside the known parameters and must total 0 whatever is worn.
    EXPECT_EQ(CharaUtility::GetTotalCharaParam(static_cast<CharaParamType>(5)), 0);
  }
}

TEST_F(UserDataTest, EnhanceStateFollowsLevelsAndOwnedMaterials) {
  data().materialUserDatas = {Material(501, 3), Material(502, 1)};
  // Builds a weapon from its level, its maximum and pairs of material id and needed amount.
  auto item = [](int level, int max, std::vector<std::pair<int, int>> needs) {
    WeaponResponseData w;
    w.enhancement = level;
    w.enhanceMax = max;
    for (auto [id, num] : needs) {
      EquipResponseDataBase::ResponseMaterialData m;
      m.materialId = id;
      m.materialNum = num;
      w.materials.push_back(m);
    }
    return w;
  };
  using S = ItemUtility::EnhanceState;
  // The rows also fix the order of the rules. Level 0 of 0 would count as reached, but a maximum
  // of 0 or less is judged first. A reached maximum in turn comes before the materials, so owned
  // materials do not make the item ready.
  struct Case {
    const char* name;
    WeaponResponseData item;
    S expected;
  } cases[] = {
      {"max 0 cannot be enhanced", item(0, 0, {}), S::NotEnhanceable},
      {"negative max cannot be enhanced", item(0, -1, {{501, 1}}), S::NotEnhanceable},
      {"level reached max", item(5, 5, {{501, 1}}), S::AtMax},
      {"level beyond max", item(6, 5, {}), S::AtMax},
      {"owned exactly", item(1, 5, {{501, 3}, {502, 1}}), S::Ready},
      {"one short", item(1, 5, {{501, 4}}), S::MissingMaterials},
      {"not owned at all", item(1, 5, {{503, 1}}), S::MissingMaterials},
      {"zero and negative amounts are no requirement", item(1, 5, {{503, 0}, {504, -2}}), S::Ready},
      {"no materials listed", item(0, 1, {}), S::Ready},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemUtility::GetEnhanceState(c.item), c.expected) << c.name;
}

// Runs without the fixture, so no game root exists. The world is cleared first in case an earlier
// test left one. Each lookup must then answer as if the player owned nothing, with 0 or null,
// instead of dereferencing the missing data.
TEST(UserDataWithoutRootTest, EveryLookupFindsNothing) {
  engine::World::Get().Clear();
  ASSERT_EQ(UserData::Current(), nullptr);
  EXPECT_EQ(ItemUtility::GetHaveCount(ItemType::Material, 1), 0);
  EXPECT_EQ(ItemUtility::GetEquipUserData(1, ItemType::Weapon), nullptr);
  EXPECT_EQ(ItemUtility::GetNowEquipWeapon(), nullptr);
  EXPECT_EQ(ItemUtility::GetNowEquipArmor(ArmorType::Head), nullptr);
  EXPECT_EQ(CharaUtility::GetTotalCharaParam(CharaParamType::Atk), 0);
}

TEST(UtilityTest, AnglesAndPositions) {
  // Degrees from the positive x axis, with positive y giving positive angles. Only the difference
  // of the points counts: from (1,1) to (0,0) is (-1,-1), which is -135 rather than 225.
  struct AngleCase {
    engine::Vector2 from, to;
    float degrees;
  } angles[] = {
      {{0, 0}, {0, 1}, 90},   {{0, 0}, {1, 0}, 0},     {{0, 0}, {-1, 0}, 180},
      {{0, 0}, {0, -1}, -90}, {{2, 2}, {3, 3}, 45},    {{1, 1}, {0, 0}, -135},
  };
  for (const auto& c : angles)
    EXPECT_NEAR(Utility::GetAngle(c.from, c.to), c.degrees, 1e-3) << c.to.x << "," << c.to.y;

  // The reverse step: power times cosine and sine of the direction, so 180 degrees with power 2
  // gives (-2, 0). Power 0 gives the origin for any direction.
  struct PositionCase {
    float direction, power;
    engine::Vector2 expected;
  } positions[] = {{180, 2, {-2, 0}}, {90, 3, {0, 3}}, {0, 1.5f, {1.5f, 0}}, {-90, 1, {0, -1}}, {45, 0, {0, 0}}};
  for (const auto& c : positions) {
    engine::Vector2 p = Utility::GetPosition(c.direction, c.power);
    // Compared with a tolerance, because floating-point sine and cosine do not give an exact 0 at
    // 90 or 180 degrees.
    EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.direction;
    EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.direction;
  }
}

TEST(SharedParamTest, StageSelectionWrapsAtBothEnds) {
  // The wrap is a jump to the other end, not a modulo. From 1 by -3 the sum is -2, and the result
  // is 4, where a modulo of 5 would give 3. From 3 by 7 the sum is 10, past the end, and the
  // result is 0.
  struct Case {
    int count, start, delta, expected;
  } cases[] = {
      {5, 0, -1, 4}, {5, 4, 1, 0}, {5, 2, 1, 3}, {5, 1, -3, 4},  // any negative result becomes the last stage
      {5, 3, 7, 0},  {1, 0, 1, 0}, {0, 0, 1, 0},                 // no stages: nothing to select
  };
  for (const Case& c : cases) {
    SharedParam param;
    param.Initialize(c.count);
    EXPECT_EQ(param.GetStageId(), 0);
    // Set directly to reach the start position without going through the selection rule under
    // test.
    param.stageId = c.start;
    param.SelectStageId(c.delta);
    EXPECT_EQ(param.GetStageId(), c.expected) << c.count << " stages, from " << c.start << " by " << c.delta;
  }
}


}  // namespace
}  // namespace Zenfold
