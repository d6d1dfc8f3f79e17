// Names of the framework's id enumerations (scenes, screens, effects): values
// 0 .. N-1 named by a table, with None = -1 and Max = N named as themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Zenfold {

// The table's name for 0 .. N-1, "None", "Max"; the number as text otherwise.
template <class Id, std::size_t N>
std::string IdName(Id id, const char* const (&names)[N]) {
  const int v = static_cast<int>(id);
  if (v == -1) return "None";
  if (v == static_cast<int>(N)) return "Max";
  if (v >= 0 && v < static_cast<int>(N)) return names[v];
  return std::to_string(v);
}

// False when no value from None to Max has exactly that name.
template <class Id, std::size_t N>
bool IdFromName(std::string_view name, Id& out, const char* const (&names)[N]) {
  for (int v = -1; v <= static_cast<int>(N); ++v)
    if (IdName(static_cast<Id>(v), names) == name) {
      out = static_cast<Id>(v);
      return true;
    }
  return false;
}

}  // namespace Zenfold
