// Where the helpers report misuse (an index out of range, an empty list).
//
// The helpers use only the engine's log (no other engine types), so the server
// and the tools can use them too. Errors go to engine::LogError unless a
// handler is set (tests capture them this way); SetUtilErrorHandler({}) restores it.
#pragma once

#include <functional>
#include <string_view>

namespace Zenfold {

using UtilErrorHandler = std::function<void(std::string_view message)>;

void SetUtilErrorHandler(UtilErrorHandler handler);
void UtilLogError(std::string_view message);

}  // namespace Zenfold
