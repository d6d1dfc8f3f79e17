// Reading and writing wire records as JSON.
//
// Every record lists its fields once, in wire order, in a static template
//   template <class R, class V> static void Fields(R& r, V&& v) { Base::Fields(r, v); v("key", r.field); ... }
// and the generic ToJson / FromJson below walk that list. Writing keeps the
// listed key order (ordered_json). Reading never throws: a key that is absent
// or holds a value of the wrong type leaves the field at its default, unknown
// keys are ignored, and a 32-bit int only accepts integral numbers in range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zenfold {

using Json = nlohmann::ordered_json;

namespace json_fields {

// Leaf readers: true when the value had the right type and was stored.
bool ReadValue(const Json& value, std::int32_t& out);
bool ReadValue(const Json& value, bool& out);
bool ReadValue(const Json& value, std::string& out);

inline Json WriteValue(std::int32_t value) { return Json(value); }
inline Json WriteValue(bool value) { return Json(value); }
inline Json WriteValue(const std::string& value) { return Json(value); }

template <class T>
concept Record = requires(T& r) { T::Fields(r, [](const char*, auto&) {}); };

template <class T>
concept IntEnum = std::is_enum_v<T>;

template <Record T>
Json WriteValue(const T& record);
template <Record T>
bool ReadValue(const Json& value, T& out);

template <IntEnum E>
Json WriteValue(E value) {
  return Json(static_cast<std::int32_t>(value));
}

template <IntEnum E>
bool ReadValue(const Json& value, E& out) {
  std::int32_t raw = 0;
  if (!ReadValue(value, raw)) return false;
  out = static_cast<E>(raw);
  return true;
}

template <class T>
Json WriteValue(const std::vector<T>& list) {
  Json array = Json::array();
  for (const T& item : list) array.push_back(WriteValue(item));
  return array;
}

// A list that is not an array is absent; an element of the wrong type is
// skipped rather than turned into a default element.
template <class T>
bool ReadValue(const Json& value, std::vector<T>& out) {
  if (!value.is_array()) return false;
  out.clear();
  out.reserve(value.size());
  for (const Json& element : value) {
    T item{};
    if (ReadValue(element, item)) out.push_back(std::move(item));
  }
  return true;
}

template <Record T>
Json WriteValue(const T& record) {
  Json object = Json::object();
  T::Fields(record, [&object](const char* key, const auto& field) { object[key] = WriteValue(field); });
  return object;
}

// A nested record that is not an object is absent; inside it each field is
// read on its own, so one bad field does not discard its neighbours.
template <Record T>
bool ReadValue(const Json& value, T& out) {
  if (!value.is_object()) return false;
  T::Fields(out, [&value](const char* key, auto& field) {
    auto it = value.find(key);
    if (it != value.end()) ReadValue(*it, field);
  });
  return true;
}

}  // namespace json_fields

template <json_fields::Record T>
Json ToJson(const T& record) {
  return json_fields::WriteValue(record);
}

// Compact UTF-8 text; invalid UTF-8 in a field is replaced rather than thrown.
std::string DumpCompact(const Json& json);

template <json_fields::Record T>
std::string ToJsonText(const T& record) {
  return DumpCompact(ToJson(record));
}

// Fills `out` from `json`; false when `json` is not an object (out is then a default record).
template <json_fields::Record T>
bool FromJson(const Json& json, T& out) {
  out = T{};
  return json_fields::ReadValue(json, out);
}

// Parses `text` into `out`. False for text that is not a JSON object; `out`
// is then a default record, still safe to use.
bool ParseJsonText(std::string_view text, Json& out);

template <json_fields::Record T>
bool ParseRecord(std::string_view text, T& out) {
  out = T{};
  Json json;
  if (!ParseJsonText(text, json)) return false;
  return json_fields::ReadValue(json, out);
}

}  // namespace Zenfold
