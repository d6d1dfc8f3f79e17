// The list of server APIs and the catalogue row that says where and how each is called.
#pragma once

#include <cstdint>
#include <string>

#include "net/records/json_fields.h"

namespace Zenfold {

// The value is the catalogue key `_id`.
enum class ApiId : std::int32_t {
  registeruser = 0,
  login = 1,
  getEquipList = 2,
  equipWeapon = 3,
  equipArmor = 4,
  enhanceWeapon = 5,
  enhanceArmor = 6,
  getItemList = 7,
  getUserData = 8,
  getRaidList = 9,
  participateRaid = 10,
  getBattleRaidList = 11,
  getEndRaidList = 12,
  getRewardBoxList = 13,
  getReward = 14,
  getNotificatonText = 15,
  cancelRaid = 16,
};

inline constexpr int kApiIdCount = 17;

// How an API is sent: GET (cookie only), POST (JSON body of the request
// record, with cookie), POST_FORM (form with uniqueId and userId, no cookie).
enum class HttpNethod : std::int32_t {
  GET = 0,
  POST = 1,
  POST_FORM = 2,
};

// Name of an ApiId value ("login"); empty for values outside the list.
const char* ApiIdName(ApiId id);

struct ApiMasterData {
  std::int32_t _id = 0;
  std::string _apiName;
  HttpNethod _httpMethod = HttpNethod::GET;

  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("_id", r._id);
    v("_apiName", r._apiName);
    v("_httpMethod", r._httpMethod);
  }
};

}  // namespace Zenfold
