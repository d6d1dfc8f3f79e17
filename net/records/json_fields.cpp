#include "net/records/json_fields.h"

#include <limits>

namespace Zenfold {
namespace json_fields {

bool ReadValue(const Json& value, std::int32_t& out) {
  if (value.is_number_integer()) {
    // Unsigned and signed integers both arrive here; reject what int32 cannot hold.
    if (value.is_number_unsigned()) {
      auto v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
      out = static_cast<std::int32_t>(v);
      return true;
    }
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  return false;
}

bool ReadValue(const Json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

bool ReadValue(const Json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get_ref<const std::string&>();
  return true;
}

}  // namespace json_fields

std::string DumpCompact(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ParseJsonText(std::string_view text, Json& out) {
  out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded() || !out.is_object()) {
    out = Json::object();
    return false;
  }
  return true;
}

}  // namespace Zenfold
