// The image popup: pages through a set of sprites or textures (the tutorial).
// The left and right buttons wrap around at either end.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/widgets.h"
#include "ui/ui_popup_base.h"

namespace Zenfold {

class UiPopupImage : public UiPopupBase {
  ENGINE_COMPONENT(UiPopupImage)
 public:
  struct UiPopupImageCastData {
    enum class Type { Sprite = 0, Texture = 1 };
    Type resourceType = Type::Texture;
    // The pages in order: shared_ptr<engine::Sprite> or shared_ptr<engine::Texture>.
    std::vector<std::any> resource;
  };

  engine::Ref<engine::Image> popupSprite;
  engine::Ref<engine::RawImage> popupTexture;
  engine::Ref<engine::Button> leftButton, rightButton;
  std::vector<std::shared_ptr<engine::Sprite>> spriteArray;
  std::vector<std::shared_ptr<engine::Texture>> textureArray;
  int scrollIndex = 0;
  int scrollMaxSize = 0;
  std::shared_ptr<UiPopupImageCastData> castData;

  void CastData(const UiObject& data) override;
  void StartUiCommon() override;
  void EndUICallback(const UiObject& returnObj) override;
  void Deserialize(const engine::TemplateFields& f) override;

  void ShowPage(int index);
  void PageLeft();
  void PageRight();

 protected:
  void Awake() override;
};

}  // namespace Zenfold
