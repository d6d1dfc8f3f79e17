/*
 * Turns plain reward records into the popup's texts. Range compares a row with its successor to
 * find the placings it covers, and RankText turns that result into the label, so both must agree
 * on -1 meaning no range.
 */
#include "screens/battle_result/reward_plate_format.h"

#include "util/text_format.h"

namespace Molvex {

using Zenfold::FormatText;

std::string RewardPlateFormat::QuestNameText(const std::string& raidName) {
  return FormatText(kQuestNameFormat, {raidName});
}

std::string RewardPlateFormat::RankingText(std::int32_t rank) {
  return FormatText(kRankingFormat, {std::to_string(rank)});
}

std::string RewardPlateFormat::NumText(std::int32_t num) { return FormatText(kNumFormat, {std::to_string(num)}); }

RewardPlateFormat::PlateRange RewardPlateFormat::Range(const std::vector<Zenfold::RewardResponseData>& rows, int index,
                                                       std::int32_t userRank) {
  PlateRange range;
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return range;
  const Zenfold::RewardResponseData& row = rows[static_cast<size_t>(index)];
  if (static_cast<size_t>(index) + 1 < rows.size()) {
    range.isLastRank = false;
    const Zenfold::RewardResponseData& next = rows[static_cast<size_t>(index) + 1];
    // With ranks 1, 2 and 5, row 0 gets nextRank 1 and row 1 gets 4. An equal or negative next
    // rank leaves -1, which keeps the row to its own rank.
    if (next.rank >= 0 && next.rank != row.rank) range.nextRank = next.rank - 1;
  }
  range.mine = userRank == row.rank || (range.nextRank >= 0 && row.rank <= userRank && userRank <= range.nextRank);
  return range;
}

std::string RewardPlateFormat::RankText(std::int32_t rank, const PlateRange& range) {
  std::string text;
  // Tested first because the last row also has nextRank -1 and would otherwise read as a single
  // rank. For ranks 1, 2 and 5 the labels are "1位", "2位-4位" and "参加賞".
  if (range.isLastRank)
    text = kLastRankText;
  else if (range.nextRank < 0 || range.nextRank == rank)
    text = FormatText(kOneRankFormat, {std::to_string(rank)});
  else
    text = FormatText(kRankRangeFormat, {std::to_string(rank), std::to_string(range.nextRank)});
  if (range.mine) text += kMineSuffix;
  return text;
}

}  // namespace Molvex
