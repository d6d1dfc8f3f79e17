// The generator behind the helpers' random picks when the caller passes none.
#pragma once

#include <random>

namespace Zenfold {

// Seeded once from the system's entropy when first used. Main thread only.
std::mt19937& UtilRandom();

}  // namespace Zenfold
