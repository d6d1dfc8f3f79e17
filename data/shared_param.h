// A small record the game root holds for every scene. The game itself does not use it.
#pragma once

#include <cstdint>

namespace Zenfold {

// A stage selection that wraps around at both ends.
class SharedParam {
 public:
  std::int32_t stageId = 0;
  std::int32_t stageCount = 0;

  void Initialize(std::int32_t count);
  // Moves by `delta`; below 0 goes to the last stage, past the last to the first.
  void SelectStageId(std::int32_t delta);
  std::int32_t GetStageId() const { return stageId; }
};

}  // namespace Zenfold
