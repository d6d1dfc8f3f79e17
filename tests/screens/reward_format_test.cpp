// The rank ranges and marks of the reward plates, and the messages after
// collecting rewards, on plain records.
#include <gtest/gtest.h>

#include "screens/battle_result/reward_plate_format.h"
#include "screens/reward/reward_messages.h"

using Molvex::RewardMessages;
using Molvex::RewardPlateFormat;
using Zenfold::GetRewardApiResponse;
using Zenfold::RewardResponseData;

namespace {

// Builds one row per rank in exactly the order given. Order matters, because the expected ranges
// depend on the row that follows; the tests here pass ranks in ascending order, with repeats
// allowed. Only rank and name are filled in.
std::vector<RewardResponseData> Table(std::vector<int> ranks) {
  std::vector<RewardResponseData> rows;
  for (int rank : ranks) {
    RewardResponseData r;
    r.rank = rank;
    r.name = "報酬" + std::to_string(rank);
    rows.push_back(r);
  }
  return rows;
}

// Each plate's rank text for a player of `userRank`.
std::vector<std::string> RankTexts(const std::vector<RewardResponseData>& rows, int userRank) {
  std::vector<std::string> texts;
  // Range gets the whole table and an index rather than a single row, since a plate's upper bound
  // comes from its neighbour. A userRank of -1 matches no plate.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    texts.push_back(RewardPlateFormat::RankText(rows[i].rank, RewardPlateFormat::Range(rows, i, userRank)));
  return texts;
}

// Sets just the name and the count, the two values that appear in the collecting messages.
RewardResponseData Item(const char* name, int num) {
  RewardResponseData r;
  r.name = name;
  r.num = num;
  return r;
}

// The braces fill the struct by member order: old item name, material name, amount. The amount
// counts the material received, so 3 ends up in "3個の古代の欠片".
GetRewardApiResponse::RewardItemtoMaterialConvertData Converted(const char* before, const char* after, int num) {
  return {before, after, num};
}

}  // namespace

