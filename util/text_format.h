// "{0}", "{1}", ... placeholders in player-facing texts.
#pragma once

#include <string>
#include <vector>

namespace Zenfold {

// Replaces "{0}", "{1}", ... by the arguments in one pass: an argument that
// itself holds "{1}" stays as it is. A placeholder whose index has no
// argument (or more than three digits) stays in the text; nothing throws.
std::string FormatText(const std::string& format, const std::vector<std::string>& args);

}  // namespace Zenfold
