// Reading and writing wire records as JSON.
//
// Every record lists its fields once, in wire order, in a static template
//   template <class R, class V> static void Fields(R& r, V&& v) { Base::Fields(r, v); v("key", r.field); ... }
// and the generic ToJsonText / ParseRecord below walk that list. Writing keeps
// the listed key order (ordered_json). Reading never throws: a key that is
// absent or holds a value of the wrong type leaves the field at its default,
// unknown keys are ignored, and a 32-bit int only accepts integral numbers in range.
// A string longer than kMaxStringBytes keeps only its first kMaxStringBytes bytes
// (whole characters): far more than any screen shows, and what a hostile answer
// can make a record hold.
//
// [Light] Only the walk over a record's fields is template code here; every step
// that touches a JSON value (a leaf, a key, an array element, the text) is a
// plain function in json_fields.cpp. So this header needs no more than the JSON
// forward declarations, and the many files that see records do not compile the
// JSON library. A file that builds or inspects JSON values itself includes
// <nlohmann/json.hpp>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Zenfold {

using Json = nlohmann::ordered_json;

// Longest string a record keeps, in bytes of UTF-8.
inline constexpr std::size_t kMaxStringBytes = 1024;
// Deepest nesting of arrays and objects a text may have to be parsed at all;
// records nest a handful of levels.
inline constexpr int kMaxJsonDepth = 32;

namespace json_fields {

// Leaf readers: true when the value had the right type and was stored.
bool ReadValue(const Json& value, std::int32_t& out);
bool ReadValue(const Json& value, bool& out);
bool ReadValue(const Json& value, std::string& out);

// Leaf writers: `out` becomes the value.
void WriteValue(Json& out, std::int32_t value);
void WriteValue(Json& out, bool value);
void WriteValue(Json& out, const std::string& value);

// The steps of the walk that look into a JSON value.
bool IsObject(const Json& value);
// The member `key` of an object; null when it has none.
const Json* FindMember(const Json& object, const char* key);
bool IsArray(const Json& value);
std::size_t ArraySize(const Json& array);
const Json& ArrayElement(const Json& array, std::size_t index);
// `out` becomes an empty object, or an empty array.
void MakeObject(Json& out);
void MakeArray(Json& out);
// The member `key` of an object, added as null when it has none.
Json& Member(Json& object, const char* key);
// A new null element at the end of an array.
Json& Append(Json& array);

// A JSON value made here, filled by `write` and returned as text: compact when
// `indent` is negative, else indented by that many spaces. Invalid UTF-8 in a
// field is replaced rather than thrown.
std::string WriteText(int indent, void (*write)(Json& out, const void* record), const void* record);
// Parses `text`; when it is a JSON object, `read` takes the fields from it.
// False (and `read` not called) for text that is not a JSON object.
bool ReadText(std::string_view text, void (*read)(const Json& object, void* record), void* record);

template <class T>
concept Record = requires(T& r) { T::Fields(r, [](const char*, auto&) {}); };

template <class T>
concept IntEnum = std::is_enum_v<T>;

template <Record T>
void WriteValue(Json& out, const T& record);
template <Record T>
bool ReadValue(const Json& value, T& out);

template <IntEnum E>
void WriteValue(Json& out, E value) {
  WriteValue(out, static_cast<std::int32_t>(value));
}

template <IntEnum E>
bool ReadValue(const Json& value, E& out) {
  std::int32_t raw = 0;
  if (!ReadValue(value, raw)) return false;
  out = static_cast<E>(raw);
  return true;
}

template <class T>
void WriteValue(Json& out, const std::vector<T>& list) {
  MakeArray(out);
  for (const T& item : list) WriteValue(Append(out), item);
}

// A list that is not an array is absent; an element of the wrong type is
// skipped rather than turned into a default element.
template <class T>
bool ReadValue(const Json& value, std::vector<T>& out) {
  if (!IsArray(value)) return false;
  const std::size_t size = ArraySize(value);
  out.clear();
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    T item{};
    if (ReadValue(ArrayElement(value, i), item)) out.push_back(std::move(item));
  }
  return true;
}

