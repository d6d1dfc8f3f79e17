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
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() <= kMaxStringBytes) {
    out = text;
    return true;
  }
  // Cut before a UTF-8 continuation byte never splits a character.
  std::size_t end = kMaxStringBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  out.assign(text, 0, end);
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

namespace {
// Whether arrays and objects nest deeper than `limit` anywhere in `text`. A scan
// of the bytes, outside strings: the parser's own stack would grow with the
// nesting before any callback could stop it.
bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}
}  // namespace

bool ParseJsonText(std::string_view text, Json& out) {
  if (NestsDeeperThan(text, kMaxJsonDepth)) {
    out = Json::object();
    return false;
  }
  out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded() || !out.is_object()) {
    out = Json::object();
    return false;
  }
  return true;
}

}  // namespace Zenfold
