// Operations on lists (std::vector) and sequences.
//
// Misuse (an index out of range, an empty list) is reported through
// UtilLogError and answered with an empty result; the list is then unchanged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "util/util_log.h"
#include "util/util_random.h"

namespace Zenfold {

namespace ListExtension {

template <class T>
void AddToNotDuplicate(std::vector<T>& list, const T& t) {
  if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}

// Keeps the first occurrence of each distinct element, in order.
template <class T>
void RemoveDuplicate(std::vector<T>& list) {
  std::vector<T> kept;
  kept.reserve(list.size());
  for (T& item : list) {
    if (std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(std::move(item));
  }
  list = std::move(kept);
}

// Every order equally likely (Fisher-Yates; swapping each element with any
// position, itself included, would favour some orders).
template <class T, class URBG>
std::vector<T>& Shuffle(std::vector<T>& list, URBG& random) {
  for (std::size_t i = list.size(); i > 1; --i) {
    std::uniform_int_distribution<std::size_t> pick(0, i - 1);
    std::swap(list[i - 1], list[pick(random)]);
  }
  return list;
}

template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  return Shuffle(list, UtilRandom());
}

// Takes out the element at targetNo itself, so with duplicates the others keep
// their order (Pop really removes the last one).
template <class T>
std::optional<T> GetAndRemove(std::vector<T>& list, int targetNo) {
  if (targetNo < 0 || static_cast<std::size_t>(targetNo) >= list.size()) {
    UtilLogError("リストの範囲を超えています！(ListCount : " + std::to_string(list.size()) +
                 ", No : " + std::to_string(targetNo) + ")");
    return std::nullopt;
  }
  T item = std::move(list[static_cast<std::size_t>(targetNo)]);
  list.erase(list.begin() + targetNo);
  return item;
}

template <class T>
std::optional<T> Pop(std::vector<T>& list) {
  return GetAndRemove(list, static_cast<int>(list.size()) - 1);
}

template <class T>
std::optional<T> Dequeue(std::vector<T>& list) {
  return GetAndRemove(list, 0);
}

namespace detail {

template <class T, class URBG>
std::optional<std::size_t> RandomIndex(const std::vector<T>& list, URBG& random) {
  if (list.empty()) {
    UtilLogError("リストが空です！");
    return std::nullopt;
  }
  std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
  return pick(random);
}

}  // namespace detail

template <class T, class URBG>
std::optional<T> GetAtRandom(const std::vector<T>& list, URBG& random) {
  const auto index = detail::RandomIndex(list, random);
  if (!index) return std::nullopt;
  return list[*index];
}

template <class T>
std::optional<T> GetAtRandom(const std::vector<T>& list) {
  return GetAtRandom(list, UtilRandom());
}

template <class T, class URBG>
std::optional<T> GetAndRemoveAtRandom(std::vector<T>& list, URBG& random) {
  const auto index = detail::RandomIndex(list, random);
  if (!index) return std::nullopt;
  return GetAndRemove(list, static_cast<int>(*index));
}

template <class T>
std::optional<T> GetAndRemoveAtRandom(std::vector<T>& list) {
  return GetAndRemoveAtRandom(list, UtilRandom());
}

}  // namespace ListExtension

namespace IEnumerableExtensions {

namespace detail {

template <class R, class Selector, class Better>
decltype(auto) FindExtreme(R& self, Selector selector, Better better, const char* what) {
  auto it = std::ranges::begin(self);
  const auto end = std::ranges::end(self);
  if (it == end) throw std::invalid_argument(std::string(what) + ": the sequence is empty");
  auto best = it;
  auto bestValue = selector(*it);
  for (++it; it != end; ++it) {
    auto value = selector(*it);
    if (better(value, bestValue)) {  // strict: the first of equal extremes wins
      best = it;
      bestValue = std::move(value);
    }
  }
  return *best;
}

}  // namespace detail

// The first element whose selected value is the smallest (a reference into
// `self`). Throws std::invalid_argument for an empty sequence.
template <std::ranges::forward_range R, class Selector>
decltype(auto) FindMin(R& self, Selector selector) {
  return detail::FindExtreme(self, selector, [](const auto& a, const auto& b) { return a < b; },
                             "FindMin");
}

// The first element whose selected value is the largest.
template <std::ranges::forward_range R, class Selector>
decltype(auto) FindMax(R& self, Selector selector) {
  return detail::FindExtreme(self, selector, [](const auto& a, const auto& b) { return b < a; },
                             "FindMax");
}

}  // namespace IEnumerableExtensions

}  // namespace Zenfold
