// Enumeration helpers.
//
// C++ cannot list an enumeration's values or names by itself, so an
// enumeration takes part by specialising EnumTraits with its declared values
// in order:
//
//   template <> struct Zenfold::EnumTraits<Color> {
//     static constexpr std::array<EnumEntry<Color>, 2> entries{{{"Red", Color::Red}, {"Blue", Color::Blue}}};
//   };
#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <string_view>
#include <type_traits>

namespace Zenfold {

template <class T>
struct EnumEntry {
  std::string_view name;
  T value;
};

template <class T>
struct EnumTraits;

template <class T>
concept DescribedEnum = std::is_enum_v<T> && requires {
  { EnumTraits<T>::entries.size() } -> std::convertible_to<std::size_t>;
  { EnumTraits<T>::entries[0].value } -> std::convertible_to<T>;
};

namespace EnumCommon {

// Created when first used, seeded from the system's entropy. Main thread only.
std::mt19937& mRandom();

template <DescribedEnum T>
constexpr int GetLength() {
  return static_cast<int>(EnumTraits<T>::entries.size());
}

// A uniformly random declared value of T.
template <DescribedEnum T, class URBG>
T Random(URBG& random) {
  static_assert(GetLength<T>() > 0, "an enumeration without values has no random value");
  std::uniform_int_distribution<std::size_t> pick(0, EnumTraits<T>::entries.size() - 1);
  return EnumTraits<T>::entries[pick(random)].value;
}

template <DescribedEnum T>
T Random() {
  return Random<T>(mRandom());
}

}  // namespace EnumCommon

namespace EnumParser {

namespace detail {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view text);
// A decimal integer with an optional sign, nothing else.
bool ParseInteger(std::string_view text, long long& value);

}  // namespace detail

// The declared value named `value` (ASCII case ignored, surrounding blanks
// too) or whose number `value` spells; T's zero value when there is none.
template <DescribedEnum T>
T ParseEnum(std::string_view value) {
  const std::string_view text = detail::Trim(value);
  for (const auto& entry : EnumTraits<T>::entries) {
    if (detail::EqualsIgnoreCase(entry.name, text)) return entry.value;
  }
  long long number = 0;
  if (detail::ParseInteger(text, number)) {
    for (const auto& entry : EnumTraits<T>::entries) {
      if (static_cast<long long>(entry.value) == number) return entry.value;
    }
  }
  return T{};
}

}  // namespace EnumParser

}  // namespace Zenfold
