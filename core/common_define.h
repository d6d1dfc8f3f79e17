// The shared constants with the engine's vector types beside the plain ones.
#pragma once

#include "engine/math.h"
#include "util/common_define.h"

namespace Zenfold::CommonDefine {

inline constexpr engine::Vector3 Vector3Zero{0, 0, 0};
inline constexpr engine::Vector3 Vector3One{1, 1, 1};
inline constexpr engine::Vector2 Vector2Zero{0, 0};
inline constexpr engine::Vector2 Vector2One{1, 1};

}  // namespace Zenfold::CommonDefine
