// The credits as authored data (the JSON asset "UI/CreditList"): sections with
// a heading, each listing what the game is made with, who holds it and under
// which licence. The credit screen shows them as one text.
//
//   {"sections": [{"heading": "フォント",
//                  "entries": [{"name": "Noto Sans CJK", "holder": "Google, Adobe",
//                               "licence": "SIL Open Font License 1.1"}]}]}
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Molvex {

struct CreditEntry {
  std::string name;
  std::string holder;   // may be empty
  std::string licence;
};

struct CreditSection {
  std::string heading;
  std::vector<CreditEntry> entries;
};

class CreditList {
 public:
  static constexpr const char* kHeadingColor = "#f2c230";
  static constexpr const char* kLicenceColor = "#9fb3d9";

  // The sections of `json`; false with the reason in `why` when it is not such a
  // list (no sections, an entry without a name or a licence).
  static bool Parse(const nlohmann::json& json, std::vector<CreditSection>& out, std::string& why);
  // The credits as rich text: each heading in its colour, then per entry its
  // name, its holder and its licence on lines of their own, a blank line between.
  static std::string Text(const std::vector<CreditSection>& sections);
};

}  // namespace Molvex
