/*
 * Shows one picture at a time from a list given by the opener and steps through it with two
 * buttons. CastData unpacks the list into the sprite or the texture array and has to come before
 * StartUiCommon, which shows the first page from it. EndUICallback lets go of the pictures again.
 */
#include "ui/ui_popup_image.h"

#include "engine/log.h"
#include "engine/template.h"

namespace Zenfold {

void UiPopupImage::Deserialize(const engine::TemplateFields& f) {
  popupSprite = f.ComponentOf<engine::Image>("popupSprite");
  popupTexture = f.ComponentOf<engine::RawImage>("popupTexture");
  leftButton = f.ComponentOf<engine::Button>("leftButton");
  rightButton = f.ComponentOf<engine::Button>("rightButton");
}

void UiPopupImage::Awake() {
  UiPopupBase::Awake();
  if (engine::Button* b = leftButton.get()) b->onClick.AddListener([this] { PageLeft(); });
  if (engine::Button* b = rightButton.get()) b->onClick.AddListener([this] { PageRight(); });
}

void UiPopupImage::CastData(const UiObject& data) {
  castData = CastAs<UiPopupImageCastData>(data);
  spriteArray.clear();
  textureArray.clear();
  scrollMaxSize = 0;
  if (!castData) {
    engine::LogError("image popup: opened without UiPopupImageCastData; it shows nothing");
    return;
  }
  const bool sprites = castData->resourceType == UiPopupImageCastData::Type::Sprite;
  for (const std::any& r : castData->resource) {
    if (sprites) {
      auto* s = std::any_cast<std::shared_ptr<engine::Sprite>>(&r);
      // An entry of the wrong type becomes an empty page instead of being skipped, so the array
      // stays as long as scrollMaxSize says and ShowPage can index it.
      spriteArray.push_back(s ? *s : nullptr);
    } else {
      auto* t = std::any_cast<std::shared_ptr<engine::Texture>>(&r);
      textureArray.push_back(t ? *t : nullptr);
    }
  }
  if (engine::Image* image = popupSprite.get()) image->SetEnabled(sprites);
  if (engine::RawImage* raw = popupTexture.get()) raw->SetEnabled(!sprites);
  scrollMaxSize = static_cast<int>(castData->resource.size());
}

void UiPopupImage::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  scrollIndex = 0;
  ShowPage(0);
}

void UiPopupImage::ShowPage(int index) {
  if (index < 0 || index >= scrollMaxSize) return;
  if (!spriteArray.empty()) {
    if (engine::Image* image = popupSprite.get()) image->sprite = spriteArray[index];
  } else if (!textureArray.empty()) {
    if (engine::RawImage* raw = popupTexture.get()) raw->texture = textureArray[index];
  }
}

void UiPopupImage::PageLeft() {
  if (scrollMaxSize <= 0) return;  // nothing to page through
  // With 4 pages, left from page 0 goes to 3 and right from 3 goes to 0; a single page stays at 0.
  scrollIndex = scrollIndex <= 0 ? scrollMaxSize - 1 : scrollIndex - 1;
  ShowPage(scrollIndex);
}

void UiPopupImage::PageRight() {
  if (scrollMaxSize <= 0) return;
  scrollIndex = scrollIndex >= scrollMaxSize - 1 ? 0 : scrollIndex + 1;
  ShowPage(scrollIndex);
}

void UiPopupImage::EndUICallback(const UiObject& returnObj) {
  UiPopupBase::EndUICallback(returnObj);
  // The pictures are not kept past the end: the pooled popup must not hold them.
  if (castData) {
    // castData is shared, so emptying the list also empties it for anyone else holding the same
    // object.
    for (auto& r : castData->resource) r.reset();
    castData->resource.clear();
  }
  castData.reset();
  // The slots are emptied but not removed, so an index below scrollMaxSize stays valid until the
  // next CastData.
  for (auto& s : spriteArray) s.reset();
  for (auto& t : textureArray) t.reset();
  if (engine::Image* image = popupSprite.get()) image->sprite.reset();
  if (engine::RawImage* raw = popupTexture.get()) raw->texture.reset();
}

}  // namespace Zenfold
