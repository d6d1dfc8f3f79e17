// Optional fields of authored records (wrong types and out-of-range numbers
// keep the default), the names of the framework's id enumerations and the
// per-kind configuration rows of the pooled managers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "util/id_names.h"
#include "util/json_fields.h"
#include "util/load_option_rows.h"

namespace {

using namespace Zenfold::JsonFields;

TEST(JsonFields, OnlyValuesOfTheRightTypeAndRangeAreTaken) {
  struct Case {
    const char* json;
    int expected;
  };
  // 2147483647 is 2^31 - 1, the last value taken on the upper side; one more already leaves the
  // default in place.
  const Case cases[] = {
      {R"({"n": 7})", 7},
      {R"({"n": -2147483647})", -2147483647},
      {R"({"n": 2147483647})", 2147483647},
      {R"({"n": 2147483648})", 42},           // past an int: not wrapped
      {R"({"n": 4294967297})", 42},           // would wrap to 1
      {R"({"n": -9223372036854775808})", 42},
      {R"({"n": 18446744073709551615})", 42},
      {R"({"n": 1.5})", 42},
      {R"({"n": "7"})", 42},
      {R"({"n": null})", 42},
      {R"({"other": 7})", 42},
  };
  for (const Case& c : cases) {
    // No case carries 42 as its input, so finding it afterwards means that ReadKey left the
    // variable untouched.
    int n = 42;
    ReadKey(nlohmann::json::parse(c.json), "n", n, IsInt);
    EXPECT_EQ(n, c.expected) << c.json;
  }
  std::string s = "default";
  bool b = false;
  // Both keys exist with the wrong type: the number is not turned into text, nor the text "true"
  // into a bool.
  const auto j = nlohmann::json::parse(R"({"s": 1, "b": "true"})");
  ReadKey(j, "s", s, IsString);
  ReadKey(j, "b", b, IsBool);
  EXPECT_EQ(s, "default");
  EXPECT_FALSE(b);
  ReadKey(nlohmann::json::parse(R"({"s": "x", "b": true})"), "s", s, IsString);
  EXPECT_EQ(s, "x");
}

}  // namespace

namespace {

// None and Max lie outside the range covered by the name table.
enum class Fruit { None = -1, Apple = 0, Pear = 1, Max = 2 };
// Indexed by the enum value, so the order must follow Apple = 0 and Pear = 1.
const char* const kFruitNames[] = {"Apple", "Pear"};

TEST(IdNames, NamesAndNumbersBothWays) {
  // None and Max are missing from kFruitNames yet convert both ways, so their names come from the
  // conversion functions.
  const std::pair<Fruit, const char*> named[] = {
      {Fruit::None, "None"}, {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}, {Fruit::Max, "Max"}};
  for (const auto& [id, name] : named) {
    EXPECT_EQ(Zenfold::IdName(id, kFruitNames), name);
    Fruit back = Fruit::Apple;
    EXPECT_TRUE(Zenfold::IdFromName(name, back, kFruitNames)) << name;
    EXPECT_EQ(back, id) << name;
  }
  // An id without a name is written as its number. That does not work in reverse: "7" is refused
  // below, as are a different case and a trailing blank.
  EXPECT_EQ(Zenfold::IdName(static_cast<Fruit>(7), kFruitNames), "7");
  EXPECT_EQ(Zenfold::IdName(static_cast<Fruit>(-5), kFruitNames), "-5");
  for (const char* unknown : {"", "apple", "Plum", "7", "Apple "}) {
    // A failed lookup must leave the output alone, so it starts at a value that can be recognised
    // afterwards.
    Fruit kept = Fruit::Pear;
    EXPECT_FALSE(Zenfold::IdFromName(unknown, kept, kFruitNames)) << unknown;
    EXPECT_EQ(kept, Fruit::Pear);
  }
}

TEST(LoadOptionRows, EveryKindGetsARowAndTheFirstOfANameIsUsed) {
  struct Row {
    std::string name;
    int poolCount = 0;
  };
  const std::string kinds[] = {"A", "B", "C"};
  // These three rows lack A and C, so two are appended in the order of kinds, making five. The map
  // has one entry per name, A, B, C and Other, and B keeps the 2 of its first row.
  std::vector<Row> rows = {{"B", 2}, {"Other", 5}, {"B", 9}};
  // The report about the duplicate goes to stderr, so capturing must begin before the call and end
  // before the log is read.
  testing::internal::CaptureStderr();
  // The member pointer tells the function which field of a row holds its name.
  const auto byName = Zenfold::CompleteLoadOptionRows(rows, &Row::name, kinds, "pool");
  const std::string log = testing::internal::GetCapturedStderr();

  ASSERT_EQ(rows.size(), 5u) << "A and C are added after the authored rows";
  EXPECT_EQ(rows[3].name, "A");
  EXPECT_EQ(rows[4].name, "C");
  EXPECT_EQ(rows[4].poolCount, 0);
  ASSERT_EQ(byName.size(), 4u) << "an authored name that is no kind is kept";
  EXPECT_EQ(byName.at("B").poolCount, 2);
  EXPECT_EQ(byName.at("Other").poolCount, 5);
  EXPECT_NE(log.find("pool: two configuration rows for B"), std::string::npos) << log;

  // Each kind has one row here, though in another order, so nothing is added and nothing is
  // reported.
  std::vector<Row> complete = {{"C"}, {"A"}, {"B"}};
  testing::internal::CaptureStderr();
  EXPECT_EQ(Zenfold::CompleteLoadOptionRows(complete, &Row::name, kinds, "pool").size(), 3u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(complete.size(), 3u);
}

}  // namespace
