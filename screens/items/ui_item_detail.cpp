/*
 * Shows one owned item in a popup and carries out its enhancement. CastData has to store the
 * request before StartUiCommon draws it through SetupItemDetailUi; without it nothing is drawn or
 * enhanced. A press on the enhance button looks the record up again, checks it and asks for
 * confirmation, and only the answer starts the task that calls the server, refreshes the owned
 * items and redraws the popup.
 */
#include "screens/items/ui_item_detail.h"

#include "data/item_utility.h"
#include "data/utility.h"
#include "engine/template.h"
#include "net/api_client.h"
#include "net/api_utility.h"
#include "net/records/request_records.h"
#include "sound/sound_utility.h"
#include "ui/ui_popup.h"
#include "ui/ui_utility.h"

namespace Molvex {

using Zenfold::ItemType;
using Zenfold::ItemUtility;

namespace {

Zenfold::UiPopup* OpenMessagePopup() {
  return Zenfold::UiUtility::StartUIAs<Zenfold::UiPopup>(Zenfold::UI_ID::Ui_Popup);
}

void ShowMessage(const std::string& text) {
  if (auto* popup = OpenMessagePopup()) popup->OpenSimplePop(nullptr, text, "");
}

// Gives the owned count the one-argument form that HasMaterialShortage expects as its callback.
std::int32_t OwnedMaterial(std::int32_t id) { return ItemUtility::GetHaveCount(ItemType::Material, id); }

void ShowView(UiItemListPlate* plate, bool shown) {
  if (plate) plate->gameObject()->SetActive(shown);
}

}  // namespace

void UiItemDetail::Deserialize(const engine::TemplateFields& f) {
  dialogTitleText = f.ComponentOf<engine::Text>("dialogTitleText");
  armorTypeText = f.ComponentOf<engine::Text>("armorTypeText");
  enhanceEquip = f.ComponentOf<engine::Button>("enhanceEquip");
  weaponRoot = f.ComponentOf<UiItemListPlate>("weaponRoot");
  armorRoot = f.ComponentOf<UiItemListPlate>("armorRoot");
  materialRoot = f.ComponentOf<UiItemListPlate>("materialRoot");
}

void UiItemDetail::Awake() {
  UiPopupBase::Awake();
  if (auto* button = enhanceEquip.get()) button->onClick.AddListener([this] { OnEnhanceButton(); });
}

void UiItemDetail::CastData(const Zenfold::UiObject& data) { castData = Zenfold::CastAs<UiItemDetailCastData>(data); }

void UiItemDetail::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  SetupItemDetailUi();
}

// Runs on opening and again after each enhancement, so it looks the record up anew instead of
// keeping a pointer to it between calls.
void UiItemDetail::SetupItemDetailUi() {
  if (!castData) return;
  if (auto* t = dialogTitleText.get()) t->SetText(castData->titleDialog);
  const ItemType type = castData->drawItemType;
  if (type == ItemType::Weapon || type == ItemType::Armor || type == ItemType::Material) {
    // Shows exactly one of the three views; a kind other than these leaves them all unchanged.
    ShowView(weaponRoot.get(), type == ItemType::Weapon);
    ShowView(armorRoot.get(), type == ItemType::Armor);
    ShowView(materialRoot.get(), type == ItemType::Material);
    if (auto* t = armorTypeText.get()) t->SetEnabled(type == ItemType::Armor);
  }
  if (type == ItemType::Weapon || type == ItemType::Armor) {
    const Zenfold::EquipResponseDataBase* data = ItemUtility::GetEquipUserData(castData->drawingItemId, type);
    // An id the player does not own (no opener passes one) leaves the views
    // as they were and offers no enhancement.
    bool canEnhance = false;
    if (data) {
      if (type == ItemType::Weapon) {
        // The downcast holds because the record was looked up with this same type; the lookup and
        // the branch must keep using one value.
        if (auto* plate = weaponRoot.get()) plate->SetupWeaponUi(static_cast<const Zenfold::WeaponResponseData&>(*data));
      } else {
        const auto& armor = static_cast<const Zenfold::ArmorResponseData&>(*data);
        if (auto* plate = armorRoot.get()) plate->SetupArmorUi(armor);
        if (auto text = ItemPlateFormat::ArmorTypeText(armor.type))
          if (auto* t = armorTypeText.get()) t->SetText(*text);
      }
      // Owned amounts play no part here, so the button also appears when materials are short, and
      // the shortage is reported on the press.
      canEnhance = ItemPlateFormat::CanShowEnhanceButton(*data);
    }
    if (auto* button = enhanceEquip.get()) button->gameObject()->SetActive(canEnhance);
  } else if (type == ItemType::Material) {
    if (const auto* item = ItemUtility::GetMaterialUserData(castData->drawingItemId))
      if (auto* plate = materialRoot.get()) plate->SetupMaterialUi(*item);
  }
}

