/*
 * Checks the helpers that count, randomly pick and parse the values of an enum. They take an
 * enum's names and values from its EnumTraits table, so the enums come first, then their tables,
 * then the tests that instantiate the templates. Parsing falls back to the zero value when a text
 * names nothing.
 */
#include "util/enum_common.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The gaps at 1, 2 and 4 and the zero in second place expose a helper that counts up from zero or
// falls back to the first entry.
enum class Scene { None = -1, Ignition = 0, Title = 3, CharaTop = 5 };
enum class Single { Only = 4 };

}  // namespace

// A specialisation must stand in a namespace that encloses Zenfold, so the unnamed namespace is
// closed before it.
template <>
struct Zenfold::EnumTraits<Scene> {
  static constexpr std::array<EnumEntry<Scene>, 4> entries{
      {{"None", Scene::None}, {"Ignition", Scene::Ignition}, {"Title", Scene::Title}, {"CharaTop", Scene::CharaTop}}};
};

template <>
struct Zenfold::EnumTraits<Single> {
  static constexpr std::array<EnumEntry<Single>, 1> entries{{{"Only", Single::Only}}};
};

namespace {

using Zenfold::EnumCommon::GetLength;
using Zenfold::EnumParser::ParseEnum;

TEST(EnumCommon, LengthCountsDeclaredValues) {
  static_assert(GetLength<Scene>() == 4);
  static_assert(GetLength<Single>() == 1);
}

TEST(EnumCommon, RandomGivesOnlyDeclaredValuesAndAllOfThem) {
  std::mt19937 random(9);
  std::map<Scene, int> seen;
  for (int i = 0; i < 4000; ++i) ++seen[Zenfold::EnumCommon::Random<Scene>(random)];
  ASSERT_EQ(seen.size(), 4u);  // no undeclared value like 1 or 2 sneaks in
  for (const auto& [value, count] : seen) {
    // 4000 draws over 4 values give about 1000 apiece with a standard deviation near 27, so a fair
    // pick stays well inside these bounds.
    EXPECT_GT(count, 850) << static_cast<int>(value);
    EXPECT_LT(count, 1150) << static_cast<int>(value);
  }
  EXPECT_EQ(Zenfold::EnumCommon::Random<Single>(), Single::Only);
}

struct ParseCase {
  const char* text;
  Scene expected;
};

TEST(EnumParser, ParseEnumCases) {
  const std::vector<ParseCase> cases = {
      {"Title", Scene::Title},
      {"title", Scene::Title},          // case ignored
      {"CHARATOP", Scene::CharaTop},
      {"  Ignition ", Scene::Ignition},  // surrounding blanks ignored
      {"None", Scene::None},
      {"3", Scene::Title},              // a number names the value with that number
      {"-1", Scene::None},
      {"+5", Scene::CharaTop},
      {"Titles", Scene::Ignition},      // names nothing: the zero value
      {"", Scene::Ignition},
      {"2", Scene::Ignition},           // an undeclared number names nothing
      {"3x", Scene::Ignition},
      {"+-3", Scene::Ignition},
      {"Ti tle", Scene::Ignition},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ParseEnum<Scene>(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(EnumParser, ZeroValueNeedNotBeDeclared) {
  // Single has no entry for zero, so the fallback is compared as a number.
  EXPECT_EQ(static_cast<int>(ParseEnum<Single>("nothing")), 0);
  EXPECT_EQ(ParseEnum<Single>("only"), Single::Only);
}

}  // namespace
