/*
 * Splits names into alternating text and digit runs and compares them run by run, so that "a2"
 * sorts before "a10". Spaces are dropped before splitting and do not affect the order.
 */
#include "util/natural_sort_comparer.h"

#include <locale>

namespace Zenfold::natural_sort_detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two digit runs by value, however long they are.
int CompareNumbers(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  // Without leading zeros the longer run is the larger number, and equal lengths compare digit by
  // digit; nothing is converted, so nothing can overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareText(const std::string& a, const std::string& b) {
  // Text runs follow the collation of the current global locale.
  const auto& collate = std::use_facet<std::collate<char>>(std::locale());
  const int c = collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

std::vector<std::string> SplitParts(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (c != ' ') compact.push_back(c);
  }
  std::vector<std::string> parts;
  std::string current;
  bool inDigits = false;
  for (char c : compact) {
    // The first run is always text, even if empty: "10b" gives "", "10", "b". That keeps digit
    // runs at odd positions.
    if (IsDigit(c) != inDigits) {
      parts.push_back(std::move(current));
      current.clear();
      inDigits = !inDigits;
    }
    current.push_back(c);
  }
  parts.push_back(std::move(current));
  if (inDigits) parts.emplace_back();  // a text run, empty, closes every digit run
  return parts;
}

int CompareParts(const std::vector<std::string>& x, const std::vector<std::string>& y) {
  const std::size_t common = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (x[i] == y[i]) continue;
    // Runs alternate text, digits, text, ...: odd positions hold digit runs.
    const int c = i % 2 == 1 ? CompareNumbers(x[i], y[i]) : CompareText(x[i], y[i]);
    // Differently written runs can be equal, as "07" and "7" are; the next run then decides.
    if (c != 0) return c;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? 1 : -1;
}

}  // namespace Zenfold::natural_sort_detail
