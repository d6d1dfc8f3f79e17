// Icons of the item and attribute atlases.
#pragma once

#include <string>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/icon_names.h"

namespace assetgen {

// 128 x 128: the item on a frame coloured by rarity.
Image DrawItemIcon(const IconName& name);
// 128 x 128: what the material atlas shows under the same name: a material (ore, crystal,
// gem, hide, scale, feather, fragment) on a frame coloured by rarity.
Image DrawMaterialIcon(const IconName& name);

// What a picture shows, as the master data's names call it: "sword", "axe", "spear",
// "bow", "staff", "dagger", "hammer", "katana", "scythe" (weapons; C000 to C007 are the
// wooden training tier, see IsWoodenWeapon); "head", "arm", "body", "leg" (armour);
// "ore", "crystal", "gem", "hide", "scale", "feather", "fragment" (materials).
std::string WeaponKind(const IconName& name);
bool IsWoodenWeapon(const IconName& name);
std::string ArmorKind(const IconName& name);
// What a head piece is drawn as: "hat" or "crown" (F series, even and odd tiers),
// "cap" (E), "helm" (D); empty for pieces worn elsewhere.
std::string HeadwearKind(const IconName& name);
std::string MaterialKind(const IconName& name);

// 96 x 96 element badges, in the order of AttrIconNames(): neutral, fire, water, wind,
// light, dark.
Image DrawAttrIcon(int index);

}  // namespace assetgen
