/*
 * Checks helpers that edit a vector in place, pick from it at random, shuffle it, and find the
 * element with the smallest or largest key. Index and random picks return an optional: a failed
 * pick gives nullopt, leaves the list alone and reports a message, which the ErrorCaptureTest
 * fixture gathers in errors. The random tests pass in their own seeded generator. FindMin and
 * FindMax return the element itself and throw on an empty sequence.
 */
#include "util/list_extension.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "error_capture.h"

namespace {

namespace LE = Zenfold::ListExtension;
namespace IE = Zenfold::IEnumerableExtensions;
using Ints = std::vector<int>;

TEST(ListExtension, AddToNotDuplicate) {
  Ints list{3, 1};
  LE::AddToNotDuplicate(list, 1);
  LE::AddToNotDuplicate(list, 2);
  LE::AddToNotDuplicate(list, 3);
  EXPECT_EQ(list, (Ints{3, 1, 2}));
}

TEST(ListExtension, RemoveDuplicateKeepsFirstOccurrences) {
  const std::vector<std::pair<Ints, Ints>> cases = {
      {{}, {}}, {{1}, {1}}, {{2, 2, 2}, {2}}, {{3, 1, 3, 2, 1, 4}, {3, 1, 2, 4}}, {{5, 4, 3}, {5, 4, 3}}};
  for (const auto& [input, expected] : cases) {
    Ints list = input;
    LE::RemoveDuplicate(list);
    EXPECT_EQ(list, expected) << ::testing::PrintToString(input);
  }
}

// Adds nothing to the base; it gives these tests their own suite name along with the errors
// vector.
class GetAndRemoveTest : public ErrorCaptureTest {};

TEST_F(GetAndRemoveTest, TakesTheElementAtTheIndex) {
  struct Case {
    Ints list;
    int index;
    int value;
    Ints after;
  };
  const std::vector<Case> cases = {
      {{10, 20, 30}, 0, 10, {20, 30}},
      {{10, 20, 30}, 2, 30, {10, 20}},
      {{10, 20, 30}, 1, 20, {10, 30}},
      // With duplicates the element at the index goes, not the first equal one.
      {{7, 8, 7}, 2, 7, {7, 8}},
  };
  for (const Case& c : cases) {
    // The call shortens the list, so it works on a copy and the case keeps its input.
    Ints list = c.list;
    EXPECT_EQ(LE::GetAndRemove(list, c.index), c.value);
    EXPECT_EQ(list, c.after) << "index " << c.index;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(GetAndRemoveTest, OutOfRangeLogsAndLeavesTheList) {
  struct Case {
    Ints list;
    int index;
    const char* message;
  };
  // Index 3 is the first one past a list of three, and on an empty list even 0 is out of range.
  const std::vector<Case> cases = {
      {{1, 2, 3}, 3, "リストの範囲を超えています！(ListCount : 3, No : 3)"},
      {{1, 2, 3}, -1, "リストの範囲を超えています！(ListCount : 3, No : -1)"},
      {{}, 0, "リストの範囲を超えています！(ListCount : 0, No : 0)"},
  };
  for (const Case& c : cases) {
    // The handler keeps appending for the whole test, so the messages of the previous case must go
    // first.
    errors.clear();
    Ints list = c.list;
    EXPECT_EQ(LE::GetAndRemove(list, c.index), std::nullopt);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(errors, (std::vector<std::string>{c.message}));
  }
}

TEST_F(GetAndRemoveTest, PopAndDequeue) {
  // Both ends hold 4, so a Pop that removed by value would take the first one and leave {5, 4}.
  Ints list{4, 5, 4};
  EXPECT_EQ(LE::Pop(list), 4);
  EXPECT_EQ(list, (Ints{4, 5}));  // the last one went, order kept
  EXPECT_EQ(LE::Dequeue(list), 4);
  EXPECT_EQ(list, (Ints{5}));
  EXPECT_EQ(LE::Pop(list), 5);
  EXPECT_TRUE(errors.empty());

  EXPECT_EQ(LE::Dequeue(list), std::nullopt);
  EXPECT_EQ(LE::Pop(list), std::nullopt);
  // The messages show the index that was asked for: Dequeue takes 0, while Pop takes the count
  // minus one, which is -1 here.
  EXPECT_EQ(errors, (std::vector<std::string>{"リストの範囲を超えています！(ListCount : 0, No : 0)",
                                              "リストの範囲を超えています！(ListCount : 0, No : -1)"}));
}

TEST_F(GetAndRemoveTest, RandomPicksOnEmptyListsLog) {
  Ints list;
  std::mt19937 random(1);
  EXPECT_EQ(LE::GetAtRandom(list, random), std::nullopt);
  EXPECT_EQ(LE::GetAndRemoveAtRandom(list, random), std::nullopt);
  EXPECT_EQ(errors, (std::vector<std::string>{"リストが空です！", "リストが空です！"}));
}

TEST(ListExtensionRandom, GetAtRandomReachesEveryElementAndKeepsTheList) {
  const Ints list{1, 2, 3, 4};
  std::mt19937 random(3);
  std::map<int, int> seen;
  for (int i = 0; i < 400; ++i) ++seen[*LE::GetAtRandom(list, random)];
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(list, (Ints{1, 2, 3, 4}));
}

TEST(ListExtensionRandom, GetAndRemoveAtRandomDrainsEachElementOnce) {
  Ints list{1, 2, 2, 3};
  std::mt19937 random(4);
  Ints taken;
  while (!list.empty()) taken.push_back(*LE::GetAndRemoveAtRandom(list, random));
  // The order of removal is random, so the values are sorted before comparing; both 2s must turn
  // up.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (Ints{1, 2, 2, 3}));
}

TEST(ListExtensionRandom, ShuffleKeepsTheElementsAndReturnsTheList) {
  Ints list{5, 1, 4, 1, 3};
  std::mt19937 random(5);
  Ints& result = LE::Shuffle(list, random);
  // Comparing addresses shows that the result refers to the caller's list and is not a copy.
  EXPECT_EQ(&result, &list);
  Ints sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (Ints{1, 1, 3, 4, 5}));
}

TEST(ListExtensionRandom, ShuffleMakesEveryOrderEquallyLikely) {
  // Swapping each element with any position favours some of the six orders of
  // three elements by a quarter over others; a fair shuffle stays near 1/6.
  std::mt19937 random(6);
  std::map<Ints, int> counts;
  constexpr int kRuns = 60000;
  for (int i = 0; i < kRuns; ++i) {
    // A fresh list per run gives each shuffle the same starting order.
    Ints list{1, 2, 3};
    ++counts[LE::Shuffle(list, random)];
  }
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, count] : counts) {
    // A fair shuffle gives 60000 / 6 = 10000 per order, with a standard deviation near 91. The
    // biased swap yields 4/27 or 5/27 of the runs, about 8889 or 11111, and so falls outside both
    // bounds.
    EXPECT_GT(count, 9500) << ::testing::PrintToString(order);
    EXPECT_LT(count, 10500) << ::testing::PrintToString(order);
  }
}

