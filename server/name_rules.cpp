#include "server/name_rules.h"

#include <cstdint>

namespace raid_server {
namespace {

// Decodes one code point at `i`; false on malformed UTF-8 (overlong forms and surrogates included).
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& out) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    out = b0;
    ++i;
    return true;
  } else if ((b0 & 0xe0) == 0xc0) {
    extra = 1;
    cp = b0 & 0x1f;
  } else if ((b0 & 0xf0) == 0xe0) {
    extra = 2;
    cp = b0 & 0x0f;
  } else if ((b0 & 0xf8) == 0xf0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return false;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xc0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3f);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
  out = cp;
  i += static_cast<std::size_t>(extra) + 1;
  return true;
}

bool IsBlank(char32_t cp) { return cp == ' ' || cp == 0x3000 || cp == 0x00a0 || (cp >= 0x2000 && cp <= 0x200b); }
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029; }

}  // namespace

bool IsValidUserName(std::string_view name) {
  std::size_t units = 0;
  bool anyVisible = false;
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    if (!NextCodePoint(name, i, cp)) return false;
    if (IsControl(cp)) return false;
    units += cp >= 0x10000 ? 2 : 1;
    if (units > 6) return false;
    if (!IsBlank(cp)) anyVisible = true;
  }
  return units >= 1 && anyVisible;
}

}  // namespace raid_server
