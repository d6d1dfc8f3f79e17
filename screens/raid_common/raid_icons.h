// Icons on the raid screens' plates. An image without a sprite draws a solid
// block, so an image whose icon is missing (the earth attribute has none, an
// item the atlas lacks) is switched off instead; a found icon switches it on.
#pragma once

#include <memory>
#include <string>

#include "engine/render.h"

namespace Molvex {

void ShowIcon(engine::Image* image, std::shared_ptr<engine::Sprite> sprite);
// The icon of a CharaAttr value.
void ShowAttrIcon(engine::Image* image, int attr);
// The icon of an item of that ItemType and resource name.
void ShowItemIcon(engine::Image* image, int itemType, const std::string& resourceId);

}  // namespace Molvex
