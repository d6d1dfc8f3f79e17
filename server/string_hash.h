// Hashes std::string keys and std::string_view lookups alike, so a lookup by
// a view makes no copy of its text.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace raid_server {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace raid_server
