// The icon names of the item, attribute and tutorial atlases.
//
// Item icons are named "icon" + series letter + three digits + optional "_" variant code.
// The server names icons by these strings, so the lists are fixed here once: the atlas
// files and the game's key header (data/atlas_keys.h, written at build time by
// raid_atlas_keys_gen) are both generated from them.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct IconName {
  std::string name;     // "iconC008_o_b1"
  char series = 'C';    // 'C' weapons, 'D' 'E' 'F' armour
  int number = 0;       // 8
  std::string variant;  // "o_b1"; empty when the name has no suffix
};

// Parses "icon<S><ddd>[_code]"; false for anything else.
bool ParseIconName(const std::string& name, IconName& out);

std::vector<IconName> WeaponIconNames();  // 208, series C
std::vector<IconName> ArmorIconNames();   // 451: D, then E, then F
std::vector<IconName> MaterialIconNames();  // the weapon names, then the F-series names
std::vector<std::string> AttrIconNames();   // neutral, fire, water, wind, light, dark
std::vector<std::string> TutorialPageNames();

// One sprite atlas and the names it holds, in sprite order.
struct SpriteAtlasList {
  std::string resource;  // "SpriteAtlas/WeaponAtlas"
  std::string key;       // "WeaponAtlasKey": the name of its list in AtlasKeys and in the key header
  std::vector<std::string> names;
};

// The five sprite atlases: weapon, armour, material, attribute, tutorial.
std::vector<SpriteAtlasList> SpriteAtlasLists();

}  // namespace assetgen
