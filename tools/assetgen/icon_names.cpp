/*
 * Builds the fixed name lists of the sprite atlases and splits an icon name back into its parts.
 * Make puts names together in the form ParseIconName accepts. The weapon and armour lists are the
 * base: the material list is put together from them, and SpriteAtlasLists gathers all five under
 * their resource and key names. The order of each list is the sprite order, so adding a name moves
 * the ones behind it.
 */
#include "tools/assetgen/icon_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace assetgen {

bool ParseIconName(const std::string& name, IconName& out) {
  // The length test comes first, so name[4] to name[7] exist. The casts matter because isupper and
  // its kin are undefined for negative char values.
  if (name.size() < 8 || name.compare(0, 4, "icon") != 0 || !std::isupper(static_cast<unsigned char>(name[4])))
    return false;
  for (int i = 5; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  std::string variant;
  if (name.size() > 8) {
    // A bare trailing underscore is refused, so an empty variant means there was no suffix. On
    // failure out is left untouched.
    if (name[8] != '_' || name.size() == 9) return false;
    variant = name.substr(9);
    for (char c : variant)
      if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
        return false;
  }
  out = {name, name[4], std::stoi(name.substr(5, 3)), variant};
  return true;
}

namespace {

IconName Make(char series, int number, const std::string& variant = "") {
  char buf[16];
  // Numbers must stay below 1000: a fourth digit would make a name that ParseIconName refuses.
  std::snprintf(buf, sizeof buf, "icon%c%03d", series, number);
  std::string name = buf;
  if (!variant.empty()) name += "_" + variant;
  return {name, series, number, variant};
}

// Sorted by name, so that the atlas order reads like a catalogue.
std::vector<IconName> Sorted(std::vector<IconName> v) {
  std::sort(v.begin(), v.end(), [](const IconName& a, const IconName& b) { return a.name < b.name; });
  return v;
}

}  // namespace

std::vector<IconName> WeaponIconNames() {
  std::vector<IconName> v;
  // 71 plain names, 27 * 5 coloured ones and two single variants make the 208.
  for (int n = 0; n <= 70; ++n) v.push_back(Make('C', n));
  // Coloured variants of the higher series, every 16th number from C100 up to C516.
  const char* const codes[] = {"g", "r", "s", "b", "bk"};
  for (int i = 0; i < 27; ++i)
    for (const char* code : codes) v.push_back(Make('C', 100 + 16 * i, code));
  v.push_back(Make('C', 5, "b"));
  v.push_back(Make('C', 8, "o_b1"));
  return Sorted(v);
}

std::vector<IconName> ArmorIconNames() {
  std::vector<IconName> d, e, f;
  for (int n = 0; n <= 95; ++n) d.push_back(Make('D', n));
  d.push_back(Make('D', 0, "bz"));
  const char* const dCodes[] = {"bz", "s", "g"};
  // The last number is 102 + 11 * 19 = 311. Series D has 157 names, E 105 and F 189.
  for (int i = 0; i < 20; ++i)
    for (const char* code : dCodes) d.push_back(Make('D', 102 + 11 * i, code));

  for (int n = 0; n <= 89; ++n) e.push_back(Make('E', n));
  e.push_back(Make('E', 9, "rf"));
  // Alternates the two codes: E089_rf, E091_b, up to E115_b.
  for (int i = 0; i < 14; ++i) e.push_back(Make('E', 89 + 2 * i, i % 2 == 0 ? "rf" : "b"));

  for (int n = 0; n <= 119; ++n) f.push_back(Make('F', n));
  const char* const fCodes[] = {"r", "b", "g"};
  for (int i = 0; i < 23; ++i)
    for (const char* code : fCodes) f.push_back(Make('F', 136 + 8 * i, code));

  // Each series is sorted by itself and then appended, which keeps D, E, F in that order.
  std::vector<IconName> all = Sorted(d);
  for (auto& n : Sorted(e)) all.push_back(n);
  for (auto& n : Sorted(f)) all.push_back(n);
  return all;
}

std::vector<IconName> MaterialIconNames() {
  std::vector<IconName> v = WeaponIconNames();
  for (const IconName& n : ArmorIconNames())
    if (n.series == 'F') v.push_back(n);
  return v;
}

std::vector<std::string> AttrIconNames() {
  return {"iconH105_s", "iconI101", "iconI102", "iconI106", "iconI107", "iconI108"};
}

std::vector<std::string> TutorialPageNames() {
  return {"goal_001", "chara_eq_001", "item_list_001", "item_detail_001", "que_001", "option_001"};
}

std::vector<SpriteAtlasList> SpriteAtlasLists() {
  auto names = [](const std::vector<IconName>& icons) {
    std::vector<std::string> out;
    for (const IconName& n : icons) out.push_back(n.name);
    return out;
  };
  return {
      {"SpriteAtlas/WeaponAtlas", "WeaponAtlasKey", names(WeaponIconNames())},
      {"SpriteAtlas/ArmorAtlas", "ArmorAtlasKey", names(ArmorIconNames())},
      {"SpriteAtlas/MaterialAtlas", "MaterialAtlasKey", names(MaterialIconNames())},
      {"SpriteAtlas/AttrAtlas", "AttrAtlasKey", AttrIconNames()},
      {"SpriteAtlas/TutorialAtlas", "TutorialAtlasKey", TutorialPageNames()},
  };
}

}  // namespace assetgen
