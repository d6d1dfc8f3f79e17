// The texts of the battle result popup and the rank rules of its reward plates,
// kept free of scene objects so that every rule can be checked on plain
// records. The list control and the plate only apply what these return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/records/response_records.h"

namespace Molvex {

class RewardPlateFormat {
 public:
  // Where one plate of a reward table stands.
  struct PlateRange {
    // The last placing the plate stands for, or -1 when it stands for its own rank alone.
    std::int32_t nextRank = -1;
    // The plate is the player's.
    bool mine = false;
    // The plate is the last of the table (the participation reward).
    bool isLastRank = true;
  };

  static constexpr const char* kQuestNameFormat = "{0}をクリア!!";
  static constexpr const char* kRankingFormat = "あなたの順位 Rank {0}";
  static constexpr const char* kNumFormat = "{0}個";
  static constexpr const char* kOneRankFormat = "{0}位";
  static constexpr const char* kRankRangeFormat = "{0}位-{1}位";
  static constexpr const char* kLastRankText = "参加賞";
  static constexpr const char* kMineSuffix = "(あなたのランク)";

  static std::string QuestNameText(const std::string& raidName);
  static std::string RankingText(std::int32_t rank);
  static std::string NumText(std::int32_t num);

  // Plate `index` of `rows` (ordered by rank) for a player of `userRank` (-1:
  // nobody). A plate stands for the ranks from its own up to one below the next
  // plate's; followed by a plate of the same rank it stands for its rank alone.
  // An index outside the rows gives the default range (last, not mine).
  static PlateRange Range(const std::vector<Zenfold::RewardResponseData>& rows, int index, std::int32_t userRank);
  // "参加賞" for the last plate, "{0}位" for one rank, "{0}位-{1}位" for a range;
  // the player's plate ends with "(あなたのランク)".
  static std::string RankText(std::int32_t rank, const PlateRange& range);
};

}  // namespace Molvex