struct Unit {
  std::string name;
  int hp;
};

TEST(FindMinMax, FirstOfTheExtremes) {
  // The lowest hp is shared by b and d and the highest by c and e, so the results show that the
  // earlier element wins a tie.
  const std::vector<Unit> units = {{"a", 5}, {"b", 2}, {"c", 9}, {"d", 2}, {"e", 9}};
  auto hp = [](const Unit& u) { return u.hp; };
  EXPECT_EQ(IE::FindMin(units, hp).name, "b");
  EXPECT_EQ(IE::FindMax(units, hp).name, "c");
  EXPECT_EQ(IE::FindMin(units, [](const Unit& u) { return u.name; }).name, "a");

  const std::vector<Unit> one = {{"only", 1}};
  EXPECT_EQ(IE::FindMin(one, hp).name, "only");
  EXPECT_EQ(IE::FindMax(one, hp).name, "only");
}

TEST(FindMinMax, GivesTheElementItself) {
  std::vector<Unit> units = {{"a", 5}, {"b", 2}};
  // Writing through the result changes the vector, so the call must return a reference to the
  // element.
  IE::FindMin(units, [](const Unit& u) { return u.hp; }).hp = 100;
  EXPECT_EQ(units[1].hp, 100);
}

TEST(FindMinMax, EmptySequenceIsAnError) {
  const std::vector<Unit> none;
  auto hp = [](const Unit& u) { return u.hp; };
  EXPECT_THROW(IE::FindMin(none, hp), std::invalid_argument);
  EXPECT_THROW(IE::FindMax(none, hp), std::invalid_argument);
}

}  // namespace