template <Record T>
void WriteValue(Json& out, const T& record) {
  MakeObject(out);
  T::Fields(record, [&out](const char* key, const auto& field) { WriteValue(Member(out, key), field); });
}

// A nested record that is not an object is absent; inside it each field is
// read on its own, so one bad field does not discard its neighbours.
template <Record T>
bool ReadValue(const Json& value, T& out) {
  if (!IsObject(value)) return false;
  T::Fields(out, [&value](const char* key, auto& field) {
    if (const Json* member = FindMember(value, key)) ReadValue(*member, field);
  });
  return true;
}

// Compact text written straight from the fields, without building a JSON
// value first: the same bytes as WriteText(-1, ...), for a fraction of the
// allocations. A string that is not valid UTF-8 goes through the JSON library,
// so it is replaced the same way.
void AppendText(std::string& out, std::int32_t value);
void AppendText(std::string& out, bool value);
void AppendText(std::string& out, const std::string& value);
// `,"key":` (without the comma for the first member).
void AppendKey(std::string& out, const char* key, bool first);

template <Record T>
void AppendText(std::string& out, const T& record);
template <class T>
void AppendText(std::string& out, const std::vector<T>& list);

template <IntEnum E>
void AppendText(std::string& out, E value) {
  AppendText(out, static_cast<std::int32_t>(value));
}

template <class T>
void AppendText(std::string& out, const std::vector<T>& list) {
  out.push_back('[');
  bool first = true;
  for (const T& item : list) {
    if (!first) out.push_back(',');
    first = false;
    AppendText(out, item);
  }
  out.push_back(']');
}

template <Record T>
void AppendText(std::string& out, const T& record) {
  out.push_back('{');
  bool first = true;
  T::Fields(record, [&out, &first](const char* key, const auto& field) {
    AppendKey(out, key, first);
    first = false;
    AppendText(out, field);
  });
  out.push_back('}');
}

template <Record T>
std::string WriteRecordText(int indent, const T& record) {
  return WriteText(
      indent, [](Json& out, const void* r) { WriteValue(out, *static_cast<const T*>(r)); }, &record);
}

}  // namespace json_fields

// Compact UTF-8 text of a record.
template <json_fields::Record T>
std::string ToJsonText(const T& record) {
  std::string out;
  out.reserve(256);
  json_fields::AppendText(out, record);
  return out;
}

// The same text indented by four spaces, for files people read.
template <json_fields::Record T>
std::string ToIndentedJsonText(const T& record) {
  return json_fields::WriteRecordText(4, record);
}

// Fills `out` from `json`; false when `json` is not an object (out is then a default record).
template <json_fields::Record T>
bool FromJson(const Json& json, T& out) {
  out = T{};
  return json_fields::ReadValue(json, out);
}

// Reads the fields that `text` holds into `out`; the fields it lacks keep their
// values. False, with `out` untouched, for text that is not a JSON object.
template <json_fields::Record T>
bool ParseRecordInto(std::string_view text, T& out) {
  return json_fields::ReadText(
      text, [](const Json& object, void* r) { json_fields::ReadValue(object, *static_cast<T*>(r)); }, &out);
}

// Parses `text` into `out`. False for text that is not a JSON object; `out`
// is then a default record, still safe to use.
template <json_fields::Record T>
bool ParseRecord(std::string_view text, T& out) {
  out = T{};
  return ParseRecordInto(text, out);
}

// Compact UTF-8 text; invalid UTF-8 in a field is replaced rather than thrown.
std::string DumpCompact(const Json& json);

// Parses `text` into `out`. False for text that is not a JSON object or that
// nests deeper than kMaxJsonDepth; `out` is then an empty object.
bool ParseJsonText(std::string_view text, Json& out);

}  // namespace Zenfold
