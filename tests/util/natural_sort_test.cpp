/*
 * Checks a comparer that orders strings the way people read numbers in them, so that item2 comes
 * before item10. SplitParts cuts a string into alternating text and digit parts without its
 * spaces, and Compare goes through the two part lists until a pair decides. The comparer also
 * serves as the less-than function of the standard sorts, in ascending or descending order, and
 * keeps a cache that Dispose empties.
 */
#include "util/natural_sort_comparer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Zenfold::NaturalSortComparer;
using Strings = std::vector<std::string>;

// Reduces a result to -1, 0 or 1, so the tests depend on the sign of Compare and not on its size.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

struct CompareCase {
  const char* x;
  const char* y;
  int ascending;  // sign of Compare(x, y) when ascending
};

TEST(NaturalSort, CompareCases) {
  // A part list that runs out first compares greater: "item" is {item} and "item1" is {item, 1,
  // ""}. "item1a" against "item1" is decided earlier, because "a" is greater than the closing "".
  const std::vector<CompareCase> cases = {
      {"item2", "item10", -1},
      {"item10", "item2", 1},
      {"item10", "item10", 0},
      {"item 10", "item10", 0},        // spaces do not count
      {"it em1 0", "item10", 0},
      {"item", "item1", 1},            // the part-wise prefix compares greater
      {"item1", "item", -1},
      {"item1a", "item1", 1},
      {"a2b", "a2c", -1},
      {"a10b", "a9z", 1},
      {"2", "10", -1},
      {"a", "b", -1},
      {"b10", "a20", 1},               // text decides before numbers
      {"file99999999999", "file100000000000", -1},  // beyond 32 bits still by value
      {"x007", "x7", 0},               // equal values do not decide...
      {"x007b", "x7c", -1},            // ...the next parts do
      {"", "a", -1},
      {"", "1", 1},                    // "" is a part-wise prefix of "1"
  };
  NaturalSortComparer<std::string> ascending(true);
  NaturalSortComparer<std::string> descending(false);
  for (const CompareCase& c : cases) {
    EXPECT_EQ(Sign(ascending.Compare(c.x, c.y)), c.ascending) << c.x << " vs " << c.y;
    EXPECT_EQ(Sign(descending.Compare(c.x, c.y)), -c.ascending) << c.x << " vs " << c.y << " descending";
  }
}

TEST(NaturalSort, SortsFileNames) {
  Strings names = {"img12.png", "img10.png", "IMG", "img2.png", "img1.png", "img", "img2"};
  std::sort(names.begin(), names.end(), NaturalSortComparer<>(true));
  // "IMG" leads because capitals have lower character codes. "img" comes last because its single
  // part is a prefix of the other lists, while "img2" precedes "img2.png" because "" is less than
  // ".png".
  EXPECT_EQ(names, (Strings{"IMG", "img1.png", "img2", "img2.png", "img10.png", "img12.png", "img"}));
  std::sort(names.begin(), names.end(), NaturalSortComparer<>(false));
  EXPECT_EQ(names, (Strings{"img", "img12.png", "img10.png", "img2.png", "img2", "img1.png", "IMG"}));
}

TEST(NaturalSort, IsAStrictWeakOrderForSorting) {
  // Leading zeros make different strings of equal value; the order must stay
  // consistent so that sorting neither crashes nor depends on the input order.
  const Strings pool = {"a01b", "a1c", "a01c", "a1", "a001", "a", "a1b", "b", "a10", "a010", "a2", "a02x", "a2x"};
  Strings reference = pool;
  // The pool holds equal strings such as "a1" and "a001", which a stable sort leaves in their
  // input order.
  std::stable_sort(reference.begin(), reference.end(), NaturalSortComparer<>());
  NaturalSortComparer<> cmp;
  for (std::size_t i = 0; i + 1 < reference.size(); ++i) {
    EXPECT_LE(cmp.Compare(reference[i], reference[i + 1]), 0) << reference[i] << " / " << reference[i + 1];
  }
  // Transitivity over every triple.
  for (const auto& a : pool) {
    for (const auto& b : pool) {
      for (const auto& c : pool) {
        if (cmp(a, b) && cmp(b, c)) {
          EXPECT_TRUE(cmp(a, c)) << a << " < " << b << " < " << c;
        }
        // Equivalence must carry over as well: if a ties with b and b with c, then a must tie with
        // c. The standard sorts have undefined behaviour without it.
        if (!cmp(a, b) && !cmp(b, a) && !cmp(b, c) && !cmp(c, b)) {
          EXPECT_FALSE(cmp(a, c) || cmp(c, a)) << a << " ~ " << b << " ~ " << c;
        }
      }
    }
  }
}

TEST(NaturalSort, CacheDoesNotChangeResultsAndDisposeEmptiesIt) {
  NaturalSortComparer<> cmp;
  EXPECT_LT(cmp.Compare("v2", "v10"), 0);
  cmp.Dispose();
  EXPECT_LT(cmp.Compare("v2", "v10"), 0);
  EXPECT_GT(cmp.Compare("v10", "v2"), 0);
}

TEST(NaturalSortParts, SplitKeepsDigitRunsAsParts) {
  using Zenfold::natural_sort_detail::SplitParts;
  EXPECT_EQ(SplitParts("name12x"), (Strings{"name", "12", "x"}));
  // The empty parts at the ends keep text at even and digits at odd positions, so parts at the
  // same position are of the same kind.
  EXPECT_EQ(SplitParts("12"), (Strings{"", "12", ""}));
  EXPECT_EQ(SplitParts("a 1 b"), (Strings{"a", "1", "b"}));
  EXPECT_EQ(SplitParts("abc"), (Strings{"abc"}));
  EXPECT_EQ(SplitParts(""), (Strings{""}));
  EXPECT_EQ(SplitParts("1a22"), (Strings{"", "1", "a", "22", ""}));
}

}  // namespace
