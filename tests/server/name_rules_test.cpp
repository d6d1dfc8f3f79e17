#include <gtest/gtest.h>

#include "server/name_rules.h"

namespace raid_server {
namespace {

struct NameCase {
  const char* name;
  bool valid;
};

TEST(UserNameTest, LengthInUtf16UnitsAndNoBlankOrControlText) {
  const NameCase cases[] = {
      {"a", true},
      {"たろう", true},
      {"あいうえおか", true},        // 6 units
      {"あいうえおかき", false},     // 7
      {"123456", true},
      {"1234567", false},
      {"🐉🐉🐉", true},              // 3 surrogate pairs = 6 units
      {"🐉🐉🐉a", false},            // 7 units
      {"", false},
      {"   ", false},
      {"\u3000\u3000", false},       // ideographic spaces only
      {" a ", true},
      {"a\tb", false},
      {"a\nb", false},
      {"ab\x7f", false},
      {"\xff\xfe", false},           // not UTF-8
      {"\xc0\xaf", false},           // overlong form
      {"\xed\xa0\x80", false},       // encoded surrogate
      {"\xe3\x81", false},           // truncated sequence
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsValidUserName(c.name), c.valid) << "\"" << c.name << "\"";
}

}  // namespace
}  // namespace raid_server
