#include "data/shared_param.h"

namespace Zenfold {

void SharedParam::Initialize(std::int32_t count) {
  stageId = 0;
  stageCount = count;
}

void SharedParam::SelectStageId(std::int32_t delta) {
  // Without stages there is nothing to select (and no modulus to take).
  if (stageCount <= 0) {
    stageId = 0;
    return;
  }
  stageId += delta;
  if (stageId < 0) stageId = stageCount - 1;
  stageId %= stageCount;
}

}  // namespace Zenfold
