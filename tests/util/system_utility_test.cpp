/*
 * Checks the layout of JSON text for reading and the lookup of a number among ascending
 * thresholds. The parameterised cases fix the exact line breaks and indents of
 * ConvertJsonReadable, while a separate test parses input and output to show that the data stays
 * the same. ReadableJson gives the same layout for a JSON value.
 */
#include "util/system_utility.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Zenfold::SystemUtility::ConvertJsonReadable;
using Zenfold::SystemUtility::GetArrayIdx;

// The name also becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct JsonCase {
  const char* name;
  std::string input;
  std::string expected;
};

// GoogleTest finds this overload by argument type and prints the short name instead of the whole
// struct.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class ConvertJsonReadableTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(ConvertJsonReadableTest, Layout) {
  const JsonCase& c = GetParam();
  EXPECT_EQ(ConvertJsonReadable(c.input), c.expected);
}

TEST(ConvertJsonReadable, StaysTheSameJson) {
  const std::vector<std::string> inputs = {
      R"({"a":1,"b":[1,2]})",
      R"({"t":"{[a,\"b\"]}","u":2,"v":"x,\"y\",z"})",
      R"({"p":"C:\\","q":[3,{"r":[]}],"s":{}})",
      R"([{"x":1},{"x":"\u3042,[]"}])",
      R"({"nested":{"deeper":{"list":[true,false,null,-1.5e3]}}})",
  };
  for (const std::string& input : inputs) {
    // Stops on an invalid input first, so a later failure points at the conversion.
    ASSERT_TRUE(nlohmann::json::accept(input)) << input;
    EXPECT_EQ(nlohmann::json::parse(ConvertJsonReadable(input)), nlohmann::json::parse(input)) << input;
  }
}

// Openers are followed and closers preceded by a line break, with four spaces per level. In these
// cases a comma breaks the line where a quote follows, as in ["a","b"], but not in [1,2] or
// between two objects.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertJsonReadableTest,
    ::testing::Values(
        JsonCase{"ObjectWithList", R"({"a":1,"b":[1,2]})", "{\n    \"a\":1,\n    \"b\":[\n        1,2\n    ]\n}"},
        JsonCase{"StringsKeepStructureCharacters", R"({"t":"{[a,\"b\"]}","u":2})",
                 "{\n    \"t\":\"{[a,\\\"b\\\"]}\",\n    \"u\":2\n}"},
        // An escaped backslash just before the closing quote ends the string.
        JsonCase{"EscapedBackslashAtStringEnd", R"({"p":"C:\\","q":[3]})",
                 "{\n    \"p\":\"C:\\\\\",\n    \"q\":[\n        3\n    ]\n}"},
        JsonCase{"ListOfObjects", R"([{"x":1},{"x":2}])",
                 "[\n    {\n        \"x\":1\n    },{\n        \"x\":2\n    }\n]"},
        JsonCase{"ListOfStrings", R"(["a","b"])", "[\n    \"a\",\n    \"b\"\n]"},
        JsonCase{"TopLevelString", R"("{not,an,object}")", R"("{not,an,object}")"},
        JsonCase{"PlainValue", "42", "42"},
        JsonCase{"Empty", "", ""},
        JsonCase{"Blank", "  \n\t ", "  \n\t "},
        // Broken input: more closers than openers never indent below the margin.
        JsonCase{"UnbalancedClosers", "}]", "\n}\n]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadableJson, LaysOutAValue) {
  // The outer list consists of pairs that start with a string, so it becomes an object; {"x", "y"}
  // becomes an array.
  const nlohmann::json value = {{"id", 7}, {"tags", {"x", "y"}}};
  EXPECT_EQ(Zenfold::SystemUtility::ReadableJson(value),
            "{\n    \"id\":7,\n    \"tags\":[\n        \"x\",\n        \"y\"\n    ]\n}");
}

TEST(GetArrayIdx, RangesBetweenThresholds) {
  const std::vector<int> thresholds = {0, 10, 20};
  // The result is the number of thresholds not above the value: 9 passes only 0 and gives 1, while
  // 10 also meets the second and gives 2.
  const std::vector<std::pair<int, int>> cases = {{-5, 0}, {-1, 0}, {0, 1},   {9, 1},
                                                  {10, 2}, {19, 2}, {20, 3}, {1000, 3}};
  for (const auto& [num, index] : cases) {
    EXPECT_EQ(GetArrayIdx<int>(thresholds, num), index) << num;
  }
  EXPECT_EQ(GetArrayIdx<int>({}, 5), 0);
  const std::vector<double> single = {1.5};
  EXPECT_EQ(GetArrayIdx<double>(single, 1.4), 0);
  EXPECT_EQ(GetArrayIdx<double>(single, 1.5), 1);
}

}  // namespace
