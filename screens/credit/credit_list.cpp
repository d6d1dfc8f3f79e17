/*
 * Turns the credits JSON into sections and those sections into one rich text. Parse is strict and
 * gives all or nothing, while Text trusts its input and only joins it, so an empty list gives an
 * empty string.
 */
#include "screens/credit/credit_list.h"

namespace Molvex {

namespace {

// A missing key, a value that is not a string and an empty string all come back empty, so callers
// need only test for emptiness.
std::string StringField(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool CreditList::Parse(const nlohmann::json& json, std::vector<CreditSection>& out, std::string& why) {
  out.clear();
  auto sections = json.is_object() ? json.find("sections") : json.end();
  // The object test comes first, since `sections` is meaningful only for an object.
  if (!json.is_object() || sections == json.end() || !sections->is_array() || sections->empty()) {
    why = "no list of sections";
    return false;
  }
  for (const nlohmann::json& s : *sections) {
    CreditSection section;
    section.heading = StringField(s, "heading");
    auto entries = s.is_object() ? s.find("entries") : s.end();
    // An empty array of entries is accepted; only a missing or wrongly typed one is refused.
    if (section.heading.empty() || !s.is_object() || entries == s.end() || !entries->is_array()) {
      why = "a section without a heading or entries";
      // Sections read before the bad one are dropped too, so a caller never shows half a list.
      out.clear();
      return false;
    }
    for (const nlohmann::json& e : *entries) {
      CreditEntry entry{StringField(e, "name"), StringField(e, "holder"), StringField(e, "licence")};
      // The holder is not tested, as it may be empty; Text then leaves its line out.
      if (entry.name.empty() || entry.licence.empty()) {
        why = "an entry of \"" + section.heading + "\" without a name or a licence";
        out.clear();
        return false;
      }
      section.entries.push_back(std::move(entry));
    }
    out.push_back(std::move(section));
  }
  return true;
}

std::string CreditList::Text(const std::vector<CreditSection>& sections) {
  std::string text;
  for (const CreditSection& section : sections) {
    // Every line already ends with a break, so this one more makes the blank line between
    // sections. One section with entry N, no holder and licence L gives the heading, a blank line,
    // N and L.
    if (!text.empty()) text += "\n";
    text += std::string("<color=") + kHeadingColor + ">" + section.heading + "</color>\n";
    for (const CreditEntry& entry : section.entries) {
      text += "\n" + entry.name + "\n";
      if (!entry.holder.empty()) text += entry.holder + "\n";
      text += std::string("<color=") + kLicenceColor + ">" + entry.licence + "</color>\n";
    }
  }
  return text;
}

}  // namespace Molvex
