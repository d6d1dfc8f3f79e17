// The plate texts and the enhance button rule on plain records.
#include "screens/items/item_plate_format.h"

#include <map>

#include <gtest/gtest.h>

using Molvex::ItemPlateFormat;
using Zenfold::ArmorResponseData;
using Zenfold::ArmorType;
using Zenfold::EquipResponseDataBase;
using Zenfold::ItemType;

namespace {

using Material = EquipResponseDataBase::ResponseMaterialData;

// Checks the item plate formatter without an engine or a screen: small builders make item records
// and an owned-count function, and tables of cases compare the returned texts and rules. Results
// that stand for "show nothing" come back as an empty optional, which the tests keep apart from a
// text. The texts are compared to the last character, colour tags and line breaks included, so a
// change of wording or order in the formatter has to be made here too.
Material Need(int id, const char* name, int num) {
  Material m;
  m.materialId = id;
  m.materialName = name;
  m.materialNum = num;
  return m;
}

// Sets only the fields the enhancement rules are tested on; the others keep the record's defaults.
EquipResponseDataBase Equip(int enhancement, int enhanceMax, std::vector<Material> materials) {
  EquipResponseDataBase e;
  e.enhancement = enhancement;
  e.enhanceMax = enhanceMax;
  e.materials = std::move(materials);
  return e;
}

// The lambda holds its own copy of the map, so it stays valid after the argument is gone. An id
// that is not in the map counts as 0 owned.
ItemPlateFormat::HaveCountFn Owned(std::map<int, int> owned) {
  return [owned](int id) {
    auto it = owned.find(id);
    return it == owned.end() ? 0 : it->second;
  };
}

// The prefix carries the opening tag and the colon, while the formatter adds the value and the
// closing tag: ATK with 120 becomes ATK<color="#7CFC00">:120</color>.
const std::string kPlus = "<color=\"#7CFC00\">:";
const std::string kMinus = "<color=\"#FF4040\">:";

}  // namespace

// The sign of the value picks the prefix, and 0 gives no label at all instead of one reading 0.
TEST(ItemPlateFormat, ParameterLabels) {
  struct Case {
    const char* head;
    int value;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"HP", 0, std::nullopt},                                // hp 0: label hidden
      {"CRI", 0, std::nullopt},                               // criticalRate 0: label hidden
      {"ATK", 120, "ATK" + kPlus + "120</color>"},
      {"DEF", 1, "DEF" + kPlus + "1</color>"},                // 1 is the first plus value
      {"SPD", -5, "SPD" + kMinus + "-5</color>"},             // negative: minus colour
      {"CRI", -1, "CRI" + kMinus + "-1</color>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.head) + " " + std::to_string(c.value));
    EXPECT_EQ(ItemPlateFormat::ParamLabel(c.head, c.value, kPlus, kMinus), c.expected);
  }
}

// With one colour passed for both signs, only the minus in the number tells -2 from a positive
// value.
TEST(ItemPlateFormat, ParameterLabelWithDefaultColours) {
  const std::string d = ItemPlateFormat::kDefaultParamColor;
  EXPECT_EQ(ItemPlateFormat::ParamLabel("HP", 350, d, d), "HP<color=\"white\">:350</color>");
  EXPECT_EQ(ItemPlateFormat::ParamLabel("HP", -2, d, d), "HP<color=\"white\">:-2</color>");
}

// The formatter does not treat zeros specially here: 0 of 0 and a count of 0 still give a text.
TEST(ItemPlateFormat, EnhancementAndOwnedCount) {
  EXPECT_EQ(ItemPlateFormat::EnhancementNum(2, 5), "強化/強化最大 2/5");
  EXPECT_EQ(ItemPlateFormat::EnhancementNum(0, 0), "強化/強化最大 0/0");
  EXPECT_EQ(ItemPlateFormat::MaterialNum(12), "*12個");
  EXPECT_EQ(ItemPlateFormat::MaterialNum(0), "*0個");
}

