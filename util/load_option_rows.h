// The authored per-kind rows of a pooled manager (screens, effects): completed
// to one row per kind and looked up by the kind's name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log.h"

namespace Zenfold {

// Adds a row with only its name set for every kind name no row has, and gives
// the rows by name. Of two rows with one name the first is used; the second is
// logged as an error of `owner`.
template <class Row, std::size_t N>
std::unordered_map<std::string, Row> CompleteLoadOptionRows(std::vector<Row>& rows, std::string Row::*name,
                                                            const std::string (&kindNames)[N], std::string_view owner) {
  for (const std::string& kind : kindNames) {
    auto has = [&](const Row& r) { return r.*name == kind; };
    if (std::none_of(rows.begin(), rows.end(), has)) {
      Row row;
      row.*name = kind;
      rows.push_back(row);
    }
  }
  std::unordered_map<std::string, Row> byName;
  for (const Row& row : rows)
    if (!byName.emplace(row.*name, row).second)
      engine::LogError(owner, ": two configuration rows for ", row.*name, "; the first one is used");
  return byName;
}

}  // namespace Zenfold