void UiItemDetail::OnEnhanceButton() {
  SoundUtility::PlayDecisionSe();
  if (!castData) return;
  const ItemType type = castData->drawItemType;
  // Reads the current record instead of relying on the button's state, which dates from the last
  // draw.
  const Zenfold::EquipResponseDataBase* data = ItemUtility::GetEquipUserData(castData->drawingItemId, type);
  if (!data) return;
  // Tested before the materials, so an item at its maximum gets that message even if materials are
  // short too.
  if (data->enhancement >= data->enhanceMax) {
    ShowMessage(kAtMaxText);
    return;
  }
  if (ItemPlateFormat::HasMaterialShortage(*data, OwnedMaterial)) {
    ShowMessage(kShortageText);
    return;
  }
  auto* popup = OpenMessagePopup();
  if (!popup) return;
  // Copies: the question may be answered after the lists were replaced.
  std::function<void()> onOk;
  if (type == ItemType::Armor) {
    Zenfold::ArmorResponseData armor = static_cast<const Zenfold::ArmorResponseData&>(*data);
    onOk = [this, armor] { StartTask(EnhanceArmor(armor)); };
  } else if (type == ItemType::Weapon) {
    Zenfold::WeaponResponseData weapon = static_cast<const Zenfold::WeaponResponseData&>(*data);
    onOk = [this, weapon] { StartTask(EnhanceWeapon(weapon)); };
  }
  popup->OpenPopup(std::move(onOk), nullptr, kConfirmText, "");
}

// Shared course of both enhance calls: send the request, wait for the success callback to set the
// flag, refresh the items, then report and redraw.
template <class Request, class Response>
engine::Task UiItemDetail::Enhance(Zenfold::ApiId api, Request request) {
  // Shared: the success callback may outlive this task if the screen goes away.
  auto done = std::make_shared<bool>(false);
  if (auto* client = Zenfold::ApiClient::Instance())
    client->CallApi<Response>(api, request, [done](const Response&) { *done = true; });
  // Capturing done by reference works because both it and the lambda live in this coroutine until
  // the wait is over.
  auto arrived = [&done] { return *done; };
  co_await engine::WaitUntil(arrived);
  // The refresh must finish before the redraw, which reads the owned record again; otherwise an
  // item raised from 3 to 4 would still be drawn with 3.
  engine::Task refresh = Zenfold::ApiUtility::CallApiUpdateItem();
  co_await refresh;
  ShowMessage(kDoneText);
  SetupItemDetailUi();
  Zenfold::Utility::UpdateHeaderUi();
}

// Not a coroutine itself: it fills the request and hands back the task of Enhance, which takes the
// request by value and so does not depend on this local.
engine::Task UiItemDetail::EnhanceWeapon(Zenfold::WeaponResponseData data) {
  Zenfold::EnhanceWeaponApiRequest request;
  request.weaponId = data.weaponId;
  return Enhance<Zenfold::EnhanceWeaponApiRequest, Zenfold::EnhanceWeaponApiResponse>(Zenfold::ApiId::enhanceWeapon, request);
}

engine::Task UiItemDetail::EnhanceArmor(Zenfold::ArmorResponseData data) {
  Zenfold::EnhanceArmorApiRequest request;
  request.armorId = data.armorId;
  return Enhance<Zenfold::EnhanceArmorApiRequest, Zenfold::EnhanceArmorApiResponse>(Zenfold::ApiId::enhanceArmor, request);
}

}  // namespace Molvex
