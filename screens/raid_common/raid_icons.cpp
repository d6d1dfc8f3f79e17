/*
 * Looks icons up in the resource manager and passes them to ShowIcon, which sets sprite and
 * enabled state together.
 */
#include "screens/raid_common/raid_icons.h"

#include "data/master/master_enums.h"
#include "data/resource_manager.h"

namespace Molvex {

void ShowIcon(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
  if (!image) return;
  image->sprite = std::move(sprite);
  // Tests the image's own sprite, because the parameter was moved from and is null by now.
  image->SetEnabled(image->sprite != nullptr);
}

void ShowAttrIcon(engine::Image* image, int attr) {
  auto* resources = Zenfold::ResourceManager::Instance();
  ShowIcon(image, resources ? resources->GetAttrIcon(attr) : nullptr);
}

void ShowItemIcon(engine::Image* image, int itemType, const std::string& resourceId) {
  auto* resources = Zenfold::ResourceManager::Instance();
  ShowIcon(image, resources ? resources->GetItemIcon(static_cast<Zenfold::ItemType>(itemType), resourceId) : nullptr);
}

}  // namespace Molvex
