// Optional fields of authored records: wrong types and out-of-range numbers
// keep the default instead of throwing or wrapping.
#include "util/json_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zenfold::JsonFields;

TEST(JsonFields, OnlyValuesOfTheRightTypeAndRangeAreTaken) {
  struct Case {
    const char* json;
    int expected;
  };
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
    int n = 42;
    ReadKey(nlohmann::json::parse(c.json), "n", n, IsInt);
    EXPECT_EQ(n, c.expected) << c.json;
  }
  std::string s = "default";
  bool b = false;
  const auto j = nlohmann::json::parse(R"({"s": 1, "b": "true"})");
  ReadKey(j, "s", s, IsString);
  ReadKey(j, "b", b, IsBool);
  EXPECT_EQ(s, "default");
  EXPECT_FALSE(b);
  ReadKey(nlohmann::json::parse(R"({"s": "x", "b": true})"), "s", s, IsString);
  EXPECT_EQ(s, "x");
}

}  // namespace
