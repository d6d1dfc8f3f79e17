// Text and array helpers of the framework.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Zenfold::SystemUtility {

// Compact JSON made readable for logs: a line break after each opening brace
// or bracket and before each closing one, and after each comma that precedes
// a field name or string; four spaces per level. Commas between plain values
// stay on one line. Text inside strings (escaped quotes included) is left
// alone, and unbalanced closers never indent below the left margin. Empty or
// blank text comes back unchanged.
std::string ConvertJsonReadable(std::string_view json);
// The same layout for a JSON value (its compact dump).
std::string ReadableJson(const nlohmann::json& json);

// The range of `num` among the sorted thresholds: 0 below the first (or with
// no thresholds), i + 1 from array[i] up to just below array[i + 1], and the
// number of thresholds at or above the last one. With 0, 10, 20: 0 below 0,
// 1 for 0..9, 2 for 10..19 and 3 from 20 up.
template <class T>
int GetArrayIdx(std::span<const T> array, const T& num) {
  int index = 0;
  for (const T& threshold : array) {
    if (num < threshold) break;
    ++index;
  }
  return index;
}

}  // namespace Zenfold::SystemUtility