// A plate runs from its own rank to one below the next row's rank. With ranks 1, 2, 4, 11, the
// second plate covers 2 to 4 - 1 = 3, so players ranked 2 and 3 both get the mark there. The last
// row has no next row and shows the participation text instead of a number.
TEST(RewardPlateFormat, EachPlateStandsForTheRanksUpToTheNextPlate) {
  const std::vector<RewardResponseData> ranks1_2_4_11 = Table({1, 2, 4, 11});
  const std::vector<RewardResponseData> ranks1_1_2 = Table({1, 1, 2});
  const std::vector<RewardResponseData> ranks1_2_3 = Table({1, 2, 3});
  struct Case {
    // Points at the tables above, which must stay alive while the cases run.
    const std::vector<RewardResponseData>* rows;
    int userRank;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {&ranks1_2_4_11, 1, {"1位(あなたのランク)", "2位-3位", "4位-10位", "参加賞"}},
      {&ranks1_2_4_11, 2, {"1位", "2位-3位(あなたのランク)", "4位-10位", "参加賞"}},
      {&ranks1_2_4_11, 3, {"1位", "2位-3位(あなたのランク)", "4位-10位", "参加賞"}},
      {&ranks1_2_4_11, 4, {"1位", "2位-3位", "4位-10位(あなたのランク)", "参加賞"}},
      {&ranks1_2_4_11, 10, {"1位", "2位-3位", "4位-10位(あなたのランク)", "参加賞"}},
      // The participation plate is marked only for its own rank.
      {&ranks1_2_4_11, 11, {"1位", "2位-3位", "4位-10位", "参加賞(あなたのランク)"}},
      {&ranks1_2_4_11, 50, {"1位", "2位-3位", "4位-10位", "参加賞"}},
      // The raid detail marks nothing.
      {&ranks1_2_4_11, -1, {"1位", "2位-3位", "4位-10位", "参加賞"}},
      // Two plates of the same rank each stand for that rank alone.
      {&ranks1_1_2, 1, {"1位(あなたのランク)", "1位(あなたのランク)", "参加賞"}},
      {&ranks1_1_2, 2, {"1位", "1位", "参加賞(あなたのランク)"}},
      {&ranks1_1_2, -1, {"1位", "1位", "参加賞"}},
      // A range of one rank reads as that rank.
      {&ranks1_2_3, -1, {"1位", "2位", "参加賞"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ranks of " + std::to_string(c.rows->size()) + " rows, player rank " + std::to_string(c.userRank));
    // Comparing whole vectors also catches a missing, extra or misplaced plate.
    EXPECT_EQ(RankTexts(*c.rows, c.userRank), c.expected);
  }
}

TEST(RewardPlateFormat, RangeReportsTheUpperBoundAndTheLastPlate) {
  const std::vector<RewardResponseData> rows = Table({1, 1, 2, 4, 11});
  struct Case {
    int index;
    int nextRank;
    bool isLastRank;
  };
  // The bound is the next row's rank minus one: row 2 gives 4 - 1 = 3 and row 3 gives 11 - 1 = 10.
  // It is -1 both when the next row repeats the rank (row 0) and when there is no next row (row
  // 4), so isLastRank is what tells these apart.
  const Case cases[] = {{0, -1, false}, {1, 1, false}, {2, 3, false}, {3, 10, false}, {4, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const RewardPlateFormat::PlateRange range = RewardPlateFormat::Range(rows, c.index, -1);
    EXPECT_EQ(range.nextRank, c.nextRank);
    EXPECT_EQ(range.isLastRank, c.isLastRank);
    EXPECT_FALSE(range.mine);
  }
  // Outside the rows: nothing marked.
  EXPECT_FALSE(RewardPlateFormat::Range(rows, 5, 1).mine);
  // Rank 1 does occur in this table, so the missing mark is due to the index alone.
  EXPECT_FALSE(RewardPlateFormat::Range(rows, -1, 1).mine);
}

TEST(RewardPlateFormat, ResultAndCountTexts) {
  EXPECT_EQ(RewardPlateFormat::QuestNameText("灼熱の竜 討伐戦"), "灼熱の竜 討伐戦をクリア!!");
  EXPECT_EQ(RewardPlateFormat::RankingText(3), "あなたの順位 Rank 3");
  EXPECT_EQ(RewardPlateFormat::NumText(5), "5個");
}

// An item whose name equals a conversion's old name gets no line of its own; the conversion line
// replaces it. Three items with one converted therefore give four messages: the opening, two
// items, one conversion.
TEST(RewardMessages, OpeningThenEachItemThenEachConversion) {
  struct Case {
    const char* what;
    GetRewardApiResponse response;
    std::vector<std::string> expected;
  };
  GetRewardApiResponse twoNewOneConverted;
  twoNewOneConverted.rewardItems = {Item("木の剣", 1), Item("鉄の兜", 1), Item("精霊の羽", 2)};
  twoNewOneConverted.convertItems = {Converted("木の剣", "古代の欠片", 3)};
  GetRewardApiResponse onlyConverted;
  onlyConverted.rewardItems = {Item("木の剣", 1)};
  onlyConverted.convertItems = {Converted("木の剣", "古代の欠片", 3)};
  // The name must match exactly: a similar name is an item of its own.
  GetRewardApiResponse similarName;
  similarName.rewardItems = {Item("木の剣+", 1)};
  // No reward item carries this old name, yet its conversion line is still expected.
  similarName.convertItems = {Converted("木の剣", "古代の欠片", 3)};
  const Case cases[] = {
      {"two new items and one converted duplicate",
       twoNewOneConverted,
       {"バトルの報酬を受取りました!!", "鉄の兜を1個ゲット!!", "精霊の羽を2個ゲット!!",
        "\n\r木の剣は既に所持している装備のため、3個の古代の欠片に変換されました"}},
      {"no items", GetRewardApiResponse{}, {"バトルの報酬を受取りました!!"}},
      {"a converted item alone",
       onlyConverted,
       {"バトルの報酬を受取りました!!", "\n\r木の剣は既に所持している装備のため、3個の古代の欠片に変換されました"}},
      {"a name that only looks like the converted one",
       similarName,
       {"バトルの報酬を受取りました!!", "木の剣+を1個ゲット!!",
        "\n\r木の剣は既に所持している装備のため、3個の古代の欠片に変換されました"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RewardMessages::Build(c.response), c.expected);
  }
}
