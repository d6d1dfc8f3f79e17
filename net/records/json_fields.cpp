#include "net/records/json_fields.h"

#include <limits>

#include <nlohmann/json.hpp>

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

void WriteValue(Json& out, std::int32_t value) { out = value; }
void WriteValue(Json& out, bool value) { out = value; }
void WriteValue(Json& out, const std::string& value) { out = value; }

bool IsObject(const Json& value) { return value.is_object(); }

const Json* FindMember(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() ? &*it : nullptr;
}

bool IsArray(const Json& value) { return value.is_array(); }
std::size_t ArraySize(const Json& array) { return array.size(); }
const Json& ArrayElement(const Json& array, std::size_t index) { return array[index]; }

void MakeObject(Json& out) { out = Json::object(); }
void MakeArray(Json& out) { out = Json::array(); }
Json& Member(Json& object, const char* key) { return object[key]; }

Json& Append(Json& array) {
  array.push_back(Json());
  return array.back();
}

std::string WriteText(int indent, void (*write)(Json& out, const void* record), const void* record) {
  Json json;
  write(json, record);
  return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool ReadText(std::string_view text, void (*read)(const Json& object, void* record), void* record) {
  Json json;
  if (!ParseJsonText(text, json)) return false;
  read(json, record);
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
