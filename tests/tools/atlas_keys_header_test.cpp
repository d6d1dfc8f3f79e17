// The atlas key header writer on small lists: the spelling of each constant, the form of
// each list's struct, and the lists it refuses rather than write a header that drops or
// merges a name. The real header is compiled by the game and checked against the built
// atlases in tests/data.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/atlas_keys_header.h"

namespace {

using assetgen::AtlasKeysHeader;
using assetgen::SpriteAtlasList;

// Builds the five lists in a fixed order that the refusal cases index into: 0 weapon, 1 armour, 2
// material, 3 attribute, 4 tutorial. Only the material names vary, because that list has to be
// made up of runs of the others. The armour list holds two names of series D and one of E, enough
// to show the split by series.
std::vector<SpriteAtlasList> Lists(std::vector<std::string> material) {
  return {
      {"SpriteAtlas/WeaponAtlas", "WeaponAtlasKey", {"iconC000", "iconC008_o_b1"}},
      {"SpriteAtlas/ArmorAtlas", "ArmorAtlasKey", {"iconD000", "iconD001_bz", "iconE005"}},
      {"SpriteAtlas/MaterialAtlas", "MaterialAtlasKey", std::move(material)},
      {"SpriteAtlas/AttrAtlas", "AttrAtlasKey", {"iconH105_s", "iconI101"}},
      {"SpriteAtlas/TutorialAtlas", "TutorialAtlasKey", {"goal_001"}},
  };
}

TEST(AtlasKeyConstant, SpellsTheNameInUpperCaseWithIconAsAWord) {
  // An empty constant means that the name can't be one: it is empty, starts with a digit, or holds
  // a hyphen, a space or a quote. Only a leading "icon" gains an underscore, so iconH105_s becomes
  // ICON_H105_S while goal_001 is just put in upper case.
  const std::pair<const char*, const char*> cases[] = {
      {"iconC008_o_b1", "ICON_C008_O_B1"}, {"iconH105_s", "ICON_H105_S"}, {"goal_001", "GOAL_001"},
      {"item_detail_001", "ITEM_DETAIL_001"},
      {"", ""}, {"icon-C000", ""}, {"goal 001", ""}, {"1st_page", ""}, {"\"x\"", ""},
  };
  for (const auto& [name, constant] : cases) EXPECT_EQ(assetgen::AtlasKeyConstant(name), constant) << name;
}

TEST(AtlasKeysHeader, WritesEachListInItsForm) {
  // The material names are the whole weapon list followed by the whole of armour series E, so the
  // material struct should have those two as bases and no constants of its own.
  const std::string h = AtlasKeysHeader(Lists({"iconC000", "iconC008_o_b1", "iconE005"}));
  const char* const expected[] = {
      "namespace Zenfold {",
      "struct WeaponAtlasKey {\n"
      "  static constexpr const char* ICON_C000 = \"iconC000\";\n"
      "  static constexpr const char* ICON_C008_O_B1 = \"iconC008_o_b1\";\n"
      "  static constexpr std::array<const char*, 2> All = {\n"
      "      ICON_C000,\n"
      "      ICON_C008_O_B1,\n"
      "  };\n"
      "};\n",
      // one struct per armour series, in list order, and the armour struct made of them
      "struct ArmorAtlasKeyD {\n"
      "  static constexpr const char* ICON_D000 = \"iconD000\";\n"
      "  static constexpr const char* ICON_D001_BZ = \"iconD001_bz\";\n",
      "struct ArmorAtlasKeyE {\n"
      "  static constexpr const char* ICON_E005 = \"iconE005\";\n",
      "struct ArmorAtlasKey : ArmorAtlasKeyD, ArmorAtlasKeyE {\n"
      "  static constexpr auto All = JoinKeys(ArmorAtlasKeyD::All, ArmorAtlasKeyE::All);\n"
      "};\n",
      "struct MaterialAtlasKey : WeaponAtlasKey, ArmorAtlasKeyE {\n"
      "  static constexpr auto All = JoinKeys(WeaponAtlasKey::All, ArmorAtlasKeyE::All);\n"
      "};\n",
      "  static constexpr const char* ICON_H105_S = \"iconH105_s\";\n",
      "struct TutorialAtlasKey {\n"
      "  static constexpr const char* GOAL_001 = \"goal_001\";\n",
      "}  // namespace Zenfold\n",
  };
  // Each search starts one character past the start of the previous match, so the parts must
  // appear in the order listed. The assertion has to stop the test on a miss, since npos + 1 wraps
  // to 0 and the next search would start again from the top.
  size_t at = 0;
  for (const char* part : expected) {
    const size_t found = h.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order:\n" << part << "\nin:\n" << h;
    at = found + 1;
  }
  EXPECT_EQ(h.find("struct MaterialAtlasKeyC"), std::string::npos) << "the material list is not split by series";
  EXPECT_EQ(h.find("struct AttrAtlasKeyH"), std::string::npos) << "the attribute list is not split by series";
}

TEST(AtlasKeysHeader, AJoinedListDerivesFromTheLongestWholeLists) {
  // In the first case series D and E match one by one, but the whole armour list is longer and
  // wins, so its All is used without a join. In the second, E comes before D, so the armour list
  // can't match as a whole. Three bases remain, in list order, and JoinKeys nests to the left
  // because it joins two at a time.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"iconD000", "iconD001_bz", "iconE005"}, "struct MaterialAtlasKey : ArmorAtlasKey {\n"
                                                "  static constexpr auto All = ArmorAtlasKey::All;\n"},
      {{"iconE005", "iconC000", "iconC008_o_b1", "iconD000", "iconD001_bz"},
       "struct MaterialAtlasKey : ArmorAtlasKeyE, WeaponAtlasKey, ArmorAtlasKeyD {\n"
       "  static constexpr auto All = JoinKeys(JoinKeys(ArmorAtlasKeyE::All, WeaponAtlasKey::All), "
       "ArmorAtlasKeyD::All);\n"},
  };
  for (const auto& [material, expected] : cases)
    EXPECT_NE(AtlasKeysHeader(Lists(material)).find(expected), std::string::npos) << expected;
}

