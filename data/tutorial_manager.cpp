/*
 * Collects the tutorial sprites into the popup's cast data and asks UiUtility to start the image
 * popup with it.
 */
#include "data/tutorial_manager.h"

#include <memory>

#include "data/resource_manager.h"
#include "ui/ui_popup_image.h"
#include "ui/ui_utility.h"

namespace Zenfold {

UiBase* TutorialManager::OpenTutorial() {
  auto castData = std::make_shared<UiPopupImage::UiPopupImageCastData>();
  castData->resourceType = UiPopupImage::UiPopupImageCastData::Type::Sprite;
  // Without a resource manager the popup is still requested, with no pages.
  if (ResourceManager* resources = ResourceManager::Instance())
    for (auto& page : resources->GetTutorialSprites()) castData->resource.emplace_back(page);
  return UiUtility::StartUI(UI_ID::Ui_PopupImage, castData);
}

}  // namespace Zenfold
