/*
 * One pass over the text tracks nesting depth and whether it is inside a string, copying the input
 * in segments with line breaks between them.
 */
#include "util/system_utility.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace Zenfold::SystemUtility {
namespace {

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

}  // namespace

std::string ConvertJsonReadable(std::string_view json) {
  if (IsBlank(json)) return std::string(json);

  std::string out;
  out.reserve(json.size() * 2);
  std::size_t segmentStart = 0;
  int depth = 0;
  // Copies the pending segment up to `at`, then starts an indented line. {"a":1} cuts at 1 with
  // depth 1 and at 6 with depth 0; the closing brace is left for the final append.
  auto cut = [&](std::size_t at) {
    out.append(json.substr(segmentStart, at - segmentStart));
    out.push_back('\n');
    out.append(static_cast<std::size_t>(4 * std::max(depth, 0)), ' ');
    segmentStart = at;
  };

  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '{':
      case '[':
        ++depth;
        cut(i + 1);
        break;
      case '}':
      case ']':
        // Lowered before the cut, so the closer is indented one level less than the contents.
        --depth;
        cut(i);
        break;
      case ',':
        if (i + 1 < json.size() && json[i + 1] == '"') cut(i + 1);
        break;
      default:
        break;
    }
  }
  out.append(json.substr(segmentStart));
  return out;
}

std::string ReadableJson(const nlohmann::json& json) { return ConvertJsonReadable(std::string_view(json.dump())); }

}  // namespace Zenfold::SystemUtility