TEST(AtlasKeysHeader, RefusesListsThatWouldLoseOrMergeAName) {
  struct Case {
    const char* why;
    std::vector<SpriteAtlasList> lists;
    const char* message;
  };
  // Starts from lists that are accepted, with the material list equal to the weapon list, and
  // replaces the names of one. Replacing list 0 also breaks the material list's match, so that
  // case relies on the duplicate being reported first.
  auto with = [](size_t index, std::vector<std::string> names) {
    std::vector<SpriteAtlasList> lists = Lists({"iconC000", "iconC008_o_b1"});
    lists[index].names = std::move(names);
    return lists;
  };
  std::vector<SpriteAtlasList> unknown = Lists({"iconC000"});
  // Only the key changes. The material list here is also just part of the weapon list, so the
  // unknown key must be reported before that.
  unknown[0].key = "ShieldAtlasKey";
  // The material messages give the first name that no whole list covers: iconC000 when the weapon
  // list is cut short, but iconF001 when the weapon list matches and one name is left over.
  const Case cases[] = {
      {"a list the header has no form for", unknown, "no form for the list ShieldAtlasKey"},
      {"a name that is no identifier", with(4, {"goal-001"}), "TutorialAtlasKey: \"goal-001\" gives no constant name"},
      {"a name listed twice", with(0, {"iconC000", "iconC000"}), "WeaponAtlasKey: iconC000 is listed twice"},
      {"two names, one constant", with(4, {"goal_001", "GOAL_001"}), "two names give the constant GOAL_001"},
      {"an armour series in two runs", with(1, {"iconD000", "iconE005", "iconD001"}), "series D comes in two runs"},
      {"a non-icon name among the armour", with(1, {"iconD000", "goal_001"}), "goal_001 is not an icon name"},
      {"a material list with part of a list", with(2, {"iconC000"}),
       "MaterialAtlasKey: from iconC000 on it is not a run of whole earlier lists"},
      {"a material list with a name of its own", with(2, {"iconC000", "iconC008_o_b1", "iconF001"}),
       "from iconF001 on it is not a run of whole earlier lists"},
  };
  for (const Case& c : cases) {
    try {
      // Returning at all is the failure, so the header text is dropped. An exception of another
      // type isn't caught here and ends the test before the remaining cases.
      AtlasKeysHeader(c.lists);
      ADD_FAILURE() << c.why << ": written";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.why << ": " << e.what();
    }
  }
}

}  // namespace
