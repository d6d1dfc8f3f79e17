/*
 * Supplies the shared random engine and the text steps behind enum parsing, where a trimmed text
 * is compared with the declared names before it is read as a number.
 */
#include "util/enum_common.h"

#include <charconv>

namespace Zenfold {

std::mt19937& EnumCommon::mRandom() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool EnumParser::detail::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string_view EnumParser::detail::Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EnumParser::detail::ParseInteger(std::string_view text, long long& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars accepts a minus but no plus, so the plus is removed by hand; without this test
    // "+-5" would pass as -5.
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "12a" fails, as does a number too large for long long.
  return ec == std::errc{} && ptr == end;
}

}  // namespace Zenfold
