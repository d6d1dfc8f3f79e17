// The game's atlas key header (data/atlas_keys.h), written from the sprite atlas lists so
// that the constants the game code names and the sprites the atlases hold cannot drift.
//
// Each name becomes a constant spelled in upper case, "icon" written "ICON_"
// ("iconC008_o_b1" -> ICON_C008_O_B1, "goal_001" -> GOAL_001), in one struct per list
// named by the list's key, with `All` holding the names in sprite order. The armour list
// gets one struct per series (ArmorAtlasKeyD, ...) that ArmorAtlasKey derives from; the
// material list is spelled as the earlier lists it is made of (MaterialAtlasKey derives
// from WeaponAtlasKey and ArmorAtlasKeyF).
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/icon_names.h"

namespace assetgen {

// The header text: deterministic, the same lists give the same bytes. Throws
// std::runtime_error when a list cannot be written so that every name keeps its constant
// (an unknown list key, a name that is no C++ identifier, two names with one constant, an
// armour series split in two runs, a material list that is not a run of whole lists).
std::string AtlasKeysHeader(const std::vector<SpriteAtlasList>& lists);

// "iconC008_o_b1" -> "ICON_C008_O_B1"; empty when the name gives no identifier.
std::string AtlasKeyConstant(const std::string& name);

}  // namespace assetgen
