// Which ranks a reward plate stands for and what its rank label says, kept
// free of scene objects. Each row of a reward table (ordered by rank) stands
// for the ranks from its own rank up to one below the next row's rank; the
// last row is the participation reward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/records/response_records.h"

namespace Molvex {

class RewardPlateFormat {
 public:
  static constexpr const char* kRankFormat = "{0}位";
  static constexpr const char* kRankRangeFormat = "{0}位-{1}位";
  static constexpr const char* kParticipationText = "参加賞";
  static constexpr const char* kMineSuffix = "(あなたのランク)";
  static constexpr const char* kNumFormat = "{0}個";

  struct PlateRank {
    std::int32_t nextRank = -1;  // the last rank of the plate's range, or -1 for its own rank alone
    bool mine = false;           // the player's rank lies in the plate's range
    bool isLastRank = true;      // the table's last row
  };

  // The range of row `index` of `rows` and whether `userRank` (-1: none) is in it.
  static PlateRank RankOf(const std::vector<Zenfold::RewardResponseData>& rows, size_t index, std::int32_t userRank);
  // "参加賞" for the last row, "{0}位" for one rank, "{0}位-{1}位" for a range;
  // the player's plate adds "(あなたのランク)".
  static std::string RankText(std::int32_t rank, const PlateRank& plate);
  static std::string NumText(std::int32_t num);
};

}  // namespace Molvex
