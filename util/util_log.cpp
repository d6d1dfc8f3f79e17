/*
 * Errors go to one process-wide handler if set, otherwise to the engine's log.
 */
#include "util/util_log.h"

#include <string>
#include <utility>

#include "engine/log.h"

namespace Zenfold {
namespace {

// Built on first use, so static initializers elsewhere can already set it.
UtilErrorHandler& Handler() {
  static UtilErrorHandler handler;
  return handler;
}

}  // namespace

void SetUtilErrorHandler(UtilErrorHandler handler) { Handler() = std::move(handler); }

void UtilLogError(std::string_view message) {
  if (const UtilErrorHandler& handler = Handler()) {
    handler(message);
    return;
  }
  engine::LogError(message);
}

}  // namespace Zenfold
