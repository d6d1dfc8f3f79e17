// Reading optional fields of authored JSON records: a key that is absent or of
// the wrong type keeps the field's default instead of throwing.
#pragma once

#include <nlohmann/json.hpp>

namespace Zenfold::JsonFields {

inline bool IsBool(const nlohmann::json& v) { return v.is_boolean(); }
// Integers that fit an int; a larger one is ignored like a wrong type rather
// than wrapped into some other number.
inline bool IsInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<unsigned long long>() <= 0x7fffffffULL;
  return v.is_number_integer() && v.get<long long>() >= -0x7fffffffLL && v.get<long long>() <= 0x7fffffffLL;
}
inline bool IsString(const nlohmann::json& v) { return v.is_string(); }

// Sets `out` from `j[key]` when the key is there and `ok` accepts its value.
template <class T>
void ReadKey(const nlohmann::json& j, const char* key, T& out, bool ok(const nlohmann::json&)) {
  auto it = j.find(key);
  if (it != j.end() && ok(*it)) out = it->get<T>();
}

}  // namespace Zenfold::JsonFields
