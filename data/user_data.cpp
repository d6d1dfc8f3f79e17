#include "data/user_data.h"

#include "frame/shared_object.h"

namespace Zenfold {

UserData* UserData::Current() {
  auto* root = Molvex::SharedObject::Instance();
  return root ? &root->userData : nullptr;
}

CharaBattleParam UserData::GetCharaBattleParam(std::int32_t /*id*/) const { return CharaBattleParam{}; }

}  // namespace Zenfold
