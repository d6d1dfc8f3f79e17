/*
 * Does the record walk's work on JSON values and text. Reading runs from ReadText through
 * ParseJsonText, which checks nesting, parses and accepts an object alone; the callback then walks
 * the fields back into FindMember and ReadValue. Writing either builds a tree with Member, Append
 * and WriteValue and dumps it, or appends text directly with AppendKey and AppendText. Both routes
 * must give the same compact bytes, so the escaping here has to match the library's.
 */
#include "net/records/json_fields.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace Zenfold {
namespace json_fields {

bool ReadValue(const Json& value, std::int32_t& out) {
  if (value.is_number_integer()) {
    // Unsigned and signed integers both arrive here; reject what int32 cannot hold.
    if (value.is_number_unsigned()) {
      // Parsed non-negative integers are stored as unsigned. Fetching one as int64 would turn
      // 18446744073709551615 into -1, which passes a signed range check.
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
  // Numbers written as 1.0 or 1e3 are floating point to the library, so they end here and `out`
  // keeps its value.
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
  // text[end] is the first byte dropped, so the loop steps back until it is a lead byte. With a
  // three-byte character at 1022 to 1024, `end` goes from 1024 to 1022 and the whole character is
  // left out.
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
// No bounds check: `index` must be below ArraySize.
const Json& ArrayElement(const Json& array, std::size_t index) { return array[index]; }

void MakeObject(Json& out) { out = Json::object(); }
void MakeArray(Json& out) { out = Json::array(); }
// The reference holds only until the next member is added, since ordered_json keeps members in a
// vector that may move. Fill each value before asking for another; the same goes for Append.
Json& Member(Json& object, const char* key) { return object[key]; }

Json& Append(Json& array) {
  array.push_back(Json());
  return array.back();
}

namespace {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF):
// what the JSON library writes through unchanged.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes without a
    // lead; all of these fall through to the refusal.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Must precede the read of the second byte: a text ending in E3 81 has only two of its three
    // bytes.
    if (i + length > n) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x7F up stay in the plain run, as in the library's dump without ASCII escaping.
    // For a"b, the quote flushes a, its escape follows, and b is copied after the loop.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out.push_back('"');
}

}  // namespace

void AppendText(std::string& out, std::int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room. It
  // writes no terminator, hence the append by range.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendText(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendText(std::string& out, const std::string& value) {
  if (!IsValidUtf8(value)) {
    // The dumped text already carries its quotes and escapes, so it must not pass through
    // AppendEscaped as well.
    out += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  AppendEscaped(out, value);
}

void AppendKey(std::string& out, const char* key, bool first) {
  if (!first) out.push_back(',');
  AppendEscaped(out, key);  // keys are the fields' names: ASCII
  out.push_back(':');
}

// The record's type is erased here; `write` must cast the pointer back to the type it was made
// from.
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
  // With a limit of 32, the 33rd open bracket gives true. Bracket kinds are not matched, and a
  // stray closer may take the depth below zero; the parser refuses such text at that closer.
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
  // Broken or empty text arrives as a discarded value; valid JSON such as [1] or 7 is refused for
  // not being an object.
  if (out.is_discarded() || !out.is_object()) {
    out = Json::object();
    return false;
  }
  return true;
}

}  // namespace Zenfold
