/*
 * Works out a reward row's rank range from the row after it, then words the label from that
 * result.
 */
#include "screens/reward_list/reward_plate_format.h"

#include "util/text_format.h"

namespace Molvex {

RewardPlateFormat::PlateRank RewardPlateFormat::RankOf(const std::vector<Zenfold::RewardResponseData>& rows,
                                                       size_t index, std::int32_t userRank) {
  PlateRank plate;
  // An index past the end gives the defaults: no range, not the player's, last row.
  if (index >= rows.size()) return plate;
  const Zenfold::RewardResponseData& row = rows[index];
  if (index + 1 < rows.size()) {
    plate.isLastRank = false;
    const Zenfold::RewardResponseData& next = rows[index + 1];
    // Ranks 4 and then 11 give 10, so the label spans 4 to 10. An equal or negative next rank
    // leaves -1, a single rank.
    if (next.rank >= 0 && next.rank != row.rank) plate.nextRank = next.rank - 1;
  }
  // The equality covers rows without a range; in 4 to 10, rank 7 passes the second test.
  plate.mine = userRank == row.rank || (plate.nextRank >= 0 && row.rank <= userRank && userRank <= plate.nextRank);
  return plate;
}

std::string RewardPlateFormat::RankText(std::int32_t rank, const PlateRank& plate) {
  std::string text;
  if (plate.isLastRank)
    text = kParticipationText;
  else if (plate.nextRank < 0 || plate.nextRank == rank)
    text = Zenfold::FormatText(kRankFormat, {std::to_string(rank)});
  else
    text = Zenfold::FormatText(kRankRangeFormat, {std::to_string(rank), std::to_string(plate.nextRank)});
  if (plate.mine) text += kMineSuffix;
  return text;
}

std::string RewardPlateFormat::NumText(std::int32_t num) { return Zenfold::FormatText(kNumFormat, {std::to_string(num)}); }

}  // namespace Molvex
