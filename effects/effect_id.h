// The kinds of pooled effect. A value's name is the key of its configuration
// row and the last part of its template path.
#pragma once

#include <string>

namespace Zenfold {

enum class EFFECT_ID {
  None = -1,
  Eff_Test = 0,
  Eff_TouchEffect = 1,
  Max = 2,
};

inline constexpr int kEffectIdCount = static_cast<int>(EFFECT_ID::Max);

// "Eff_Test" for EFFECT_ID::Eff_Test, "None", "Max"; the number as text otherwise.
std::string EffectIdName(EFFECT_ID id);
// False when no value has exactly that name.
bool EffectIdFromName(const std::string& name, EFFECT_ID& out);

}  // namespace Zenfold
