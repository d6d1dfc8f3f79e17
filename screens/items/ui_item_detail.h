// The item detail popup: one weapon, armour piece or material drawn by the item
// plate, the armour's slot name and, for equipment that can still be enhanced,
// the enhance button with its confirmation and the server call.
#pragma once

#include <memory>
#include <string>

#include "engine/text.h"
#include "engine/widgets.h"
#include "net/records/api_catalogue.h"
#include "screens/items/ui_item_list_plate.h"
#include "ui/ui_popup_base.h"

namespace Molvex {

class UiItemDetail : public Zenfold::UiPopupBase {
  ENGINE_COMPONENT(UiItemDetail)
 public:
  struct UiItemDetailCastData {
    std::string titleDialog;
    std::int32_t drawingItemId = 0;  // weaponId, armorId or the material's itemId
    Zenfold::ItemType drawItemType = Zenfold::ItemType::Weapon;
  };

  engine::Ref<engine::Text> dialogTitleText, armorTypeText;
  engine::Ref<engine::Button> enhanceEquip;
  engine::Ref<UiItemListPlate> weaponRoot, armorRoot, materialRoot;
  std::shared_ptr<UiItemDetailCastData> castData;

  void CastData(const Zenfold::UiObject& data) override;
  void StartUiCommon() override;
  void SetupItemDetailUi();
  // The records are copies: the item refresh replaces the lists they came from.
  engine::Task EnhanceWeapon(Zenfold::WeaponResponseData data);
  engine::Task EnhanceArmor(Zenfold::ArmorResponseData data);

  void Deserialize(const engine::TemplateFields& f) override;

  static constexpr const char* kShortageText = "強化を行うために必要な\n\r素材の所持数が足りません";
  static constexpr const char* kConfirmText = "素材を消費して強化しますか?";
  static constexpr const char* kAtMaxText = "すでに強化回数が最大です!";
  static constexpr const char* kDoneText = "強化を完了しました!";

 protected:
  void Awake() override;

 private:
  void OnEnhanceButton();
  template <class Request, class Response>
  engine::Task Enhance(Zenfold::ApiId api, Request request);
};

}  // namespace Molvex
