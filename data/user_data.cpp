/*
 * Fetches the shared player record through Service and returns default battle parameters for any
 * id.
 */
#include "data/user_data.h"

#include "core/service.h"

namespace Zenfold {

UserData* UserData::Current() {
  return Service<UserData>::Get();
}

CharaBattleParam UserData::GetCharaBattleParam(std::int32_t /*id*/) const { return CharaBattleParam{}; }

}  // namespace Zenfold
