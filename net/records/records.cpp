/*
 * Gives each API id its name, sorts out the error codes that get the title treatment, and orders a
 * raid's rewards by rank. The functions share no state and leave their inputs unchanged.
 */
#include <algorithm>

#include "net/records/api_catalogue.h"
#include "net/records/error_codes.h"
#include "net/records/response_records.h"

namespace Zenfold {

const char* ApiIdName(ApiId id) {
  // Indexed by the numeric value of ApiId, so the entries must stay in enum order. A missing entry
  // would still compile and leave a null pointer at the end.
  static constexpr const char* kNames[kApiIdCount] = {
      "registeruser",   "login",       "getEquipList",      "equipWeapon",     "equipArmor",
      "enhanceWeapon",  "enhanceArmor", "getItemList",      "getUserData",     "getRaidList",
      "participateRaid", "getBattleRaidList", "getEndRaidList", "getRewardBoxList", "getReward",
      "getNotificatonText", "cancelRaid"};
  auto index = static_cast<std::int32_t>(id);
  return index >= 0 && index < kApiIdCount ? kNames[index] : "";
}

bool IsTurnOnTitle(std::int64_t code) {
  using C = ServerResponceErrorCode;
  switch (static_cast<C>(code)) {
    case C::SessionError:
    case C::UnExpectedError1:
    case C::UnExpectedError2:
    case C::UnExpectedError3:
    case C::Maintenance:
      return true;
    default:
      return false;
  }
}

std::vector<RewardResponseData> RaidResponseData::SortedRewards() const {
  // The sort works on a copy because the record itself must keep the server's order. Ranks 3, 1, 1
  // come out as 1, 1, 3, with the two 1s in their original sequence.
  std::vector<RewardResponseData> sorted = rewards;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RewardResponseData& a, const RewardResponseData& b) { return a.rank < b.rank; });
  return sorted;
}

}  // namespace Zenfold
