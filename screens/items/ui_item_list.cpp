/*
 * Lists the player's weapons, armour or materials in a popup. CastData stores the wanted kind,
 * then StartUiCommon sets the title and InitListCtrl copies the matching records into the list
 * control, whose UpdatePlate draws each row by its index. Pushing an equipment row closes the
 * popup and returns kind and id, while a long press opens the detail popup for it. Both handlers
 * take the kind from the control, as it was set when the list was filled.
 */
#include "screens/items/ui_item_list.h"

#include "data/user_data.h"
#include "engine/template.h"
#include "screens/items/item_plate_format.h"
#include "screens/items/ui_item_detail.h"
#include "sound/sound_utility.h"
#include "ui/ui_utility.h"

namespace Molvex {

using Zenfold::ItemType;

// ---------------------------------------------------------------- list control

void UiItemListCtrl::OnRelease() { UiListCtrl<UiItemListPlate>::OnRelease(); }

void UiItemListCtrl::UpdatePlate(ScrollCtrl_Plate& ctrlPlate) {
  UiItemListPlate* plate = ctrlPlate.plateObject.get();
  if (!plate) return;
  const int idx = plate->Idx();
  // The sign is tested before the cast to size_t, and each case then checks the index against its
  // own array. A plate whose index lies outside it keeps what it showed before.
  if (idx < 0) return;
  const auto i = static_cast<size_t>(idx);
  switch (ListDrawItemType) {
    case DrawItemType::Weapon:
      if (i < DrawWeaponArray.size()) plate->SetupWeaponUi(DrawWeaponArray[i]);
      break;
    case DrawItemType::Armor:
      if (i < DrawArmorArray.size()) plate->SetupArmorUi(DrawArmorArray[i]);
      break;
    case DrawItemType::Material:
      if (i < DrawMaterialArray.size()) plate->SetupMaterialUi(DrawMaterialArray[i]);
      break;
    case DrawItemType::None:
      break;
  }
}

// ---------------------------------------------------------------- popup

void UiItemList::Deserialize(const engine::TemplateFields& f) {
  popupTitleText = f.ComponentOf<engine::Text>("popupTitleText");
  equipListCtrl = f.ComponentOf<UiItemListCtrl>("equipListCtrl");
}

void UiItemList::Awake() {
  UiPopupBase::Awake();
  if (auto* list = equipListCtrl.get()) {
    list->LongPressButtonCallback([this](int idx) { OnLongPress(idx); });
    list->PushButtonCallback([this](int idx) { OnPush(idx); });
  }
}

void UiItemList::CastData(const Zenfold::UiObject& data) {
  UiPopupBase::CastData(data);
  castData = Zenfold::CastAs<UiItemListCastData>(data);
}

void UiItemList::StartUiCommon() {
  UiPopupBase::StartUiCommon();
  if (castData)
    if (auto title = ItemPlateFormat::ListTitle(castData->itemType))
      if (auto* t = popupTitleText.get()) t->SetText(*title);
  InitListCtrl();
}

void UiItemList::InitListCtrl() {
  UiItemListCtrl* list = equipListCtrl.get();
  Zenfold::UserData* user = Zenfold::UserData::Current();
  if (!list || !castData) return;
  // DrawItemType and ItemType must share their numbers: the kind is cast here and cast back in
  // OnPush and OnLongPress.
  list->ListDrawItemType = static_cast<UiItemListCtrl::DrawItemType>(castData->itemType);
  int count = 0;
  switch (castData->itemType) {
    case ItemType::Weapon:
      // The control gets a copy, so a row index keeps meaning the same record while the list is
      // open, even if an item refresh replaces the player's lists. Without user data the list is
      // empty.
      list->DrawWeaponArray = user ? user->weaponUserDatas : std::vector<Zenfold::WeaponResponseData>{};
      count = static_cast<int>(list->DrawWeaponArray.size());
      break;
    case ItemType::Armor:
      // Row indices count within the filtered copy: with owned types 1, 2, 1 and a filter of 1
      // there are two rows, and row 1 is the third owned piece. Rows must therefore be resolved
      // through the control's array, not the user's.
      list->DrawArmorArray = user ? ItemPlateFormat::FilterArmor(user->armorUserDatas, castData->armorType)
                                  : std::vector<Zenfold::ArmorResponseData>{};
      count = static_cast<int>(list->DrawArmorArray.size());
      break;
    case ItemType::Material:
      list->DrawMaterialArray = user ? user->materialUserDatas : std::vector<Zenfold::ItemResponseData>{};
      count = static_cast<int>(list->DrawMaterialArray.size());
      break;
    default:
      return;
  }
  // Comes after the array is filled, since the count has to match what UpdatePlate will read.
  list->InitListCtrl(count);
}

void UiItemList::EndUICallback(const Zenfold::UiObject& returnObj) {
  // The popup base runs the screen base's end first, then its own.
  UiPopupBase::EndUICallback(returnObj);
  if (auto* list = equipListCtrl.get()) list->OnRelease();
}

// Yields no id for a negative index, one past the end or a material row, and both handlers then do
// nothing.
std::optional<std::int32_t> UiItemList::RowItemId(int idx) const {
  const UiItemListCtrl* list = equipListCtrl.get();
  if (!list || idx < 0) return std::nullopt;
  const auto i = static_cast<size_t>(idx);
  switch (list->ListDrawItemType) {
    case UiItemListCtrl::DrawItemType::Weapon:
      if (i < list->DrawWeaponArray.size()) return list->DrawWeaponArray[i].weaponId;
      break;
    case UiItemListCtrl::DrawItemType::Armor:
      if (i < list->DrawArmorArray.size()) return list->DrawArmorArray[i].armorId;
      break;
    default:
      break;
  }
  return std::nullopt;
}

void UiItemList::OnPush(int idx) {
  auto id = RowItemId(idx);
  if (!id) return;  // materials only show
  SoundUtility::PlayDecisionSe();
  auto ret = std::make_shared<UiItemListRetCastData>();
  // Using the control without a check is fine here, because RowItemId returns an id only when the
  // control exists.
  ret->itemType = static_cast<ItemType>(equipListCtrl->ListDrawItemType);
  ret->itemId = *id;
  EndUI(Zenfold::UiObject(ret));
}

void UiItemList::OnLongPress(int idx) {
  auto id = RowItemId(idx);
  if (!id) return;
  auto detail = std::make_shared<UiItemDetail::UiItemDetailCastData>();
  detail->drawItemType = static_cast<ItemType>(equipListCtrl->ListDrawItemType);
  detail->drawingItemId = *id;
  // Only weapon and armour rows get this far, so the title for "anything else" is the armour title
  // here.
  detail->titleDialog = ItemPlateFormat::DetailTitle(detail->drawItemType);
  Zenfold::UiUtility::StartUI(Zenfold::UI_ID::Ui_ItemDetail, Zenfold::UiObject(detail));
}

}  // namespace Molvex
