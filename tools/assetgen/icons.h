// Icons of the item and attribute atlases.
#pragma once

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/icon_names.h"

namespace assetgen {

// 128 x 128: the item on a frame coloured by rarity.
Image DrawItemIcon(const IconName& name);

// 96 x 96 element badges, in the order of AttrIconNames(): neutral, fire, water, wind,
// light, dark.
Image DrawAttrIcon(int index);

}  // namespace assetgen
