// String order that reads digit runs as numbers: "item2" before "item10".
//
// Spaces are ignored. Each string is cut into alternating text and digit
// runs; the first pair of runs that differ decides (digit runs by their value,
// of any length; text runs by the global locale's collation). Runs of equal
// value but different spelling ("01" and "1") do not decide, so the order
// stays a strict weak order that std::sort can rely on. A string that runs out
// of runs first compares greater: "item" sorts after "item1".
//
// The split of every string seen is cached; Dispose() empties the cache.
// The type parameter is not used.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zenfold {

namespace natural_sort_detail {

// "a12b" -> {"a", "12", "b"}; text runs may be empty ("12" -> {"", "12", ""}).
std::vector<std::string> SplitParts(std::string_view text);
// -1, 0 or 1, ascending.
int CompareParts(const std::vector<std::string>& x, const std::vector<std::string>& y);

}  // namespace natural_sort_detail

template <class T = std::string>
class NaturalSortComparer {
 public:
  explicit NaturalSortComparer(bool inAscendingOrder = true) : isAscending(inAscendingOrder) {}

  // Negative, 0 or positive like std::string::compare.
  int Compare(const std::string& x, const std::string& y) const {
    if (x == y) return 0;
    const int result = natural_sort_detail::CompareParts(Parts(x), Parts(y));
    return isAscending ? result : -result;
  }

  // The ordering for std::sort and ordered containers.
  bool operator()(const std::string& x, const std::string& y) const { return Compare(x, y) < 0; }

  void Dispose() { table.clear(); }

  bool isAscending;

 private:
  const std::vector<std::string>& Parts(const std::string& text) const {
    auto it = table.find(text);
    if (it == table.end()) it = table.emplace(text, natural_sort_detail::SplitParts(text)).first;
    return it->second;
  }

  mutable std::map<std::string, std::vector<std::string>, std::less<>> table;
};

}  // namespace Zenfold
