/*
 * Callers share one engine, so each draw advances the sequence for all.
 */
#include "util/util_random.h"

namespace Zenfold {

std::mt19937& UtilRandom() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace Zenfold
