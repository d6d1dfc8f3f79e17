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

// What a name is stored as; nullptr: refused with the invalid-name error.
TEST(UserNameTest, InvisibleCharactersAreRefusedEdgesTrimmedAndNfcStored) {
  struct Case {
    const char* name;
    const char* stored;
  };
  const Case cases[] = {
      {"alice", "alice"},
      {" alice\u3000", "alice"},            // edge spaces go
      {"a b", "a b"},                       // inner ones stay
      {"e\u0301", "\u00e9"},                // NFD in, NFC stored
      {"\u00e9", "\u00e9"},
      {"\u304b\u3099", "\u304c"},           // \u304b + combining voiced mark = \u304c
      {"a\u200bb", nullptr},                // zero width space
      {"a\u200cb", nullptr},                // zero width non-joiner
      {"a\u200db", nullptr},                // zero width joiner
      {"a\u2060b", nullptr},                // word joiner
      {"\ufeffab", nullptr},                // BOM
      {"\u3164", nullptr},                  // Hangul filler
      {"a\u3164", nullptr},
      {"\u2800", nullptr},                  // Braille blank
      {"a\u2800", nullptr},
      {"\u0301", nullptr},                  // a lone combining mark
      {"a \u0301", nullptr},                // a mark on a space
      {"\u202eabc", nullptr},               // right-to-left override
      {"ab\u2066c", nullptr},               // left-to-right isolate
      {"a\u00adb", nullptr},                // soft hyphen
      {"\u00a0\u00a0", nullptr},            // no-break spaces only
      {"a\u034fb", nullptr},                // combining grapheme joiner
      {" \u3042\u3044\u3046\u3048\u304a\u304b ", "\u3042\u3044\u3046\u3048\u304a\u304b"},  // 6 once trimmed
      {"e\u0301e\u0301e\u0301e\u0301", "\u00e9\u00e9\u00e9\u00e9"},                        // 8 units in, 4 stored
  };
  for (const Case& c : cases) {
    auto stored = CanonicalUserName(c.name);
    if (c.stored) {
      EXPECT_EQ(stored, std::optional<std::string>(c.stored)) << "\"" << c.name << "\"";
    } else {
      EXPECT_EQ(stored, std::nullopt) << "\"" << c.name << "\" stored as \"" << stored.value_or("") << "\"";
    }
  }
}

TEST(UserNameTest, NamesAPlayerCannotTellApartShareAKey) {
  struct Pair {
    const char* a;
    const char* b;
    bool same;
  };
  const Pair pairs[] = {
      {"alice", "Alice", true},            // case
      {"alice", "ALICE", true},
      {"alice", "\uff41\uff4c\uff49\uff43\uff45", true},  // full width
      {"alice", "\u0430lice", true},       // Cyrillic a
      {"paypal", "p\u0430yp\u0430l", true},
      {"\u00e9", "e\u0301", true},         // normalisation form (before storing)
      {"\uff76\uff80", "\u30ab\u30bf", true},  // half-width katakana
      {"alice", "bob", false},
      {"alice", "alicia", false},
      {"\u3042", "\u30a2", false},         // hiragana and katakana a are different letters
      {"\u30ab", "\u30ac", false},         // voiced and unvoiced
  };
  for (const Pair& p : pairs) {
    auto a = CanonicalUserName(p.a), b = CanonicalUserName(p.b);
    ASSERT_TRUE(a && b) << p.a << " / " << p.b;
    EXPECT_EQ(UserNameKey(*a) == UserNameKey(*b), p.same) << p.a << " / " << p.b;
  }
}

}  // namespace
}  // namespace raid_server
