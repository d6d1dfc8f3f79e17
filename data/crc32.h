// CRC-32 as used by zip and Ethernet (reflected, polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, final value inverted).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Zenfold {

class CRC32 {
 public:
  static std::uint32_t Calc(std::span<const std::uint8_t> bytes);
  static std::uint32_t Calc(std::string_view bytes);
};

}  // namespace Zenfold