// The order of the rules matters. With enhancement 0 and enhanceMax 0 the item is also "at
// maximum", yet the expected text is the one for gear that cannot be enhanced, so that check has
// to win. In both of these states the materials are not listed. Otherwise each line reads
// owned/needed in the record's order, red only when owned is below needed: 7/1 stays plain, 3/4
// turns red.
TEST(ItemPlateFormat, RequirementText) {
  struct Case {
    const char* what;
    EquipResponseDataBase item;
    std::map<int, int> owned;
    std::string expected;
  };
  const Case cases[] = {
      {"enhanceMax 0", Equip(0, 0, {Need(1, "鉄鉱石", 3)}), {{1, 9}}, "強化できない装備です"},
      {"enhanceMax negative", Equip(0, -1, {}), {}, "強化できない装備です"},
      {"at maximum", Equip(5, 5, {Need(1, "鉄鉱石", 3)}), {{1, 9}}, "既に最大まで強化されています"},
      {"above maximum", Equip(6, 5, {}), {}, "既に最大まで強化されています"},
      {"2 of 3 owned",
       Equip(1, 5, {Need(1, "鉄鉱石", 3)}),
       {{1, 2}},
       "強化に必要な素材\n\r\n\r鉄鉱石 <color=\"red\">2/3</color>\n\r"},
      {"enough and short, in order",
       Equip(0, 3, {Need(2, "竜の鱗", 1), Need(1, "鉄鉱石", 4)}),
       {{1, 3}, {2, 7}},
       "強化に必要な素材\n\r\n\r竜の鱗 7/1\n\r鉄鉱石 <color=\"red\">3/4</color>\n\r"},
      {"entry needing 0 units is not listed",
       Equip(0, 3, {Need(1, "鉄鉱石", 0), Need(2, "竜の鱗", 2)}),
       {{2, 2}},
       "強化に必要な素材\n\r\n\r竜の鱗 2/2\n\r"},
      {"no requirements", Equip(0, 3, {}), {}, "強化に必要な素材\n\r\n\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ItemPlateFormat::MustMaterial(c.item, Owned(c.owned)), c.expected);
  }
}

// One entry needing 0 or less hides the button even beside a valid one, whereas the requirement
// text merely leaves out an entry needing 0. Owned counts play no part, as the function is given
// the item alone.
TEST(ItemPlateFormat, EnhanceButtonRule) {
  struct Case {
    const char* what;
    EquipResponseDataBase item;
    bool shown;
  };
  const Case cases[] = {
      {"below maximum with requirements", Equip(1, 5, {Need(1, "a", 2), Need(2, "b", 1)}), true},
      {"enhanceMax 0", Equip(0, 0, {Need(1, "a", 2)}), false},
      {"at maximum", Equip(5, 5, {Need(1, "a", 2)}), false},
      {"no requirements", Equip(0, 5, {}), false},
      {"an entry needing 0", Equip(0, 5, {Need(1, "a", 2), Need(2, "b", 0)}), false},
      {"an entry needing less than 0", Equip(0, 5, {Need(1, "a", -1)}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ItemPlateFormat::CanShowEnhanceButton(c.item), c.shown);
  }
}

// A single short entry is enough. First 2 of 3 are owned of material 1, though 5 of 1 of material
// 2; then material 2 is missing from the map and counts as 0. Owning exactly the needed number is
// no shortage.
TEST(ItemPlateFormat, MaterialShortage) {
  const auto item = Equip(0, 5, {Need(1, "a", 3), Need(2, "b", 1)});
  EXPECT_TRUE(ItemPlateFormat::HasMaterialShortage(item, Owned({{1, 2}, {2, 5}})));
  EXPECT_TRUE(ItemPlateFormat::HasMaterialShortage(item, Owned({{1, 3}})));
  EXPECT_FALSE(ItemPlateFormat::HasMaterialShortage(item, Owned({{1, 3}, {2, 1}})));
}

TEST(ItemPlateFormat, TitlesAndArmourTypes) {
  EXPECT_EQ(ItemPlateFormat::ListTitle(ItemType::Weapon), "所持武器リスト");
  EXPECT_EQ(ItemPlateFormat::ListTitle(ItemType::Armor), "所持防具リスト");
  EXPECT_EQ(ItemPlateFormat::ListTitle(ItemType::Material), "所持素材リスト");
  EXPECT_EQ(ItemPlateFormat::ListTitle(ItemType::None), std::nullopt);
  EXPECT_EQ(ItemPlateFormat::DetailTitle(ItemType::Weapon), "武器詳細");
  EXPECT_EQ(ItemPlateFormat::DetailTitle(ItemType::Armor), "防具詳細");
  // Indexed by the type number: 1 to 4 have a name, while 0 and 5 lie just outside that range and
  // expect no text.
  const char* types[] = {nullptr, "頭装備", "腕装備", "体装備", "足装備", nullptr};
  for (int t = 0; t <= 5; ++t) {
    SCOPED_TRACE(t);
    // A null entry cannot be compared as a string, so it is turned into a check for the empty
    // optional.
    if (types[t])
      EXPECT_EQ(ItemPlateFormat::ArmorTypeText(t), types[t]);
    else
      EXPECT_EQ(ItemPlateFormat::ArmorTypeText(t), std::nullopt);
  }
}

TEST(ItemPlateFormat, ArmourFilterByType) {
  std::vector<ArmorResponseData> armors;
  // Ids are 100 plus the index, so type 4 at indexes 0, 2 and 5 must give 100, 102 and 105 in
  // their original order. ArmorType::None filters nothing out and returns the whole list.
  const int types[] = {4, 1, 4, 2, 3, 4};
  for (int i = 0; i < 6; ++i) {
    ArmorResponseData a;
    a.armorId = 100 + i;
    a.type = types[i];
    armors.push_back(a);
  }
  auto ids = [](const std::vector<ArmorResponseData>& v) {
    std::vector<int> out;
    for (const auto& a : v) out.push_back(a.armorId);
    return out;
  };
  EXPECT_EQ(ids(ItemPlateFormat::FilterArmor(armors, ArmorType::Leg)), (std::vector<int>{100, 102, 105}));
  EXPECT_EQ(ids(ItemPlateFormat::FilterArmor(armors, ArmorType::Head)), (std::vector<int>{101}));
  EXPECT_EQ(ids(ItemPlateFormat::FilterArmor(armors, ArmorType::None)), (std::vector<int>{100, 101, 102, 103, 104, 105}));
  EXPECT_TRUE(ItemPlateFormat::FilterArmor({}, ArmorType::Body).empty());
}
